// The solutions loader against the in-process sample platform: the page-7 load and the chip callback.
#include <gtest/gtest.h>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/solutions/solutions.h"
#include "tests/common/platform_fixture.h"

namespace vestria {
namespace {

// Runs loads through the App against the sample platform and reads back what they leave for the
// page: cards, chips, total text and status line. fresh() supplies an App with the solutions
// callbacks installed, and each load then goes through await(), which returns once the status line
// has settled; the checks after it rely on that. fail() replaces the answer of one path until
// platform_->reset().
class SolutionsLoader : public test::PlatformTest {
 protected:
  App &fresh() {
    App &app = test::fresh_app();
    install_solutions_callbacks(app);
    return app;
  }
  // Runs `start` and waits until the status line changes.
  static void await(App &app, const std::function<void()> &start) {
    // Each start is a press of its own, not the second click of the last one.
    EXPECT_TRUE(test::wait_until([&] { return app.busy_actions().isEmpty(); }));
    // A marker that differs from the texts a load writes, so the wait also notices a load that
    // ends in the same status as the one before it.
    app.set_solutions_status("（旧）");
    start();
    EXPECT_TRUE(test::wait_until([&] { return app.solutions_status() != "（旧）" && !test::loading_text(app.solutions_status()); }));
  }
  static std::vector<bool> selected(const App &app) {
    std::vector<bool> out;
    for (const QVariant &c : app.solution_categories()) out.push_back(c.toMap()["selected"].toBool());
    return out;
  }
};

TEST_F(SolutionsLoader, PageLoadShowsEverySolution) {
  App &app = fresh();
  EXPECT_EQ(app.solutions_total_text(), "");
  await(app, [&] { refresh_page(app, PageId::Solutions); });
  const auto requests = platform_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, kSolutionsPath);
  EXPECT_EQ(requests[1].target, kSolutionCategoriesPath);
  for (const auto &r : requests) EXPECT_EQ(r.header("Authorization").rfind("Bearer ", 0), 0u);

  EXPECT_EQ(app.solution_entries().size(), 12);
  EXPECT_EQ(app.solutions_total_text(), "12");
  EXPECT_EQ(app.solutions_status(), "共 12 个行业方案；价格与 ROI 为示例估算，以试点验收为准");
  ASSERT_EQ(app.solution_categories().size(), 8);
  EXPECT_EQ(app.solution_categories()[0].toMap()["label_text"], "全部 · 12");
  EXPECT_EQ(selected(app), (std::vector<bool>{true, false, false, false, false, false, false, false}));
  EXPECT_EQ(app.solution_entries()[10].toMap()["category_text"], "government");
}

// The first load here comes from the chip itself, with no page load before it. The key stays out
// of every request target, so the 3 cards beside a total of 12 come from filtering the full
// answer.
TEST_F(SolutionsLoader, AChipFiltersOnTheClientAndAPageRefreshForgetsIt) {
  App &app = fresh();
  await(app, [&] { app.solution_category("manufacturing"); });
  for (const auto &r : platform_->requests()) EXPECT_EQ(r.target.find("manufacturing"), std::string::npos);
  EXPECT_EQ(app.solution_entries().size(), 3);
  EXPECT_EQ(app.solutions_status(), "筛选「manufacturing」：3 个方案 / 共 12 个");
  EXPECT_EQ(app.solutions_total_text(), "12");
  EXPECT_EQ(selected(app), (std::vector<bool>{false, false, true, false, false, false, false, false}));

  // This call names no category, so all 12 cards return and the first chip is marked again.
  await(app, [&] { refresh_page(app, PageId::Solutions); });
  EXPECT_EQ(app.solution_entries().size(), 12);
  EXPECT_EQ(selected(app)[0], true);
}

TEST_F(SolutionsLoader, WithoutATotalTheWholeAnswerCounts) {
  // Status 200 makes this a good answer that merely lacks a total: its three industries are
  // counted before the filter leaves one.
  fail("/api/ent/solutions/", 200,
       R"({"industries":[{"category":"a","name":"x"},{"category":"b","name":"y"},{"category":"a","name":"z"}]})");
  App &app = fresh();
  await(app, [&] { app.solution_category("b"); });
  EXPECT_EQ(app.solution_entries().size(), 1);
  EXPECT_EQ(app.solutions_total_text(), "3");
  EXPECT_EQ(app.solutions_status(), "筛选「b」：1 个方案 / 共 3 个");
}

TEST_F(SolutionsLoader, FailuresLeaveNothingOfTheEarlierAnswer) {
  App &app = fresh();
  app.set_screen(ScreenId::Workspace);
  // A good load comes first, so there are cards and a total for each failure below to clear.
  await(app, [&] { refresh_page(app, PageId::Solutions); });
  const struct {
    int status;
    const char *shown;
  } cases[] = {{401, "接口不可用：登录已过期，请重新登录"},
               {500, "接口不可用：平台返回错误（HTTP 500）：boom"},
               {404, "接口不可用：接口未上线（404）"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.status);
    platform_->reset();
    fail("/api/ent/solutions/", c.status);
    await(app, [&] { app.solution_category("retail"); });
    EXPECT_EQ(app.solutions_status(), c.shown);
    // Nothing of the earlier answer stays beside the failure.
    EXPECT_TRUE(app.solution_entries().isEmpty());
    EXPECT_EQ(app.solutions_total_text(), "");
    // Even the 401 leaves the user in the workspace; the status line alone asks for a new login.
    EXPECT_EQ(app.screen(), ScreenId::Workspace);
  }

  // The categories failing alone empties the chip row, and the status line says why.
  platform_->reset();
  fail("/api/ent/solutions/categories", 500);
  await(app, [&] { refresh_page(app, PageId::Solutions); });
  EXPECT_TRUE(app.solution_categories().isEmpty());
  EXPECT_EQ(app.solution_entries().size(), 12);
  EXPECT_EQ(app.solutions_total_text(), "12");
  EXPECT_EQ(app.solutions_status(), "方案分类读取失败：平台返回错误（HTTP 500）：boom");
}

TEST_F(SolutionsLoader, AFailedFirstLoadGivesNoTotal) {
  App &app = fresh();
  // With an empty body there is no server message to quote, so the status line gives just the HTTP
  // code. The total stays empty, not 0, because no count is known.
  fail("/api/ent/solutions/", 503, "");
  await(app, [&] { refresh_page(app, PageId::Solutions); });
  EXPECT_EQ(app.solutions_status(), "接口不可用：平台服务暂不可用（HTTP 503）");
  EXPECT_EQ(app.solutions_total_text(), "");
}

} // namespace
} // namespace vestria
