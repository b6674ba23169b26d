// Login, restore, expiry and logout on the real window interface against the in-process sample platform.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <vestria/settings.h>

#include "ent-app/api/api_client.h"
#include "ent-app/api/session.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/row_list.h"
#include "ent-app/main/pages/settings/settings.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "ent-app/main/session/login.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/session/session_flow.h"
#include "platform/file_io.h"
#include "platform/known_folders.h"
#include "portal/launch/portal_launch.h"
#include "portal/launch/single_instance.h"
#include "tests/common/test_support.h"
#include "tests/common/platform_fixture.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria {
namespace {

namespace fs = std::filesystem;
using sample::Fault;
using sample::SamplePlatform;
using test::wait_until;

// A literal "" gives an empty QString, which compares equal to the null QString() used elsewhere,
// so the tables below can write "" for a text that must be cleared.
QString q(const char *s) { return QString::fromUtf8(s); }

// Fixture for tests of the login alone. It installs only the login callbacks, so a login sends its
// own request and no page loads follow; the tests that count requests rely on that. Client and
// session live in process-wide state and in two files under dir(), so each test must start by
// emptying both. A test that needs page loads belongs in TenantViews.
class LoginFlow : public test::PlatformTest {
 protected:
  // The base class goes first because platform_ must exist before the client is pointed at it.
  // State and files are emptied last, so a login left by an earlier test cannot be restored by
  // this one.
  void SetUp() override {
    PlatformTest::SetUp();
    app_ = &test::fresh_app();
    install_login_callbacks(*app_);
    use_base(platform_->base_url());
    {
      // The block ends the lock before the file work below.
      auto state = app_state_lock();
      state->clear_tenant_data();
    }
    std::error_code ec;
    // The error_code overloads keep a missing file or folder from throwing, which is the usual
    // case on a first run.
    fs::remove(dir() / "session.json", ec);
    fs::remove(dir() / "portal-session.json", ec);
    fs::create_directories(dir(), ec);
  }

  // The process-wide client, pointed at `base`.
  static void use_base(const std::string &base) {
    test::use_state_client(base);
  }
  static fs::path dir() { return app_config_dir(); }
  // Takes the state lock itself and returns a copy, so a caller compares the token after the lock
  // is released and should not be holding the lock when it calls.
  static std::string state_token() {
    auto state = app_state_lock();
    return access_token(*state->client);
  }
  static bool has_session() {
    auto state = app_state_lock();
    return state->session.has_value();
  }
  // Gives each listed field a value other than its empty one, so that expect_tenant_data_gone()
  // proves a reset and not an untouched default. The two lists must stay in step: a new tenant
  // field needs a line in both. The indexes 3 and 2 point past the one-element lists on purpose of
  // the check alone; nothing reads through them here.
  static void fill_tenant_data() {
    auto state = app_state_lock();
    state->session = Session{"tok", "t", "租户", "p", "admin", {}, 1};
    set_token(*state->client, "tok");
    state->cached_agents = {AgentSummary{"agt-1", "ENT-01", "销售助理", "销售部", "线索", "已上线"}};
    state->cached_templates = {TaskTemplate{"tpl-1", "周报", "", "", "md", {}}};
    state->selected_agent = 3;
    state->selected_template = 2;
    state->current_run_id = "run-9";
    state->pending_task_id = "task-9";
    state->pending_run_id = "run-9";
    state->pending_workflow_run_id = "wf-9";
    state->current_artifacts = {TaskArtifact{"md", "a.md", "/x"}};
  }
  // Counterpart of fill_tenant_data(). The token is checked in the client as well as the session
  // in the state, since the two are stored apart and clearing one does not clear the other.
  static void expect_tenant_data_gone() {
    auto state = app_state_lock();
    EXPECT_FALSE(state->session.has_value());
    EXPECT_EQ(access_token(*state->client), "");
    EXPECT_TRUE(state->cached_agents.empty());
    EXPECT_TRUE(state->cached_templates.empty());
    EXPECT_EQ(state->selected_agent, 0u);
    EXPECT_EQ(state->selected_template, 0u);
    EXPECT_EQ(state->current_run_id, "");
    EXPECT_EQ(state->pending_task_id, "");
    EXPECT_EQ(state->pending_run_id, "");
    EXPECT_EQ(state->pending_workflow_run_id, "");
    EXPECT_TRUE(state->current_artifacts.empty());
  }
  // Until the login has ended and its press has let its key go: the next login is a press of its own.
  void wait_login() {
    // Both conditions are needed: login_busy() can fall while the press still holds its key in
    // busy_actions(), and a second login started then would not count as a new press. A failed
    // ASSERT here leaves only this helper, so the calling test runs on to its own checks.
    ASSERT_TRUE(wait_until([this] { return !app_->login_busy() && app_->busy_actions().isEmpty(); }, 60000));
  }
  // Keeps the permission bits and drops the file type bits. When stat fails the zeroed struct
  // gives 0, which no test expects, so a missing file fails the comparison with 0600.
  static unsigned mode_of(const fs::path &p) {
    struct stat st{};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }

  // The window under test. Tests may replace it with a fresh one to play the next program start,
  // and one test deletes it, so take it from here after each such step and do not keep a copy.
  App *app_ = nullptr;
};

// Texts of an earlier attempt are planted first, to show that a refusal made without a request
// still clears them.
TEST_F(LoginFlow, BlankAccessCodeIsRefusedWithoutRequest) {
  app_->set_login_message(q("旧消息"));
  app_->set_email_error(q("旧"));
  // The arguments are access code, e-mail and password. U+3000 is the ideographic space, so
  // trimming has to know Unicode spaces: an ASCII-only trim would leave one character and send it.
  start_login(*app_, q(" \u3000 "), QString(), QString());
  EXPECT_FALSE(app_->login_busy());
  EXPECT_EQ(app_->login_error_field(), 1);
  EXPECT_EQ(app_->login_message(), QString());
  EXPECT_EQ(app_->email_error(), QString());
  // Runs what is already queued for the window, so a request started from the event loop would be
  // in the log before it is read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(platform_->requests().empty());
}

// Walks the whole path of a good code: the typed text is trimmed, one request goes out, the window
// moves to the workspace, and the token lands in the client and in both files. The page starts on
// Health so that ending on Cockpit shows a real move.
TEST_F(LoginFlow, AccessCodeLoginOpensTheWorkspaceAndStoresTheSession) {
  app_->set_access_code(q(" QARTEMO-BZK-7315 "));
  app_->set_screen(ScreenId::Login);
  app_->set_page_index(PageId::Health);
  // The two callbacks read crosswise: login_with_email() takes the access code, while
  // login_with_code() takes the e-mail form. The request bodies in the tests below confirm which
  // is which.
  app_->login_with_email(app_->access_code());
  EXPECT_TRUE(app_->login_busy());
  wait_login();
  EXPECT_EQ(app_->screen(), ScreenId::Workspace);
  EXPECT_TRUE(app_->logged_in());
  EXPECT_EQ(app_->page_index(), PageId::Cockpit);
  EXPECT_EQ(app_->tenant_label(), q("岚序示范科技有限公司"));
  EXPECT_EQ(app_->role_label(), q("成员"));
  EXPECT_EQ(app_->login_error_field(), 0);

  const auto log = platform_->requests();
  ASSERT_EQ(log.size(), 1u);
  // The whole body is compared, so the spaces around the code must be gone and no empty e-mail or
  // password field may travel along.
  EXPECT_EQ(log[0].body, R"({"access_code":"QARTEMO-BZK-7315"})");
  const std::string token = state_token();
  EXPECT_TRUE(platform_->token_valid(token));
  EXPECT_TRUE(has_session());

  // Both files, owner-only, the token protected in both; the portal's reader opens it.
  EXPECT_EQ(mode_of(dir() / "session.json"), 0600u);
  EXPECT_EQ(mode_of(dir() / "portal-session.json"), 0600u);
  // The file is checked from both sides: the raw text must not contain the token, and reading it
  // through read_stored_session() must give the same token back. Either check alone would pass for
  // a file that is useless or unprotected.
  const std::string stored = platform::read_file(dir() / "session.json").value();
  EXPECT_EQ(stored.find(token), std::string::npos);
  EXPECT_EQ(read_stored_session(dir()).session->token, token);
  const std::string portal = platform::read_file(dir() / "portal-session.json").value();
  // Spacing and line break are part of the expected text, so a change in how the portal file is
  // laid out fails here. The e-mail is empty because an access code login has none.
  EXPECT_NE(portal.find("\"email\": \"\",\n"), std::string::npos);
  EXPECT_EQ(portal.find(token), std::string::npos);
  EXPECT_NE(portal.find("\"token\": \"vpd1:"), std::string::npos);
  // The portal opens it as it starts on a page of the platform that issued it.
  qputenv("VESTRIA_ENT_BASE", QByteArray::fromStdString(platform_->base_url()));
  const portal::PortalLaunch launch =
      portal::prepare_portal_launch({"--url", platform_->base_url() + "/enterprise/"}, dir(), [](const std::string &) {});
  // The environment belongs to the whole process, so the variable is removed before the check, and
  // a failure cannot carry it into later tests.
  qunsetenv("VESTRIA_ENT_BASE");
  // value_or() turns a launch without a session into an empty token, which fails as a plain
  // comparison and does not read an empty optional.
  EXPECT_EQ(launch.session.value_or(portal::PortalSession{}).token, token);
  EXPECT_NE(portal.find("\"role\": \"member\",\n"), std::string::npos);
}

// The form that was submitted decides, not what the other field holds: a valid code is present,
// yet the body carries only e-mail and password. The e-mail is trimmed on the way.
TEST_F(LoginFlow, EmailFormLogsInByEmailEvenWithACode) {
  app_->set_access_code(q("QARTEMO-BZK-7315"));
  app_->login_with_code(q(" demo@vestria.example "), q(settings::kDemoPassword));
  wait_login();
  EXPECT_EQ(app_->screen(), ScreenId::Workspace);
  EXPECT_EQ(app_->role_label(), q("管理员"));
  const auto log = platform_->requests();
  ASSERT_EQ(log.size(), 1u);
  // The password is put into the expected JSON as it is, so kDemoPassword must stay free of
  // characters that JSON escapes, such as a quote or a backslash.
  EXPECT_EQ(log[0].body, std::string(R"({"email":"demo@vestria.example","password":")") + settings::kDemoPassword + "\"}");
  EXPECT_NE(platform::read_file(dir() / "portal-session.json")->find("\"email\": \"demo@vestria.example\""),
            std::string::npos);
}

// An empty form must not fall back to the access code, which is valid here and would log in. The
// hint names both fields at once, so it stands at the e-mail field (2) and the password field gets
// no text of its own.
TEST_F(LoginFlow, BlankEmailFormShowsItsHintAndLogsInNobody) {
  app_->set_access_code(q("QARTEMO-BZK-7315"));
  // The second pair holds only spaces, the password included, and must be treated exactly as the
  // empty pair. The old message is planted anew on each pass because the first pass has cleared
  // it.
  for (const auto &[email, password] : {std::pair{"", ""}, std::pair{" \u3000", " "}}) {
    app_->set_login_message(q("旧消息"));
    app_->login_with_code(q(email), q(password));
    EXPECT_FALSE(app_->login_busy());
    EXPECT_EQ(app_->screen(), ScreenId::Login);
    EXPECT_EQ(app_->login_error_field(), 2);
    EXPECT_EQ(app_->email_error(), q("请把必填项补齐"));
    EXPECT_EQ(app_->password_error(), QString());
    EXPECT_EQ(app_->login_message(), QString());
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(platform_->requests().empty());
  EXPECT_FALSE(has_session());
  EXPECT_FALSE(fs::exists(dir() / "session.json"));
  EXPECT_FALSE(fs::exists(dir() / "portal-session.json"));
}

// In these raw strings \r\n is a JSON escape, so the parser turns it into a real carriage return
// and line feed inside the token. Sent in a header, that token would start a header line of its
// own. A 200 answer with such a token therefore counts as a wrong access code, and nothing is
// kept.
TEST_F(LoginFlow, TokenWithLineBreaksIsNoLogin) {
  fail_route("POST", "/api/ent/auth/login", 200, R"({"token":"ent_x\r\nX-Injected: yes","tenant_name":"x","role":"admin"})");
  app_->login_with_email(q("QARTEMO-BZK-7315"));
  wait_login();
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  EXPECT_EQ(app_->login_error_field(), 1);
  EXPECT_EQ(app_->login_message(), q("企业访问码不正确"));
  EXPECT_EQ(state_token(), "");
  EXPECT_FALSE(fs::exists(dir() / "session.json"));
  EXPECT_FALSE(fs::exists(dir() / "portal-session.json"));

  // The same token stored in "session.json" is no stored session, and nothing is sent with it.
  platform_->reset();
  ASSERT_TRUE(platform::write_file_atomic(dir() / "session.json", R"({"token":"ent_x\r\nX-Injected: yes"})"));
  app_->set_screen(ScreenId::Splash);
  restore_session(*app_);
  ASSERT_TRUE(wait_until([this] { return app_->screen() != ScreenId::Splash; }));
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  // Even a token set by other means never reaches a header.
  set_token(*app_state_lock()->client, "ent_x\r\nX-Injected: yes");
  (void)api_request(*app_state_lock()->client, "GET", "/api/ent/health", std::nullopt, true);
  // The single logged request is the direct health call just above, which asks for authorization.
  // The restore before it sent none, or the count below would be two. The call still goes out,
  // only without its Authorization header.
  for (const auto &r : platform_->requests()) {
    EXPECT_FALSE(r.has_header("X-Injected")) << r.target;
    EXPECT_FALSE(r.has_header("Authorization")) << r.target;
  }
  EXPECT_EQ(platform_->requests().size(), 1u);
}

// The e-mail and password fields are emptied, so only the argument can have supplied the code in
// the body. A refusal marks field 1 and stores nothing.
TEST_F(LoginFlow, AccessCodeSubmitUsesTheTypedCode) {
  app_->set_login_email(QString());
  app_->set_login_password(QString());
  app_->login_with_email(q("WRONG-CODE"));
  wait_login();
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  EXPECT_EQ(app_->login_error_field(), 1);
  EXPECT_EQ(app_->login_message(), q("企业访问码不正确"));
  EXPECT_EQ(platform_->requests().at(0).body, R"({"access_code":"WRONG-CODE"})");
  EXPECT_FALSE(fs::exists(dir() / "session.json"));
}

// The code field is empty, so the code in the request comes from login_demo() itself.
TEST_F(LoginFlow, DemoLogin) {
  app_->set_access_code(QString());
  app_->login_demo();
  wait_login();
  EXPECT_EQ(app_->screen(), ScreenId::Workspace);
  EXPECT_EQ(platform_->requests().at(0).body, R"({"access_code":"QARTEMO-BZK-7315"})");
}

// Runs several refusals through one window in a row. Since it is not renewed between cases, each
// case also proves that the texts of the one before were cleared: "missing password" expects no
// general message although "wrong password" has just set one.
TEST_F(LoginFlow, FailuresReachTheRightField) {
  // In `field`, 0 marks no input, 1 the access code, 2 the e-mail and 3 the password. A case
  // without a fault is answered by the sample platform itself or refused before any request.
  struct Case {
    const char *name;
    const char *email, *password;
    std::optional<Fault> fault;
    int field;
    const char *message, *email_error, *password_error;
  };
  // A 200 answer with an empty token is a refusal like a wrong code, so the status alone does not
  // make a login.
  const Fault empty_token = fault("", "/api/ent/auth/login", 200, R"({"token":"","tenant_name":"x"})");
  const Fault forbidden = fault("", "/api/ent/auth/login", 403, R"({"error":"FORBIDDEN"})");
  // Kept out of the table because it succeeds. It carries a token but no tenant name, and a role
  // spelled "Admin", which matches no known role and so takes the general member label.
  const Fault no_name = fault("", "/api/ent/auth/login", 200, R"({"token":"tok-no-name","role":"Admin"})");
  const Case cases[] = {
      {"wrong password", "demo@vestria.example", "nope", std::nullopt, 2, "邮箱或密码不正确", "", ""},
      {"missing password", "demo@vestria.example", "", std::nullopt, 3, "", "", "请填写登录密码（password）"},
      {"missing e-mail", "", "pw", std::nullopt, 2, "", "请填写企业邮箱", ""},
      {"empty token, code mode", "", "", empty_token, 1, "企业访问码不正确", "", ""},
      {"403", "", "", forbidden, 0, "无权限访问该资源（企业角色限制）", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting drops the fault of the case before, which would otherwise answer for the cases
    // that set none.
    platform_->reset();
    if (c.fault) platform_->set_fault(*c.fault);
    // The code is passed every time, yet one filled field of the e-mail form is enough to choose
    // that form: with "" and "pw" the user is asked for the e-mail and is not logged in by the
    // code. Only when both are empty does the code count.
    start_login(*app_, q("QARTEMO-BZK-7315"), q(c.email), q(c.password));
    wait_login();
    EXPECT_EQ(app_->screen(), ScreenId::Login);
    EXPECT_EQ(app_->login_error_field(), c.field);
    EXPECT_EQ(app_->login_message(), q(c.message));
    EXPECT_EQ(app_->email_error(), q(c.email_error));
    EXPECT_EQ(app_->password_error(), q(c.password_error));
  }
  EXPECT_FALSE(fs::exists(dir() / "session.json"));
  EXPECT_FALSE(fs::exists(dir() / "portal-session.json"));

  // Unreachable platform.
  use_base("http://127.0.0.1:9");
  // No answer at all is nobody's input error, so no field is marked. Only the start of the message
  // is compared, as the rest depends on the network error.
  start_login(*app_, q("QARTEMO-BZK-7315"), QString(), QString());
  wait_login();
  EXPECT_EQ(app_->login_error_field(), 0);
  EXPECT_TRUE(app_->login_message().startsWith(q("网络不可用：")));

  // A success without tenant name shows the fallback label.
  use_base(platform_->base_url());
  // Takes the place of the 403 left by the last case, since both faults are for the same route and
  // no reset comes between.
  platform_->set_fault(no_name);
  start_login(*app_, q("QARTEMO-BZK-7315"), QString(), QString());
  wait_login();
  EXPECT_EQ(app_->tenant_label(), q("企业租户"));
  EXPECT_EQ(app_->role_label(), q("企业成员"));
}

// A restore has two steps: the file's content is shown at once, then the platform checks the token
// and decides the screen. Holding the answer back makes the first step visible, which would
// otherwise pass too quickly to observe.
TEST_F(LoginFlow, RestoreWithAValidToken) {
  const std::string token = platform_->issue_token("manager", "");
  ASSERT_TRUE(write_session_file(dir(), Session{token, "t", "已存企业", "p", "manager", {}, 1}));
  app_->set_screen(ScreenId::Splash);
  // The platform holds the check's answer: what the file gave shows first.
  platform_->hold_answers(true);
  restore_session(*app_);
  // The results are kept in variables and the answers released before the first ASSERT, because an
  // ASSERT that fails leaves the test at once and the platform would go on holding its answer.
  const bool shown = wait_until([this] { return app_->tenant_label() == q("已存企业"); });
  const int during = app_->screen();
  platform_->hold_answers(false);
  ASSERT_TRUE(shown);
  EXPECT_EQ(app_->role_label(), q("部门经理"));
  EXPECT_EQ(during, ScreenId::Splash) << "the splash stays until the check answers";
  EXPECT_EQ(state_token(), token);
  ASSERT_TRUE(wait_until([this] { return app_->screen() != ScreenId::Splash; }));
  EXPECT_EQ(app_->screen(), ScreenId::Workspace);
  EXPECT_TRUE(app_->logged_in());
  const auto log = platform_->requests();
  // One request is enough for a restore: the check of the stored token. No login is sent.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].target, "/api/ent/auth/me");
  EXPECT_EQ(log[0].header("Authorization"), "Bearer " + token);
}

// A token stored without the sealed form is still accepted. The file names no tenant and no role:
// the tenant label stays empty, where a fresh login would show its fallback, and the role takes
// the general member label.
TEST_F(LoginFlow, RestoreWithAPlainStoredToken) {
  const std::string token = platform_->issue_token("member", "");
  ASSERT_TRUE(platform::write_file_atomic(dir() / "session.json", "{\"token\":\"" + token + "\"}"));
  app_->set_screen(ScreenId::Splash);
  restore_session(*app_);
  ASSERT_TRUE(wait_until([this] { return app_->screen() != ScreenId::Splash; }));
  EXPECT_EQ(app_->tenant_label(), QString());
  EXPECT_EQ(app_->role_label(), q("企业成员"));
  EXPECT_EQ(app_->screen(), ScreenId::Workspace);
  EXPECT_EQ(platform_->requests().at(0).header("Authorization"), "Bearer " + token);
}

// The platform never issued this token, so the check refuses it. A refusal is final: file, client
// token and session all go, unlike an unreachable platform, where they stay.
TEST_F(LoginFlow, RestoreWithARejectedToken) {
  ASSERT_TRUE(write_session_file(dir(), Session{"ent_revoked", "t", "企业", "p", "admin", {}, 1}));
  app_->set_screen(ScreenId::Splash);
  restore_session(*app_);
  ASSERT_TRUE(wait_until([this] { return app_->screen() != ScreenId::Splash; }));
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  EXPECT_EQ(app_->login_message(), q("登录已过期，请重新登录"));
  EXPECT_FALSE(fs::exists(dir() / "session.json"));
  EXPECT_EQ(state_token(), "");
  EXPECT_FALSE(has_session());

  // The next start finds nothing: the login screen without a message.
  app_ = &test::fresh_app();
  // The splash is set by hand so that leaving it can be seen. Because the file was removed above,
  // this start has nothing to check and no reason to show the expiry message again.
  app_->set_screen(ScreenId::Splash);
  restore_session(*app_);
  ASSERT_TRUE(wait_until([this] { return app_->screen() != ScreenId::Splash; }));
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  EXPECT_EQ(app_->login_message(), QString());
}

// No answer says nothing about the token, so the login screen appears but the file and the
// client's token are kept for another try. logged_in() stays false: holding a token is not yet
// being logged in.
TEST_F(LoginFlow, RestoreWhileThePlatformIsUnreachable) {
  ASSERT_TRUE(write_session_file(dir(), Session{"ent_kept", "t", "企业", "p", "admin", {}, 1}));
  use_base("http://127.0.0.1:9");
  app_->set_screen(ScreenId::Splash);
  restore_session(*app_);
  ASSERT_TRUE(wait_until([this] { return app_->screen() != ScreenId::Splash; }));
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  EXPECT_TRUE(app_->login_message().startsWith(q("本地登录已失效：网络不可用："))) << app_->login_message().toStdString();
  EXPECT_TRUE(fs::exists(dir() / "session.json")) << "the next start tries again";
  EXPECT_EQ(state_token(), "ent_kept");
  EXPECT_FALSE(app_->logged_in());

  // A 5xx answer reads the same way.
  use_base(platform_->base_url());
  // The platform is reached this time, and the same stored file is used again, which shows that
  // the failed try above left it usable. A server error must not be read as a refused token.
  fail("/api/ent/auth/me", 503, "");
  app_->set_screen(ScreenId::Splash);
  restore_session(*app_);
  ASSERT_TRUE(wait_until([this] { return app_->screen() != ScreenId::Splash; }));
  EXPECT_EQ(app_->login_message(), q("本地登录已失效：平台服务暂不可用（HTTP 503）"));
}

// The real limit is pinned as a constant, and the behaviour is then tried with a short one so that
// the test does not wait for it.
TEST_F(LoginFlow, SilentPlatformAtStartUpGivesUpAndKeepsTheSession) {
  EXPECT_EQ(kSessionCheckTimeout, std::chrono::seconds(15));
  ASSERT_TRUE(write_session_file(dir(), Session{"ent_kept", "t", "企业", "p", "admin", {}, 1}));
  Fault silent;
  silent.path = "/api/ent/auth/me";
  // The three times depend on each other: the check gives up after 300 ms, the test waits up to
  // 2500 ms, and the answer comes after 3000 ms. A restore that waited for the answer would still
  // be on the splash when the 2500 ms end.
  silent.delay_ms = 3000;
  platform_->set_fault(silent);
  app_->set_screen(ScreenId::Splash);
  restore_session(*app_, std::chrono::milliseconds(300));
  ASSERT_TRUE(wait_until([this] { return app_->screen() != ScreenId::Splash; }, 2500)) << "gave up before the answer";
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  EXPECT_TRUE(app_->login_message().startsWith(q("本地登录已失效：网络不可用："))) << app_->login_message().toStdString();
  EXPECT_TRUE(fs::exists(dir() / "session.json"));
}

TEST_F(LoginFlow, RestoreWithoutAUsableFile) {
  // A file that is no session file is an unreadable login: said, and the portal's live token goes with it.
  // One without a token is no login at all.
  const struct {
    const char *text;
    bool unreadable;
  } cases[] = {
      {"", true},
      {"{\"token\":\"a\"", true},
      {"ent_x", true},
      {R"({"token":"a","permissions":null})", true},
      {R"({"tenant_name":"x"})", false},
      {"{\"token\":\"\"}", false},
  };
  // Both files are written anew on each pass, since an unreadable case removes them. The portal
  // file holds a token of its own, so its presence afterwards tells the two kinds apart: gone with
  // an unreadable login, kept when there was merely no token.
  for (const auto &c : cases) {
    ASSERT_TRUE(platform::write_file_atomic(dir() / "session.json", c.text));
    ASSERT_TRUE(write_portal_session_file(dir(), Session{"ent_live", "t", "企业", "p", "admin", {}, 1}, ""));
    app_->set_screen(ScreenId::Splash);
    restore_session(*app_);
    ASSERT_TRUE(wait_until([this] { return app_->screen() != ScreenId::Splash; })) << c.text;
    EXPECT_EQ(app_->screen(), ScreenId::Login) << c.text;
    EXPECT_EQ(app_->login_message(), c.unreadable ? q(kStoredLoginUnreadable) : QString()) << c.text;
    EXPECT_EQ(fs::exists(dir() / "portal-session.json"), !c.unreadable) << c.text;
    EXPECT_EQ(fs::exists(dir() / "session.json"), !c.unreadable) << c.text;
    // Cleared so that a message left from this case cannot be taken for one set by the next.
    app_->set_login_message(QString());
  }
  // Last comes no file at all. The empty request log below covers the whole test: neither a broken
  // file nor the token in the portal file led to a check.
  fs::remove(dir() / "session.json");
  app_->set_screen(ScreenId::Splash);
  restore_session(*app_);
  ASSERT_TRUE(wait_until([this] { return app_->screen() != ScreenId::Splash; }));
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  QCoreApplication::processEvents();
  EXPECT_TRUE(platform_->requests().empty());
}

TEST_F(LoginFlow, RestoreOfATokenThatNeverOpensSaysSoAndLeavesNothing) {
  const Session stored{"ent_sealed", "t", "企业", "p", "admin", {}, 1};
  ASSERT_TRUE(store_login_files(dir(), stored, ""));
  // One changed byte inside the sealed token: it opens under no key.
  std::string text = platform::read_file(dir() / "session.json").value();
  // The offset counts from the start of the five-character prefix, so it lands 25 characters into
  // the sealed part. The swap changes the byte whatever it was ('A' becomes 'B', anything else
  // becomes 'A') and keeps the length, so the file still parses and only the unsealing fails.
  const std::size_t at = text.find("vpd1:") + 30;
  text[at] = text[at] == 'A' ? 'B' : 'A';
  ASSERT_TRUE(platform::write_file_atomic(dir() / "session.json", text));
  app_->set_screen(ScreenId::Splash);
  restore_session(*app_);
  ASSERT_TRUE(wait_until([this] { return app_->screen() != ScreenId::Splash; }));
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  EXPECT_EQ(app_->login_message(), q(kStoredLoginUnreadable));
  EXPECT_FALSE(fs::exists(dir() / "session.json"));
  EXPECT_FALSE(fs::exists(dir() / "portal-session.json")) << "the portal must not keep what the login lost";
  EXPECT_EQ(state_token(), "");
  QCoreApplication::processEvents();
  EXPECT_TRUE(platform_->requests().empty());
}

// A login kept behind a locked keyring: the login screen says so, both files stay, and the keyring's late
// answer brings the workspace, unless the user has started another login meanwhile.
TEST_F(LoginFlow, ALockedKeyringKeepsTheLoginAndItsLateAnswerRestoresIt) {
  // The result of a read is built by hand, so no real keyring has to be locked. Both flags are set
  // because a locked login is unreadable too; the locked one must win, or the files would be
  // deleted as in the test above.
  StoredSession locked;
  locked.unreadable = true;
  locked.locked = true;
  ASSERT_TRUE(store_login_files(dir(), Session{"ent_kept", "t", "企业", "p", "admin", {}, 1}, ""));
  app_->set_screen(ScreenId::Splash);
  apply_stored_session(*app_, locked, kSessionCheckTimeout);
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  EXPECT_EQ(app_->login_message(), q(kStoredLoginLocked));
  EXPECT_NE(app_->login_message(), q(kStoredLoginUnreadable));
  EXPECT_TRUE(fs::exists(dir() / "session.json"));
  EXPECT_TRUE(fs::exists(dir() / "portal-session.json"));

  // The stored login is read again and checked: the workspace replaces the login screen.
  const std::string token = platform_->issue_token("admin", "");
  ASSERT_TRUE(write_session_file(dir(), Session{token, "t", "已存企业", "p", "admin", {}, 1}));
  // The second argument is the number of logins started when the keyring was asked. It equals the
  // present number here, so no login came between and the answer may be used.
  apply_keyring_answer(*app_, logins_started(), kSessionCheckTimeout);
  ASSERT_TRUE(wait_until([this] { return app_->screen() == ScreenId::Workspace; }));
  EXPECT_TRUE(app_->logged_in());
  EXPECT_EQ(app_->login_message(), QString());
  EXPECT_EQ(app_->tenant_label(), q("已存企业"));

  // Unless a login was started meanwhile: that login wins, and the stored one is never even checked while the
  // new one takes its time.
  app_->logout();
  // Issued by the platform, so this token would pass the check. If the late answer were used, the
  // old tenant would really appear, and its absence proves something.
  const std::string stored = platform_->issue_token("admin", "");
  ASSERT_TRUE(store_login_files(dir(), Session{stored, "t", "旧企业", "p", "admin", {}, 1}, ""));
  apply_stored_session(*app_, locked, kSessionCheckTimeout);
  ASSERT_EQ(app_->login_message(), q(kStoredLoginLocked));
  // Taken before the new login starts. That login raises the count, so the keyring answer given
  // below carries an outdated number and is dropped.
  const std::uint64_t then = logins_started();
  Fault slow;
  slow.path = "/api/ent/auth/login";
  // Keeps the new login under way while the late answer arrives, which is the moment the two could
  // get in each other's way.
  slow.delay_ms = 1500;
  platform_->set_fault(slow);
  platform_->clear_requests();
  QStringList tenants;  // every tenant the header showed meanwhile
  // Records each label change, as a brief restore of the old tenant would be overwritten by the
  // new login and be invisible at the end.
  const auto watch = QObject::connect(app_, &App::tenant_label_changed, [&] { tenants << app_->tenant_label(); });
  app_->login_demo();
  ASSERT_TRUE(app_->login_busy());
  apply_keyring_answer(*app_, then, kSessionCheckTimeout);
  wait_login();
  // The lambda refers to the local list while the window outlives the test body, so the connection
  // must end here.
  QObject::disconnect(watch);
  EXPECT_EQ(app_->screen(), ScreenId::Workspace);
  EXPECT_FALSE(tenants.contains(q("旧企业"))) << "the stored login was restored over the new one";
}

TEST_F(LoginFlow, LoginThatCannotBeStoredLeavesNoEarlierLoginAndSaysSo) {
  // An earlier login's files; then "session.json" cannot be replaced (as on a full disk).
  ASSERT_TRUE(store_login_files(dir(), Session{"ent_revoked", "t", "企业", "p", "admin", {}, 1}, ""));
  fs::remove(dir() / "session.json");
  // A folder with something in it can neither be replaced by a file nor removed by a plain remove,
  // so storing the login fails even for a user with full rights.
  fs::create_directories(dir() / "session.json" / "x");
  app_->login_demo();
  wait_login();
  EXPECT_EQ(app_->screen(), ScreenId::Workspace) << "the login itself works";
  EXPECT_EQ(app_->cockpit_notice(), q(kLoginNotStored));
  EXPECT_FALSE(fs::exists(dir() / "portal-session.json")) << "the portal would open with the revoked token";
  // Frees the place so that the next login can be stored.
  fs::remove_all(dir() / "session.json");

  // A login that is kept says nothing.
  app_->set_cockpit_notice(QString());
  app_->login_demo();
  wait_login();
  EXPECT_EQ(app_->cockpit_notice(), QString());
  EXPECT_TRUE(read_stored_session(dir()).session);
}

// Plays a page loader that meets a 401. The files, the state and the window are all filled first,
// because the end of the session has to reach each of the three.
TEST_F(LoginFlow, UnauthorizedFromALoaderEndsTheSession) {
  ASSERT_TRUE(write_session_file(dir(), Session{"tok", "t", "租户", "p", "admin", {}, 1}));
  ASSERT_TRUE(write_portal_session_file(dir(), Session{"tok", "t", "租户", "p", "admin", {}, 1}, ""));
  fill_tenant_data();
  app_->set_logged_in(true);
  app_->set_screen(ScreenId::Workspace);

  // Another status changes nothing.
  EXPECT_FALSE(handle_unauthorized(*app_, 403));
  EXPECT_EQ(app_->screen(), ScreenId::Workspace);
  EXPECT_TRUE(has_session());

  // A loader posts it from its worker.
  const WeakWindow weak(*app_);
  // The window may be touched only on its own thread, so the worker posts the call. After the join
  // the call is queued but has not run; the event loop turned by wait_until() carries it out.
  std::thread([weak] { post_to_ui(weak, [](App &app) { handle_unauthorized(app, 401); }); }).join();
  ASSERT_TRUE(wait_until([this] { return app_->screen() == ScreenId::Login; }));
  EXPECT_EQ(app_->login_message(), q("登录已过期，请重新登录"));
  EXPECT_FALSE(app_->logged_in()) << "ended as by logout";
  EXPECT_EQ(app_->tenant_label(), q("未登录"));
  EXPECT_FALSE(fs::exists(dir() / "session.json"));
  EXPECT_FALSE(fs::exists(dir() / "portal-session.json")) << "the portal's copy of the dead login goes too";
  expect_tenant_data_gone();
}

// A real login comes first, so both files exist. The state is then overfilled with the planted
// values, and a message is set, so that each check below has something to lose.
TEST_F(LoginFlow, LogoutEndsEverything) {
  app_->set_access_code(q("QARTEMO-BZK-7315"));
  app_->login_demo();
  wait_login();
  ASSERT_EQ(app_->screen(), ScreenId::Workspace);
  ASSERT_TRUE(fs::exists(dir() / "portal-session.json"));
  fill_tenant_data();
  app_->set_login_message(q("x"));

  app_->logout();
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  EXPECT_FALSE(app_->logged_in());
  EXPECT_EQ(app_->access_code(), QString());
  EXPECT_EQ(app_->login_message(), QString());
  EXPECT_EQ(app_->tenant_label(), q("未登录"));
  EXPECT_EQ(app_->role_label(), q("—"));
  EXPECT_FALSE(fs::exists(dir() / "session.json"));
  EXPECT_FALSE(fs::exists(dir() / "portal-session.json"));
  expect_tenant_data_gone();

  // Logging out again with nothing left is harmless.
  app_->logout();
  // Files that are already missing do not count as files that could not be deleted, so no warning
  // appears.
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  EXPECT_EQ(app_->login_message(), QString());
}

// ---- what the pages show of a tenant ends with its session ----

// Every texts inside a property value (rows and their fields included).
void collect_texts(const QVariant &v, std::set<QString> &out) {
  // Walks lists and maps to any depth and keeps only non-empty strings. Numbers, flags and map
  // keys are passed over. The set is added to, not cleared, so several values can be gathered in
  // one call after another.
  if (v.metaType().id() == QMetaType::QVariantList) {
    for (const QVariant &e : v.toList()) collect_texts(e, out);
  } else if (v.metaType().id() == QMetaType::QVariantMap) {
    for (const QVariant &e : v.toMap()) collect_texts(e, out);
  } else if (v.metaType().id() == QMetaType::QString && !v.toString().isEmpty()) {
    out.insert(v.toString());
  }
}

// The tenant properties of every page row, by name.
std::map<std::string, QVariant> page_views(const App &app) {
  // property() needs a terminated C string, which a string_view does not promise, hence the
  // std::string around each name. A name listed by two pages is read twice into the same entry.
  std::map<std::string, QVariant> out;
  for (const Page &page : page_table())
    for (const std::string_view name : page.tenant_properties)
      out[std::string(name)] = test::plain(app.property(std::string(name).c_str()));
  return out;
}

// Adds the page loads to the login. It remembers what every tenant property holds in an untouched
// window and later compares against that, so a page that keeps a former tenant's text is found
// without naming the text. New properties are covered once they are listed in page_table().
class TenantViews : public LoginFlow {
 protected:
  void SetUp() override {
    LoginFlow::SetUp();
    // Must come before install_callbacks(), while nothing could yet have loaded into the pages.
    initial_ = page_views(*app_);
    install_callbacks(*app_);
  }
  void TearDown() override {
    // Loaders are registered through a free function and not on the window, so they would outlast
    // this fixture. A null for every slot keeps later logins in LoginFlow from setting off page
    // loads.
    for (int slot = 0; slot < kPageCount; ++slot) register_page_loader(slot, nullptr);
  }

  // As in wait_login(), the ASSERT leaves only this helper and not the calling test.
  void log_in() {
    app_->login_demo();
    wait_login();
    ASSERT_EQ(app_->screen(), ScreenId::Workspace);
  }
  // Every page loaded once (the cockpit by the login), a search and a run lookup made.
  void load_every_page(const char *query, const char *run_id) {
    // Starts at 1 because page 0 is the cockpit, which the login has already loaded.
    for (int i = 1; i < kPageCount; ++i) app_->refresh_current_page(i);
    app_->search_kb(q(query));
    app_->query_run(q(run_id));
  }
  bool every_page_loaded() {
    return wait_until(
        [this] {
          // Takes one property as the witness of each load and asks for all of them in the same
          // look. service_text needs the extra test because its loading text is itself not empty,
          // so "not empty" alone would be true before the answer.
          return !app_->page_loading() && !app_->recent_runs().isEmpty() && !app_->agents().isEmpty() &&
                 !app_->workflow_rows().isEmpty() && !app_->kb_docs().isEmpty() && !app_->kb_hits().isEmpty() &&
                 !app_->run_query_lines().isEmpty() && !app_->kb_health_scans().isEmpty() &&
                 !app_->perf_ranking().isEmpty() && !app_->decision_entries().isEmpty() &&
                 !app_->solution_entries().isEmpty() && !app_->member_entries().isEmpty() &&
                 !app_->service_text().isEmpty() && !app_->service_text().startsWith("正在读取");
        },
        20000);
  }
  // True when some tenant property of `page` holds a text containing `fragment`.
  bool page_shows(const Page &page, const QString &fragment) const {
    // Looks at this page's tenant properties only, so a text shown by another page does not count
    // unless the two share the property.
    std::set<QString> texts;
    for (const std::string_view name : page.tenant_properties)
      collect_texts(test::plain(app_->property(std::string(name).c_str())), texts);
    return std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return t.contains(fragment); });
  }
  // Every page as in a new session: its first values, and each part's box saying its loading text.
  void expect_first_state() const {
    // First collects the properties that differ from the untouched window: the text of each part
    // that is loaded without being asked for. All others must equal initial_. Checking only for
    // emptiness would miss both a default that was not put back and a loading text that is absent.
    std::map<std::string, QVariant> unanswered;
    for (const Page &page : page_table()) {
      for (const PagePart &part : page.parts) {
        // A part no load has asked for yet keeps its first values.
        if (!part.asked_while.empty()) continue;
        unanswered[std::string(part.text_property)] =
            test::plain(QString::fromUtf8(page.loading_text.data(), page.loading_text.size()));
      }
    }
    for (const auto &[name, value] : page_views(*app_))
      EXPECT_EQ(value, unanswered.count(name) ? unanswered.at(name) : initial_.at(name)) << name;
  }

  // Values taken in SetUp() before any load; the reference for expect_first_state().
  std::map<std::string, QVariant> initial_;
};

TEST_F(TenantViews, NoTextOfAnEndedSessionIsLeftOnAnyPage) {
  log_in();
  load_every_page("合同", "run_seed_wait01");
  ASSERT_TRUE(every_page_loaded());
  // Task templates and results are not filled by a page load but by choices, one after another:
  // the agent brings the templates, and the template and latest run bring the result. Each wait is
  // needed, because the next choice refers to rows that must already be there.
  app_->select_agent(0);
  ASSERT_TRUE(wait_until([this] { return !app_->task_templates().isEmpty(); }));
  app_->select_task_template(0);
  start_load_latest_run(*app_);
  ASSERT_TRUE(wait_until([this] { return !app_->result_lines().isEmpty(); }));

  // What the first session showed, page by page; none of it is a page's first text.
  std::set<QString> before, first;
  for (const auto &[name, value] : initial_) collect_texts(value, before);
  for (const Page &page : page_table()) {
    std::set<QString> texts;
    for (const std::string_view name : page.tenant_properties)
      collect_texts(test::plain(app_->property(std::string(name).c_str())), texts);
    // Texts a page shows without any tenant, such as headings and hints, are taken out. If nothing
    // remains, the page showed no tenant text, and the comparison at the end would prove nothing
    // for it.
    std::erase_if(texts, [&](const QString &t) { return before.count(t) > 0; });
    EXPECT_FALSE(texts.empty()) << "page " << page.index << " showed nothing of the tenant";
    first.insert(texts.begin(), texts.end());
  }

  app_->logout();
  expect_first_state();

  // Another tenant logs in and finds every route failing: the pages say so and show nothing of the first one.
  platform_->set_fault(fault("POST", "/api/ent/auth/login", 200,
                             R"({"token":"tok-2","tenant_id":"t-2","tenant_name":"第二企业","plan":"基础版","role":"member"})"));
  // The wildcard covers every route, yet the login still succeeds because the fault naming its
  // route is used before it.
  platform_->set_fault(fault("", "*", 500));
  log_in();
  // Search text and run number differ from the first session's, so an echo of the new input cannot
  // be mistaken for something left over.
  load_every_page("差旅", "run-second");
  // Waits for each page's error before comparing. Without that, a page still loading would pass
  // merely because it shows nothing yet.
  for (const Page &page : page_table()) {
    EXPECT_TRUE(wait_until([&] { return page_shows(page, q("HTTP 500")); }, 60000)) << "page " << page.index;
  }
  // The settings list is the program's own for every session (product, version, address, file path): those
  // texts are not the first tenant's.
  std::vector<SettingsItem> own;
  {
    // Built from the second session, so a value belonging to the first tenant is not excused by
    // this list.
    auto state = app_state_lock();
    own = settings_rows(state->session, base_url(*state->client), app_config_dir());
  }
  collect_texts(rows_of(own)->to_list(), before);
  std::erase_if(first, [&](const QString &t) { return before.count(t) > 0; });
  for (const auto &[name, value] : page_views(*app_)) {
    std::set<QString> texts;
    collect_texts(value, texts);
    for (const QString &t : texts) EXPECT_FALSE(first.count(t)) << name << " still shows " << t.toStdString();
  }
}

TEST_F(TenantViews, AnExpiredLoginEndsThePagesAndTheStoredSession) {
  log_in();
  ASSERT_TRUE(fs::exists(dir() / "session.json"));
  load_every_page("合同", "run_seed_wait01");
  ASSERT_TRUE(every_page_loaded());

  // The fault is set after all pages are full, so the 401 meets a session with everything to lose.
  // A single page's refresh is enough to clear them all.
  platform_->set_fault(fault("", "*", 401, R"({"error":"TOKEN_EXPIRED"})"));
  app_->refresh_current_page(PageId::Cockpit);
  ASSERT_TRUE(wait_until([this] { return app_->screen() == ScreenId::Login; }, 60000));
  EXPECT_EQ(app_->login_message(), q("登录已过期，请重新登录"));
  EXPECT_FALSE(fs::exists(dir() / "session.json"));
  expect_first_state();
}

// Every page's 401 ends the session as the cockpit's does; a 403 is a refusal shown on the page.
TEST_F(TenantViews, AnExpiredLoginOnAnyPageEndsTheSessionAndARefusalDoesNot) {
  for (int index = 1; index < kPageCount; ++index) {
    // Drops the 401 of the pass before, which would also answer the new login.
    platform_->reset();
    log_in();
    platform_->set_fault(fault("", "*", 403, R"({"error":"FORBIDDEN"})"));
    app_->refresh_current_page(index);
    // Uses the page index as the position in the table, so the table has to stay in index order.
    const Page &page = page_table()[static_cast<std::size_t>(index)];
    EXPECT_TRUE(wait_until([&] { return page_shows(page, q("无权限")); }, 60000)) << "page " << index;
    EXPECT_EQ(app_->screen(), ScreenId::Workspace) << "page " << index;
    EXPECT_TRUE(has_session());

    // Replaces the 403 for the same wildcard, so the same page meets both answers within one
    // session.
    platform_->set_fault(fault("", "*", 401, R"({"error":"TOKEN_EXPIRED"})"));
    ASSERT_TRUE(wait_until([this] { return app_->busy_actions().isEmpty(); }));  // a refresh of its own
    app_->refresh_current_page(index);
    ASSERT_TRUE(wait_until([this] { return app_->screen() == ScreenId::Login; }, 60000)) << "page " << index;
    EXPECT_EQ(app_->login_message(), q("登录已过期，请重新登录")) << "page " << index;
    EXPECT_FALSE(app_->logged_in());
    EXPECT_FALSE(has_session());
    EXPECT_FALSE(fs::exists(dir() / "session.json")) << "page " << index;
    EXPECT_FALSE(fs::exists(dir() / "portal-session.json")) << "page " << index;
  }
}

// The actions that run on workers of their own end an expired login the same way: the run query, a result
// action and an artifact download.
TEST_F(TenantViews, AnExpiredLoginInAnActionEndsTheSession) {
  for (const std::string action : {"query", "todo", "download"}) {
    platform_->reset();
    log_in();
    // A run query needs only its number. The other two act on a shown result, which takes an
    // agent, a template and the latest run first, all before the 401 is set.
    if (action != "query") {
      app_->refresh_current_page(PageId::Agents);
      ASSERT_TRUE(wait_until([this] { return !app_->agents().isEmpty(); }));
      app_->select_agent(0);
      ASSERT_TRUE(wait_until([this] { return !app_->task_templates().isEmpty(); }));
      app_->select_task_template(0);
      start_load_latest_run(*app_);
      ASSERT_TRUE(wait_until([this] { return !app_->result_lines().isEmpty(); }));
    }
    platform_->set_fault(fault("", "*", 401, R"({"error":"TOKEN_EXPIRED"})"));
    if (action == "query") app_->query_run(q("wfr-85"));
    else if (action == "todo") app_->result_action(q("todo"));
    else app_->export_result_clicked(q("md"));
    ASSERT_TRUE(wait_until([this] { return app_->screen() == ScreenId::Login; }, 60000)) << action;
    EXPECT_EQ(app_->login_message(), q("登录已过期，请重新登录")) << action;
    EXPECT_FALSE(has_session()) << action;
  }
}

// After a logout and after a 401 no file of the configuration folder or of the portal's profile folder holds
// the token (with no portal running, the stored login leaves the profile folder at once).
TEST_F(TenantViews, AnEndedLoginLeavesItsTokenInNoFile) {
  const std::string token = "tok-kept-nowhere-7Q";
  const fs::path profile = portal::webview_data_dir();
  // Returns the paths and not a yes or no, so that a failure can name the files.
  auto files_holding_token = [&] {
    std::vector<std::string> found;
    for (const fs::path &root : {dir(), profile}) {
      // The error_code forms end the walk quietly when a folder does not exist or disappears on
      // the way, which is expected while the profile is being removed.
      std::error_code ec;
      for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        // A file that vanishes between listing and reading counts as empty, and so as not holding
        // the token.
        if (platform::read_file(it->path()).value_or("").find(token) != std::string::npos)
          found.push_back(it->path().string());
      }
    }
    return found;
  };
  // Both ways of ending a login run through the same setup, in this order, with a full reset
  // between them.
  for (const bool by_logout : {true, false}) {
    platform_->reset();
    platform_->set_fault(fault("POST", "/api/ent/auth/login", 200,
                               R"({"token":")" + token + R"(","tenant_id":"t-2","tenant_name":"第二企业","role":"member"})"));
    log_in();
    // What the portal's web view keeps of the login while it lasts.
    fs::create_directories(profile / "Local Storage" / "leveldb");
    ASSERT_TRUE(platform::write_file_atomic(profile / "Cookies", "vt_token=" + token));
    ASSERT_TRUE(platform::write_file_atomic(profile / "Local Storage" / "leveldb" / "000003.log", token + token));
    // Holds no token, so it must survive: the check below fails if the whole profile folder is
    // deleted and not just what belongs to the login.
    ASSERT_TRUE(platform::write_file_atomic(profile / "Preferences", "{}"));
    if (by_logout) {
      app_->logout();
    } else {
      platform_->set_fault(fault("", "*", 401, R"({"error":"TOKEN_EXPIRED"})"));
      app_->refresh_current_page(PageId::Workflows);
      ASSERT_TRUE(wait_until([this] { return app_->screen() == ScreenId::Login; }, 60000));
    }
    // Waits, since the login screen may appear before the profile has been emptied.
    EXPECT_TRUE(wait_until([&] { return files_holding_token().empty(); }, 60000))
        << (by_logout ? "logout: " : "401: ") << testing::PrintToString(files_holding_token());
    EXPECT_TRUE(fs::exists(profile / "Preferences")) << "the rest of the profile stays";
  }
}

// One file that cannot be deleted must not stop the rest: the window still leaves the workspace,
// the portal's file and the state are emptied, and the message tells the user what remains.
TEST_F(LoginFlow, LogoutThatCannotRemoveTheStoredLoginSaysSo) {
  ASSERT_TRUE(write_portal_session_file(dir(), Session{"tok", "t", "租户", "p", "admin", {}, 1}, ""));
  // Something that cannot be removed in place of the file (a read-only folder does the same for a user).
  fs::create_directories(dir() / "session.json" / "x");
  fill_tenant_data();
  app_->set_screen(ScreenId::Workspace);
  app_->logout();
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  EXPECT_TRUE(app_->login_message().startsWith(q("本地登录凭据未能删除"))) << app_->login_message().toStdString();
  EXPECT_FALSE(fs::exists(dir() / "portal-session.json")) << "what can go, goes";
  expect_tenant_data_gone();
  // Removes the folder so that a later test can store its file under this name.
  fs::remove_all(dir() / "session.json");
}

TEST_F(LoginFlow, LogoutWithAFileInPlaceOfTheConfigFolderSaysNothing) {
  // Nothing was ever stored there, so nothing is left over.
  fs::remove_all(dir());
  // With a file in place of the folder, looking up a path below it fails with "not a directory"
  // and not with "no such file". Both have to count as nothing stored, or the user would be warned
  // about a login that never existed.
  ASSERT_TRUE(platform::write_file_atomic(dir(), "not a folder"));
  app_->set_screen(ScreenId::Workspace);
  app_->logout();
  EXPECT_EQ(app_->screen(), ScreenId::Login);
  EXPECT_EQ(app_->login_message(), QString());
  // Puts a folder back where the file was, as later tests write into it.
  fs::remove(dir());
  fs::create_directories(dir());
}

TEST_F(LoginFlow, LogoutTellsARunningPortal) {
  const auto run = platform::temp_folder();
  ASSERT_TRUE(run);
  portal::PortalInstance portal(portal::webview_data_dir(), *run);
  // False means no other portal was there to take the request, so this instance has claimed the
  // place and is the one that listens.
  ASSERT_FALSE(portal.hand_over_or_claim({{}, dir()}));
  ASSERT_TRUE(portal.listening());
  bool ended = false;
  portal.set_session_end_handler([&ended] { ended = true; });
  app_->logout();
  // The notice arrives through the event loop, which wait_until() keeps turning.
  EXPECT_TRUE(wait_until([&ended] { return ended; }, 60000));
}

// The header shows the tenant name on one line, from a login and from a stored session alike.
TEST_F(LoginFlow, TenantNameIsOneLine) {
  platform_->set_fault(fault("", "/api/ent/auth/login", 200,
                             R"({"token":")" + platform_->issue_token("member", "") +
                                 R"(","role":"Admin","tenant_name":"岚序\n示范\t科技\u2028有限\u0007公司"})"));
  start_login(*app_, q("QARTEMO-BZK-7315"), QString(), QString());
  wait_login();
  // The escapes in the answer are decoded by the JSON parser before the label is made. Line feed,
  // tab and U+2028 each become a space, while the control character U+0007 disappears without one,
  // so the last two parts close up.
  EXPECT_EQ(app_->tenant_label(), q("岚序 示范 科技 有限公司"));

  ASSERT_TRUE(write_session_file(dir(), Session{platform_->issue_token("member", ""), "t", "已存\r\n企业\t甲", "p",
                                                "member", {}, 1}));
  restore_session(*app_);
  // Carriage return and line feed together give one space, not two, and the tab gives another. The
  // stored name is written with its breaks, so the restore has to tidy it itself.
  EXPECT_TRUE(wait_until([this] { return app_->tenant_label() == q("已存 企业 甲"); }));
}

// The window is deleted while the login is still under way. The worker must not reach it through a
// plain pointer, and its result still belongs to the process-wide state.
TEST_F(LoginFlow, LoginAfterWindowIsGoneUpdatesNothing) {
  start_login(*app_, q("QARTEMO-BZK-7315"), QString(), QString());
  delete app_;
  app_ = nullptr;
  // The worker still stores the session; its window update is dropped.
  ASSERT_TRUE(wait_until([] { return has_session(); }, 60000));
  // Gives a late window update the chance to run, before a window is looked at again. Still being
  // on the login screen shows that the finished login was not applied to it.
  QCoreApplication::processEvents();
  app_ = &App::instance();
  EXPECT_EQ(app_->screen(), ScreenId::Login);
}

} // namespace
} // namespace vestria
