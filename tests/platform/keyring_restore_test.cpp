// The stored login behind a locked keyring, from start-up to the workspace, against a real Secret Service (a
// private D-Bus session with gnome-keyring, keyring_restore_test.sh) and the in-process sample platform: the
// keyring refuses while locked (no unlock prompt can show, as when the user cancels it), and the login comes
// back once another program unlocks it, unless a new login was started meanwhile.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ent-app/api/session.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/session/login.h"
#include "ent-app/main/session/session_flow.h"
#include "ent-app/main/startup/callbacks.h"
#include "tests/common/lone_thread.h"
#include "tests/common/test_support.h"
#include "tests/platform/keyring_control.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria {
namespace {

namespace fs = std::filesystem;
using test::wait_until;

class KeyringRestore : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform_ = new sample::SamplePlatform;
    ASSERT_GT(platform_->start(), 0);
    test::use_state_client(platform_->base_url());
  }
  static void TearDownTestSuite() {
    delete platform_;
    platform_ = nullptr;
  }
  void SetUp() override {
    app_ = &test::fresh_app();
    install_login_callbacks(*app_);
  }

  // A login stored while the keyring is open (sealed under its key), then the keyring locked and the program
  // started: the login screen says the login waits for the keyring, and both files stay.
  std::string start_behind_a_locked_keyring(const char *tenant_name) {
    const std::string token = platform_->issue_token("admin", "");
    EXPECT_TRUE(store_login_files(app_config_dir(), Session{token, "t", tenant_name, "p", "admin", {}, 1}, ""));
    test::lock_keyring();
    app_->set_screen(ScreenId::Splash);
    restore_session(*app_, std::chrono::seconds(10));
    EXPECT_TRUE(wait_until([this] { return app_->screen() == ScreenId::Login; }, 60000));
    EXPECT_EQ(app_->login_message(), QString::fromUtf8(kStoredLoginLocked));
    EXPECT_TRUE(fs::exists(app_config_dir() / "session.json"));
    EXPECT_TRUE(fs::exists(app_config_dir() / "portal-session.json"));
    return token;
  }

  static bool asked_with(const std::string &token) {
    for (const auto &r : platform_->requests())
      if (r.header("Authorization") == "Bearer " + token) return true;
    return false;
  }

  static inline sample::SamplePlatform *platform_ = nullptr;
  App *app_ = nullptr;
};

TEST_F(KeyringRestore, AnUnlockElsewhereBringsTheLoginBack) {
  const std::string token = start_behind_a_locked_keyring("已存企业");
  ASSERT_FALSE(HasFailure());
  platform_->clear_requests();
  test::unlock_keyring_elsewhere();
  ASSERT_TRUE(wait_until([this] { return app_->screen() == ScreenId::Workspace; }, 60000))
      << app_->login_message().toStdString();
  EXPECT_TRUE(app_->logged_in());
  EXPECT_EQ(app_->login_message(), QString());
  EXPECT_EQ(app_->tenant_label(), QStringLiteral("已存企业"));
  EXPECT_TRUE(asked_with(token)) << "the restored login is checked with the platform";
}

TEST_F(KeyringRestore, ALoginStartedMeanwhileWins) {
  start_behind_a_locked_keyring("旧企业");
  ASSERT_FALSE(HasFailure());
  // The new login takes a while to be answered; the unlock comes in the meantime.
  sample::Fault slow;
  slow.path = "/api/ent/auth/login";
  slow.delay_ms = 3000;
  platform_->set_fault(slow);
  QStringList tenants;  // every tenant the header showed meanwhile
  const auto watch = QObject::connect(app_, &App::tenant_label_changed, [&] { tenants << app_->tenant_label(); });
  app_->login_demo();
  ASSERT_TRUE(app_->login_busy());
  test::unlock_keyring_elsewhere();
  ASSERT_TRUE(wait_until([this] { return !app_->login_busy(); }, 60000));
  QObject::disconnect(watch);
  EXPECT_EQ(app_->screen(), ScreenId::Workspace);
  EXPECT_FALSE(tenants.contains(QStringLiteral("旧企业"))) << "the stored login was restored over the new one";
}

} // namespace
} // namespace vestria

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int status = 0;
  {
    QGuiApplication app(argc, argv);
    vestria::init_ui_dispatch();
    status = RUN_ALL_TESTS();
  }
  return vestria::test::end_test_program(status);
}
