// The performance page in QML: figures, the empty state and its failure wording, rows, and the refresh button.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/performance/performance.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

// The page as the window starts it: no figures yet, no rows.
constexpr const char *kPage = R"(import Vestria
PerformancePage {
  perf_tasks: "—"; perf_useful_rate: "—"; perf_avg_latency: "—"; perf_saved_hours: "—"; perf_task_runs: "—"
  perf_llm_cost: "—"; perf_status: ""; perf_ranking: []; perf_ranking_error: ""
  perf_empty_text: "暂无绩效样本：先跑几个岗位任务并给出人工反馈，排行会自动出现（不造假数据）。"
  perf_ranking_state: perf_ranking.length > 0 ? PartState.Rows : PartState.Empty
})";

// Only rank and name vary; the row checks below rely on the fixed rate and latency.
QVariantMap agent(const QString &rank, const QString &name) {
  return {{"rank", rank}, {"name", name}, {"tasks", "12"}, {"useful_rate", "0.875"}, {"latency", "640 ms"}};
}

QString text_of(const test::QmlItem &page, const char *name) { return test::text_of(page.find(name)); }

TEST(PerformancePage, StartsEmptyThenShowsRowsAndFailureNote) {
  test::QmlItem page(QString::fromUtf8(kPage), true, QSize(1404, 822));
  ASSERT_NE(page.item(), nullptr) << page.errors().toStdString();
  ASSERT_NE(page.window(), nullptr);
  page.grab();  // lays the rows out at the window's size

  QQuickItem *tiles = page.find("perfTiles");
  ASSERT_NE(tiles, nullptr);
  for (int i = 1; i <= 6; ++i) {
    QQuickItem *tile = page.find(("perfTile" + std::to_string(i)).c_str());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->property("value").toString(), "—");
    // Only the fourth tile carries the alert look.
    EXPECT_EQ(tile->property("alert").toBool(), i == 4);
    EXPECT_EQ(tile->height(), 104);
    // Six tiles share the width left after 50 pixels for the five gaps: (1404 - 50) / 6 is about
    // 225.7. The tolerance of 1 allows for rounding to whole pixels.
    EXPECT_NEAR(tile->width(), (1404 - 50) / 6.0, 1.0);
  }
  QQuickItem *empty = page.find("rankingEmpty");
  QQuickItem *list = page.find("rankingList");
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(empty->isVisible());
  EXPECT_EQ(text_of(page, "emptyStateText"),
            "暂无绩效样本：先跑几个岗位任务并给出人工反馈，排行会自动出现（不造假数据）。");
  // Taken while the empty state still occupies its place, so that the later check can measure how
  // far the list moves up.
  const qreal list_y_with_empty = list->y();

  page.set("perf_tasks", "164");
  // The third agent has no name; it must still get a row of its own, at y = 80.
  page.set("perf_ranking", QVariantList{agent("1", "销售助理"), agent("2", "客服专员"), agent("3", "")});
  QCoreApplication::processEvents();
  EXPECT_EQ(page.find("perfTile1")->property("value").toString(), "164");
  EXPECT_FALSE(empty->isVisible());
  // The result is dropped on purpose: the next line repeats the comparison and prints both values
  // if the list never moved by 60.
  test::wait_until([&] { return list_y_with_empty - list->y() == 60; }, 60000);  // the layout settles on polish
  EXPECT_EQ(list_y_with_empty - list->y(), 60);
  const auto rows = test::list_rows(list);
  ASSERT_EQ(rows.size(), 3);
  for (int i = 0; i < 3; ++i) {
    // Rows follow each other at a pitch of 40 without gaps: 0, 40, 80.
    EXPECT_EQ(rows[i]->y(), 40 * i);
    EXPECT_EQ(rows[i]->width(), list->width());
  }
  EXPECT_EQ(test::find_item(rows[0], "rankingRank")->property("text").toString(), "1");
  EXPECT_EQ(test::find_item(rows[0], "rankingRate")->property("text").toString(), "有用率 0.875");
  EXPECT_EQ(test::find_item(rows[0], "rankingLatency")->property("text").toString(), "延迟 640 ms");
  test::save_shot(page.grab(), "performance_rows");

  // A failed ranking: the empty state says so rather than claiming there are no samples.
  page.set("perf_ranking", QVariantList{});
  page.set("perf_ranking_error", "排行读取失败：平台返回错误（HTTP 500）：boom");
  // The empty state draws its wording from this property and no loader runs here, so the test has
  // to set it next to the error.
  page.set("perf_empty_text", "排行读取失败：平台返回错误（HTTP 500）：boom");
  QCoreApplication::processEvents();
  EXPECT_TRUE(empty->isVisible());
  EXPECT_EQ(text_of(page, "emptyStateText"), "排行读取失败：平台返回错误（HTTP 500）：boom");
  test::save_shot(page.grab(), "performance_ranking_failed");
}

TEST(PerformancePage, LongRankingScrollsAndOnlyVisibleRowsExist) {
  test::QmlItem page(QString::fromUtf8(kPage), true, QSize(1404, 822));
  ASSERT_NE(page.window(), nullptr);
  QVariantList many;
  for (int i = 1; i <= 1000; ++i) many.append(agent(QString::number(i), "智能体 " + QString::number(i)));
  page.set("perf_ranking", many);
  QCoreApplication::processEvents();
  QQuickItem *list = page.find("rankingList");
  // 1000 rows of 40 pixels. The full height must be known although few of the rows exist as items.
  EXPECT_EQ(list->property("contentHeight").toReal(), 40000);
  // A window 822 high shows at most about 21 rows of 40, so the bound leaves room for some created
  // just outside the view.
  EXPECT_LT(test::list_rows(list).size(), 40);
  EXPECT_TRUE(test::find_item(list, "listScrollV")->isVisible());

  // A new list of the same length keeps the scroll offset; a shorter one ends at the bottom.
  list->setProperty("contentY", 20000);
  // 999 rows still give 39960 pixels of content, so an offset of 20000 stays in range and must
  // survive the replacement of the model.
  many.removeLast();
  page.set("perf_ranking", many);
  QCoreApplication::processEvents();
  EXPECT_EQ(list->property("contentY").toReal(), 20000);
  // 30 rows give 1200 pixels, far less than the offset of 20000. The grab forces a layout, after
  // which the offset must be the largest valid one: content height minus view height.
  page.set("perf_ranking", many.mid(0, 30));
  page.grab();
  EXPECT_EQ(list->property("contentY").toReal(), 1200 - list->height());
}

// Page widths of the narrowest window, the default one and 2560 x 1440: only the tile row may be wider than
// the page (it then scrolls sideways); the ranking card, its "刷新" and the rows stay inside the page.
TEST(PerformancePage, OnlyTheTileRowOverflowsAndScrollsSideways) {
  struct Case {
    int width;
    bool tiles_overflow;
  };
  for (const Case c : {Case{760, true}, Case{1168, false}, Case{1884, false}}) {
    SCOPED_TRACE(c.width);
    test::QmlItem page(QString::fromUtf8(kPage), true, QSize(c.width, 786));
    ASSERT_NE(page.item(), nullptr) << page.errors().toStdString();
    // A long amount and, below, a long agent name put pressure on the widths; neither may push the
    // card or its rows past the page.
    page.set("perf_llm_cost", "¥ 12,345,678.90");
    page.set("perf_ranking", QVariantList{agent("1", "一个名字非常长的销售助理智能体（华东大区）"), agent("2", "客服专员")});
    page.grab();
    QQuickItem *root = page.item();
    QQuickItem *card = page.find("rankingCard");
    QQuickItem *refresh = page.find("perfRefreshButton");
    QQuickItem *strip = page.find("perfTileStrip");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(card->width(), c.width);
    EXPECT_EQ(strip->width(), c.width);
    // The button's right edge is mapped into page coordinates, as its own x is relative to its
    // parent.
    EXPECT_LE(refresh->mapToItem(root, QPointF(refresh->width(), 0)).x(), c.width);
    EXPECT_LE(test::list_rows(page.find("rankingList"))[0]->width(), c.width - 24);
    QQuickItem *last = page.find("perfTile6");
    const qreal last_end = last->mapToItem(strip, QPointF(last->width(), 0)).x();
    // Half a pixel of slack keeps fractional tile widths from counting as overflow. The scroll bar
    // must be visible in just the same cases.
    EXPECT_EQ(last_end > c.width + 0.5, c.tiles_overflow) << last_end;
    EXPECT_EQ(page.find("perfTilesScroll")->isVisible(), c.tiles_overflow);
    // When the tiles fit they also fill the strip, so the last one ends at the page's right edge.
    if (!c.tiles_overflow) {
      EXPECT_NEAR(last_end, c.width, 1.0);
    }
    test::save_shot(page.grab(), QString("performance_tiles_%1").arg(c.width));
    if (c.tiles_overflow) {
      // Content width minus view width is the largest offset, which brings the end of the last
      // tile into view. The card must stay at x = 0, since only the strip scrolls.
      strip->setProperty("contentX", strip->property("contentWidth").toReal() - c.width);
      page.grab();
      EXPECT_LE(last->mapToItem(strip, QPointF(last->width(), 0)).x(), c.width);
      EXPECT_EQ(card->mapToItem(root, QPointF(0, 0)).x(), 0);
    }
  }
}

TEST(PerformancePage, RefreshRaisesReloadOfPageFiveOncePerClick) {
  test::QmlItem page(QString::fromUtf8(kPage), true, QSize(1404, 822));
  ASSERT_NE(page.window(), nullptr);
  // The signal is declared in QML and has no C++ member pointer, hence the string form. The spy
  // must exist before the clicks, as it records only later emissions.
  QSignalSpy spy(page.item(), SIGNAL(reload_page(int)));
  QQuickItem *button = page.find("perfRefreshButton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->height(), 24);
  // mouseClick takes window coordinates, so the centre is mapped to the scene; 12 is half the
  // button height checked above.
  const QPointF centre = button->mapToScene(QPointF(button->width() / 2, 12));
  QTest::mouseClick(page.window(), Qt::LeftButton, {}, centre.toPoint());
  QTest::mouseClick(page.window(), Qt::LeftButton, {}, centre.toPoint());
  // Two quick clicks must give two signals: they are neither merged nor dropped.
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[0][0].toInt(), 5);
}

class PerformanceWindow : public test::PlatformTest {};

// Page 5 of the real window: the platform's data, then the wording of a failed load.
TEST_F(PerformanceWindow, ShowsThePlatformThenAFailure) {
  test::RootWindow root(QSize(1600, 1000));
  ASSERT_NE(root.window(), nullptr);
  App &app = root.app();
  install_performance_callbacks(app);
  // The window is brought to page 5 by setting the state directly, without going through a login.
  app.set_logged_in(true);
  app.set_screen(ScreenId::Workspace);
  app.set_page_index(PageId::Performance);
  refresh_page(app, PageId::Performance);
  ASSERT_TRUE(test::wait_until([&] { return app.perf_ranking().size() == 7; }));
  QCoreApplication::processEvents();
  test::save_shot(root.window()->grabWindow(), "performance_window");

  // Registered only after the good load, so that there are seven rows for the failure to clear.
  fail("/api/ent/agents/performance", 500, R"({"error":"db down"})");
  refresh_page(app, PageId::Performance);
  QQuickItem *status = root.find("perfStatus");
  ASSERT_NE(status, nullptr);
  // Waits on the text item and not on the app property, so the binding from the app to the page is
  // covered too. The prefix excludes both the loading text and the status of the good load.
  ASSERT_TRUE(test::wait_until([&] { return status->property("text").toString().startsWith("接口不可用："); }));
  EXPECT_EQ(status->property("text").toString(), "接口不可用：平台返回错误（HTTP 500）：db down");
  EXPECT_TRUE(app.perf_ranking().isEmpty());  // nothing of the earlier answer stays beside the failure
  test::save_shot(root.window()->grabWindow(), "performance_window_failed");
}

} // namespace
} // namespace vestria
