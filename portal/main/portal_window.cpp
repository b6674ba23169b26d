#include "portal/main/portal_window.h"

#include "portal/main/portal_script.h"

#include <QAction>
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
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);  // the web view reports its own error if it cannot use it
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
  view_ = new PortalView(this);
  auto *page = new QWebEnginePage(portal_profile(), view_);

  QWebEngineSettings *s = page->settings();
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);

  QWebEngineScript script;
  script.setName(QStringLiteral("pexo-portal"));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(
      QString::fromStdString(compose_init_script(launch.theme, launch.session, launch.session_origin)));
  page->scripts().insert(script);

  QObject::connect(page, &QWebEnginePage::loadFinished, page, [page](bool) {
    append_portal_log("page loaded: " + page->url().toString().toStdString());
  });

  view_->setPage(page);
  layout()->addWidget(view_);
  page->load(QUrl(QString::fromStdString(launch.start_address)));
}

} // namespace vestria::portal
