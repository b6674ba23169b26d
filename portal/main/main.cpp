// pexo-portal: one page of the platform's web portal in a window of its own.
#include "portal/launch/portal_launch.h"
#include "portal/main/portal_window.h"
#include "portal/launch/single_instance.h"

#include "platform/known_folders.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWheelEvent>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace vestria::portal;

// Fatal toolkit errors end the process with the status of the step that failed.
enum class Phase { Other, Window, WebView };
std::atomic<Phase> g_phase{Phase::Other};
QtMessageHandler g_previous_handler = nullptr;

void message_handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
  if (type == QtFatalMsg) {
    const Phase phase = g_phase.load();
    if (phase == Phase::Window || phase == Phase::WebView) {
      // On standard error and in our log, where the user is sent to look (one line there: the message's
      // own line breaks become blanks).
      const std::string prefix = phase == Phase::Window ? "window: " : "Error: ";
      std::fprintf(stderr, "%s%s\n", prefix.c_str(), msg.toLocal8Bit().constData());
      std::fflush(stderr);
      append_portal_log(prefix + msg.simplified().toStdString() + " (exit " + (phase == Phase::Window ? "101" : "1") +
                        ")");
      ::_exit(phase == Phase::Window ? 101 : 1);
    }
  }
  if (g_previous_handler) g_previous_handler(type, ctx, msg);
}

// No zoom by wheel or pinch: the page keeps its own scale.
class NoZoomFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject *obj, QEvent *event) override {
    if (event->type() == QEvent::Wheel &&
        (static_cast<QWheelEvent *>(event)->modifiers() & Qt::ControlModifier))
      return true;
    if (event->type() == QEvent::NativeGesture) return true;
    return QObject::eventFilter(obj, event);
  }
};

// Chromium ends the process (status 1) as root with its sandbox on, before anything of ours would log it.
bool root_without_sandbox_switch() {
  if (::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return false;
  return !qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}

// A login ended during this run and no other came since: its cookies and local storage leave the profile
// folder once the browser runtime has let go of it.
bool g_login_ended = false;

// Opens one portal window for a launch and starts its web view.
void open_portal_window(const PortalLaunch &launch) {
  if (launch.session) g_login_ended = false;
  g_phase = Phase::Window;
  auto *window = new PortalWindow(launch);
  window->show();
  g_phase = Phase::WebView;
  window->create_web_view(launch);
  append_portal_log("webview created ok");
  g_phase = Phase::Other;
}

void log_to_file(const std::string &message) { append_portal_log(message); }

int run_portal(const std::vector<std::string> &args, const PortalStart &start, std::optional<PortalLaunch> launch,
               char *argv0) {
  g_previous_handler = qInstallMessageHandler(message_handler);
  g_phase = Phase::Window;
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Qt and the browser runtime see no argument of ours: a page path or address is never read as an option.
  int qt_argc = 1;
  char *qt_argv[] = {argv0, nullptr};
  std::optional<PortalInstance> instance;
  QApplication app(qt_argc, qt_argv);
  g_phase = Phase::Other;
  if (!launch) launch = finish_portal_launch(start, log_to_file);

  if (const auto tmp = vestria::platform::temp_folder()) {
    instance.emplace(webview_data_dir(), *tmp);
    if (instance->hand_over_or_claim({args, portal_config_dir()})) return 0;
    // The starting process has logged its launch already.
    instance->set_handler([](const HandOver &h) {
      std::vector<std::string> args = h.args;
      const bool raise = !args.empty() && args.back() == kRaiseSwitch;
      if (raise) args.pop_back();
      const PortalLaunch launch = prepare_portal_launch(args, h.config_dir, [](const std::string &) {});
      // A second click on an entry whose window is already here brings that window forward.
      if (raise) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
          if (qobject_cast<PortalWindow *>(w) == nullptr || w->windowTitle() != QString::fromStdString(launch.title)) continue;
          w->showNormal();
          w->raise();
          w->activateWindow();
          return;
        }
      }
      open_portal_window(launch);
    });
    instance->set_session_end_handler([] {
      end_portal_session();
      g_login_ended = true;
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&instance] { instance->release_for_exit(); });
  }

  if (root_without_sandbox_switch()) {
    const std::string line = "Error: running as root without the web engine's sandbox switch "
                             "(QTWEBENGINE_DISABLE_SANDBOX=1)";
    std::fprintf(stderr, "%s\n", line.c_str());
    append_portal_log(line + " (exit 1)");
    return 1;
  }
  app.installEventFilter(new NoZoomFilter(&app));
  open_portal_window(*launch);

  // Test hook: end by itself after the given time (off unless set).
  if (const char *ms = std::getenv("PEXO_PORTAL_EXIT_AFTER_MS")) {
    const int delay = std::atoi(ms);
    if (delay > 0) QTimer::singleShot(delay, &app, [] { QApplication::closeAllWindows(); });
  }
  const int status = app.exec();
  if (status != 0) append_portal_log("ended with status " + std::to_string(status));
  return status;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(QString::fromLocal8Bit(argv[i]).toStdString());
  // Prepared before the application object, so that a window that cannot be made leaves the whole launch in
  // the log. A sealed token waits for the application object: the keyring is reached through it.
  const PortalStart start = begin_portal_launch(args, portal_config_dir(), log_to_file);
  std::optional<PortalLaunch> launch;
  if (!portal_start_needs_keyring(start)) launch = finish_portal_launch(start, log_to_file);
  const int status = run_portal(args, start, std::move(launch), argv[0]);
  if (g_login_ended) clear_stored_login(webview_data_dir());
  return status;
}
