#include <gtest/gtest.h>

#include <QPointer>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtMath>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <vestria/settings.h>

#include "ent-app/main/app/app.h"
#include "ent-app/main/startup/run_app.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"
#include "ent-app/main/app/pages.h"

namespace vestria {
namespace {

// A slot's visibility is that of the item it holds.
bool shown(const test::RootWindow &root, const char *name) {
  QQuickItem *held = root.loaded(name);
  return (held != nullptr ? held : root.find(name))->isVisible();
}

// The real root over a fresh App, with or without the start values written first.
class Root : public test::RootWindow {
 public:
  explicit Root(bool start_values = true)
      : RootWindow(QSize(1440, 900), true, start_values ? Prepare(apply_start_values) : Prepare()) {
    if (window() == nullptr) ADD_FAILURE() << "window not exposed";
  }
};

TEST(Root, WindowSettingsAndStartValues) {
  Root root;
  ASSERT_NE(root.window(), nullptr);
  EXPECT_EQ(root.window()->title(), QString("岚序·云衡 ") + settings::kVersion);
  EXPECT_EQ(root.window()->color(), QColor("#08080A"));
  EXPECT_EQ(root.app().screen(), ScreenId::Splash);
  EXPECT_FALSE(root.app().logged_in());
  EXPECT_EQ(root.app().access_code(), "QARTEMO-BZK-7315");
  EXPECT_TRUE(root.app().demo_code_entered());
  EXPECT_EQ(root.app().nav_visible().size(), 35);
  EXPECT_EQ(root.app().nav_match_count(), 35);
  // With a stored login to check, the splash shows over the workspace and the login screen built beneath it,
  // whichever the splash gives way to.
  EXPECT_NE(root.loaded("loginLoader"), nullptr);
  EXPECT_NE(root.loaded("workspaceLoader"), nullptr);
  EXPECT_NE(root.loaded("splashLoader"), nullptr);
  // The workspace, which a stored login most likely goes to, is drawn beneath the opaque splash but takes no
  // input until it shows; the login screen is not drawn.
  EXPECT_TRUE(shown(root, "workspaceLoader"));
  EXPECT_FALSE(root.find("workspaceLoader")->isEnabled());
  EXPECT_FALSE(shown(root, "loginLoader"));
  EXPECT_TRUE(shown(root, "skinBackdrop"));
  root.app().set_screen(ScreenId::Workspace);
  EXPECT_TRUE(shown(root, "workspaceLoader"));
  EXPECT_TRUE(root.find("workspaceLoader")->isEnabled());
  EXPECT_TRUE(shown(root, "skinBackdrop"));
  EXPECT_EQ(root.loaded("loginLoader"), nullptr) << "the login screen goes with the splash";
}

// Without a stored login the splash gives way to the login screen, drawn beneath it; the workspace is built and
// drawn there too, so the first login finds its shaders and glyphs ready, and it goes when the login screen shows.
// Keys pressed under the splash reach neither.
TEST(Root, WithoutAStoredLoginBothScreensAreDrawnBeneathTheSplash) {
  test::RootWindow root(QSize(1440, 900), true, apply_start_values, {{"stored_login", false}});
  ASSERT_NE(root.window(), nullptr);
  ASSERT_TRUE(test::wait_until([&] { return root.window()->property("next_screen_built").toBool(); }, 60000));
  ASSERT_NE(root.loaded("loginLoader"), nullptr);
  ASSERT_NE(root.loaded("workspaceLoader"), nullptr);
  EXPECT_NE(root.find("workspaceShell"), nullptr);
  EXPECT_TRUE(shown(root, "loginLoader"));
  EXPECT_TRUE(shown(root, "workspaceLoader"));
  EXPECT_FALSE(root.find("workspaceLoader")->isEnabled());
  EXPECT_TRUE(shown(root, "skinBackdrop"));
  QQuickItem *code = root.find("accessCodeInput");
  ASSERT_NE(code, nullptr);
  const QString before = code->property("text").toString();
  QTest::keyClick(root.window(), Qt::Key_Tab);
  QTest::keyClick(root.window(), Qt::Key_X);
  QTest::keyClick(root.window(), Qt::Key_9);
  EXPECT_FALSE(code->hasActiveFocus());
  EXPECT_EQ(code->property("text").toString(), before);

  const QPointer<QObject> built(root.loaded("loginLoader"));
  const QPointer<QObject> workspace(root.loaded("workspaceLoader"));
  root.app().set_screen(ScreenId::Login);
  EXPECT_EQ(root.loaded("loginLoader"), built.data());
  EXPECT_TRUE(root.find("loginLoader")->isEnabled());
  EXPECT_EQ(root.loaded("workspaceLoader"), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the loader frees it late
  EXPECT_TRUE(workspace.isNull());
  root.app().set_screen(ScreenId::Workspace);
  ASSERT_NE(root.loaded("workspaceLoader"), nullptr);
  EXPECT_TRUE(shown(root, "workspaceLoader"));
  EXPECT_EQ(root.loaded("loginLoader"), nullptr);
}

// A screen built under the splash that the splash then does not go to is finished in the background and let go
// only when whole: dropped half made, its children would go first while its own bindings already run, reading
// children gone (a QML TypeError). The build is held half way by an incubation that makes nothing until let go.
TEST(Root, AScreenBuiltUnderTheSplashGoesOnlyWhenWhole) {
  class Held : public QQmlIncubationController {};
  for (const bool to_login : {true, false}) {
    SCOPED_TRACE(to_login ? "splash to login" : "splash to workspace");
    test::RootWindow root(QSize(1440, 900), false, apply_start_values, {{"stored_login", !to_login}});
    ASSERT_NE(root.window(), nullptr);
    QQmlEngine *engine = qmlEngine(root.window());
    Held held;
    engine->setIncubationController(&held);
    root.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.window()));
    ASSERT_TRUE(test::wait_until([&] { return root.window()->property("first_frame_drawn").toBool(); }, 60000));
    QQuickItem *kept = root.find(to_login ? "workspaceLoader" : "loginLoader");
    QQuickItem *shown_slot = root.find(to_login ? "loginLoader" : "workspaceLoader");
    // Both screens compiled and their objects being made, which the held incubation leaves half way.
    ASSERT_TRUE(test::wait_until([&] { return held.incubatingObjectCount() >= 2; }, 60000));
    ASSERT_EQ(kept->property("status").toInt(), 2);  // Loading

    root.app().set_screen(to_login ? ScreenId::Login : ScreenId::Workspace);
    EXPECT_EQ(shown_slot->property("status").toInt(), 1) << "the screen shown is finished at once";
    EXPECT_NE(root.loaded(to_login ? "loginLoader" : "workspaceLoader"), nullptr);
    EXPECT_EQ(kept->property("status").toInt(), 2) << "the other is still being built";
    EXPECT_FALSE(kept->isVisible());

    EXPECT_TRUE(test::wait_until(
        [&] {
          held.incubateFor(5);
          return kept->property("status").toInt() == 0;
        },
        60000))
        << "once whole it goes";
    engine->setIncubationController(nullptr);
    EXPECT_FALSE(kept->property("active").toBool());
    EXPECT_TRUE(shown_slot->isVisible());
  }
}

// What is drawn beneath the opaque splash never shows through it: the window looks the same over the workspace
// as over the login screen.
TEST(Root, SplashLooksTheSameWhateverIsBeneathIt) {
  std::vector<QImage> shots;
  for (const bool stored : {true, false}) {
    // A size of its own: the splash picture is decoded at the window's size into a process-wide cache, and at the
    // size the other tests use it never became ready here after their windows had come and gone (one process).
    test::RootWindow root(QSize(1436, 898), true, apply_start_values, {{"stored_login", stored}});
    ASSERT_NE(root.window(), nullptr);
    ASSERT_TRUE(test::wait_until([&] { return root.window()->property("next_screen_built").toBool(); }, 60000));
    QQuickItem *art = root.find("splashArt");
    ASSERT_NE(art, nullptr);
    ASSERT_TRUE(test::wait_until([&] { return art->property("status").toInt() == 1; }, 60000)) << stored;  // Ready
    ASSERT_NE(root.find(stored ? "workspaceShell" : "loginScreen"), nullptr) << stored;
    shots.push_back(root.window()->grabWindow());
  }
  ASSERT_FALSE(shots[0].isNull());
  EXPECT_EQ(shots[0].convertToFormat(QImage::Format_RGB32), shots[1].convertToFormat(QImage::Format_RGB32));
}

// The start-up shows the window once the splash picture is decoded at the size it is shown: the first frame holds
// the picture, not the bar over an empty field. The backdrop beneath is built after that frame.
TEST(Root, FirstFrameHoldsTheSplashPicture) {
  // A size of its own, as above.
  test::RootWindow root(QSize(1428, 892), false);
  ASSERT_NE(root.window(), nullptr);
  QQuickItem *art = root.find("splashArt");
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(root.find("skinBackdrop"), nullptr) << "the window's first load builds no backdrop";
  int status = -1;
  QSize decoded;
  bool backdrop = true;
  // Emitted on the UI thread before each frame takes the window's state.
  QObject::connect(root.window(), &QQuickWindow::afterAnimating, art, [&] {
    if (status >= 0) return;
    status = art->property("status").toInt();
    decoded = art->property("sourceSize").toSize();
    backdrop = root.find("skinBackdrop") != nullptr;
  });
  show_with_splash_picture(*root.window());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(root.window()));
  ASSERT_TRUE(test::wait_until([&] { return status >= 0; }, 60000));
  EXPECT_EQ(status, 1);  // Ready
  EXPECT_EQ(decoded, QSize(qRound(art->width()), qRound(art->height())));
  EXPECT_FALSE(backdrop);
  EXPECT_TRUE(test::wait_until([&] { return root.find("skinBackdrop") != nullptr; }, 60000)) << "built after it";
}

// Started as the start-up starts it, the splash picture's first decode is the one shown, and it is not decoded
// again at that size: the window's splash takes it from the image cache.
TEST(Root, SplashPictureDecodedOnce) {
  static std::mutex decodes_mutex;
  static QStringList *decodes = nullptr;
  static QtMessageHandler previous = nullptr;
  QStringList seen;
  QString shown_size;
  {
    const std::lock_guard<std::mutex> lock(decodes_mutex);
    decodes = &seen;
  }
  // Qt Quick's image loading says each decode and its size in this category (from the image thread).
  QLoggingCategory::setFilterRules(QStringLiteral("qt.quick.image.debug=true"));
  previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
    const std::lock_guard<std::mutex> lock(decodes_mutex);
    if (decodes != nullptr && message.contains(QLatin1String("splash.jpg")) &&
        message.contains(QLatin1String("QImageReader size")))
      decodes->append(message);
    else if (previous != nullptr)
      previous(type, context, message);
  });
  {
    // A size of its own, as above; the picture asked for before the load, as the start-up does.
    const QSize size(1412, 884);
    std::unique_ptr<QObject> early;
    test::RootWindow root(size, false, apply_start_values,
                          {{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}},
                          [&](QQmlEngine &engine) { early = start_splash_picture(engine, size); });
    ASSERT_NE(root.window(), nullptr);
    ASSERT_NE(early, nullptr);
    show_with_splash_picture(*root.window());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.window()));
    QQuickItem *art = root.find("splashArt");
    ASSERT_NE(art, nullptr);
    EXPECT_TRUE(test::wait_until([&] { return art->property("status").toInt() == 1; }, 60000));  // Ready
    // The picture covers the art's height exactly: its decode ends "-> scSize QSize(…, <height>)".
    shown_size = QStringLiteral(", %1)").arg(qRound(art->height()));
  }
  qInstallMessageHandler(previous);
  QLoggingCategory::setFilterRules(QStringLiteral("qt.quick.image.debug=false"));
  const std::lock_guard<std::mutex> lock(decodes_mutex);
  decodes = nullptr;
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_TRUE(seen.first().endsWith(shown_size)) << "the first decode is the one shown: " << seen.first().toStdString();
  EXPECT_EQ(seen.filter(shown_size).size(), 1) << seen.join(QLatin1Char('\n')).toStdString();
}

// The splash picture asked for before the window is built is the one a splash of that size shows: taken from the
// image cache, not decoded again. Another size is a picture of its own.
TEST(Root, SplashTakesThePictureAskedForEarly) {
  QQmlEngine engine;
  // Sizes of their own, as above.
  const QSize size(1418, 886);
  std::unique_ptr<QObject> early = start_splash_picture(engine, size);
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->property("sourceSize").toSize(), QSize(1418, 886 - 64));
  ASSERT_TRUE(test::wait_until([&] { return early->property("status").toInt() == 1; }, 60000));  // Ready
  QQmlComponent brand(&engine, QUrl(QStringLiteral("qrc:/Vestria/SplashBrand.qml")));
  for (const QSize shown : {size, QSize(1416, 884)}) {
    std::unique_ptr<QObject> splash(brand.createWithInitialProperties(
        {{QStringLiteral("version"), QStringLiteral("1")}, {QStringLiteral("width"), shown.width()},
         {QStringLiteral("height"), shown.height()}}));
    ASSERT_NE(splash, nullptr) << brand.errorString().toStdString();
    QQuickItem *art = test::find_item(qobject_cast<QQuickItem *>(splash.get()), QStringLiteral("splashArt"));
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->property("status").toInt(), shown == size ? 1 : 2) << shown.width();  // Ready / Loading
  }
}

// The window's first load builds the splash alone; the workspace follows after the first frame, and the splash
// going before it is done finishes it at once (a stored session answered early) or drops it (no session).
TEST(Root, WorkspaceBuiltAfterTheSplashAndWholeWhenItGoes) {
  for (int next : {1, 0}) {
    test::RootWindow root(QSize(1440, 900), false);
    ASSERT_NE(root.window(), nullptr);
    ASSERT_NE(root.loaded("splashLoader"), nullptr) << next;
    EXPECT_EQ(root.loaded("workspaceLoader"), nullptr) << "nothing beneath the splash before the first frame";
    root.app().set_screen(next);
    if (next == 1) {
      QQuickItem *workspace = root.loaded("workspaceLoader");
      ASSERT_NE(workspace, nullptr);
      EXPECT_TRUE(workspace->isVisible());
      EXPECT_NE(root.find("workspaceShell"), nullptr);
      EXPECT_EQ(root.loaded("loginLoader"), nullptr);
    } else {
      EXPECT_NE(root.loaded("loginLoader"), nullptr);
      EXPECT_EQ(root.loaded("workspaceLoader"), nullptr);
    }
    EXPECT_EQ(root.loaded("splashLoader"), nullptr) << next;
  }
}

// Without a stored login the splash gives way to the login screen built beneath it, not to a new one.
TEST(Root, LoginScreenBuiltUnderTheSplashIsTheOneShown) {
  Root root;
  ASSERT_TRUE(test::wait_until([&] { return root.loaded("loginLoader") != nullptr; }, 60000));
  const QPointer<QObject> built(root.loaded("loginLoader"));
  root.app().set_screen(ScreenId::Login);
  EXPECT_EQ(root.loaded("loginLoader"), built.data());
  ASSERT_FALSE(built.isNull());
  EXPECT_TRUE(qobject_cast<QQuickItem *>(built.data())->isVisible());
  EXPECT_NE(root.find("accessCodeInput"), nullptr);
}

// The splash giving way starts the first page load; an answer that comes back at once is applied only after
// the change has been synchronised into a frame, so it cannot hold that frame back.
TEST(Root, AScreenChangeIsDrawnBeforeWhatItStartsIsApplied) {
  Root root;
  ASSERT_NE(root.window(), nullptr);
  draw_screen_changes_first(root.app(), *root.window());
  std::atomic<bool> synced{false};
  QObject::connect(root.window(), &QQuickWindow::afterSynchronizing, root.window(), [&synced] { synced = true; },
                   Qt::DirectConnection);
  bool applied = false, synced_first = false;
  root.app().set_screen(ScreenId::Workspace);
  // Where a worker's answer lands: queued to the UI thread after the change.
  QMetaObject::invokeMethod(qApp, [&] { applied = true; synced_first = synced.load(); }, Qt::QueuedConnection);
  ASSERT_TRUE(test::wait_until([&] { return applied; }, 60000));
  EXPECT_TRUE(synced_first);
}

TEST(Root, ScreenConditions) {
  Root root;
  App &app = root.app();
  QObject *workspace = root.loaded("workspaceLoader");
  app.set_screen(ScreenId::Workspace);
  EXPECT_EQ(root.loaded("workspaceLoader"), workspace) << "2 -> 1 keeps the same workspace";
  EXPECT_EQ(root.loaded("splashLoader"), nullptr);
  EXPECT_EQ(root.loaded("loginLoader"), nullptr);

  const QPointer<QObject> first_workspace(workspace);
  app.set_screen(ScreenId::Login);
  EXPECT_NE(root.loaded("loginLoader"), nullptr);
  EXPECT_EQ(root.loaded("workspaceLoader"), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the loader frees it late
  EXPECT_TRUE(first_workspace.isNull()) << "1 -> 0 destroys the workspace";
  app.set_screen(ScreenId::Workspace);
  EXPECT_EQ(root.loaded("loginLoader"), nullptr);
  EXPECT_NE(root.loaded("workspaceLoader"), nullptr);

  for (int other : {3, -1}) {
    app.set_screen(other);
    EXPECT_NE(root.loaded("workspaceLoader"), nullptr) << other;
    EXPECT_EQ(root.loaded("splashLoader"), nullptr) << other;
    EXPECT_EQ(root.loaded("loginLoader"), nullptr) << other;
  }
}

TEST(Root, LoginScreenShowsAppValuesAndForwardsCallbacks) {
  Root root;
  App &app = root.app();
  app.set_login_message("登录已过期，请重新登录");
  app.set_screen(ScreenId::Login);
  QObject *login = root.loaded("loginLoader");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->property("access_code").toString(), "QARTEMO-BZK-7315");
  EXPECT_EQ(login->property("login_message").toString(), "登录已过期，请重新登录");
  EXPECT_EQ(login->property("version_text").toString(), settings::kVersion);
  QString code, email;
  app.on_login_with_email([&](const QString &c) { code = c; });
  app.on_login_with_code([&](const QString &e, const QString &p) { email = e + "|" + p; });
  QMetaObject::invokeMethod(login, "login_with_email", Q_ARG(QString, "CODE-1"));
  QMetaObject::invokeMethod(login, "login_with_code", Q_ARG(QString, "a@b.c"), Q_ARG(QString, "pw"));
  EXPECT_EQ(code, "CODE-1");
  EXPECT_EQ(email, "a@b.c|pw");
}

TEST(Root, KeyCodesReachNavSelect) {
  Root root;
  App &app = root.app();
  app.set_screen(ScreenId::Workspace);
  std::vector<int> codes;
  app.on_nav_select([&](int c) { codes.push_back(c); });
  QQuickWindow *w = root.window();
  QTest::keyClick(w, Qt::Key_Down);
  QTest::keyClick(w, Qt::Key_Down);
  QTest::keyClick(w, Qt::Key_Up);
  QTest::keyClick(w, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(w, Qt::Key_Return);
  QTest::keyClick(w, Qt::Key_Escape);
  for (auto k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab, Qt::Key_A, Qt::Key_5}) QTest::keyClick(w, k);
  EXPECT_EQ(codes, (std::vector<int>{1, 1, 0, 1, 4, 5}));

  // Only the workspace takes them: on the login screen and the splash they do nothing.
  codes.clear();
  for (const int screen : {0, 2}) {
    app.set_screen(screen);
    for (auto k : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Up, Qt::Key_Escape}) QTest::keyClick(w, k);
  }
  EXPECT_TRUE(codes.empty());
}

// Bottom edge of `item` in window coordinates.
qreal bottom_in_window(QQuickItem *item) { return item->mapToScene(QPointF(0, item->height())).y(); }
qreal right_in_window(QQuickItem *item) { return item->mapToScene(QPointF(item->width(), 0)).x(); }

TEST(Root, MinimumSizeKeepsEveryScreenWithinReach) {
  Root root;
  App &app = root.app();
  QQuickWindow *w = root.window();
  ASSERT_NE(w, nullptr);

  // Login screen: the window cannot become smaller than the screen's own minimum.
  app.set_screen(ScreenId::Login);
  QObject *login = root.loaded("loginLoader");
  ASSERT_NE(login, nullptr);
  const int min_w = qCeil(login->property("layout_min_width").toReal());
  const int min_h = qCeil(login->property("layout_min_height").toReal());
  EXPECT_GT(min_w, 800);
  EXPECT_EQ(w->minimumSize(), QSize(min_w, min_h));
  // At that size (the system keeps the window from going below it) the channel card is whole.
  w->resize(min_w, min_h);
  ASSERT_TRUE(test::wait_until([&] { return w->contentItem()->width() == min_w; }, 60000));
  QQuickItem *card = test::find_item(w->contentItem(), "channelCard");
  ASSERT_NE(card, nullptr);
  test::wait_until([] { return false; }, 100);
  EXPECT_LE(right_in_window(card), w->width() + 0.5);

  // Workspace: the navigation column's minimum plus the bars; "退出登录" stays above the footer.
  app.set_screen(ScreenId::Workspace);
  QObject *shell = root.loaded("workspaceLoader");
  ASSERT_NE(shell, nullptr);
  const int shell_min = qCeil(shell->property("min_height").toReal());
  EXPECT_EQ(w->minimumHeight(), shell_min);
  EXPECT_GT(shell_min, 500);
  w->resize(1000, shell_min);
  ASSERT_TRUE(test::wait_until([&] { return w->contentItem()->height() == shell_min; }, 60000));
  test::wait_until([] { return false; }, 100);
  QQuickItem *logout = test::find_item(w->contentItem(), "navLogoutButton");
  QQuickItem *footer = test::find_item(w->contentItem(), "footer");
  ASSERT_NE(logout, nullptr);
  ASSERT_NE(footer, nullptr);
  EXPECT_LE(bottom_in_window(logout), footer->mapToScene(QPointF(0, 0)).y());
}

} // namespace
} // namespace vestria
