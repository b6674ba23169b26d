// The login screen with the program's own handlers against the sample platform, used as a new user would.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <algorithm>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/app_state.h"
#include "tests/login/login_fixture.h"
#include "tests/sample_platform/sample_platform.h"
#include "ent-app/main/app/pages.h"

namespace vestria {
namespace {

using test::LoginRoot;

// Drives the login screen end to end, from clicks and keys in a real window through the program's
// own handlers to a sample platform and back. SetUp starts the platform and points the application
// state at it, so it has to finish before open() builds the window. The tests act through
// LoginRoot, wait until App reports the attempt over or the workspace reached, and then compare
// the screen with App's values and the platform's request log. The log shows whether a press
// really sent something, which the screen alone can't tell.
class LoginFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // platform that didn't start.
    ASSERT_GT(platform_.start(), 0);
    test::use_state_client(platform_.base_url());
    // The state is reached through a free function, not through the fixture, so a session left by
    // an earlier test in this process has to be emptied here.
    auto state = app_state_lock();
    state->session = {};
  }
  void TearDown() override {
    // The window goes first, so no login screen is left open when its platform stops. For a test
    // that never called open() the reset does nothing.
    root_.reset();
    platform_.stop();
  }

  LoginRoot &open() {
    // The new root is built before the assignment destroys the old one. A test that opens twice
    // must reset root_ first if the two windows are not to overlap.
    root_ = std::make_unique<LoginRoot>(true, QSize(1440, 900), true);
    return *root_;
  }
  int login_requests() const {
    // The count runs over the whole log, so expectations add up within a test: three e-mail
    // attempts give 3, not 1 for the latest. Other methods and paths are left out.
    const auto log = platform_.requests();
    return int(std::count_if(log.begin(), log.end(), [](const sample::RecordedRequest &r) {
      return r.method == "POST" && r.path == "/api/ent/auth/login";
    }));
  }
  // Waits until the attempt started by the last action has ended.
  bool attempt_done(LoginRoot &root) {
    // Relies on the press having set login_busy before it returned. If no attempt started, this is
    // true at once, so the request count has to show that one was sent. A time-out gives false.
    const bool done = test::wait_until([&] { return !root.app().login_busy(); });
    root.settle();
    return done;
  }
  void shot(const QString &name) {
    if (!root_ || test::shots_dir().isEmpty()) return;
    root_->settle(200);
    test::save_shot(root_->window()->grabWindow(), name);
  }
  QColor code_border() {
    // The border is an object of its own that holds the colour, so two property reads are needed.
    QObject *border = root_->item("accessCodeBox")->property("border").value<QObject *>();
    return border->property("color").value<QColor>();
  }

  sample::SamplePlatform platform_;
  std::unique_ptr<LoginRoot> root_;
};

TEST_F(LoginFlow, PrefilledDemoCodeLogsIn) {
  LoginRoot &root = open();
  EXPECT_EQ(root.text("accessCodeInput"), "QARTEMO-BZK-7315");
  root.click("mainButton");
  ASSERT_TRUE(test::wait_until([&] { return root.app().screen() == ScreenId::Workspace; }));
  // App's screen value changes before the items have followed, so the window must settle before
  // the login screen is looked up as gone.
  root.settle();
  EXPECT_EQ(root.screen(), nullptr) << "a successful login removes the login screen";
  EXPECT_EQ(root.app().tenant_label(), "岚序示范科技有限公司");
  EXPECT_EQ(login_requests(), 1);
}

TEST_F(LoginFlow, DemoButtonLogsInWhateverTheField) {
  LoginRoot &root = open();
  root.type_into("accessCodeInput", "SOMETHING-ELSE");
  root.click("demoButton");
  ASSERT_TRUE(test::wait_until([&] { return root.app().screen() == ScreenId::Workspace; }));
  EXPECT_EQ(root.app().access_code(), "QARTEMO-BZK-7315");
}

TEST_F(LoginFlow, RefusedAndRejectedCodes) {
  LoginRoot &root = open();
  // Empty field: refused at once, nothing sent.
  root.type_into("accessCodeInput", QString());
  root.click("mainButton");
  // Nothing is waited for here: the refusal must be complete when the click returns, with no
  // request logged and busy still off.
  EXPECT_EQ(login_requests(), 0);
  EXPECT_FALSE(root.app().login_busy());
  ASSERT_NE(root.part("accessCodePrompt"), nullptr);
  EXPECT_EQ(root.text("accessCodePromptText"), "请输入企业访问码");
  EXPECT_EQ(root.part("loginAuxPart"), nullptr);
  EXPECT_EQ(code_border(), QColor("#C0573F"));
  shot("empty-code");

  // Wrong code: the field is marked and the reason is named.
  root.type_into("accessCodeInput", "WRONG-CODE-1");
  root.key(Qt::Key_Return);
  ASSERT_TRUE(attempt_done(root));
  // Still 1 after two attempts, since the empty one stayed on this side.
  EXPECT_EQ(login_requests(), 1);
  EXPECT_EQ(root.app().screen(), ScreenId::Login);
  EXPECT_EQ(root.text("accessCodeInput"), "WRONG-CODE-1") << "a failed login keeps what was typed";
  EXPECT_EQ(root.text("loginMessageText"), "企业访问码不正确");
  EXPECT_NE(root.part("accessCodePrompt"), nullptr);
  EXPECT_EQ(code_border(), QColor("#C0573F"));
  shot("wrong-code");

  // Opening the e-mail panel clears the marking and the message.
  root.click("emailToggle");
  ASSERT_NE(root.part("emailLoginPanel"), nullptr);
  EXPECT_EQ(root.part("accessCodePrompt"), nullptr);
  EXPECT_EQ(root.part("loginAuxPart"), nullptr);
  EXPECT_EQ(root.text("fieldLabel"), "企业访问码（主入口）");
  shot("email-panel-open");
  root.click("emailToggle");
  EXPECT_EQ(root.part("emailLoginPanel"), nullptr);
}

TEST_F(LoginFlow, EmailLoginHints) {
  LoginRoot &root = open();
  root.click("emailToggle");
  ASSERT_NE(root.part("emailLoginPanel"), nullptr);

  // No e-mail: the platform's hint goes under the e-mail box.
  root.type_into("passwordInput", "secret");
  // Return in the password box submits the form although the e-mail box is empty.
  root.key(Qt::Key_Return);
  ASSERT_TRUE(attempt_done(root));
  ASSERT_NE(root.part("emailFormPartA"), nullptr);
  EXPECT_EQ(root.text("emailErrorText"), "请填写企业邮箱");
  EXPECT_EQ(root.part("emailFormPartB"), nullptr);
  shot("email-missing");

  // No password: its hint goes under the password box; the e-mail hint is gone.
  root.type_into("emailInput", "ann@acme.cn");
  root.type_into("passwordInput", QString());
  root.click("emailLoginButton");
  ASSERT_TRUE(attempt_done(root));
  EXPECT_EQ(root.part("emailFormPartA"), nullptr);
  ASSERT_NE(root.part("emailFormPartB"), nullptr);
  EXPECT_FALSE(root.text("passwordErrorText").isEmpty());

  // Wrong password: the e-mail box turns red and the message names the reason.
  root.type_into("passwordInput", "not-the-password");
  root.click("emailLoginButton");
  ASSERT_TRUE(attempt_done(root));
  EXPECT_EQ(root.part("emailFormPartB"), nullptr);
  EXPECT_EQ(root.text("loginMessageText"), "邮箱或密码不正确");
  QObject *border = root.item("emailBox")->property("border").value<QObject *>();
  EXPECT_EQ(border->property("color").value<QColor>(), QColor("#C0573F"));
  EXPECT_EQ(root.app().screen(), ScreenId::Login);
  EXPECT_TRUE(root.app().login_email().isEmpty()) << "typed texts travel only as arguments";
  shot("email-wrong-password");
  // One request for each of the three attempts: unlike an empty access code, a missing e-mail or
  // password does go out, and the hint comes back with the answer.
  EXPECT_EQ(login_requests(), 3);
}

TEST_F(LoginFlow, PlatformDownShowsNetworkMessage) {
  LoginRoot &root = open();
  // Stopped only after the window is open, so the client still holds a valid address at which
  // nothing answers any more.
  platform_.stop();
  root.click("mainButton");
  ASSERT_TRUE(attempt_done(root));
  ASSERT_NE(root.part("loginAuxPart"), nullptr);
  EXPECT_TRUE(root.text("loginMessageText").startsWith("网络不可用：")) << root.text("loginMessageText").toStdString();
  EXPECT_EQ(root.part("accessCodePrompt"), nullptr);
  // The plain border colour: a failed connection says nothing about the code, so the field stays
  // unmarked.
  EXPECT_EQ(code_border(), QColor("#292621"));
  shot("platform-down");
}

TEST_F(LoginFlow, SlowLoginShowsBusyAndIgnoresPresses) {
  sample::Fault slow;
  slow.method = "POST";
  slow.path = "/api/ent/auth/login";
  // The delay keeps the first login out while the further presses and the 200 ms settle of the
  // screenshot take place. It must stay longer than those together.
  slow.delay_ms = 1500;
  platform_.set_fault(slow);
  LoginRoot &root = open();
  root.click("mainButton");
  ASSERT_TRUE(root.app().login_busy());
  EXPECT_EQ(root.text("mainButtonLabel"), "正在登录…");
  root.click("mainButton");
  root.click("demoButton");
  root.click("emailToggle");
  EXPECT_FALSE(root.app().email_login_visible());
  shot("busy");
  ASSERT_TRUE(test::wait_until([&] { return root.app().screen() == ScreenId::Workspace; }));
  // The second main press and the demo press add nothing, so only the first request is logged.
  EXPECT_EQ(login_requests(), 1);
}

// While a login's request is out, the workspace is built hidden beneath the login screen, which keeps the
// input; the answer shows that same workspace, a refusal lets it go and leaves the login screen as it was.
TEST_F(LoginFlow, WorkspaceBuiltWhileTheLoginIsOut) {
  // Status 0 leaves the platform's normal answer in place, so that round succeeds. Status 500
  // makes the login fail.
  for (const int status : {0, 500}) {
    SCOPED_TRACE(status);
    root_.reset();
    sample::Fault held;
    held.method = "POST";
    held.path = "/api/ent/auth/login";
    held.status = status;
    // A held answer waits for release_held(), so the checks in between don't depend on timing as
    // they would with a delay.
    held.held = true;
    platform_.set_fault(held);
    LoginRoot &root = open();
    ASSERT_EQ(root.item("workspaceShell"), nullptr) << "no workspace at the login screen";
    root.click("mainButton");
    ASSERT_TRUE(root.app().login_busy());
    ASSERT_TRUE(test::wait_until([&] { return root.item("workspaceShell") != nullptr; }));
    // QPointer turns null when the item is destroyed, which lets the refused round see the
    // workspace go without touching a dangling pointer.
    const QPointer<QQuickItem> built(root.item("workspaceShell"));
    EXPECT_FALSE(built->isVisible());
    EXPECT_FALSE(root.item("workspaceLoader")->isEnabled());
    ASSERT_NE(root.screen(), nullptr);
    EXPECT_TRUE(root.screen()->isVisible());
    EXPECT_EQ(root.text("mainButtonLabel"), "正在登录…");
    platform_.release_held();
    if (status == 0) {
      ASSERT_TRUE(test::wait_until([&] { return root.app().screen() == ScreenId::Workspace; }));
      root.settle();
      EXPECT_EQ(root.item("workspaceShell"), built.data()) << "the workspace shown is the one built meanwhile";
      // The comparison above would also pass with both sides null, so this makes sure the
      // workspace built earlier is still alive before it is used.
      ASSERT_FALSE(built.isNull());
      EXPECT_TRUE(built->isVisible());
      EXPECT_TRUE(root.item("workspaceLoader")->isEnabled());
      EXPECT_EQ(root.screen(), nullptr);
    } else {
      ASSERT_TRUE(attempt_done(root));
      EXPECT_EQ(root.app().screen(), ScreenId::Login);
      // The destruction may take several turns of the event loop, so each poll settles the window
      // again.
      EXPECT_TRUE(test::wait_until([&] {
        root.settle();
        return built.isNull();
      })) << "a refused login lets the workspace go";
      ASSERT_NE(root.screen(), nullptr);
      EXPECT_TRUE(root.screen()->isVisible());
      EXPECT_FALSE(root.text("loginMessageText").isEmpty());
    }
    platform_.reset();
  }
}

} // namespace
} // namespace vestria
