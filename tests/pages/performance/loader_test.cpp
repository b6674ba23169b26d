// The performance loader against the in-process sample platform, through the refresh dispatcher.
#include <gtest/gtest.h>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/performance/performance.h"
#include "tests/common/platform_fixture.h"

namespace vestria {
namespace {

// Each test installs the page's callbacks, runs the load through refresh_page and reads the
// outcome from the App properties. The requests recorded by the sample platform show what was
// really sent.
class PerformanceLoader : public test::PlatformTest {
 protected:
  // Runs one page-5 load on a fresh window and waits for its closure.
  App &load() {
    App &app = test::fresh_app();
    install_performance_callbacks(app);
    // The old text is a marker the loader doesn't write itself. It has to be set before the
    // refresh, or it could overwrite the result.
    app.set_perf_status("（旧）");
    refresh_page(app, PageId::Performance);
    // Leaving the marker only shows that the load has begun, so a loading text must be ruled out
    // as well. EXPECT is used because ASSERT returns without a value, which doesn't compile in a
    // function returning a reference.
    EXPECT_TRUE(test::wait_until([&] { return app.perf_status() != "（旧）" && !test::loading_text(app.perf_status()); }));
    return app;
  }
};

TEST_F(PerformanceLoader, BothRequestsInOrderFillThePage) {
  App &app = load();
  const auto requests = platform_->requests();
  // Stops the test here on a wrong count, because the lines below index both entries.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, kPerformancePath);
  EXPECT_EQ(requests[1].target, kRankingPath);
  // rfind with position 0 can match only at the start, so a result of 0 means the value has the
  // prefix.
  for (const auto &r : requests) EXPECT_EQ(r.header("Authorization").rfind("Bearer ", 0), 0u);

  EXPECT_EQ(app.perf_tasks(), "164");
  EXPECT_EQ(app.perf_useful_rate(), "88%");
  EXPECT_EQ(app.perf_avg_latency(), "936 ms");
  EXPECT_EQ(app.perf_saved_hours(), "41.2 h");
  EXPECT_EQ(app.perf_task_runs(), "88");
  EXPECT_EQ(app.perf_llm_cost(), "¥12.3457");
  EXPECT_EQ(app.perf_status(), "近 7 天统计 · 接口 /api/ent/agents/performance、/api/ent/agents/ranking");
  EXPECT_TRUE(app.perf_ranking_error().isEmpty());
  const QVariantList rows = app.perf_ranking();
  ASSERT_EQ(rows.size(), 7);
  // The whole map is compared, so a missing or additional key fails too. The row keeps the rate as
  // a fraction, while the tile above shows a percentage.
  EXPECT_EQ(rows[1].toMap(), (QVariantMap{{"rank", "2"}, {"name", "客服专员"}, {"tasks", "41"},
                                          {"useful_rate", "0.875"}, {"latency", "640 ms"}}));
  EXPECT_EQ(rows[6].toMap()["tasks"], "0");  // an agent without samples is still listed
}

TEST_F(PerformanceLoader, FirstRequestFailingLeavesNothingOfTheEarlierAnswer) {
  const struct {
    int status;
    const char *body;
    // Null selects the wording for an unreadable answer in the check below.
    const char *shown;
  } cases[] = {
      {401, R"({"error":"TOKEN_EXPIRED"})", "接口不可用：登录已过期，请重新登录"},
      {500, R"({"error":"db down"})", "接口不可用：平台返回错误（HTTP 500）：db down"},
      {200, "{not json", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.status);
    // Each case needs a working platform and an empty request log: load() must succeed first, and
    // the count at the end starts from here.
    platform_->reset();
    App &app = load();  // a good load first
    ASSERT_EQ(app.perf_ranking().size(), 7);
    fail("/api/ent/agents/performance", c.status, c.body);
    // Set so that a jump to another screen, most likely on the 401 case, would be noticed below.
    app.set_screen(ScreenId::Workspace);
    app.set_perf_status("（旧）");
    refresh_page(app, PageId::Performance);
    ASSERT_TRUE(test::wait_until([&] { return app.perf_status() != "（旧）" && !test::loading_text(app.perf_status()); }));
    if (c.shown != nullptr) EXPECT_EQ(app.perf_status(), c.shown);
    else EXPECT_EQ(app.perf_status(), "接口不可用：企业端的应答无法读取（不是有效的 JSON 数据）");
    // Nothing of the earlier answer stays beside the failure.
    EXPECT_EQ(app.perf_tasks(), "—");
    EXPECT_TRUE(app.perf_ranking().isEmpty());
    EXPECT_EQ(app.perf_empty_text(), app.perf_status());
    EXPECT_EQ(app.screen(), ScreenId::Workspace);  // no return to the login screen
    // Two requests come from load() and two from the failing refresh.
    EXPECT_EQ(platform_->requests().size(), 4u);  // the ranking is still asked for
  }
}

TEST_F(PerformanceLoader, SecondRequestFailingEmptiesTheRankingAndSaysWhy) {
  fail("/api/ent/agents/ranking", 500);
  App &app = load();
  EXPECT_EQ(app.perf_tasks(), "164");
  EXPECT_TRUE(app.perf_ranking().isEmpty());
  // The status stays that of a good load, since the first request succeeded; only the ranking
  // error tells of the failure.
  EXPECT_EQ(app.perf_status(), "近 7 天统计 · 接口 /api/ent/agents/performance、/api/ent/agents/ranking");
  EXPECT_EQ(app.perf_ranking_error(), "排行读取失败：平台返回错误（HTTP 500）：boom");

  // The next good load clears the note again.
  platform_->reset();
  // The good status reads the same before and after this reload. Without the marker the wait would
  // end at once and the checks would see the old state.
  app.set_perf_status("（旧）");
  refresh_page(app, PageId::Performance);
  ASSERT_TRUE(test::wait_until([&] { return app.perf_status() != "（旧）" && !test::loading_text(app.perf_status()); }));
  EXPECT_TRUE(app.perf_ranking_error().isEmpty());
  EXPECT_EQ(app.perf_ranking().size(), 7);
}

TEST_F(PerformanceLoader, PlatformDown) {
  // Must come before load(), which sends the requests. Nothing is expected to listen on this port,
  // so the connection itself fails.
  test::use_state_client("http://127.0.0.1:1");
  App &app = load();
  EXPECT_TRUE(app.perf_status().startsWith("接口不可用：网络不可用：")) << app.perf_status().toStdString();
  EXPECT_EQ(app.perf_tasks(), "—");
}

} // namespace
} // namespace vestria
