// The solutions page in QML (chips, cards, count line) and page 7 of the real window against the platform.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/solutions/solutions.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

constexpr const char *kPage = R"(import Vestria
SolutionsPage {
  solution_categories: []; solution_entries: []; solutions_status: ""; solutions_total_text: ""
  solutions_state: solution_entries.length > 0 ? PartState.Rows : PartState.Loading; solutions_text: "正在读取"
  solution_categories_state: solution_categories.length > 0 ? PartState.Rows : PartState.Loading
  solution_categories_text: "正在读取"
})";

QVariantMap chip(const QString &key, const QString &label, bool selected) {
  return {{"key", key}, {"label_text", label}, {"selected", selected}};
}

QVariantMap card(const QString &name, const QString &summary) {
  return {{"category_text", "零售连锁"}, {"name", name}, {"poc_label", "POC 项目制"},
          {"saas_label", "SaaS 订阅"},   {"summary", summary}};
}

QList<QQuickItem *> chips_of(const test::QmlItem &page) {
  QList<QQuickItem *> chips;
  for (int i = 0;; ++i) {
    QQuickItem *c = page.find(("solutionChip" + std::to_string(i)).c_str());
    if (c == nullptr) return chips;
    chips.append(c);
  }
}

TEST(SolutionsPage, CountLineChipsAndCards) {
  test::QmlItem page(QString::fromUtf8(kPage), true, QSize(1404, 822));
  ASSERT_NE(page.item(), nullptr) << page.errors().toStdString();
  ASSERT_NE(page.window(), nullptr);
  // No total before a load has given one.
  QQuickItem *subtitle = test::find_item(page.find("solutionsHeader"), "pageHeaderSubtitle");
  EXPECT_EQ(subtitle->property("text").toString(), "接口 /api/ent/solutions/（价格与 ROI 为示例估算，以试点验收为准）");
  // Without chips their box stands in their place.
  EXPECT_TRUE(page.find("chipsEmpty")->isVisible());
  EXPECT_FALSE(page.find("chipRow")->isVisible());
  EXPECT_TRUE(chips_of(page).isEmpty());

  page.set("solution_categories", QVariantList{chip("", "全部 · 12", false), chip("retail", "零售连锁 · 3", true),
                                               chip("finance", "金融与财务 · 2", false)});
  QVariantList cards;
  for (int i = 0; i < 40; ++i) cards.append(card("方案" + QString::number(i), "摘要"));
  cards[1] = card("长摘要", QString("很长的摘要文字").repeated(60));
  page.set("solution_entries", cards);
  page.set("solutions_total_text", "12");
  QCoreApplication::processEvents();
  EXPECT_EQ(subtitle->property("text").toString(),
            "接口 /api/ent/solutions/ · 共 12 个行业方案（价格与 ROI 为示例估算，以试点验收为准）");
  EXPECT_EQ(page.find("chipRow")->height(), 34);
  EXPECT_FALSE(page.find("chipsEmpty")->isVisible());

  // Chips keep their own widths and share the spare width of the row equally.
  const auto chips = chips_of(page);
  ASSERT_EQ(chips.size(), 3);
  const qreal sum = chips[0]->width() + chips[1]->width() + chips[2]->width();
  const qreal extra = (1404 - sum - 12) / 3;
  EXPECT_EQ(chips[0]->x(), 0);
  EXPECT_NEAR(chips[1]->x(), chips[0]->width() + 6 + extra, 0.5);
  EXPECT_NEAR(chips[2]->x() + chips[2]->width(), 1404 - extra, 0.5);
  EXPECT_EQ(chips[1]->property("color").value<QColor>(), QColor("#241D12"));
  EXPECT_EQ(chips[0]->property("color").value<QColor>().alpha(), 0);
  EXPECT_EQ(chips[1]->height(), 26);

  QQuickItem *list = page.find("solutionList");
  EXPECT_EQ(list->property("contentHeight").toReal(), 40 * 62);
  QQuickItem *summary = nullptr;
  const auto cards_made = test::list_rows(list);
  for (QQuickItem *c : cards_made) {
    EXPECT_EQ(c->height(), 62);
    EXPECT_EQ(c->width(), list->width() - 14);  // clear of the vertical bar
    if (qRound(c->y()) == 62) summary = test::find_item(c, "solutionSummary");
  }
  EXPECT_LT(cards_made.size(), 20);
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->property("truncated").toBool());  // the long summary ends in "…"
  test::save_shot(page.grab(), "solutions_page");

  QSignalSpy spy(page.item(), SIGNAL(solution_category(QString)));
  for (QQuickItem *c : {chips[2], chips[0]}) {
    QTest::mouseClick(page.window(), Qt::LeftButton, {}, c->mapToScene(QPointF(c->width() / 2, 13)).toPoint());
  }
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[0][0].toString(), "finance");
  EXPECT_EQ(spy[1][0].toString(), "");
}

// Chips wider together than the page: only their row scrolls sideways, under its own bar, and the last chip
// can be scrolled into view and pressed; chips that fit show no bar.
TEST(SolutionsPage, ChipsWiderThanThePageScrollSideways) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide);
    test::QmlItem page(QString::fromUtf8(kPage), true, QSize(760, 786));
    ASSERT_NE(page.item(), nullptr) << page.errors().toStdString();
    QVariantList chips{chip("", "全部 · 12", true)};
    for (int i = 0; i < 5; ++i) {
      chips.append(chip("k" + QString::number(i), wide ? "零售连锁与门店运营数字化转型方案 · 3" : "零售 · 3", false));
    }
    page.set("solution_categories", chips);
    page.grab();
    QQuickItem *row = page.find("chipRow");
    QQuickItem *bar = page.find("solutionChipScroll");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(row->width(), 760);
    EXPECT_EQ(page.find("solutionsPanel")->width(), 760);
    EXPECT_EQ(bar->isVisible(), wide);
    EXPECT_EQ(row->height(), wide ? 48 : 34);
    QQuickItem *last = chips_of(page).back();
    const qreal last_end = last->mapToItem(row, QPointF(last->width(), 0)).x();
    if (!wide) {
      EXPECT_LE(last_end, 760.5);
      continue;
    }
    EXPECT_GT(last_end, 760);
    // The row makes its chips as they come into view, and its content width follows the chips made: scrolled to
    // its end, as a drag of the bar does, until that end holds.
    for (int i = 0; i < 5; ++i) {
      const qreal end = row->property("contentWidth").toReal() - row->width();
      if (row->property("contentX").toReal() == end) break;
      row->setProperty("contentX", end);
      page.grab();
    }
    // The last chip is looked up where it now is.
    last = page.find("solutionChip5");
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->mapToItem(row, QPointF(last->width(), 0)).x(), 760, 0.5);
    QSignalSpy spy(page.item(), SIGNAL(solution_category(QString)));
    QTest::mouseClick(page.window(), Qt::LeftButton, {},
                      last->mapToScene(QPointF(last->width() / 2, 13)).toPoint());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), "k4");
    test::save_shot(page.grab(), "solutions_wide_chips");
  }
}

// The spare width follows each new chip row: fewer chips, more chips, and a row wider than the page (no
// spare width, 6 px gaps, chips past the right edge, and only a rowful of them made).
TEST(SolutionsPage, ChipSpacingFollowsEachNewRow) {
  test::QmlItem page(QString::fromUtf8(kPage), true, QSize(1404, 822));
  ASSERT_NE(page.window(), nullptr) << page.errors().toStdString();
  for (int n : {3, 1, 5, 2, 300}) {
    QVariantList categories;
    for (int i = 0; i < n; ++i)
      categories.append(chip("k" + QString::number(i), QString("类").repeated(1 + i % 4) + " · " + QString::number(i),
                             false));
    page.set("solution_categories", categories);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page.grab();  // lays the row out
    const auto chips = chips_of(page);
    if (n == 300) {
      ASSERT_GT(chips.size(), 1);
      EXPECT_LT(chips.size(), 150);
    } else {
      ASSERT_EQ(chips.size(), n);
    }
    qreal sum = 0;
    for (QQuickItem *c : chips) sum += c->width();
    const qreal extra = n == 300 ? 0 : (1404 - sum - 6 * (n - 1)) / n;
    EXPECT_EQ(chips[0]->x(), 0) << n;
    for (int i = 1; i < chips.size(); ++i)
      ASSERT_NEAR(chips[i]->x(), chips[i - 1]->x() + chips[i - 1]->width() + 6 + extra, 0.5) << n << " chip " << i;
    const qreal right = chips.back()->x() + chips.back()->width();
    if (n == 300) EXPECT_GT(right, 1404);
    else EXPECT_NEAR(right, 1404 - extra, 0.5) << n;
  }
}

class SolutionsWindow : public test::PlatformTest {};

TEST_F(SolutionsWindow, PageSevenLoadsAndAChipFilters) {
  test::RootWindow root(QSize(1600, 1000));
  ASSERT_NE(root.window(), nullptr);
  App &app = root.app();
  install_solutions_callbacks(app);
  app.set_logged_in(true);
  app.set_screen(ScreenId::Workspace);
  app.set_page_index(PageId::Solutions);
  QQuickItem *page = root.find("solutionsPage");
  ASSERT_NE(page, nullptr);
  QQuickItem *subtitle = test::find_item(test::find_item(page, "solutionsHeader"), "pageHeaderSubtitle");
  QQuickItem *status = test::find_item(page, "solutionsStatus");

  // A failed first load shows its failure and no count.
  fail("/api/ent/solutions/", 500, R"({"error":"down"})");
  refresh_page(app, PageId::Solutions);
  ASSERT_TRUE(test::wait_until([&] {
    const QString text = status->property("text").toString();
    return text != "" && !test::loading_text(text);
  }));
  EXPECT_EQ(status->property("text").toString(), "接口不可用：平台返回错误（HTTP 500）：down");
  EXPECT_EQ(subtitle->property("text").toString(), "接口 /api/ent/solutions/（价格与 ROI 为示例估算，以试点验收为准）");

  // The catalogue without its categories: the status line says the chips failed.
  platform_->reset();
  fail("/api/ent/solutions/categories", 500, R"({"error":"cats down"})");
  refresh_page(app, PageId::Solutions);
  ASSERT_TRUE(test::wait_until([&] { return app.solution_entries().size() == 12; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(status->property("text").toString(), "方案分类读取失败：平台返回错误（HTTP 500）：cats down");
  EXPECT_GT(status->property("paintedWidth").toDouble(), 0);
  EXPECT_TRUE(subtitle->property("text").toString().contains("共 12 个行业方案"));

  platform_->reset();
  refresh_page(app, PageId::Solutions);
  ASSERT_TRUE(test::wait_until([&] { return app.solution_categories().size() == 8; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(test::find_item(page, "solutionsStatus")->property("text").toString(),
            "共 12 个行业方案；价格与 ROI 为示例估算，以试点验收为准");
  test::save_shot(root.window()->grabWindow(), "solutions_window");

  QQuickItem *retail = test::find_item(page, "solutionChip1");
  ASSERT_NE(retail, nullptr);
  QTest::mouseClick(root.window(), Qt::LeftButton, {},
                    retail->mapToScene(QPointF(retail->width() / 2, 13)).toPoint());
  ASSERT_TRUE(test::wait_until([&] { return app.solution_entries().size() == 3; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(test::find_item(page, "solutionsStatus")->property("text").toString(),
            "筛选「retail」：3 个方案 / 共 12 个");
  EXPECT_EQ(test::find_item(page, "solutionChip1")->property("selected").toBool(), true);
  test::save_shot(root.window()->grabWindow(), "solutions_filtered");
}

} // namespace
} // namespace vestria
