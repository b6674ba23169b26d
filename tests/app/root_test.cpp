#include <gtest/gtest.h>

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <vector>

#include <vestria/settings.h>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/run_app.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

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
  EXPECT_EQ(root.app().screen(), 2);
  EXPECT_FALSE(root.app().logged_in());
  EXPECT_EQ(root.app().access_code(), "QARTEMO-BZK-7315");
  EXPECT_TRUE(root.app().demo_code_entered());
  EXPECT_EQ(root.app().nav_visible().size(), 35);
  EXPECT_EQ(root.app().nav_match_count(), 35);
  // The first frame shows the splash over the workspace; no login screen exists.
  EXPECT_EQ(root.loaded("loginLoader"), nullptr);
  EXPECT_NE(root.loaded("workspaceLoader"), nullptr);
  EXPECT_NE(root.loaded("splashLoader"), nullptr);
}

TEST(Root, ScreenConditions) {
  Root root;
  App &app = root.app();
  QObject *workspace = root.loaded("workspaceLoader");
  app.set_screen(1);
  EXPECT_EQ(root.loaded("workspaceLoader"), workspace) << "2 -> 1 keeps the same workspace";
  EXPECT_EQ(root.loaded("splashLoader"), nullptr);
  EXPECT_EQ(root.loaded("loginLoader"), nullptr);

  const QPointer<QObject> first_workspace(workspace);
  app.set_screen(0);
  EXPECT_NE(root.loaded("loginLoader"), nullptr);
  EXPECT_EQ(root.loaded("workspaceLoader"), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the loader frees it late
  EXPECT_TRUE(first_workspace.isNull()) << "1 -> 0 destroys the workspace";
  app.set_screen(1);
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
  app.set_screen(0);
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
  app.set_screen(1);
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
}

} // namespace
} // namespace vestria
