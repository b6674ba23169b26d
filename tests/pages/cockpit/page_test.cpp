// The cockpit page in QML: rows, retry button, empty state, actions, first-run card and demo view.
#include <gtest/gtest.h>

#include <cmath>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "ent-app/main/app/pages.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

// Drives CockpitPage from outside: a test sets the page's input properties, lets the layout
// settle, then finds visible items by objectName and checks their text, colour and geometry.
// Clicks are observed through signal spies, and the test itself then sets the property that the
// app would change in answer. Row maps from run() and the start values from page_inputs() stand in
// for the app's data, so no platform is involved. Item lookups go through all(), which settles the
// page first; a pointer taken before a model change may belong to a row that is gone.
QVariantMap run(const QString &task, const QString &status, const QString &reason = {}, const QString &mode = "llm",
                const QString &agent_id = "agt-legal", const QString &task_id = "contract_review",
                const QString &run_id = "r-1") {
  return {{"agent", "法务合同"}, {"agent_id", agent_id}, {"cost", "¥0.0211"}, {"mode", mode},
          {"reason", reason},   {"run_id", run_id},     {"status", status},  {"task", task},
          {"task_id", task_id}, {"time", "03-07T09:26"}};
}

// The page's inputs as the window starts them: figures "—", no rows, nothing shown.
QVariantMap page_inputs() {
  QVariantMap in;
  // The five figures start as "—" and their notes as empty strings, so a test needs to set just
  // the inputs it is about.
  for (const char *k : {"kpi_hours", "kpi_cost", "kpi_output", "kpi_pending", "kpi_agents"}) {
    in[k] = QStringLiteral("—");
    in[QString(k) + "_note"] = QString();
  }
  for (const char *k : {"runs_running", "runs_waiting", "runs_done", "runs_failed"}) in[k] = QStringLiteral("0");
  for (const char *k : {"duty_agents", "recent_runs"}) in[k] = QVariantList();
  for (const char *k : {"page_loading", "guide_visible", "demo_view", "quick_actions_expanded"}) in[k] = false;
  for (const char *k : {"cockpit_notice", "cockpit_source"}) in[k] = QString();
  in["cockpit_empty_text"] = QStringLiteral("暂无任务执行记录（可去「岗位智能体」跑一个任务）");
  in["duty_text"] = QStringLiteral("企业端暂无岗位智能体（可在网页端「岗位智能体」添加）");
  return in;
}

// Holds one page in a 1404 x 822 item for each test. The runs_state and duty_state bindings made
// in SetUp follow the row lists, so setting recent_runs or duty_agents also switches the matching
// card between its rows and its empty text.
class CockpitPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The parts' states follow their rows, as the page table decides them for rows the platform gave.
    qml_ = std::make_unique<test::QmlItem>(QStringLiteral("import Vestria\nCockpitPage { runs_state: %1; duty_state: %2 }")
                                               .arg("recent_runs.length > 0 ? PartState.Rows : PartState.Empty", "duty_agents.length > 0 ? PartState.Rows : PartState.Empty"),
                                           true, QSize(1404, 822), page_inputs());
    page_ = qml_->item();
    ASSERT_NE(page_, nullptr) << qml_->errors().toStdString();
    ASSERT_NE(qml_->window(), nullptr);
    qml_->window()->setColor(QColor("#08080A"));
  }

  // Pending events are handled before the layout pass, so items created by a property change take
  // part in it. A failed ASSERT leaves this function alone: the test is marked failed, but the
  // caller carries on with its lookup.
  void settle() {
    QCoreApplication::processEvents();
    page_->polish();
    ASSERT_TRUE(qml_->settle());
  }

  // Returns hits in the order collect_items walks the tree; tests rely on it when they take index
  // 0 for the first row. isVisible() is false too when a parent is hidden, so items inside a
  // hidden card are left out.
  QList<QQuickItem *> all(const QString &name) {
    settle();
    QList<QQuickItem *> items, hits;
    test::collect_items(page_, items);
    for (QQuickItem *i : items) {
      if (i->objectName() == name && i->isVisible()) hits.append(i);
    }
    return hits;
  }
  // Null means no hit or more than one, so a non-null result also proves that the name is unique
  // among the visible items.
  QQuickItem *one(const QString &name) {
    const auto hits = all(name);
    return hits.size() == 1 ? hits.front() : nullptr;
  }
  void click(QQuickItem *item) {
    test::click(item);
    QCoreApplication::processEvents();
  }
  // Finds a button by its exact label and returns the label's parent, the item to click or
  // measure. The first match wins, and an unknown label gives null.
  QQuickItem *button(const QString &label) {
    for (QQuickItem *l : all("buttonLabel")) {
      if (l->property("text").toString() == label) return l->parentItem();
    }
    return nullptr;
  }
  static QString text(QQuickItem *item) { return item == nullptr ? QString("<none>") : item->property("text").toString(); }

  QQuickWindow *window() const { return qml_->window(); }

  std::unique_ptr<test::QmlItem> qml_;
  // Owned by qml_; valid for as long as that object lives.
  QQuickItem *page_ = nullptr;
};

TEST_F(CockpitPageTest, RunRowsByStatus) {
  // Four cases in one list: failed with a reason, failed without one, completed, and "失败 " with a
  // trailing blank. The last is not treated as failed: it gets the low card and no retry button.
  page_->setProperty("recent_runs", QVariantList{run("合同条款抽取", "失败", "上游模型超时"), run("报销核对", "失败"),
                                                 run("销售周报", "已完成", "", "cached"), run("比价", "失败 ")});
  const auto rows = all("runStatusChip");
  ASSERT_EQ(rows.size(), 4);
  QList<qreal> heights;
  for (QQuickItem *chip : rows) {
    // Three parents up from the chip is the row's card. Another nesting level in the QML shifts
    // this and the similar climbs in the tests below.
    QQuickItem *card = chip->parentItem()->parentItem()->parentItem();
    heights.append(card->height());
  }
  // A failed row is 16 px higher (62 against 46) whether or not it has a reason to show.
  EXPECT_EQ(heights, (QList<qreal>{62, 62, 46, 46}));
  EXPECT_EQ(all("runRetryButton").size(), 2);
  const auto reasons = all("runFailureReason");
  // The second failed row has an empty reason and so gets no reason line.
  ASSERT_EQ(reasons.size(), 1);
  EXPECT_EQ(text(reasons.front()), "失败原因：上游模型超时");
  EXPECT_EQ(text(all("runAgentTime").front()), "法务合同 · 03-07T09:26");

  const auto modes = all("runMode");
  ASSERT_EQ(modes.size(), 4);
  // Row 0 ran in mode "llm" and row 2 in mode "cached"; the two are told apart by colour.
  EXPECT_EQ(modes[0]->property("color").value<QColor>(), QColor("#D9A85C"));
  EXPECT_EQ(modes[2]->property("color").value<QColor>(), QColor("#948C7F"));
  EXPECT_EQ(all("runsEmpty").size(), 0);

  // A failed row that completes in place loses its button and reason line.
  page_->setProperty("recent_runs", QVariantList{run("合同条款抽取", "已完成", "上游模型超时")});
  EXPECT_EQ(all("runRetryButton").size(), 0);
  EXPECT_EQ(all("runFailureReason").size(), 0);
}

// At the narrowest page and at 2560 x 1440, a long task title, agent name, mode or duty name ends in "…": the
// status chip, "一键重试", the duty status and a short mode and cost stay whole inside their rows.
TEST_F(CockpitPageTest, LongTextsKeepTheRowEndsInReach) {
  // 18 characters repeated 8 times give 144, enough to overflow a text cell at both sizes tested
  // below.
  const QString filler = QString("，这是一段为检查排版而加长的平台文字").repeated(8);
  QVariantMap failed = run("合同条款抽取" + filler, "失败", "上游模型超时");
  failed["agent"] = "法务合同" + filler;
  // A mode wider than the whole row: it ends in "…" inside the row beside the agent and the cost, the title line
  // unmoved.
  QVariantMap odd_mode = run("合同条款抽取", "在跑", "", "规则引擎" + filler.repeated(3));
  // The same page is resized between the rounds, so the second round also checks that the rows
  // grow back from the narrow layout.
  for (const QSize size : {QSize(760, 786), QSize(1884, 1326)}) {
    SCOPED_TRACE(size.width());
    qml_->resize(size);
    page_->setProperty("recent_runs", QVariantList{failed, run("销售周报", "已完成"), odd_mode});
    page_->setProperty("duty_agents", QVariantList{QVariantMap{{"code", "ENT-07"}, {"dept", "数据中心" + filler},
                                                               {"initial", "数"}, {"name", "数据分析师" + filler},
                                                               {"status_label", "已上线"}},
                                                   QVariantMap{{"code", "ENT-08"}, {"dept", "信息部"},
                                                               {"initial", "I"}, {"name", "IT 服务台" + filler},
                                                               {"status_label", "已上线" + filler}}});
    qml_->grab();
    // Each item's right end against the right end of the row it sits in (the row's inner padding included).
    auto inside = [](QQuickItem *item, QQuickItem *row, qreal padding) {
      // The right end is converted to the row's own coordinates before comparing. In a row 700 px
      // wide with padding 6, an item may end at 694.5 at the latest; the half pixel allows for
      // fractional positions.
      const qreal end = item->mapToItem(row, QPointF(item->width(), 0)).x();
      EXPECT_LE(end, row->width() - padding + 0.5) << item->objectName().toStdString();
      EXPECT_GE(item->mapToItem(row, QPointF(0, 0)).x(), 0) << item->objectName().toStdString();
    };
    QQuickItem *retry = one("runRetryButton");
    ASSERT_NE(retry, nullptr);
    QQuickItem *card = retry->parentItem()->parentItem()->parentItem();
    // Without this the checks against the card could pass while the card itself stuck out of the
    // list.
    EXPECT_LE(card->width(), one("runsList")->width());
    const auto chips = all("runStatusChip");
    ASSERT_EQ(chips.size(), 3);
    for (QQuickItem *item : chips) inside(item, item->parentItem()->parentItem()->parentItem(), 6);
    for (const char *name : {"runMode", "runCost"}) {
      const auto texts = all(name);
      ASSERT_EQ(texts.size(), 3) << name;
      for (QQuickItem *t : texts) inside(t, t->parentItem()->parentItem()->parentItem(), 6);
    }
    // Index 2 is the row with the oversized mode. It alone has to give way: the cost and the agent
    // with its time in the same line must stay whole.
    QQuickItem *odd = all("runMode")[2];
    EXPECT_TRUE(odd->property("truncated").toBool());
    EXPECT_LE(odd->property("contentWidth").toReal(), odd->width() + 0.5);
    EXPECT_FALSE(all("runCost")[2]->property("truncated").toBool());
    EXPECT_FALSE(all("runAgentTime")[2]->property("truncated").toBool());
    // The line that holds mode, agent and cost must itself end inside the card's padding, or its
    // children could fit in it and still be cut off.
    QQuickItem *meta_line = odd->parentItem();
    EXPECT_LE(meta_line->mapToItem(chips[2]->parentItem()->parentItem()->parentItem(), QPointF(meta_line->width(), 0)).x(),
              chips[2]->parentItem()->parentItem()->parentItem()->width() - 6 + 0.5);
    inside(retry, card, 6);
    for (const char *name : {"runTitle", "runAgentTime"}) {
      const auto texts = all(name);
      ASSERT_EQ(texts.size(), 3) << name;
      // Row 0 has the long title and agent, row 1 the short ones: the first must be shortened, and
      // the second must not be shortened along with it.
      EXPECT_TRUE(texts[0]->property("truncated").toBool()) << name;
      EXPECT_FALSE(texts[1]->property("truncated").toBool()) << name;
      // The elided text ends before the next cell of its line begins.
      EXPECT_LE(texts[0]->property("contentWidth").toReal(), texts[0]->width() + 0.5) << name;
    }
    // value() gives a null pointer for a missing index, which the ASSERT catches, where operator[]
    // would read outside the list.
    QQuickItem *status = all("dutyStatus").value(0);
    ASSERT_NE(status, nullptr);
    QQuickItem *duty_row = status->parentItem()->parentItem();
    inside(status, duty_row, 6);
    EXPECT_FALSE(status->property("truncated").toBool());
    for (const char *name : {"dutyName", "dutyCodeDept"}) {
      QQuickItem *t = all(name).value(0);
      ASSERT_NE(t, nullptr) << name;
      EXPECT_TRUE(t->property("truncated").toBool()) << name;
      // The name and the code line must end at or before the point where the status begins, so the
      // texts do not overlap.
      EXPECT_LE(t->mapToItem(duty_row, QPointF(t->width(), 0)).x(), status->mapToItem(duty_row, QPointF(0, 0)).x())
          << name;
    }
    // A status longer than half the row ends in "…" there; the name keeps the other half.
    {
      QQuickItem *long_status = all("dutyStatus").value(1);
      QQuickItem *name = all("dutyName").value(1);
      ASSERT_NE(long_status, nullptr);
      ASSERT_NE(name, nullptr);
      QQuickItem *row2 = long_status->parentItem()->parentItem();
      inside(long_status, row2, 6);
      EXPECT_TRUE(long_status->property("truncated").toBool());
      EXPECT_LE(long_status->width(), row2->width() / 2);
      // The name keeps half of what is left after 62 px of fixed space, less 1 px for rounding. In
      // a row 382 px wide that is (382 - 62) / 2 - 1 = 159.
      EXPECT_GE(name->width(), (row2->width() - 12 - 26 - 24) / 2 - 1);
      EXPECT_LE(name->mapToItem(row2, QPointF(name->width(), 0)).x(),
                long_status->mapToItem(row2, QPointF(0, 0)).x());
    }
    test::save_shot(qml_->grab(), QString("cockpit-long-rows-%1").arg(size.width()));
  }
}

TEST_F(CockpitPageTest, RetryRaisesTheRowsCurrentIds) {
  // The signal is named by its text signature because it belongs to the QML page and has no C++
  // member to point to; the argument types must match exactly.
  QSignalSpy spy(page_, SIGNAL(retry_task_run_clicked(QString, QString, QString)));
  page_->setProperty("recent_runs", QVariantList{run("合同条款抽取", "失败", "超时", "llm", "agt-legal", "contract_review", "r-1")});
  click(one("runRetryButton"));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0), (QVariantList{"agt-legal", "contract_review", "r-1"}));

  // New row data under the same page: the second click must carry these ids, not those of the
  // first row. Empty ids do not hold the signal back, so its receiver has to be ready for them.
  page_->setProperty("recent_runs", QVariantList{run("合同条款抽取", "失败", "超时", "llm", "", "", "demo_failed")});
  click(one("runRetryButton"));
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(1), (QVariantList{"", "", "demo_failed"}));
}

TEST_F(CockpitPageTest, EachCardSaysItsOwnPartsText) {
  // While loading both cards say the one loading text the page table gives them.
  page_->setProperty("page_loading", true);
  page_->setProperty("cockpit_empty_text", QStringLiteral("正在读取企业端接口…"));
  page_->setProperty("duty_text", QStringLiteral("正在读取企业端接口…"));
  EXPECT_EQ(text(one("runsEmpty")), "正在读取企业端接口…");
  EXPECT_EQ(text(one("dutyFailure")), "正在读取企业端接口…");
  EXPECT_EQ(one("runsEmpty")->height(), 54);
  page_->setProperty("page_loading", false);
  page_->setProperty("cockpit_empty_text", QStringLiteral("暂无任务执行记录（可去「岗位智能体」跑一个任务）"));
  page_->setProperty("duty_text", QStringLiteral("企业端暂无岗位智能体（可在网页端「岗位智能体」添加）"));
  EXPECT_EQ(text(one("runsEmpty")), "暂无任务执行记录（可去「岗位智能体」跑一个任务）");
  EXPECT_EQ(text(one("dutyFailure")), "企业端暂无岗位智能体（可在网页端「岗位智能体」添加）");
  // The text property still holds the empty wording here; the card hides it because there is now a
  // row.
  page_->setProperty("recent_runs", QVariantList{run("销售周报", "在跑")});
  EXPECT_EQ(one("runsEmpty"), nullptr);
  page_->setProperty("page_loading", true);
  EXPECT_EQ(one("runsEmpty"), nullptr);  // a reload over rows never shows the loading text
}

TEST_F(CockpitPageTest, DutyRows) {
  page_->setProperty("duty_agents",
                     QVariantList{QVariantMap{{"code", "ENT-07"}, {"dept", "数据中心"}, {"initial", "数"},
                                              {"name", "数据分析师"}, {"status_label", "已上线"}},
                                  QVariantMap{{"code", ""}, {"dept", ""}, {"initial", ""}, {"name", ""},
                                              {"status_label", "试运行"}}});
  const auto codes = all("dutyCodeDept");
  ASSERT_EQ(codes.size(), 2);
  EXPECT_EQ(text(codes[0]), "ENT-07 · 数据中心");
  // With code and department both empty, the separator with its blanks is still there.
  EXPECT_EQ(text(codes[1]), " · ");
  EXPECT_EQ(text(all("dutyInitial")[0]), "数");
  const auto statuses = all("dutyStatus");
  EXPECT_EQ(statuses[1]->property("color").value<QColor>(), QColor("#6F9E6A"));
  EXPECT_EQ(codes[0]->parentItem()->parentItem()->parentItem()->height(), 42);
}

TEST_F(CockpitPageTest, ActionRowAndMoreActions) {
  QSignalSpy toggles(page_, SIGNAL(toggle_quick_actions()));
  QSignalSpy starts(page_, SIGNAL(start_task_shortcut()));
  QSignalSpy reloads(page_, SIGNAL(reload_page(int)));
  QSignalSpy demos(page_, SIGNAL(toggle_demo_view()));

  // The extra actions start folded. The click is counted as a signal, and the test unfolds them
  // itself by setting quick_actions_expanded further down.
  EXPECT_EQ(one("moreActions"), nullptr);
  click(button("更多操作（3）"));
  EXPECT_EQ(toggles.count(), 1);
  click(button("＋ 发起任务"));
  EXPECT_EQ(starts.count(), 1);
  QQuickItem *start = button("＋ 发起任务");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->height(), 38);
  EXPECT_EQ(start->width(), std::ceil(start->childItems().front()->width()));  // its label's width in whole pixels

  page_->setProperty("quick_actions_expanded", true);
  ASSERT_NE(one("moreActions"), nullptr);
  EXPECT_NE(button("收起其他操作"), nullptr);
  click(button("刷新驾驶舱"));
  click(button("查审批"));
  ASSERT_EQ(reloads.count(), 2);
  // "查审批" asks for the same page as the refresh button, page 0, so both signals carry the same
  // argument.
  EXPECT_EQ(reloads.at(0).front().toInt(), 0);
  EXPECT_EQ(reloads.at(1).front().toInt(), 0);
  click(button("演示视图"));
  EXPECT_EQ(demos.count(), 1);
  // The button's label follows demo_view, so the way out is found under another label than the way
  // in.
  page_->setProperty("demo_view", true);
  EXPECT_NE(button("退出演示视图"), nullptr);
}

TEST_F(CockpitPageTest, NoticeSourceAndDemoView) {
  page_->setProperty("cockpit_source", "数据来源：ent.vestria.example 企业端 · 最近 0 次任务执行");
  EXPECT_EQ(one("cockpitNotice"), nullptr);
  EXPECT_EQ(text(one("cockpitSource")), "数据来源：ent.vestria.example 企业端 · 最近 0 次任务执行");
  EXPECT_EQ(text(one("runsSourceNote")), "来源 /api/ent/task-runs");
  // The tile row is 104 px high in the normal view and 124 px in the demo view, 20 px more for the
  // larger figures.
  EXPECT_EQ(one("kpiRow")->height(), 104);

  page_->setProperty("cockpit_notice", " ");
  EXPECT_NE(one("cockpitNotice"), nullptr);  // a blank is not empty

  page_->setProperty("demo_view", true);
  page_->setProperty("cockpit_notice", "演示视图：以下为示例数据（示例水印），放大关键数字，隐藏调试信息");
  // cockpit_source still has its text from above; it is the demo view that hides the line.
  EXPECT_EQ(one("cockpitSource"), nullptr);
  EXPECT_EQ(text(one("runsSourceNote")), "示例水印");
  EXPECT_EQ(one("kpiRow")->height(), 124);
  // The alert mark goes to the pending tile and not to the hours tile, although both figures are
  // still "—" here.
  EXPECT_EQ(one("kpiPending")->property("alert").toBool(), true);
  EXPECT_EQ(one("kpiPending")->property("large").toBool(), true);
  EXPECT_EQ(one("kpiHours")->property("alert").toBool(), false);
}

// Each tile takes what its widest text needs and an equal share of what the row has left: no text of a tile
// ends in "…" while the row has room, in the normal and the demo view (the figure at 36 px), down to the
// narrowest page; a row too narrow for all of them shares it in proportion.
TEST_F(CockpitPageTest, KpiTilesTakeTheirTextsAndShareTheRest) {
  // In order from left to right; the overlap check below walks the tiles in this order.
  const char *names[] = {"kpiHours", "kpiCost", "kpiOutput", "kpiPending", "kpiAgents"};
  page_->setProperty("kpi_hours", "126.5 小时");
  page_->setProperty("kpi_cost", "¥18968");
  page_->setProperty("kpi_output", "342 件");
  page_->setProperty("kpi_pending", "3 项");
  page_->setProperty("kpi_agents", "12 位");
  page_->setProperty("kpi_hours_note", "≈ 15.8 人日");
  page_->setProperty("kpi_agents_note", "在跑工作流 4 个");
  for (const bool demo : {false, true}) {
    // The demo view's 36 px figures fit with their labels only in a wider row.
    for (const int width : {1404, demo ? 900 : 760}) {
      SCOPED_TRACE(QString("%1 %2").arg(demo ? "demo" : "normal").arg(width).toStdString());
      page_->setProperty("demo_view", demo);
      qml_->resize(QSize(width, 822));
      settle();
      QQuickItem *row = one("kpiRow");
      ASSERT_NE(row, nullptr);
      double needed = 0;
      for (const char *name : names) needed += std::ceil(one(name)->implicitWidth());
      // Five tiles have four gaps of 12 px. In a row of 1404 px with texts needing 700, 1404 - 48
      // - 700 = 656 is spare, and each tile gets 131.2 of it.
      const double spare = row->width() - 4 * 12 - needed;
      // The equal-share rule below holds just while there is something left to share; a wider font
      // that used up the row would stop the test here.
      ASSERT_GT(spare, 0);
      double right = 0;
      for (const char *name : names) {
        QQuickItem *tile = one(name);
        ASSERT_NE(tile, nullptr) << name;
        // Needed widths are rounded up to whole pixels first, and 1 px of tolerance covers
        // rounding of the share.
        EXPECT_NEAR(tile->width(), std::ceil(tile->implicitWidth()) + spare / 5, 1.0) << name;
        // A tile may not start before the previous one has ended.
        EXPECT_GE(tile->x(), right) << name;
        right = tile->x() + tile->width();
        for (const char *part : {"statTileLabel", "statTileValue", "statTileHint"}) {
          EXPECT_FALSE(test::find_item(tile, part)->property("truncated").toBool()) << name << " " << part;
        }
      }
      EXPECT_LE(right, row->width() + 0.5);
    }
  }
  // Narrower than the texts but not the figures (the demo view at the narrowest page): the labels give way, the
  // figures stay whole.
  page_->setProperty("demo_view", true);
  qml_->resize(QSize(760, 822));
  settle();
  for (const char *name : names) {
    EXPECT_FALSE(test::find_item(one(name), "statTileValue")->property("truncated").toBool()) << name;
  }
  // Narrower than the figures: shares in proportion, still inside the row.
  page_->setProperty("demo_view", false);
  qml_->resize(QSize(500, 822));
  settle();
  QQuickItem *row = one("kpiRow");
  QQuickItem *last = one("kpiAgents");
  EXPECT_LE(last->x() + last->width(), row->width() + 0.5);
  // Equal fifths would make these two the same width. The hours tile has the longer texts, so
  // sharing in proportion leaves it wider.
  EXPECT_GT(one("kpiHours")->width(), one("kpiOutput")->width());
}

// A failed load that left no rows is said in both cards, the roster's too.
TEST_F(CockpitPageTest, AFailedLoadIsSaidInBothCards) {
  // The long tail makes the message too big for the box, so both the shortening and the fit inside
  // the card are put to the test.
  const QString failure = QString("接口不可用：平台服务暂不可用（HTTP 503）：") +
                          QString("上游网关超时，请稍后重试或联系管理员").repeated(12);
  page_->setProperty("cockpit_empty_text", failure);
  page_->setProperty("duty_text", failure);
  page_->setProperty("kpi_agents", QStringLiteral("—"));
  settle();
  for (const char *name : {"dutyFailure", "runsEmpty"}) {
    SCOPED_TRACE(name);
    QQuickItem *box = one(name);
    ASSERT_NE(box, nullptr);
    // The box keeps the whole message in its property; what is shortened is the label inside it,
    // checked next.
    EXPECT_EQ(text(box), failure);
    QQuickItem *label = test::find_item(box, "emptyStateText");
    EXPECT_TRUE(label->property("truncated").toBool());
    EXPECT_LE(label->property("contentWidth").toReal(), box->width() - 24 + 0.5);
    QQuickItem *card = box->parentItem()->parentItem();
    // The bottom edge counts here: a long message must not push the box out of its card.
    EXPECT_LE(box->mapToItem(card, QPointF(box->width(), box->height())).y(), card->height());
  }
  // duty_text still holds the failure, but one agent is enough to switch the card to its rows.
  page_->setProperty("duty_agents", QVariantList{QVariantMap{{"code", "ENT-07"}, {"dept", "数据中心"}, {"initial", "数"},
                                                             {"name", "数据分析师"}, {"status_label", "已上线"}}});
  EXPECT_EQ(one("dutyFailure"), nullptr);
}

TEST_F(CockpitPageTest, SourceLineThatFitsIsWhole) {
  page_->setProperty("cockpit_source", "数据来源：ent.vestria.example 企业端 /api/ent/roi · 生成于 2026-03-07T09:45:00Z · 最近 8 次任务执行");
  QQuickItem *source = one("cockpitSource");
  ASSERT_NE(source, nullptr);
  EXPECT_GE(source->width(), source->implicitWidth());
  // The line is set against the page's right edge, within half a pixel.
  EXPECT_NEAR(source->mapToItem(page_, QPointF(source->width(), 0)).x(), page_->width(), 0.5);
}

TEST_F(CockpitPageTest, LongSourceLineGivesWayNoticeDoesNot) {
  const QString notice = "引导已记下，下次启动不再出现（标记：/home/user/.config/VestriaEnterprise/guide-190.seen）";
  page_->setProperty("cockpit_notice", notice);
  // The source text repeats the notice to become longer than its space; the unfolded actions and
  // the width of 900 below take away more room.
  page_->setProperty("cockpit_source", "数据来源：ent.vestria.example 企业端 /api/ent/roi · 生成于 2026-03-07T09:45:00Z · 最近 8 次任务执行 " + notice);
  page_->setProperty("quick_actions_expanded", true);
  page_->setWidth(900);
  QQuickItem *source = one("cockpitSource");
  QQuickItem *note = one("cockpitNotice");
  ASSERT_NE(source, nullptr);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(source->property("elide").toInt(), int(Qt::ElideRight));
  EXPECT_LT(source->width(), source->implicitWidth());
  // The notice keeps its full natural width, so the source line beside it carries the whole loss.
  EXPECT_EQ(note->width(), note->implicitWidth());
  EXPECT_LE(source->mapToItem(page_, QPointF(source->width(), 0)).x(), 900.5);
}

TEST_F(CockpitPageTest, FirstRunCard) {
  QSignalSpy closes(page_, SIGNAL(close_guide()));
  QSignalSpy tries(page_, SIGNAL(guide_try_task()));
  QSignalSpy dismisses(page_, SIGNAL(dismiss_guide()));
  QQuickItem *header = one("cockpitHeader");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->y(), 0);
  EXPECT_EQ(one("onboardingTips"), nullptr);

  page_->setProperty("guide_visible", true);
  ASSERT_NE(one("onboardingTips"), nullptr);
  EXPECT_EQ(one("onboardingTips")->height(), 44);
  // The header moves down by the card's 44 px and a gap of 12 px. The pointer taken before stays
  // usable because the header is moved, not rebuilt.
  EXPECT_EQ(header->y(), 56);
  EXPECT_EQ(button("去试一单")->height(), 26);
  click(button("去试一单"));
  click(button("看 190 个岗位"));
  click(button("知道了"));
  // Three clicks and three signals, each raised once, so no two buttons share a signal.
  EXPECT_EQ(closes.count(), 1);
  EXPECT_EQ(tries.count(), 1);
  EXPECT_EQ(dismisses.count(), 1);
}

// Walks the page through its main states; with VESTRIA_SHOTS naming a folder it also saves what they look like.
TEST_F(CockpitPageTest, Screenshots) {
  // Settles before saving, so the picture shows the state just set and not a half-finished layout.
  auto shot = [&](const char *name) {
    settle();
    test::save_shot(window(), name, 100);
  };
  page_->setProperty("guide_visible", true);
  page_->setProperty("page_loading", true);
  page_->setProperty("cockpit_source", "正在读取企业端接口…");
  shot("page-first-start-loading");
  page_->setProperty("guide_visible", false);
  page_->setProperty("page_loading", false);
  page_->setProperty("kpi_hours", "126.5 小时");
  page_->setProperty("kpi_hours_note", "ROI 规则估算 · 近 30 天");
  // One row for each of the statuses 等审, 失败, 已完成 and 在跑, so a single picture shows the four chips.
  page_->setProperty("recent_runs", QVariantList{run("采购比价审批（等审）", "等审", "", "采购审批流"),
                                                 run("合同条款抽取", "失败", "上游模型超时，已降级为规则抽取"),
                                                 run("销售周报", "已完成"), run("客户回访纪要", "在跑", "", "cached")});
  page_->setProperty("quick_actions_expanded", true);
  page_->setProperty("cockpit_notice", "已重新提交，新运行号 run-42");
  shot("page-rows-expanded");
  EXPECT_EQ(all("runTitle").size(), 4);
}

} // namespace
} // namespace vestria
