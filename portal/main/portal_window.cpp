#include "portal/main/portal_window.h"

#include "platform/file_io.h"
#include "portal/main/portal_script.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QNetworkCookie>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <system_error>

namespace vestria::portal {

QWebEngineProfile *portal_profile() {
  static QWebEngineProfile *profile = [] {
    const std::filesystem::path dir = webview_data_dir();
    (void)platform::ensure_dir(dir);  // the web view reports its own error if it cannot use it
    auto *p = new QWebEngineProfile(QStringLiteral("pexo-portal"), QCoreApplication::instance());
    const QString d = QString::fromStdString(dir.string());
    p->setPersistentStoragePath(d);
    p->setCachePath(d + QStringLiteral("/cache"));
    p->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    p->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    // Every download proceeds to the place the web view proposes.
    QObject::connect(p, &QWebEngineProfile::downloadRequested, p,
                     [](QWebEngineDownloadRequest *download) { download->accept(); });
    return p;
  }();
  return profile;
}

namespace {

const QString kScriptName = QStringLiteral("pexo-portal");

QWebEngineScript init_script(const std::string &source) {
  QWebEngineScript script;
  script.setName(kScriptName);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(QString::fromStdString(source));
  return script;
}

// Expires the session cookie an earlier run set for `origin`: the next request no longer carries it.
void expire_session_cookie(const std::string &origin) {
  const QUrl url(QString::fromStdString(origin + "/"));
  QNetworkCookie cookie(QByteArrayLiteral("vt_token"), QByteArray());
  cookie.setPath(QStringLiteral("/"));
  cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(86400, Qt::UTC));
  cookie.setSecure(url.scheme() == QLatin1String("https"));
  portal_profile()->cookieStore()->setCookie(cookie, url);
}

void expire_session_cookies() {
  // The built-in origin too: a run with another platform setting may have left a login there.
  std::vector<std::string> origins = platform_web_origins();
  if (auto o = web_origin(default_web_origin())) origins.push_back(*o);
  for (const std::string &origin : origins) expire_session_cookie(origin);
}

} // namespace

void end_portal_session() {
  expire_session_cookies();
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *window = qobject_cast<PortalWindow *>(w)) window->end_session();
  append_portal_log("session ended by the main program (logout or expired login)");
}

void PortalWindow::end_session() {
  if (view_ == nullptr) return;
  QWebEnginePage *page = view_->page();
  const QList<QWebEngineScript> old = page->scripts().find(kScriptName);
  for (const QWebEngineScript &s : old) page->scripts().remove(s);
  page->scripts().insert(init_script(compose_init_script(theme_, std::nullopt, session_origin_)));
  // The page shown then loads again without the login, so it shows its signed-out state.
  QPointer<QWebEnginePage> alive(page);
  page->runJavaScript(QString::fromStdString(no_session_script(session_origin_)), [alive](const QVariant &) {
    if (alive) alive->triggerAction(QWebEnginePage::Reload);
  });
}

void PortalView::contextMenuEvent(QContextMenuEvent *event) {
  QMenu *menu = createStandardContextMenu();
  for (const auto action : {QWebEnginePage::InspectElement, QWebEnginePage::ViewSource})
    if (QAction *a = pageAction(action)) menu->removeAction(a);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

PortalWindow::PortalWindow(const PortalLaunch &launch) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdString(launch.title));
  setMinimumSize(960, 640);
  resize(1440, 900);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void PortalWindow::create_web_view(const PortalLaunch &launch) {
  theme_ = launch.theme;
  session_origin_ = launch.session_origin;
  view_ = new PortalView(this);
  auto *page = new QWebEnginePage(portal_profile(), view_);

  QWebEngineSettings *s = page->settings();
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);

  // Without a login, the cookie of an earlier one must not go out with the first request.
  if (!launch.session) expire_session_cookies();
  page->scripts().insert(init_script(compose_init_script(launch.theme, launch.session, launch.session_origin)));

  QObject::connect(page, &QWebEnginePage::loadFinished, page, [page](bool ok) {
    append_portal_log(std::string(ok ? "page loaded: " : "page load failed: ") + page->url().toString().toStdString());
  });

  view_->setPage(page);
  layout()->addWidget(view_);
  page->load(QUrl(QString::fromStdString(launch.start_address)));
}

} // namespace vestria::portal
