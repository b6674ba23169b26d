// The cockpit loader against the in-process sample platform.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/pages/cockpit/cockpit.h"
#include "ent-app/main/app/refresh.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/test_support.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria {
namespace {

// Runs the cockpit load against a sample platform, once directly through load_cockpit() and once
// through the app's refresh path, where the result lands in the App's properties. The direct calls
// return an outcome variant: a snapshot, an expired login or a failure. The roi answer decides
// which of these it is, while a failure of the agents, pending or decisions request leaves its own
// part empty. Faults set with fail() must come before the load they are meant to hit.
class CockpitLoader : public test::PlatformTest {};

TEST_F(CockpitLoader, SixRequestsInOrderWithTheToken) {
  const CockpitOutcome outcome = load_cockpit();
  ASSERT_TRUE(std::holds_alternative<CockpitSnapshot>(outcome));
  const auto requests = platform_->requests();
  ASSERT_EQ(requests.size(), kCockpitPaths.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].method, "GET");
    EXPECT_EQ(requests[i].target, std::string(kCockpitPaths[i]));
    // rfind with start position 0 can match at index 0 alone, so a result of 0 means the header
    // begins with "Bearer "; a missing prefix gives npos.
    EXPECT_EQ(requests[i].header("Authorization").rfind("Bearer ", 0), 0u) << requests[i].target;
  }

  const auto &s = std::get<CockpitSnapshot>(outcome);
  EXPECT_EQ(s.agent_count, 10u);
  EXPECT_EQ(s.duty_agents[0].initial, "销");
  ASSERT_EQ(s.row_count, 8u);  // two pending approvals, then the six runs of limit=6
  EXPECT_EQ(s.recent_runs[0].status, "等审");
  EXPECT_EQ(s.recent_runs[1].status, "等审");
  // The four counts cover the same eight rows: 2 waiting + 2 failed + 1 running + 3 done = 8.
  EXPECT_EQ(s.runs_waiting, 2u);
  EXPECT_EQ(s.runs_failed, 2u);
  EXPECT_EQ(s.runs_running, 1u);
  EXPECT_EQ(s.runs_done, 3u);
  EXPECT_EQ(s.workflow_count, 6);
  EXPECT_EQ(s.pending_decisions, 3);
  EXPECT_EQ(s.generated_at, "2026-03-07T09:45:00Z");
}

TEST_F(CockpitLoader, RefreshFillsTheWindow) {
  App &app = test::fresh_app();
  register_page_loader(PageId::Cockpit, [](App &a) { start_cockpit_load(a); });
  refresh_page(app, PageId::Cockpit);
  EXPECT_TRUE(app.page_loading());
  // The load finishes after refresh_page has returned, so the figures may be read once
  // page_loading has dropped.
  ASSERT_TRUE(test::wait_until([&] { return !app.page_loading(); }));
  // The platform's 126.45 saved hours are shown with one decimal.
  EXPECT_EQ(app.kpi_hours(), "126.5 小时");
  EXPECT_EQ(app.kpi_cost(), "¥18968");
  EXPECT_EQ(app.kpi_output(), "342 件");
  EXPECT_EQ(app.kpi_pending(), "3 项");
  EXPECT_EQ(app.kpi_agents(), "10 位");
  EXPECT_EQ(app.kpi_agents_note(), "在跑工作流 6 个");
  EXPECT_EQ(app.recent_runs().size(), 8);
  EXPECT_EQ(app.duty_agents().size(), 10);
  EXPECT_TRUE(app.cockpit_source().endsWith("企业端 /api/ent/roi · 生成于 2026-03-07T09:45:00Z · 最近 8 次任务执行"));
}

TEST_F(CockpitLoader, UnauthorizedFiguresReturnToLogin) {
  fail("/api/ent/roi", 401, R"({"error":"TOKEN_EXPIRED"})");
  const CockpitOutcome outcome = load_cockpit();
  ASSERT_TRUE(std::holds_alternative<CockpitUnauthorized>(outcome));
  EXPECT_EQ(std::get<CockpitUnauthorized>(outcome).error.status, 401);
  EXPECT_EQ(platform_->requests().size(), 6u);  // the other five are still sent, and then discarded

  App &app = test::fresh_app();
  app.set_screen(ScreenId::Workspace);
  // A figure from before the load, so that the "—" below proves it was cleared and not merely
  // unset.
  app.set_kpi_hours("7.0 小时");
  register_page_loader(PageId::Cockpit, [](App &a) { start_cockpit_load(a); });
  refresh_page(app, PageId::Cockpit);
  ASSERT_TRUE(test::wait_until([&] { return !app.page_loading(); }));
  EXPECT_EQ(app.screen(), ScreenId::Login);
  EXPECT_EQ(app.login_message(), "登录已过期，请重新登录");
  EXPECT_EQ(app.kpi_hours(), "—");  // the ended session's figures are gone; nothing of the other answers arrives
  EXPECT_TRUE(app.recent_runs().isEmpty());
}

TEST_F(CockpitLoader, LaterFailuresAreSilent) {
  fail("/api/ent/agents", 500);
  // A 401 here does not end the session, unlike one from the roi request.
  fail("/api/ent/workflow/tasks/pending", 401);
  fail("/api/ent/decisions", 200, "not json");
  const CockpitOutcome outcome = load_cockpit();
  ASSERT_TRUE(std::holds_alternative<CockpitSnapshot>(outcome));
  const auto &s = std::get<CockpitSnapshot>(outcome);
  EXPECT_TRUE(s.duty_agents.empty());
  EXPECT_EQ(s.agent_count, 0u);
  // Eight rows less the two pending approvals, whose request failed; the six task runs remain.
  EXPECT_EQ(s.row_count, 6u);
  EXPECT_EQ(s.runs_waiting, 0u);
  EXPECT_EQ(s.pending_decisions, 0);
  EXPECT_EQ(s.workflow_count, 6);
  EXPECT_DOUBLE_EQ(s.saved_hours, 126.45);
}

TEST_F(CockpitLoader, FiguresFailureShowsTheErrorAndLeavesNothingOfTheEarlierAnswer) {
  App &app = test::fresh_app();
  register_page_loader(PageId::Cockpit, [](App &a) { start_cockpit_load(a); });
  refresh_page(app, PageId::Cockpit);
  ASSERT_TRUE(test::wait_until([&] { return !app.page_loading(); }));
  ASSERT_EQ(app.recent_runs().size(), 8);

  // The hint is what the user gets to read; the code ROI_DOWN does not appear in the expected
  // text.
  fail("/api/ent/roi", 500, R"({"error":"ROI_DOWN","hint":"统计服务维护中"})");
  refresh_page(app, PageId::Cockpit);
  ASSERT_TRUE(test::wait_until([&] { return !app.page_loading(); }));
  EXPECT_EQ(app.cockpit_source(), "接口不可用：平台返回错误（HTTP 500）：统计服务维护中（未展示任何虚构数据）");
  EXPECT_EQ(app.kpi_hours(), "—");
  EXPECT_EQ(app.kpi_agents(), "—");
  EXPECT_EQ(app.kpi_hours_note(), "");
  EXPECT_EQ(app.kpi_agents_note(), "");
  EXPECT_TRUE(app.recent_runs().isEmpty());
  EXPECT_TRUE(app.duty_agents().isEmpty());
  EXPECT_EQ(app.runs_waiting(), "—");
  EXPECT_EQ(app.runs_state(), PartState::Failed);
  // The same failure as the source line, without that line's prefix-free closing remark in
  // brackets about invented data.
  EXPECT_EQ(app.cockpit_empty_text(), "接口不可用：平台返回错误（HTTP 500）：统计服务维护中");
}

TEST_F(CockpitLoader, UnreachablePlatformIsWordedAsNetworkFailure) {
  ClientOptions options;
  options.base_url = "http://127.0.0.1:1";
  options.connect_timeout = std::chrono::milliseconds(2000);
  {
    // The block gives the lock back before load_cockpit() runs with the new client.
    auto state = app_state_lock();
    state->client = build_api_client(options);
  }
  const CockpitOutcome outcome = load_cockpit();
  ASSERT_TRUE(std::holds_alternative<LoadFailure>(outcome));
  // Just the beginning is compared, since the rest of the wording depends on the connection error.
  EXPECT_EQ(failure_text(std::get<LoadFailure>(outcome)).rfind("网络不可用：", 0), 0u);
}

} // namespace
} // namespace vestria
