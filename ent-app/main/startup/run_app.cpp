#include "ent-app/main/startup/run_app.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <dlfcn.h>
#include <link.h>
#include <string_view>
#include <cstdio>
#include <unistd.h>
#include <exception>
#include <memory>
#include <optional>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <vestria/settings.h>

#include "ent-app/api/net_test.h"
#include "ent-app/api/session.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/startup/give_back_memory.h"
#include "ent-app/main/startup/renderer.h"
#include "ent-app/main/app/catalog.h"
#include "ent-app/main/shell/hub.h"
#include "ent-app/main/shell/portal_handover.h"
#include "ent-app/main/shell/update.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/session/session_flow.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/qa/qa.h"
#include "ent-app/main/app/pages.h"

namespace vestria {
namespace {

// While the toolkit starts, its messages are held back: a fatal one (no display) ends the program with our
// own report and status 101 instead of an abort.
std::atomic<bool> g_starting_toolkit{false};
QStringList &held_messages() {
  static QStringList messages;
  return messages;
}
QtMessageHandler g_previous_handler = nullptr;

void start_up_message_handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
  if (g_starting_toolkit.load()) {
    if (type == QtFatalMsg) {
      QStringList reason = held_messages();
      reason.append(msg.trimmed());
      std::fprintf(stderr, "无法创建岚序·云衡窗口: %s\n", reason.join(QStringLiteral("; ")).toUtf8().constData());
      std::fflush(stderr);
      ::_exit(101);
    }
    held_messages().append(msg.trimmed());
    return;
  }
  if (g_previous_handler) g_previous_handler(type, ctx, msg);
}

} // namespace

void apply_window_font() {
  // Text falls back per character, in this order before the system's own list: the colour emoji face comes
  // right after the CJK faces, or the rarer faces behind them (with monochrome pictographs and boxed regional
  // letters) draw parts of a flag or of a joined emoji sequence. A text that names only "Microsoft YaHei"
  // (absent here) falls back the same way.
  const QStringList fallbacks{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                              QStringLiteral("Noto Color Emoji")};
  QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), fallbacks);
  QFont font(QStringLiteral("Microsoft YaHei"));
  font.setFamilies(QStringList{QStringLiteral("Microsoft YaHei")} + fallbacks);
  font.setPixelSize(13);
  QGuiApplication::setFont(font);
}

void apply_start_values(App &app) {
  app.set_logged_in(false);
  app.set_screen(ScreenId::Splash);
  if (app.access_code().isEmpty()) app.set_access_code(QString::fromUtf8(settings::kDemoAccessCode));
  install_callbacks(app);
  const Prefs prefs = read_prefs();
  app.set_skin_index(prefs.skin_index);
  app.set_motion_enabled(prefs.motion);
  apply_stored_portal_theme(app);
  apply_hub_state(app, hub_initial_state());
  std::error_code ec;
  app.set_guide_visible(!std::filesystem::exists(app_config_dir() / "guide-190.seen", ec));
}

void draw_screen_changes_first(App &app, QQuickWindow &window) {
  QObject::connect(&app, &App::screen_changed, &window, [target = QPointer<QQuickWindow>(&window)] {
    // Queued now, so it runs before the posts of the workers that the change's handler starts after it; the
    // update request, delivered at once, polishes and syncs the frame there and then instead of on the next
    // update timer.
    QMetaObject::invokeMethod(
        target.data(),
        [target] {
          if (target.isNull() || !target->isExposed()) return;
          QEvent request(QEvent::UpdateRequest);
          QCoreApplication::sendEvent(target.data(), &request);
        },
        Qt::QueuedConnection);
  });
}

void show_with_splash_picture(QQuickWindow &window) {
  // The content takes the window's size now, not at the first expose: the picture is decoded at the size shown.
  window.contentItem()->setSize(window.size());
  // Items made by a Repeater are the visual children of its parent, not its QObject children.
  const std::function<QQuickItem *(QQuickItem *)> find_art = [&find_art](QQuickItem *item) -> QQuickItem * {
    if (item->objectName() == QLatin1String("splashArt")) return item;
    for (QQuickItem *child : item->childItems())
      if (QQuickItem *found = find_art(child)) return found;
    return nullptr;
  };
  QQuickItem *art = find_art(window.contentItem());
  const auto loading = [art = QPointer<QQuickItem>(art)] {
    return !art.isNull() && art->property("status").toInt() == 2;  // Image.Loading
  };
  if (!loading()) {
    window.show();
    return;
  }
  // The picture's status signal reaches a zero-time timer (its signal has no typed connection here).
  auto *relay = new QTimer(&window);
  relay->setSingleShot(true);
  relay->setInterval(0);
  const QMetaObject *mo = art->metaObject();
  QObject::connect(art, mo->property(mo->indexOfProperty("status")).notifySignal(), relay,
                   relay->metaObject()->method(relay->metaObject()->indexOfSlot("start()")));
  QObject::connect(art, &QObject::destroyed, relay, qOverload<>(&QTimer::start));
  QObject::connect(relay, &QTimer::timeout, &window, [relay, loading, target = QPointer<QQuickWindow>(&window)] {
    if (loading() || target.isNull()) return;
    relay->deleteLater();
    target->show();
  });
  // A decode that never ends (an image thread starved for seconds) does not keep the window hidden.
  QTimer::singleShot(3000, &window, [target = QPointer<QQuickWindow>(&window)] {
    if (!target.isNull() && !target->isVisible()) target->show();
  });
}

std::unique_ptr<QObject> start_splash_picture(QQmlEngine &engine, QSize splash_size) {
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Vestria/SplashArt.qml")));
  std::unique_ptr<QObject> art(component.createWithInitialProperties({{QStringLiteral("splash_size"), splash_size}}));
  if (art) QQmlEngine::setObjectOwnership(art.get(), QQmlEngine::CppOwnership);
  return art;
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Mesa's software driver (dri/swrast_dri.so) keeps two small blocks behind its own globals until the process
// ends, and is unloaded at exit before the leak check runs: the check then no longer sees who holds them and
// reports them. Kept loaded, it sees them held.
void keep_gl_driver_for_the_leak_check() {
  ::dl_iterate_phdr(
      [](dl_phdr_info *info, std::size_t, void *) {
        const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (path.find("/dri/") != std::string_view::npos)
          (void)::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
#else
void keep_gl_driver_for_the_leak_check() {}
#endif

} // namespace

int run_app(int argc, char **argv) {
  if (is_renderer_question(argc, argv)) answer_renderer_question();
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--version") {
      std::printf("%s %s\n", settings::kProductName, settings::kVersion);
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--net-test") return run_net_test();
  }

  share_heaps();
  ask_gl_question_early();
  // Small textures share one atlas that the scene graph sizes from the window: 2048 x 1024 here, 8 MB kept for
  // the window's lifetime once a page puts anything in it. This window's few small ones need far less; one that
  // does not fit gets a texture of its own.
  if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
    qputenv("QSG_ATLAS_WIDTH", "512");
    qputenv("QSG_ATLAS_HEIGHT", "512");
  }

  // Qt sees none of our arguments: "-reverse", "-qwindowtitle", "-platform" … must not change the window.
  int qt_argc = 1;
  char *qt_argv[] = {argc > 0 ? argv[0] : const_cast<char *>("vestria-ent"), nullptr};
  g_starting_toolkit = true;
  g_previous_handler = qInstallMessageHandler(start_up_message_handler);
  QGuiApplication qapp(qt_argc, qt_argv);
  g_starting_toolkit = false;
  qInstallMessageHandler(g_previous_handler);
  for (const QString &m : held_messages()) qWarning("%s", m.toUtf8().constData());
  held_messages().clear();
  QGuiApplication::setApplicationName(QStringLiteral("VestriaEnterprise"));
  apply_window_font();
  init_ui_dispatch();

  App &app = App::instance();
  apply_start_values(app);

  auto engine_holder = std::make_unique<QQmlApplicationEngine>();
  QQmlApplicationEngine &engine = *engine_holder;
  QString load_errors;
  QObject::connect(&engine, &QQmlApplicationEngine::warnings, [&load_errors](const QList<QQmlError> &warnings) {
    for (const QQmlError &w : warnings) load_errors += w.toString() + QLatin1Char('\n');
  });
  // Only whether the file is there: reading it may ask the keyring, which the restore does on a worker.
  std::error_code ec;
  const bool stored_login = std::filesystem::exists(app_config_dir() / kSessionFileName, ec);
  // 1440 x 900 physical pixels, from the load on: the splash picture is decoded once, at the size it shows.
  const qreal dpr = QGuiApplication::primaryScreen() != nullptr && QGuiApplication::primaryScreen()->devicePixelRatio() > 0
                        ? QGuiApplication::primaryScreen()->devicePixelRatio()
                        : 1.0;
  const int width = qRound(1440 / dpr), height = qRound(900 / dpr);
  engine.setInitialProperties({{QStringLiteral("stored_login"), stored_login},
                               {QStringLiteral("width"), width},
                               {QStringLiteral("height"), height}});
  const QUrl root_url(QStringLiteral("qrc:/Vestria/AppRoot.qml"));
  // The window's QML is compiled while a GL question asked before the toolkit started is answered (a compiled
  // component stays cached in the engine); the window itself needs the answer.
  if (renderer_answer_pending()) {
    QQmlComponent compiled(&engine, root_url);
  }
  choose_renderer();
  // Decoding the splash picture takes longer than building the window: asked for first, it is decoded on the
  // image thread meanwhile. Not before the renderer is chosen: the decoded picture's texture fixes the toolkit's
  // choice. It goes after the first frame.
  std::unique_ptr<QObject> early_splash = start_splash_picture(engine, QSize(width, height));
  engine.load(root_url);
  QQuickWindow *window = engine.rootObjects().isEmpty() ? nullptr
                                                        : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
  if (window == nullptr) {
    std::fprintf(stderr, "无法创建岚序·云衡窗口: %s\n",
                 load_errors.isEmpty() ? "no window" : load_errors.trimmed().toUtf8().constData());
    return 101;
  }

  draw_screen_changes_first(app, *window);

  // Only an outside tool sets VESTRIA_QA_ENT; a value that is not valid UTF-8 counts as unset.
  std::unique_ptr<QTimer> qa_timer;
  if (const std::optional<QString> scenario = qa_env_text("VESTRIA_QA_ENT")) {
    qa_timer = std::make_unique<QTimer>();
    qa_timer->setSingleShot(true);
    QObject::connect(qa_timer.get(), &QTimer::timeout,
                     [scenario = *scenario, weak = WeakWindow(app), target = QPointer<QQuickWindow>(window)] {
                       qa_autorun(scenario, weak, target);
                     });
    qa_timer->start(3600);
  }

  QTimer restore_timer;
  restore_timer.setSingleShot(true);
  QObject::connect(&restore_timer, &QTimer::timeout, guarded<>(WeakWindow(app), [](App &a) { restore_session(a); }));
  restore_timer.start(2200);

  // The heap keeps what the splash, a destroyed screen or a page's big answer freed; once things have settled
  // it goes back to the system, so the resident size follows what the window holds.
  QTimer trim_timer;
  trim_timer.setSingleShot(true);
  trim_timer.setInterval(1000);
  QObject::connect(&trim_timer, &QTimer::timeout, [] { give_back_memory(); });
  QObject::connect(&app, &App::screen_changed, &trim_timer, qOverload<>(&QTimer::start));
  // Most of what a screen change frees (the splash and its picture's decoding, a screen destroyed) is gone once
  // the new screen is drawn: it goes back at that frame already, not a second later.
  // Back at the login screen, what the ended session's screen held in the engine goes too: its script objects
  // and the compiled components no object uses any more. After a session the renderer also drops the pipelines
  // and shaders its pages needed; the login screen's few are built again at its next frame.
  bool workspace_shown = false;
  QObject::connect(&app, &App::screen_changed, window, [window, &app, &engine, &workspace_shown] {
    if (app.screen() == ScreenId::Workspace) workspace_shown = true;
    auto trimmed = std::make_shared<QMetaObject::Connection>();
    *trimmed = QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                [trimmed, window, &app, &engine, &workspace_shown] {
      if (!QObject::disconnect(*trimmed)) return;  // a later swap already queued
      if (app.screen() == ScreenId::Login) {
        engine.collectGarbage();
        engine.trimComponentCache();
        if (std::exchange(workspace_shown, false)) window->releaseResources();
      }
      give_back_memory();
    }, Qt::QueuedConnection);
  });
  QObject::connect(&app, &App::page_loading_changed, &trim_timer, [&app, &trim_timer] {
    if (!app.page_loading()) trim_timer.start();
  });
  give_back_memory_after_page_loads(app, trim_timer);
  // Once the first frame is out: what is built and decoded beneath the splash after it (the backdrop picture's
  // decode takes tens of megabytes for a moment) and the pages' big answers later no longer stay in the heap.
  // The update check starts then too: its request (a TLS handshake with a real address) needs none of the CPU
  // time the first frame needs.
  auto first_swap = std::make_shared<QMetaObject::Connection>();
  *first_swap = QObject::connect(window, &QQuickWindow::frameSwapped, window, [first_swap, &early_splash, &app] {
    if (!QObject::disconnect(*first_swap)) return;
    early_splash.reset();
    map_big_blocks_apart();
    start_update_thread(app);
  }, Qt::QueuedConnection);

  int status = 0;
  try {
    show_with_splash_picture(*window);
    status = QGuiApplication::exec();
    keep_gl_driver_for_the_leak_check();
    window->hide();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "界面运行失败：%s\n", e.what());
    return 1;
  }
  if (status != 0) {
    std::fprintf(stderr, "界面运行失败：%d\n", status);
    return 1;
  }
  restore_timer.stop();
  trim_timer.stop();
  qa_timer.reset();
  early_splash.reset();
  engine_holder.reset();
  delete &app;  // later posted closures find no window and are dropped
  return 0;
}

} // namespace vestria
