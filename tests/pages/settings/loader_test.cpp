// The settings loader against the in-process sample platform: the request, the window update, the faults.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/settings/settings.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/test_support.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria {
namespace {

// Drives the real load path: a refresh asks the sample platform for its health answer, and the
// resulting texts and rows are read back from the App. Tests shape the answer with fail() before
// they refresh, and refresh() returns once the service line holds a final text. The session lives
// in app state shared between tests, so it is cleared before and after each one; a leftover
// session would add two rows and break the counts.
class SettingsLoader : public test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    set_session(std::nullopt);
    // refresh_page gets only a page number, so the loader for Settings has to be registered before
    // any test refreshes.
    register_page_loader(PageId::Settings, [](App &a) { start_settings_load(a); });
  }
  void TearDown() override { set_session(std::nullopt); }

  // The lock object lives until the function returns, so the assignment happens under it.
  static void set_session(std::optional<Session> s) {
    auto state = app_state_lock();
    state->session = std::move(s);
  }
  // The body is sent as given and need not be JSON, which lets a status of 200 carry an unreadable
  // answer.
  static void fail(int status, std::string body, int delay_ms = 0) {
    sample::Fault f;
    f.method = "GET";
    f.path = "/api/ent/health";
    f.status = status;
    f.body = std::move(body);
    f.delay_ms = delay_ms;
    platform_->set_fault(f);
  }
  // Runs one refresh of `page` and waits for its hand-back.
  static bool refresh(App &app, int page) {
    // Cleared first, or the text of an earlier refresh would end the wait at once. The text shown
    // while reading is refused below for the same reason: it is not yet the result.
    app.set_service_text(QString());
    refresh_page(app, page);
    return test::wait_until([&] { return !app.service_text().isEmpty() && !app.service_text().startsWith("正在读取"); });
  }

};

TEST_F(SettingsLoader, OneHealthRequestWithTheToken) {
  // Called directly, without an App or a refresh.
  const SettingsInfo info = load_settings_info();
  const auto requests = platform_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/api/ent/health");
  // rfind with position 0 tests for a prefix. The header is expected although the app state holds
  // no session here.
  EXPECT_EQ(requests[0].header("Authorization").rfind("Bearer ", 0), 0u);
  EXPECT_EQ(info.service_text, "企业端服务 vestria-ent-platform v2.6.3 · 10 个智能体 · 128 篇知识库文档");
  ASSERT_EQ(info.items.size(), 3u);
  EXPECT_EQ(info.items[2].value, platform_->base_url());
}

TEST_F(SettingsLoader, RefreshFillsTheWindowForEveryIndexOutsideTheOtherPages) {
  App &app = test::fresh_app();
  // Only the tenant fields are filled; they are what the session row shows.
  Session s;
  s.tenant_id = platform_->tenant().tenant_id;
  s.tenant_name = platform_->tenant().tenant_name;
  s.plan = platform_->tenant().plan;
  set_session(s);
  for (int page : {9, 10, -1}) {
    SCOPED_TRACE(page);
    // Emptied in each round so that rows from the previous index cannot satisfy the checks.
    app.set_settings_items({});
    ASSERT_TRUE(refresh(app, page));
    const QVariantList rows = app.settings_items();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[3].toMap().value("value").toString(), QStringLiteral("岚序示范科技有限公司"));
    EXPECT_EQ(rows[3].toMap().value("hint").toString(), QStringLiteral("租户 t-lanxu-demo · 套餐 enterprise"));
    // Built from app_config_dir(), so the expectation follows the folder in use on the machine.
    EXPECT_EQ(rows[4].toMap().value("value").toString(),
              QString::fromStdString((app_config_dir() / "session.json").string()));
    EXPECT_TRUE(app.llm_usage_text().startsWith("模型 qwen-max-ent · 今日调用 1342/20000"));
    EXPECT_TRUE(app.compliance_text().endsWith("数据位置：中国大陆（华东 2 区）"));
  }
  EXPECT_FALSE(app.page_loading());  // only the cockpit shows the loading state
}

TEST_F(SettingsLoader, FaultsShowInTheServiceLineAndNothingElseChanges) {
  struct Case {
    int status;
    std::string body;
    QString service;
  };
  const std::vector<Case> cases = {
      {503, R"({"error":"down"})", "接口不可用：平台服务暂不可用（HTTP 503）"},
      {401, R"({"error":"TOKEN_EXPIRED"})", "接口不可用：登录已过期，请重新登录"},
      {500, R"({"error":"boom"})", "接口不可用：平台返回错误（HTTP 500）：boom"},
      {200, "<html>oops</html>", "接口不可用：企业端的应答无法读取（不是有效的 JSON 数据）"},
  };
  App &app = test::fresh_app();
  // Set beforehand so that the check at the end of each round can notice a change of screen.
  app.set_screen(ScreenId::Workspace);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.status);
    // Reset comes before fail(), so each round's fault is set on a platform already cleared.
    platform_->reset();
    fail(c.status, c.body);
    ASSERT_TRUE(refresh(app, 9));
    // Only the start is compared, which leaves room for details after it.
    EXPECT_TRUE(app.service_text().startsWith(c.service)) << app.service_text().toStdString();
    EXPECT_EQ(app.llm_usage_text(), QStringLiteral("企业端未返回模型用量"));
    EXPECT_EQ(app.compliance_text(), QStringLiteral("企业端未返回合规声明"));
    EXPECT_EQ(app.settings_items().size(), 3);
    EXPECT_EQ(app.screen(), ScreenId::Workspace);  // a 401 here does not end the session
  }
}

TEST_F(SettingsLoader, PlatformDownAndAnswerWithoutParts) {
  App &app = test::fresh_app();
  // The service name alone makes this a valid answer, so the service line is filled, with zeros
  // for the missing counts.
  fail(200, R"({"service":"svc","version":"1"})");
  ASSERT_TRUE(refresh(app, 9));
  EXPECT_EQ(app.service_text(), QStringLiteral("企业端服务 svc v1 · 0 个智能体 · 0 篇知识库文档"));
  // The parts that did not come say so instead of zeros and "false" the platform never sent.
  EXPECT_EQ(app.llm_usage_text(), QStringLiteral("企业端未返回模型用量"));
  EXPECT_EQ(app.compliance_text(), QStringLiteral("企业端未返回合规声明"));

  // Nothing is expected to listen on this port, so the request ends without an HTTP status and
  // takes the network wording. The fault set above plays no part any more.
  test::use_state_client("http://127.0.0.1:9");
  ASSERT_TRUE(refresh(app, 9));
  EXPECT_TRUE(app.service_text().startsWith("接口不可用：网络不可用：")) << app.service_text().toStdString();
  // The address row follows the client's new address even though the request failed.
  EXPECT_EQ(app.settings_items()[2].toMap().value("value").toString(), QStringLiteral("http://127.0.0.1:9"));
}

} // namespace
} // namespace vestria
