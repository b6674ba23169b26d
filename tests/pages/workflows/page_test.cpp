// The workflows page in QML: flows, approval rows with notice and empty state, the run-id input and the run
// result lines, and the page inside the real window against the sample platform.
#include <gtest/gtest.h>

#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <set>

#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "ent-app/main/pages/workflows/run_query.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria {
namespace {

using test::text_of;
using test::visible_items;

// A click and the events it posts.
void click(QQuickItem *item) {
  test::click(item);
  QCoreApplication::processEvents();
}

// QTest::keyClicks takes widgets only.
void type(QWindow *window, const char *text) {
  // Each byte is sent as one key, up to the terminating zero, so the text must be plain ASCII: a
  // Chinese character would go out as several separate keys.
  for (const char *c = text; *c != '\0'; ++c) QTest::keyClick(window, *c);
}

// The ids are passed in the order task, run, workflow run, the same order in which the page joins
// them into an approve key. Role, time and workflow name are fixed, so every detail line built
// from these rows reads alike. With `resolved` false the row shows a message in place of its
// button.
QVariantMap approval(const QString &title, const QString &task, const QString &run, const QString &wfr,
                     bool resolved = true) {
  return {{"title", title},  {"assignee_role", "部门经理"}, {"run_id", run},          {"task_id", task},
          {"time", "03-07T09:03"}, {"workflow_run_id", wfr},    {"workflow_name", "采购审批流"}, {"run_resolved", resolved}};
}

QVariantMap flow(const QString &name, const QString &tag) {
  return {{"category", "采购"}, {"description", "采购申请经比价后由部门经理审批"}, {"name", name},
          {"steps", "3 步 · agent·采购管家比价 → approval·部门经理 → notify"}, {"tag", tag}};
}

// The run result list reads its rows by the key "text", so plain strings have to be wrapped one by
// one. An empty list gives an empty model, which hides the result view.
QVariantList line_items(const QStringList &lines) {
  QVariantList out;
  for (const QString &l : lines) out.append(QVariantMap{{"text", l}});
  return out;
}

// The two states are bindings on the list lengths, so a test that only sets a list also switches
// the state: one approval gives Rows, none gives Empty. The passed and failed flags are plain
// values and stay as set until a test changes them.
constexpr const char *kPage = R"(import Vestria
WorkflowsPage {
  workflow_rows: []; workflow_status: ""; pending_approvals: []; approval_status: ""; approval_passed: false
  approval_failed: false; approvals_empty_text: "当前没有待审批任务（在「岗位智能体」结果页点「发起工作流审批」后出现）"; approvals_state: pending_approvals.length > 0 ? PartState.Rows : PartState.Empty; workflow_rows_state: workflow_rows.length > 0 ? PartState.Rows : PartState.Empty; workflow_rows_text: "企业端暂无工作流（可在网页端「工作流」创建）"; run_query_id: ""; run_query_lines: []; run_query_status: ""
})";

class WorkflowsPageTest : public ::testing::Test {
 protected:
  // Each test gets a page of its own, so nothing set by one test reaches the next. A failed ASSERT
  // here keeps the test body from running, which is why the tests use page_ without checking it
  // again.
  void SetUp() override {
    page_ = std::make_unique<test::QmlItem>(QString::fromUtf8(kPage), true, QSize(1166, 822));
    ASSERT_NE(page_->item(), nullptr) << page_->errors().toStdString();
    ASSERT_NE(page_->window(), nullptr);
  }
  QList<QQuickItem *> all(const char *name) { return visible_items(page_->item(), QString::fromUtf8(name)); }
  // Null stands for no visible item as well as for several, so a non-null result also proves that
  // the item is shown exactly once.
  QQuickItem *one(const char *name) {
    const auto hits = all(name);
    return hits.size() == 1 ? hits.front() : nullptr;
  }
  std::unique_ptr<test::QmlItem> page_;
};

TEST_F(WorkflowsPageTest, FlowsAndApprovals) {
  page_->set("workflow_rows", QVariantList{flow("采购审批流", "内置"), flow("门店促销审批", "行业包")});
  page_->set("workflow_status", "工作流引擎：6 个流程；待审批 2 项（/api/ent/workflow/tasks/pending）");
  // The second row has empty ids but counts as resolved by default, so it still gets a button. The
  // third is unresolved and gets the message. That makes three detail lines but only two buttons.
  page_->set("pending_approvals", QVariantList{approval("采购比价审批", "t1", "r1", "w1"),
                                               approval("", "", "", ""), approval("供应商合同签字", "t3", "", "w3", false)});

  EXPECT_EQ(all("flowName").size(), 2);
  const auto tags = all("flowTag");
  ASSERT_EQ(tags.size(), 2);
  EXPECT_EQ(text_of(tags[1]), "行业包");
  // The tag's parent is the box around it, and the box has to grow with its text: the three
  // characters of the second tag need more room than the two of the first.
  EXPECT_GT(tags[1]->parentItem()->width(), tags[0]->parentItem()->width());
  EXPECT_EQ(text_of(all("flowMeta").front()), "采购 · 3 步 · agent·采购管家比价 → approval·部门经理 → notify");
  EXPECT_EQ(all("flowName").front()->parentItem()->height(), 58);
  EXPECT_EQ(text_of(one("workflowStatusLine")), "工作流引擎：6 个流程；待审批 2 项（/api/ent/workflow/tasks/pending）");

  EXPECT_EQ(one("approvalNotice"), nullptr);
  EXPECT_EQ(one("approvalEmptyState"), nullptr);
  const auto metas = all("approvalMeta");
  ASSERT_EQ(metas.size(), 3);
  EXPECT_EQ(text_of(metas[0]), "采购审批流 · 部门经理 · 03-07T09:03");

  // Each button raises the window action with its row's key, empty ids included.
  QSignalSpy actions(page_->item(), SIGNAL(result_action(QString)));
  const auto buttons = all("approveButton");
  ASSERT_EQ(buttons.size(), 2);  // the unresolved row offers none
  EXPECT_EQ(buttons[0]->height(), 28);
  EXPECT_EQ(buttons[0]->y(), 8);
  EXPECT_EQ(buttons[0]->x() + buttons[0]->width(), buttons[0]->parentItem()->width() - 8);
  // The first button is pressed twice on purpose: the page raises the action for each press and
  // does not hold back a repeat itself, so three clicks give three actions.
  click(buttons[0]);
  click(buttons[0]);
  click(buttons[1]);
  ASSERT_EQ(actions.count(), 3);
  EXPECT_EQ(actions[0][0].toString(), "approve:t1|r1|w1");
  EXPECT_EQ(actions[1][0].toString(), "approve:t1|r1|w1");
  // The separators stay when the ids are empty, so the key still splits into three parts and the
  // receiver can tell that all of them are missing.
  EXPECT_EQ(actions[2][0].toString(), "approve:||");
  EXPECT_EQ(text_of(one("approvalUnresolved")), "未能查到对应的任务运行，请刷新后再审批");
  test::save_shot(page_->grab(), "workflows-page");

  // "刷新" always asks for page 2.
  QSignalSpy reloads(page_->item(), SIGNAL(reload_page(int)));
  QQuickItem *refresh = one("approvalsRefreshButton");
  ASSERT_NE(refresh, nullptr);
  EXPECT_EQ(refresh->height(), 24);
  click(refresh);
  ASSERT_EQ(reloads.count(), 1);
  EXPECT_EQ(reloads[0][0].toInt(), 2);
}

TEST_F(WorkflowsPageTest, NoticeAndEmptyState) {
  EXPECT_NE(one("approvalEmptyState"), nullptr);  // nothing loaded yet
  EXPECT_EQ(text_of(test::find_item(one("approvalEmptyState"), "emptyStateText")), "当前没有待审批任务（在「岗位智能体」结果页点「发起工作流审批」后出现）");
  QQuickItem *list = one("approvalList");
  ASSERT_NE(list, nullptr);
  // Measured while approval_status is still empty, as the base for the later check that the notice
  // pushes the list down by its own height plus a gap of 6.
  const qreal list_y_without = list->y();

  // A single space is enough to show the notice with a real height; only the empty string hides
  // it, as the end of this test shows.
  page_->set("approval_status", " ");
  QQuickItem *notice = one("approvalNotice");
  ASSERT_NE(notice, nullptr);
  EXPECT_GT(notice->height(), 0);
  QQuickItem *empty = one("approvalEmptyState");
  ASSERT_NE(empty, nullptr);
  // Both positions are mapped to the scene because y() is relative to each item's own parent, and
  // the two need not share one.
  EXPECT_LT(notice->mapToScene({0, 0}).y(), empty->mapToScene({0, 0}).y());
  EXPECT_EQ(list->y(), list_y_without + notice->height() + 6);

  // The colour follows the state the text comes with, not its wording.
  page_->set("approval_status", "正在审批…");
  EXPECT_EQ(one("approvalNotice")->property("color").value<QColor>(), QColor("#948C7F"));
  page_->set("approval_status", "已通过，刷新中…");
  page_->set("approval_passed", true);
  page_->set("pending_approvals", QVariantList{approval("a", "t", "r", "w")});
  EXPECT_EQ(one("approvalEmptyState"), nullptr);
  EXPECT_EQ(text_of(one("approvalNotice")), "已通过，刷新中…");
  EXPECT_EQ(one("approvalNotice")->property("color").value<QColor>(), QColor("#6F9E6A"));
  test::save_shot(page_->grab(), "workflows-notice");
  // The passed flag is cleared before the failed one is set, so at most one is true at each colour
  // check. The test says nothing about which would win if both were set.
  page_->set("approval_passed", false);
  page_->set("approval_failed", true);
  page_->set("approval_status", "已通过？不，操作失败：x");
  EXPECT_EQ(one("approvalNotice")->property("color").value<QColor>(), QColor("#C0573F"));
  page_->set("approval_failed", false);

  page_->set("approval_status", "");
  page_->set("pending_approvals", QVariantList{});
  EXPECT_EQ(one("approvalNotice"), nullptr);
  EXPECT_NE(one("approvalEmptyState"), nullptr);
}

TEST_F(WorkflowsPageTest, RunIdInputAndResult) {
  page_->set("run_query_id", "run_seed_wait01");
  QQuickItem *input = one("runIdInput");
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(text_of(input), "run_seed_wait01");
  EXPECT_EQ(one("runIdPlaceholder"), nullptr);

  QSignalSpy queries(page_->item(), SIGNAL(query_run(QString)));
  QSignalSpy edits(page_->item(), SIGNAL(ignore_text(QString)));
  // Nothing has been typed yet, so this shows that the button sends the text shown in the input,
  // even when it came from the window's value and not from an edit.
  click(one("runQueryButton"));
  ASSERT_EQ(queries.count(), 1);
  EXPECT_EQ(queries[0][0].toString(), "run_seed_wait01");

  // Typing: every key raises the whole text; the window value no longer replaces it.
  QQuickItem *box = one("runIdBox");
  ASSERT_NE(box, nullptr);
  // The border is a grouped property. QObject::property() does not follow a dotted name, so the
  // colour is read through QQmlProperty.
  EXPECT_EQ(QQmlProperty::read(box, "border.color").value<QColor>(), QColor("#292621"));
  click(input);
  EXPECT_EQ(QQmlProperty::read(box, "border.color").value<QColor>(), QColor("#8A6F3D"));
  // The click may have left the cursor anywhere in the text. End moves it behind the last
  // character, so the "x" is appended and not inserted in the middle.
  QTest::keyClick(page_->window(), Qt::Key_End);
  type(page_->window(), "x");
  ASSERT_GE(edits.count(), 1);
  EXPECT_EQ(edits.last()[0].toString(), "run_seed_wait01x");
  page_->set("run_query_id", "other");
  EXPECT_EQ(text_of(input), "run_seed_wait01x");
  QTest::keyClick(page_->window(), Qt::Key_Return);
  ASSERT_EQ(queries.count(), 2);
  EXPECT_EQ(queries[1][0].toString(), "run_seed_wait01x");

  // Cleared: the placeholder returns.
  QTest::keyClick(page_->window(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(page_->window(), Qt::Key_Backspace);
  EXPECT_EQ(text_of(input), "");
  EXPECT_EQ(edits.last()[0].toString(), "");
  EXPECT_EQ(text_of(one("runIdPlaceholder")), "输入 run_id，例如 run_seed_wait01");

  QQuickItem *panel = one("runQueryPanel");
  ASSERT_NE(panel, nullptr);
  const qreal bare_height = panel->height();
  EXPECT_EQ(one("runResultView"), nullptr);
  // Only a line that starts with "## " takes the heading colour. The third line has a space before
  // the marks and must keep the ordinary colour, so row 1 and row 2 are compared below with
  // different values.
  page_->set("run_query_lines", line_items({"工作流：采购审批流（wfr-88）", "## 关键条款", " ## 不是标题", "状态：waiting"}));
  page_->set("run_query_status", "GET /api/ent/workflow/run/wfr-88 · 返回 4 行");
  QQuickItem *view = one("runResultView");
  ASSERT_NE(view, nullptr);
  // Four rows of 18 fill only 72 of these 132 pixels, so the view's height does not come from the
  // number of lines. The panel must grow by the view and at least 8 pixels more.
  EXPECT_EQ(view->height(), 132);
  EXPECT_GE(panel->height(), bare_height + 140);
  const auto rows = all("runLine");
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0]->height(), 18);
  EXPECT_EQ(rows[1]->property("color").value<QColor>(), QColor("#D9A85C"));
  EXPECT_EQ(rows[2]->property("color").value<QColor>(), QColor("#CFC7B8"));
  EXPECT_EQ(text_of(one("runQueryStatus")), "GET /api/ent/workflow/run/wfr-88 · 返回 4 行");
  test::save_shot(page_->grab(), "workflows-run-query");

  // The status text is still set at this point, so the result view depends on the lines alone.
  page_->set("run_query_lines", QVariantList{});
  EXPECT_EQ(one("runResultView"), nullptr);

  // A click on the page's background takes the focus away.
  click(one("workflowStatusLine"));
  EXPECT_EQ(QQmlProperty::read(box, "border.color").value<QColor>(), QColor("#292621"));
}

// At the narrowest page and at 2560 x 1440: lists holding more rows than they show draw their bar at rest, the
// rows keep clear of it, and a status line longer than its row elides instead of running past the page.
TEST_F(WorkflowsPageTest, HiddenRowsShowABarAndLongStatusLinesElide) {
  // Twelve flow rows of 58 pixels and 34 run lines of 18 make about 696 and 612 pixels of content.
  // The loop below still asserts that each list overflows, since without hidden rows the bar
  // checks would prove nothing.
  QVariantList flows;
  for (int i = 0; i < 12; ++i) flows.append(flow("流程 " + QString::number(i), "内置"));
  QStringList lines;
  for (int i = 0; i < 34; ++i) lines.append("第 " + QString::number(i + 1) + " 行：审批意见与附件说明");
  const QString long_id = "wfr-" + QString("0123456789abcdef").repeated(24);
  const QString long_status = "GET /api/ent/workflow/run/" + long_id + " · 返回 34 行";
  // One page is resized for both rounds, and each round ends with a short status. The long one
  // therefore has to be set again at the top of the loop, or the second round would find nothing
  // to elide.
  for (const QSize size : {QSize(760, 786), QSize(1884, 1326)}) {
    SCOPED_TRACE(size.width());
    page_->resize(size);
    page_->set("workflow_rows", flows);
    page_->set("run_query_lines", line_items(lines));
    page_->set("run_query_status", long_status);
    page_->grab();

    for (const char *name : {"flowList", "runResultView"}) {
      QQuickItem *list = one(name);
      ASSERT_NE(list, nullptr) << name;
      ASSERT_GT(list->property("contentHeight").toReal(), list->height()) << name;
      // One side of the comparison is a std::string, so the characters are compared. Two bare
      // `const char *` would compare addresses.
      QQuickItem *bar = test::find_item(list, name == std::string("flowList") ? "listScrollV" : "runResultScroll");
      ASSERT_NE(bar, nullptr) << name;
      EXPECT_TRUE(bar->isVisible()) << name;
      EXPECT_EQ(bar->width(), 14) << name;
      // A scroll bar can be visible as an item while its handle is faded out completely, so the
      // handle's opacity is checked as well.
      EXPECT_GT(bar->property("contentItem").value<QQuickItem *>()->opacity(), 0) << name;
      const auto rows = all(name == std::string("flowList") ? "flowName" : "runLine");
      ASSERT_FALSE(rows.isEmpty()) << name;
      // The flow name sits inside its row, so the row is its parent, whereas a run line is the row
      // itself. Either must end 14 pixels before the list's right edge, the width of the bar.
      QQuickItem *row = name == std::string("flowList") ? rows.front()->parentItem() : rows.front();
      EXPECT_EQ(row->width(), list->width() - 14) << name;
    }

    QQuickItem *status = one("runQueryStatus");
    ASSERT_NE(status, nullptr);
    // Eliding changes only what is drawn; the text property still holds the full status of more
    // than 388 characters. The cut is therefore read from `truncated` and the painted width.
    EXPECT_EQ(text_of(status), long_status);
    EXPECT_TRUE(status->property("truncated").toBool());
    EXPECT_EQ(status->height(), status->property("implicitHeight").toReal());  // one line
    EXPECT_LE(status->mapToItem(page_->item(), QPointF(status->width(), 0)).x(), size.width());
    EXPECT_LE(status->property("contentWidth").toReal(), status->width() + 0.5);
    test::save_shot(page_->grab(), QString("workflows-long-status-%1").arg(size.width()));

    // The same item with a short text must stop being truncated, which shows that the cut came
    // from the length of the text and not from a row that is too narrow in general.
    page_->set("run_query_status", "GET /api/ent/workflow/run/wfr-88 · 返回 34 行");
    QCoreApplication::processEvents();
    EXPECT_FALSE(status->property("truncated").toBool());
  }
}

TEST_F(WorkflowsPageTest, ExtraHeightGoesToTheStretchingCards) {
  QQuickItem *flows = one("flowListPanel");
  QQuickItem *approvals = one("approvalsPanel");
  QQuickItem *run = one("runQueryPanel");
  QQuickItem *status = one("workflowStatusLine");
  ASSERT_TRUE(flows && approvals && run && status);
  const qreal run_height = run->height();
  // The page becomes 200 pixels taller than in SetUp. The query card must take none of that, the
  // status line must still end at the bottom edge, and the gap between the two stretching cards
  // must stay 12.
  page_->resize(QSize(1166, 1022));
  QCoreApplication::processEvents();
  EXPECT_EQ(run->height(), run_height);  // no result shown: the query card keeps its height
  EXPECT_NEAR(status->y() + status->height(), 1022, 1.0);
  EXPECT_NEAR(approvals->y() - (flows->y() + flows->height()), 12, 0.01);

  // A width far below any usable window: the lists must keep a positive width instead of
  // collapsing or going negative.
  page_->resize(QSize(60, 822));
  QCoreApplication::processEvents();
  EXPECT_EQ(one("flowList")->width(), 50);
  EXPECT_EQ(one("approvalList")->width(), 50);
}

// The page in the real window, loaded and queried through the installed handlers.
// The page in the narrowest window and in a 2560 x 1440 one.
const QSize kPageSizes[] = {QSize(750, 640), QSize(2286, 1362)};

// However long the title or the detail line, "审批通过" keeps its cell at the row's right end inside the list,
// and the texts are cut where the button's cell begins.
TEST(WorkflowsApprovalRows, ButtonStaysInReachOfLongTexts) {
  const QString long_title = QString("供应商年度框架合同续签及付款周期调整审批").repeated(6);
  const QString long_role = QString("华东区域采购与供应链管理中心部门经理").repeated(6);
  for (const QSize size : kPageSizes) {
    test::QmlItem page(QString::fromUtf8(kPage), true, size);
    ASSERT_NE(page.item(), nullptr) << page.errors().toStdString();
    // This row keeps a short title and gets only a long role, so the detail line is cut on its
    // own. The long titles are tested in the other rows, one with a button and one with the
    // message.
    QVariantMap long_meta = approval("采购比价审批", "t2", "r2", "w2");
    long_meta["assignee_role"] = long_role;
    page.set("pending_approvals", QVariantList{approval("采购比价审批", "t1", "r1", "w1"),
                                               approval(long_title, "t3", "r3", "w3"), long_meta,
                                               approval(long_title, "t4", "", "w4", false)});
    page.grab();
    QQuickItem *list = test::find_item(page.item(), "approvalList");
    ASSERT_NE(list, nullptr);
    // Where the list shows its bar, the rows end where the bar begins.
    QQuickItem *bar = test::find_item(list, "approvalListScroll");
    ASSERT_NE(bar, nullptr);
    const qreal free_width = bar->isVisible() ? bar->mapToItem(list, QPointF(0, 0)).x() : list->width();
    // A list makes the rows in view only, and lets those scrolled away go: the rows at its top are checked, then
    // those at its end.
    std::set<int> seen;
    // A failed ASSERT leaves only this lambda and the test goes on. The count of `seen` after both
    // passes then also shows that rows were skipped. Being a set, it counts a row met in both
    // passes once: rows 0 to 2 and then 1 to 3 give 4.
    const auto check_rows_in_view = [&] {
      for (QQuickItem *column : visible_items(page.item(), "approvalTexts")) {
        SCOPED_TRACE(size.width());
        seen.insert(column->parentItem()->property("index").toInt());
        QQuickItem *row = column->parentItem();
        QQuickItem *end = test::find_item(row, "approveButton");
        // A row may hold a hidden button as well as the message, so existence is not enough:
        // whichever of the two is visible marks the right end of the row.
        if (end == nullptr || !end->isVisible()) end = test::find_item(row, "approvalUnresolved");
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(row->width(), free_width);
        EXPECT_NEAR(end->x() + end->width(), row->width() - 8, 0.5);
        EXPECT_NEAR(column->x() + column->width(), end->x() - 10, 0.5);
        EXPECT_TRUE(column->clip());
        QQuickItem *title = test::find_item(column, "approvalTitle");
        QQuickItem *meta = test::find_item(column, "approvalMeta");
        // One line each, ending in "…" within the column when longer than it, never cut mid-glyph.
        for (QQuickItem *text : {title, meta}) {
          EXPECT_EQ(text->property("lineCount").toInt(), 1);
          EXPECT_NEAR(text->width(), column->width(), 0.5);
          EXPECT_LE(text->property("contentWidth").toReal(), column->width() + 0.5);
          // Both directions are checked: a text wider than the column must be elided, and one that
          // fits must not be. The half pixel allows for fractional text widths.
          EXPECT_EQ(text->property("truncated").toBool(), text->implicitWidth() > column->width() + 0.5);
        }
      }
    };
    check_rows_in_view();
    // The last scroll position is the content height less the list's height. When every row fits,
    // that difference is negative, and max() keeps the list at 0.
    list->setProperty("contentY", std::max(0.0, list->property("contentHeight").toReal() - list->height()));
    page.grab();
    check_rows_in_view();
    EXPECT_EQ(seen.size(), 4u) << "every row was seen";
    list->setProperty("contentY", 0);
    page.grab();
    // The short row's texts are whole; the button can be pressed in every row.
    const auto texts = visible_items(page.item(), "approvalTexts");
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_GE(texts[0]->width(), test::find_item(texts[0], "approvalTitle")->implicitWidth());
    QSignalSpy actions(page.item(), SIGNAL(result_action(QString)));
    // The buttons are pressed in list order, t1, t3, t2, and not in the order of their numbers;
    // the t4 row has none. So the second action is t3 and the third is t2.
    for (QQuickItem *button : visible_items(page.item(), "approveButton")) click(button);
    ASSERT_EQ(actions.count(), 3);
    EXPECT_EQ(actions[1][0].toString(), "approve:t3|r3|w3");
    EXPECT_EQ(actions[2][0].toString(), "approve:t2|r2|w2");
    test::save_shot(page.window(), QStringLiteral("workflows-long-approvals-%1").arg(size.width()));
  }
}

// A step output or an error holding line breaks is drawn on its run line as one line, nothing cut that fits.
TEST(WorkflowsRunLines, PlatformLineBreaksDrawOneLine) {
  // This is a raw string, so the escapes reach the JSON parser untouched and become real control
  // characters in the values. They cover CR LF, tab, both Unicode separators and a bell; the CR LF
  // pair must end up as one space, and the trailing bell must leave nothing.
  const auto answer = nlohmann::json::parse(R"({"run": {"workflow_name": "合同审查\n流程", "status": "waiting",
      "error": "节点超时\r\n请重试\u2028稍后", "context": {"steps": {
        "1_extract": {"status": "done", "output": "## 关键条款\n付款周期 60 天\t违约金 5%"},
        "2_review": {"status": "done", "output": "风险\u2029提示\u0007"}}}}})");
  const std::vector<std::string> lines = run_query_lines(answer, "wfr-88");
  for (const QSize size : kPageSizes) {
    SCOPED_TRACE(size.width());
    test::QmlItem page(QString::fromUtf8(kPage), true, size);
    ASSERT_NE(page.item(), nullptr) << page.errors().toStdString();
    // The qualified name is needed: the unqualified one finds the QStringList helper above first,
    // and that does not take a vector of std::string.
    page.set("run_query_lines", vestria::line_items(lines));
    page.grab();
    const auto rows = visible_items(page.item(), "runLine");
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(text_of(rows[0]), "工作流：合同审查 流程（wfr-88）");
    EXPECT_EQ(text_of(rows[2]), "错误：节点超时 请重试 稍后");
    EXPECT_EQ(text_of(rows[3]), "1_extract：done · ## 关键条款 付款周期 60 天 违约金 5%");
    EXPECT_EQ(text_of(rows[4]), "2_review：done · 风险 提示");
    for (QQuickItem *row : rows) {
      EXPECT_EQ(row->property("lineCount").toInt(), 1) << text_of(row).toStdString();
      EXPECT_FALSE(row->property("truncated").toBool()) << text_of(row).toStdString();
      // A line break that got through would make the painted text taller than its row, and a cut
      // would make it narrower than its implicit width. These two checks measure the drawing and
      // not only the string.
      EXPECT_LE(row->property("paintedHeight").toReal(), row->height());
      EXPECT_NEAR(row->property("paintedWidth").toReal(), row->implicitWidth(), 0.01);
    }
  }
}

TEST(WorkflowsWindow, LoadApproveKeyAndQuery) {
  sample::SamplePlatform platform;
  ASSERT_GT(platform.start(), 0);
  // The client has to point at the sample platform, with a token it issued, before the refresh
  // below sends its first request.
  test::use_state_client(platform.base_url(), platform.issue_token("member", ""));
  test::RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  App &app = root.app();
  install_callbacks(app);
  QStringList actions;
  app.on_result_action([&](const QString &a) { actions.append(a); });
  app.set_logged_in(true);
  app.set_screen(ScreenId::Workspace);
  app.set_page_index(PageId::Workflows);
  refresh_page(app, PageId::Workflows);
  ASSERT_TRUE(test::wait_until([&] { return app.workflow_status().startsWith("工作流引擎"); }));
  // The status text and the visible buttons are waited for separately, since the text alone does
  // not prove that the rows have been built and can be clicked.
  ASSERT_TRUE(test::wait_until([&] { return visible_items(root.window()->contentItem(), "approveButton").size() == 2; }));

  QQuickItem *page = root.find("workflowsPage");
  ASSERT_NE(page, nullptr);
  click(visible_items(page, "approveButton").front());
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions[0], "approve:wft-301|run-20260307-0902|wfr-88");

  // value(0) gives null for an empty list, where front() would be undefined, so a missing input
  // ends in the ASSERT below.
  QQuickItem *input = visible_items(page, "runIdInput").value(0);
  ASSERT_NE(input, nullptr);
  click(input);
  type(root.window(), "wfr-86");
  QTest::keyClick(root.window(), Qt::Key_Return);
  ASSERT_TRUE(test::wait_until([&] { return app.run_query_status().startsWith("GET"); }));
  ASSERT_TRUE(test::wait_until([&] { return visible_items(page, "runLine").size() == 4; }));
  EXPECT_EQ(text_of(visible_items(page, "runLine")[0]), "工作流：合同会审（wfr-86）");
  test::save_shot(root.window()->grabWindow(), "workflows-window");

  // Leaving and coming back: a fresh input that starts from the window's value again.
  app.set_page_index(PageId::Cockpit);
  app.set_page_index(PageId::Workflows);
  QCoreApplication::processEvents();
  // The page is looked up again because the pointer from the first visit may belong to an item
  // that went away with the page change. The four run lines are still there afterwards, so the
  // result outlives the page's own input.
  page = root.find("workflowsPage");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(text_of(visible_items(page, "runIdInput").value(0)), "");
  EXPECT_EQ(visible_items(page, "runLine").size(), 4);
}

// Rows followed through the real handlers: an all-empty row and a row without its task run are refused on
// this page, in the failure colour, replacing the earlier green notice, and post nothing (not even to the
// run the result page holds); a failed pending list is not shown as "no tasks".
TEST(WorkflowsWindow, RowRefusalsAndAFailedPendingListAreSaidOnThePage) {
  sample::SamplePlatform platform;
  ASSERT_GT(platform.start(), 0);
  test::use_state_client(platform.base_url(), platform.issue_token("member", ""));
  // The application state lives outside the window and is shared by the tests of this process, so
  // it is cleared here and once more at the end.
  app_state_lock()->clear_tenant_data();
  test::RootWindow root(QSize(1440, 900));
  ASSERT_NE(root.window(), nullptr);
  App &app = root.app();
  install_callbacks(app);
  app.set_logged_in(true);
  app.set_screen(ScreenId::Workspace);
  app.set_page_index(PageId::Workflows);
  refresh_page(app, PageId::Workflows);
  QQuickItem *page = root.find("workflowsPage");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(test::wait_until([&] { return visible_items(page, "approveButton").size() == 2; }));

  // A real approval first: its notice is green.
  app.set_workflow_status(QString());
  click(visible_items(page, "approveButton").front());
  ASSERT_TRUE(test::wait_until([&] { return app.workflow_status().startsWith("工作流引擎"); }));
  QQuickItem *notice = visible_items(page, "approvalNotice").value(0);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(text_of(notice).startsWith("已通过")) << text_of(notice).toStdString();
  EXPECT_EQ(notice->property("color").value<QColor>(), QColor("#6F9E6A"));

  // With another run held in the state, a handler that filled an empty run id from there would
  // send a request, and the loop over the recorded requests would report it.
  app_state_lock()->current_run_id = "run-unrelated";
  // Both rows keep run_resolved true, so the page still offers a button although the run id is
  // empty. The refusal therefore has to come from the handler, not from the row.
  const struct {
    const char *name;
    QVariantMap row;
    const char *shown;
  } cases[] = {
      {"all-empty row", approval("", "", "", ""), "操作失败：审批标识不完整，请刷新「待我审批」后再试"},
      {"row without its task run", approval("合同签字", "t9", "", "w9"),
       "操作失败：这条审批找不到对应的任务运行号（可能是在企业端网页发起的）。请到企业端审批，或在桌面端重新发起该流程后再审批。"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    app.set_pending_approvals({c.row});
    // Cleared after the row is set and just before the click, so whatever is recorded afterwards
    // belongs to this case and not to the earlier approval or refresh.
    platform.clear_requests();
    const auto buttons = visible_items(page, "approveButton");
    ASSERT_EQ(buttons.size(), 1);
    click(buttons.front());
    // Looked up again for each case, since the notice item may have been replaced when the status
    // changed.
    notice = visible_items(page, "approvalNotice").value(0);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(text_of(notice), c.shown);
    EXPECT_GT(notice->property("paintedWidth").toDouble(), 0);
    EXPECT_EQ(notice->property("color").value<QColor>(), QColor("#C0573F"));
    QCoreApplication::processEvents();
    for (const auto &r : platform.requests()) ADD_FAILURE() << "sent " << r.method << " " << r.target;
  }
  test::save_shot(root.window()->grabWindow(), "workflows-row-refused");

  // The pending list fails: its empty state gives the failure, not "no tasks".
  sample::Fault down;
  down.method = "GET";
  down.path = "/api/ent/workflow/tasks/pending";
  down.status = 500;
  down.body = R"({"error":"queue down"})";
  platform.set_fault(down);
  // The refused row of the last case is still in the pending list here. The failed refresh must
  // also take it away, or the empty state that carries the error would not be visible.
  refresh_page(app, PageId::Workflows);
  ASSERT_TRUE(test::wait_until([&] { return app.workflow_status().startsWith("待审批接口不可用："); }));
  QQuickItem *empty = visible_items(page, "approvalEmptyState").value(0);
  ASSERT_NE(empty, nullptr);
  QQuickItem *empty_text = test::find_item(empty, "emptyStateText");
  // The message is built from three parts: the name of the failed interface, the HTTP status 500,
  // and the "error" value from the body, "queue down".
  EXPECT_EQ(text_of(empty_text), "待审批接口不可用：平台返回错误（HTTP 500）：queue down");
  EXPECT_GT(empty_text->property("paintedWidth").toDouble(), 0);
  app_state_lock()->clear_tenant_data();
}

} // namespace
} // namespace vestria
