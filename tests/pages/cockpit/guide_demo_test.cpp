// The first-run guide's marker and handlers, and the demo view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <vestria/settings.h>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/pages/cockpit/cockpit.h"
#include "ent-app/main/pages/cockpit/demo_view.h"
#include "ent-app/main/pages/cockpit/guide.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/app/refresh.h"
#include "platform/file_io.h"
#include "tests/common/loader_spy.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

namespace fs = std::filesystem;

// Checks the first-run guide, which leaves a marker file once it has been closed, and the demo
// view, which swaps the cockpit's rows for samples. The guide tests share one real marker path on
// disk, so they remove the marker before relying on its presence or absence; removal goes through
// an error code, as a missing file is no error. LoaderSpy stands in for the page loaders and
// counts requests by page number, 0 for the cockpit and 1 for the agents page. fill_demo_view is a
// toggle: the first call enters the demo view, the next one leaves it and requests a reload.
void remove_marker() {
  std::error_code ec;
  fs::remove(guide_marker_path(), ec);
}

// The whole text is compared, including the order of members, indentation and final newline, so
// any change of format shows up.
TEST(GuideMarker, ExactBytes) {
  EXPECT_EQ(guide_marker_text(1741340700),
            "{\n  \"guide\": \"first-run-190\",\n  \"seen\": true,\n  \"seen_at\": 1741340700,\n"
            "  \"version\": \"" + std::string(settings::kVersion) + "\"\n}\n");
  // A negative time is written as 0. The comma in the search text makes sure the value is exactly
  // 0 and not a longer number starting with it.
  EXPECT_NE(guide_marker_text(-5).find("\"seen_at\": 0,"), std::string::npos);
}

TEST(GuideMarker, DismissWritesTheMarkerAndNamesIt) {
  remove_marker();
  std::error_code ec;
  // The folder goes as well as the marker, so nothing left by an earlier test can satisfy the read
  // below.
  fs::remove_all(app_config_dir(), ec);
  App &app = test::fresh_app();
  app.set_guide_visible(true);
  dismiss_guide(app);
  EXPECT_FALSE(app.guide_visible());
  const auto text = platform::read_file(guide_marker_path());
  ASSERT_TRUE(text.has_value());
  // The opening brace, line break and first member with its comma make up exactly 29 characters.
  EXPECT_EQ(text->substr(0, 29), "{\n  \"guide\": \"first-run-190\",");
  EXPECT_EQ(text->back(), '\n');
  // The searched text is 11 characters long, so parsing starts at the first digit, and stoll stops
  // at the comma.
  const auto seen_at = std::stoll(text->substr(text->find("\"seen_at\": ") + 11));
  EXPECT_GT(seen_at, 1700000000);
  EXPECT_EQ(app.cockpit_notice(), "引导已记下，下次启动不再出现（标记：" +
                                      QString::fromStdString(guide_marker_path().string()) + "）");
}

// A regular file at the folder's path makes the marker impossible to write. Dismissing must still
// hide the guide and says that it may return; guide_try_task meets the same failure but stays
// silent.
TEST(GuideMarker, UnwritableFolderIsReportedByDismissOnly) {
  remove_marker();
  std::error_code ec;
  const fs::path dir = app_config_dir();
  fs::remove_all(dir, ec);
  // The parent must exist, or the blocking file could not be created and the write would not be
  // forced to fail.
  fs::create_directories(dir.parent_path(), ec);
  { std::ofstream(dir.string()) << "a file where the folder belongs"; }
  App &app = test::fresh_app();
  app.set_guide_visible(true);
  dismiss_guide(app);
  EXPECT_FALSE(app.guide_visible());
  EXPECT_EQ(app.cockpit_notice(), "引导已关闭，但本机标记写入失败，下次启动可能还会出现");

  test::LoaderSpy spy;
  // Clears the message left by the dismissal, so an empty notice afterwards shows that
  // guide_try_task set none.
  app.set_cockpit_notice("");
  app.set_guide_visible(true);
  guide_try_task(app);
  EXPECT_FALSE(app.guide_visible());
  EXPECT_EQ(app.cockpit_notice(), "");
  // The blocking file must go: later tests remove only the marker and would otherwise be unable to
  // write theirs.
  fs::remove(dir, ec);
}

// Both handlers hide the guide and write the marker. guide_try_task also opens the agents page and
// loads it once, while close_guide triggers the start-task shortcut.
TEST(GuideHandlers, TryTaskAndCloseGuide) {
  remove_marker();
  test::LoaderSpy spy;
  App &app = test::fresh_app();
  int shortcuts = 0;
  app.on_start_task_shortcut([&] { ++shortcuts; });

  app.set_guide_visible(true);
  guide_try_task(app);
  EXPECT_FALSE(app.guide_visible());
  EXPECT_EQ(app.page_index(), PageId::Agents);
  EXPECT_EQ(spy.count(1), 1);
  EXPECT_TRUE(fs::exists(guide_marker_path()));
  EXPECT_EQ(app.cockpit_notice(), "");

  // Without this the second existence check would pass on the marker written by the first handler.
  remove_marker();
  app.set_page_index(PageId::Cockpit);
  app.set_guide_visible(true);
  close_guide(app);
  EXPECT_FALSE(app.guide_visible());
  EXPECT_EQ(shortcuts, 1);
  EXPECT_TRUE(fs::exists(guide_marker_path()));
}

TEST(GuideHandlers, InstalledOnTheWindowCallbacks) {
  App &app = test::fresh_app();
  install_cockpit_callbacks(app);
  test::LoaderSpy quiet;  // replaces the cockpit loader registered above
  app.set_guide_visible(true);
  app.dismiss_guide();
  EXPECT_FALSE(app.guide_visible());
  // Both the success and the failure notice begin this way, so the test does not depend on whether
  // the marker could be written.
  EXPECT_TRUE(app.cockpit_notice().startsWith("引导已"));
  app.toggle_demo_view();
  EXPECT_TRUE(app.demo_view());
  app.toggle_demo_view();
  EXPECT_FALSE(app.demo_view());
  // Entering the demo view requests nothing and leaving it requests one load, so a full round trip
  // counts 1.
  EXPECT_EQ(quiet.count(0), 1);
}

// One sample row per status, and counters that agree with the rows. Every task and agent carries a
// suffix marking it as a sample, so no row can pass for platform data.
TEST(DemoView, SampleRowsCountersAndNotice) {
  test::LoaderSpy spy;
  App &app = test::fresh_app();
  fill_demo_view(app);
  EXPECT_TRUE(app.demo_view());
  EXPECT_EQ(app.cockpit_notice(), "演示视图：以下为示例数据（示例水印），放大关键数字，隐藏调试信息");
  EXPECT_EQ(app.runs_running().toInt(), 1);
  EXPECT_EQ(app.runs_waiting().toInt(), 1);
  EXPECT_EQ(app.runs_done().toInt(), 1);
  EXPECT_EQ(app.runs_failed().toInt(), 1);
  EXPECT_EQ(spy.count(0), 0);
  const QVariantList rows = app.recent_runs();
  ASSERT_EQ(rows.size(), 4);
  const QStringList statuses = {"在跑", "等审", "已完成", "失败"};
  for (int i = 0; i < 4; ++i) {
    const QVariantMap r = rows[i].toMap();
    EXPECT_EQ(r.value("status").toString(), statuses[i]);
    EXPECT_TRUE(r.value("task").toString().endsWith("（示例）"));
    EXPECT_TRUE(r.value("agent").toString().endsWith(" · 示例"));
  }
  const QVariantMap first = rows[0].toMap();
  EXPECT_EQ(first.value("agent").toString(), "销售助理 · 示例");
  EXPECT_EQ(first.value("agent_id").toString(), "ENT-10");
  EXPECT_EQ(first.value("run_id").toString(), "demo_running");
  const QVariantMap last = rows[3].toMap();
  EXPECT_EQ(last.value("reason").toString(), "上游模型超时（示例数据，非真实失败）");
  EXPECT_EQ(last.value("time").toString(), "昨天 18:40");
  EXPECT_EQ(rows[1].toMap().value("cost").toString(), "待拍板");
}

// Only the first row takes over an agent already on the page; the second keeps its built-in
// ENT-10. With no duty agents loaded, the first row uses a built-in agent too, as in the test
// above.
TEST(DemoView, FirstRowTakesTheFirstDutyAgent) {
  test::LoaderSpy spy;
  App &app = test::fresh_app();
  app.set_duty_agents(std::vector<DutyAgent>{{"ENT-07", "数据中心", "数", "数据分析师", "已上线"},
                                             {"ENT-01", "销售部", "销", "销售助理", "已上线"}});
  fill_demo_view(app);
  const QVariantMap first = app.recent_runs().front().toMap();
  EXPECT_EQ(first.value("agent").toString(), "数据分析师 · 示例");
  EXPECT_EQ(first.value("agent_id").toString(), "ENT-07");
  EXPECT_EQ(app.recent_runs()[1].toMap().value("agent_id").toString(), "ENT-10");
}

TEST(DemoView, LeavingRemovesSampleRowsAtOnceAndReloads) {
  test::LoaderSpy spy;
  App &app = test::fresh_app();
  // Another page is open on purpose: leaving the demo view must reload the cockpit without
  // switching to it.
  app.set_page_index(PageId::Performance);
  fill_demo_view(app);
  app.set_quick_actions_expanded(true);
  fill_demo_view(app);
  EXPECT_FALSE(app.demo_view());
  EXPECT_EQ(app.cockpit_notice(), "");
  EXPECT_FALSE(app.quick_actions_expanded());
  EXPECT_EQ(spy.count(0), 1);
  EXPECT_TRUE(app.page_loading());
  EXPECT_EQ(app.page_index(), PageId::Performance);
  // Should the reload fail, no sample row or sample counter may remain.
  EXPECT_TRUE(app.recent_runs().isEmpty());
  EXPECT_EQ(app.runs_running().toInt() + app.runs_waiting().toInt() + app.runs_done().toInt() + app.runs_failed().toInt(), 0);
  show_page_failure(app, PageId::Cockpit, failure_of(ApiError{"x", 0}));
  EXPECT_TRUE(app.recent_runs().isEmpty());
}

// A refresh may finish while samples are on screen. Its data must then be dropped, but the loading
// flag still has to be cleared, or the page would stay in its loading state.
TEST(DemoView, ARefreshInTheDemoViewKeepsTheSamples) {
  test::LoaderSpy spy;
  App &app = test::fresh_app();
  fill_demo_view(app);
  const QVariantList samples = app.recent_runs();
  const QString source_before = app.cockpit_source();
  CockpitSnapshot real;
  real.recent_runs = {TaskRunRow{"真实岗位", "ENT-01", "¥1.0000", "llm", "", "run-1", "运行中", "真实任务", "t", "刚刚"}};
  // Differs from the sample counter of 1, so it is clear which source a displayed value came from.
  real.runs_running = 7;
  app.set_page_loading(true);
  apply_cockpit_snapshot(app, real);
  EXPECT_EQ(app.recent_runs(), samples) << "no platform row under the sample watermark";
  EXPECT_EQ(app.runs_running().toInt(), 1);
  EXPECT_EQ(app.cockpit_source(), source_before);
  EXPECT_FALSE(app.page_loading());

  // Leaving: rows and their source line go together; the reload fills both.
  fill_demo_view(app);
  EXPECT_TRUE(app.recent_runs().isEmpty());
  EXPECT_EQ(app.cockpit_source(), "正在读取企业端接口…");
  // The same snapshot that was ignored before is now shown, so being in the demo view is what made
  // the difference.
  apply_cockpit_snapshot(app, real);
  EXPECT_EQ(app.recent_runs().size(), 1);
  EXPECT_EQ(app.runs_running().toInt(), 7);
  EXPECT_NE(app.cockpit_source(), "正在读取企业端接口…");
}

} // namespace
} // namespace vestria
