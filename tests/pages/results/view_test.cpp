// The result page on its own: what it shows for given window values, and what each button raises.
#include <gtest/gtest.h>

#include <cmath>

#include <QColor>
#include <QQuickItem>
#include <QTest>
#include <QVariantMap>

#include "ent-app/main/app/app_state.h"
#include "ent-app/main/startup/callbacks.h"
#include "platform/file_io.h"
#include "tests/common/qml_fixture.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria {
namespace {

// Drives TaskResultView in two settings and checks geometry, colours and raised signals.
// ResultView hosts it in the harness below, where plain root properties stand in for the window's
// values and note() logs each signal as text, so a test sets a property, settles the layout and
// reads items by object name. ResultViewOnTheWindow binds the same view to App, with real handlers
// talking to a sample platform. There a click returns before the answer is in, so those tests poll
// until the page shows the outcome. App state is shared between tests and is cleared before and
// after each one.
constexpr const char *kHarness = R"(
import QtQuick
import Vestria
Item {
    id: root
    property string badge: "实时"
    property color badge_colour: Qt.rgba(96 / 255, 186 / 255, 124 / 255, 1)
    property var lines: []
    property string status: ""
    property bool more: false
    property bool ready: false
    property string meta: "实时 · deepseek-chat · 1.2 s · ¥0.0123 · run-1"
    property string title: "销售周报"
    property var calls: []
    function note(c) { calls = calls.concat([c]) }
    TaskResultView {
        objectName: "view"
        anchors.fill: parent
        result_title: root.title
        result_meta: root.meta
        result_badge: root.badge
        result_badge_colour: root.badge_colour
        result_lines: root.lines
        result_status: root.status
        result_more_expanded: root.more
        result_awaiting_approval: root.ready
        onAgents_page_back: root.note("back")
        onExport_result_clicked: function (format) { root.note("export:" + format) }
        onHand_on_result: root.note("hand_on")
        onToggle_result_more: root.note("toggle")
        onResult_action: function (action) { root.note("action:" + action) }
    }
}
)";

class ResultView : public ::testing::Test {
 protected:
  // The expected positions in these tests are worked out from this 1100 by 600 size, so changing
  // it means redoing their numbers. A fatal failure here keeps the test body from running.
  void SetUp() override {
    qml_ = std::make_unique<test::QmlItem>(QString::fromUtf8(kHarness), true, QSize(1100, 600));
    ASSERT_NE(qml_->item(), nullptr) << qml_->errors().toStdString();
    ASSERT_NE(qml_->window(), nullptr);
  }
  // The QML scene owns what this returns. Items shown on a condition go away with it, so look such
  // an item up again after changing a property instead of keeping the pointer.
  QQuickItem *find(const char *name) const { return qml_->find(name); }
  // What a slot shows (null while it shows nothing): the slot itself takes no cell of its own.
  QQuickItem *slot(const char *name) const {
    QQuickItem *s = find(name);
    return s == nullptr ? nullptr : qvariant_cast<QQuickItem *>(s->property("item"));
  }
  // ASSERT_TRUE leaves only this function: a layout that does not settle marks the test as failed,
  // but the caller carries on.
  void settle() { ASSERT_TRUE(qml_->settle()); }
  // Returns just what this one click raised, because the log is emptied first. A missing item
  // fails the test and gives an empty list, so an expected empty list still proves that the button
  // was there and stayed silent.
  QStringList click(const char *name) {
    qml_->set("calls", QVariantList());
    QQuickItem *item = find(name);
    EXPECT_NE(item, nullptr) << name;
    if (item == nullptr) return {};
    test::click(item);
    settle();
    return qml_->get("calls").toStringList();
  }
  // Builds the shape the view takes for result_lines: one map per line with its words under
  // "text". The literals are read as UTF-8.
  static QVariantList rows(std::initializer_list<const char *> texts) {
    QVariantList list;
    for (const char *t : texts) list << QVariantMap{{"text", QString::fromUtf8(t)}};
    return list;
  }
  void shot(const char *name) {
    test::save_shot(qml_->grab(), name);
  }
  std::unique_ptr<test::QmlItem> qml_;
};

TEST_F(ResultView, HeaderCardAndBarShareTheHeight) {
  settle();
  QQuickItem *card = find("resultCard");
  ASSERT_NE(card, nullptr);
  // Header and bar take 34 each and the two gaps around the card 12 each, which leaves 508 of the
  // 600.
  EXPECT_EQ(card->height(), 600 - 34 - 34 - 24);
  EXPECT_EQ(find("resultBottomBar")->y(), 600 - 34);
  // The collapsed action row is absent from the scene, not merely invisible.
  EXPECT_EQ(find("moreActions"), nullptr);
  EXPECT_EQ(find("moreToggle")->property("label").toString(), "更多");

  qml_->set("more", true);
  settle();
  ASSERT_NE(find("moreActions"), nullptr);
  // The open row costs the card its own 34 plus a third gap of 12: 508 becomes 462.
  EXPECT_EQ(card->height(), 600 - 34 - 34 - 34 - 36);
  // Above the action row, which stays where it was.
  EXPECT_EQ(find("resultBottomBar")->y(), 600 - 34);
  // With the bar at 566, the row starts at 566 - 12 - 34 = 520.
  EXPECT_EQ(slot("moreActionsSlot")->y(), find("resultBottomBar")->y() - 12 - 34);
  EXPECT_EQ(find("moreToggle")->property("label").toString(), "收起");

  // Header: back button and title at the left, the chip after the title at the top, the meta at the right end.
  QQuickItem *title = find("resultTitle");
  QQuickItem *badge = slot("badgeSlot");
  QQuickItem *meta = find("resultMeta");
  // Layouts place cells on whole pixels.
  EXPECT_NEAR(title->x(), find("backButton")->width() + 8, 1);
  EXPECT_NEAR(badge->x(), title->x() + title->width() + 8, 1);
  EXPECT_EQ(badge->y(), 0);
  EXPECT_EQ(badge->height(), 20);
  EXPECT_NEAR(meta->x() + meta->width(), 1100, 1);
  EXPECT_EQ(find("backButton")->height(), 34);
  shot("result_open");
}

TEST_F(ResultView, BadgeChipTintsWithItsColour) {
  settle();
  QQuickItem *chip = find("runBadge");
  ASSERT_NE(chip, nullptr);
  // Fill, border and text share the badge's red, green and blue and differ in alpha: 46 (about
  // 18%) for the fill, 153 (60%) for the border, and the badge's own alpha for the text.
  const QColor fill = chip->property("color").value<QColor>();
  EXPECT_EQ(fill, QColor(96, 186, 124, 46));
  EXPECT_EQ(chip->property("border").value<QObject *>()->property("color").value<QColor>(), QColor(96, 186, 124, 153));
  EXPECT_EQ(find("badgeText")->property("color").value<QColor>(), QColor(96, 186, 124));
  EXPECT_EQ(chip->width(), std::ceil(find("badgeText")->width()));  // whole pixels

  // Alpha 0 hides the text only; a blank still makes a chip; empty removes it and its cell.
  qml_->set("badge_colour", QColor(160, 160, 160, 0));
  settle();
  // The fill keeps alpha 46 although the badge colour now has 0, so its alpha replaces the given
  // one and is not multiplied with it.
  EXPECT_EQ(chip->property("color").value<QColor>(), QColor(160, 160, 160, 46));
  qml_->set("badge", " ");
  settle();
  EXPECT_NE(find("runBadge"), nullptr);
  qml_->set("badge", "");
  settle();
  EXPECT_EQ(find("runBadge"), nullptr);
  EXPECT_EQ(slot("badgeSlot"), nullptr);
}

TEST_F(ResultView, LinesColourAndHeightByTheirStart) {
  struct Case {
    const char *text;
    QColor colour;
    int height;
  };
  // The colour depends on the first characters alone. "##" makes a heading even with no space
  // after it, while a leading space or a single "#" leaves plain text. "【" has a colour of its
  // own. Only a truly empty line is 10 high; one blank already gives the full 19.
  const Case cases[] = {
      {"## 本周结论", QColor("#D9A85C"), 19},  {"### 细节", QColor("#D9A85C"), 19},
      {"##【1】", QColor("#D9A85C"), 19},      {"【1】销售手册.pdf", QColor("#ECE5D5"), 19},
      {" ## 缩进", QColor("#CFC7B8"), 19},    {"#", QColor("#CFC7B8"), 19},
      {"", QColor("#CFC7B8"), 10},            {" ", QColor("#CFC7B8"), 19},
  };
  QVariantList list;
  for (const auto &c : cases) list << QVariantMap{{"text", QString::fromUtf8(c.text)}};
  qml_->set("lines", list);
  settle();
  // Rows must follow each other without gaps, so each one starts at the sum of the heights before
  // it. The empty line starts at 6 * 19 = 114 and the one after it at 124.
  double y = 0;
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    QQuickItem *line = find(("resultLine_" + std::to_string(i)).c_str());
    ASSERT_NE(line, nullptr) << i;
    EXPECT_EQ(line->property("text").toString(), QString::fromUtf8(cases[i].text));
    EXPECT_EQ(line->property("color").value<QColor>(), cases[i].colour) << cases[i].text;
    EXPECT_EQ(line->height(), cases[i].height) << cases[i].text;
    EXPECT_EQ(line->y(), y);
    EXPECT_EQ(line->width(), find("resultList")->width());
    y += cases[i].height;
  }
  // The requested size is 12.4 px, as points at the screen's logical DPI.
  QQuickItem *line = find("resultLine_0");
  const QFont font = line->property("font").value<QFont>();
  EXPECT_EQ(font.family(), "Microsoft YaHei");
  // A point is 1/72 inch, so points times DPI / 72 gives pixels: at 96 DPI, 9.3 pt comes to 12.4
  // px.
  EXPECT_NEAR(font.pointSizeF() * qml_->window()->screen()->logicalDotsPerInchY() / 72.0, 12.4, 0.01);
  shot("result_lines");
}

TEST_F(ResultView, LongResultsCreateOnlyVisibleRows) {
  QVariantList list;
  for (int i = 0; i < 5000; ++i) list << QVariantMap{{"text", QString("第 %1 行").arg(i)}};
  qml_->set("lines", list);
  settle();
  auto *view = find("resultList");
  int created = 0;
  for (QQuickItem *child : view->property("contentItem").value<QQuickItem *>()->childItems()) {
    if (child->objectName().startsWith("resultLine_")) ++created;
  }
  // The card is 508 high, so fewer than 30 rows of 19 fit in it. The upper bound leaves room for
  // rows the list prepares outside the visible part, yet stays far below 5000.
  EXPECT_GT(created, 10);
  EXPECT_LT(created, 200);
  // The last row exists only once the list has been scrolled to it, which shows that rows are
  // created on demand.
  QMetaObject::invokeMethod(view, "positionViewAtEnd");
  settle();
  EXPECT_NE(find("resultLine_4999"), nullptr);
}

TEST_F(ResultView, ButtonsRaiseTheirCallbacks) {
  EXPECT_EQ(click("backButton"), QStringList{"back"});
  for (const char *f : {"md", "json", "txt", "csv"}) {
    EXPECT_EQ(click((std::string("export_") + f).c_str()), QStringList{QString("export:") + f});
  }
  EXPECT_EQ(click("handOnButton"), QStringList{"hand_on"});
  EXPECT_EQ(click("moreToggle"), QStringList{"toggle"});

  // The action buttons are part of the expanded row and cannot be found before this.
  qml_->set("more", true);
  settle();
  EXPECT_EQ(click("action_save_kb"), QStringList{"action:save_kb"});
  EXPECT_EQ(click("action_todo"), QStringList{"action:todo"});
  EXPECT_EQ(click("action_start_wf"), QStringList{"action:start_wf"});
  // The approve button is dimmed and swallows its click until a waiting approval is known.
  EXPECT_DOUBLE_EQ(find("action_approve")->opacity(), 0.4);
  EXPECT_TRUE(click("action_approve").isEmpty());
  qml_->set("ready", true);
  settle();
  EXPECT_DOUBLE_EQ(find("action_approve")->opacity(), 1.0);
  EXPECT_EQ(click("action_approve"), QStringList{"action:approve"});
  EXPECT_DOUBLE_EQ(find("action_save_kb")->opacity(), 1.0);
}

TEST_F(ResultView, LongTextsGiveWayButtonsDoNot) {
  // Both texts are far wider than the 1100 available: the path part alone has 240 characters and
  // the meta 360.
  qml_->set("status", QString("已下载 md 产物：123 B → ") + QString("/很长的路径").repeated(40));
  qml_->set("meta", QString("很长的元信息").repeated(60));
  qml_->set("lines", rows({"## 标题", "正文"}));
  settle();
  QQuickItem *status = find("resultStatus");
  EXPECT_TRUE(status->property("truncated").toBool());
  EXPECT_NEAR(status->x() + status->width(), 1100, 1);
  // Buttons and the title keep their natural widths, rounded up to whole pixels.
  EXPECT_EQ(find("export_md")->width(), std::ceil(find("export_md")->implicitWidth()));
  EXPECT_EQ(find("handOnButton")->width(), std::ceil(find("handOnButton")->implicitWidth()));
  // The filler gives up all its width first, so the status gets everything the buttons leave over.
  EXPECT_EQ(find("barFiller")->width(), 0);
  EXPECT_TRUE(find("resultMeta")->property("truncated").toBool());
  EXPECT_EQ(find("resultTitle")->width(), std::ceil(find("resultTitle")->implicitWidth()));
  shot("result_long_texts");

  // A title wider than the row ends in "…" beside the meta line, which keeps half the row (the run id at its
  // end stays findable in its tooltip); the card keeps the view's width.
  qml_->set("title", QString("华东区域供应商年度框架合同续签").repeated(12));
  settle();
  QQuickItem *title = find("resultTitle");
  EXPECT_TRUE(title->property("truncated").toBool());
  // The title must be cut on one line; wrapping would also avoid the overflow but would not fit
  // the header's height.
  EXPECT_EQ(title->property("lineCount").toInt(), 1);
  EXPECT_LE(title->property("contentWidth").toReal(), title->width() + 0.5);
  QQuickItem *meta = find("resultMeta");
  // Half of the 1100 wide row.
  EXPECT_NEAR(meta->width(), 550, 1);
  EXPECT_NEAR(meta->x() + meta->width(), 1100, 1);
  EXPECT_LE(title->x() + title->width(), meta->x());
  EXPECT_GT(title->width(), 200);
  shot("result_long_title_and_meta");

  // A meta line that fits keeps all of it, however long the title.
  qml_->set("meta", QString("实时 · deepseek-chat · 1.2 s · ¥0.0123 · run-0123456789abcdef"));
  settle();
  EXPECT_FALSE(meta->property("truncated").toBool());
  // The half-row limit applies only to a meta that needs more than it gets; this one has its full
  // natural width and the title takes the rest.
  EXPECT_EQ(meta->width(), std::ceil(meta->implicitWidth()));
  EXPECT_NEAR(meta->x() + meta->width(), 1100, 1);
  EXPECT_TRUE(title->property("truncated").toBool());
  EXPECT_LE(title->x() + title->width(), meta->x());
  // Long texts must not push the page wider through their natural widths.
  EXPECT_EQ(find("resultCard")->width(), 1100);
  EXPECT_EQ(find("resultBottomBar")->width(), 1100);
  shot("result_long_title");
}

// The result view bound to the window, as the agents page binds it.
const char *kResultOnWindow = R"(
import QtQuick
import Vestria
Rectangle {
    color: "#131317"
    TaskResultView {
        x: 18; y: 18; width: parent.width - 36; height: parent.height - 36
        result_title: App.result_title
        result_meta: App.result_meta
        result_badge: App.result_badge
        result_badge_colour: App.result_badge_colour
        result_lines: App.result_lines
        result_status: App.result_status
        result_more_expanded: App.result_more_expanded
        result_awaiting_approval: App.result_awaiting_approval
        onAgents_page_back: App.agents_page_back()
        onExport_result_clicked: function (format) { App.export_result_clicked(format) }
        onHand_on_result: App.hand_on_result()
        onToggle_result_more: App.toggle_result_more()
        onResult_action: function (action) { App.result_action(action) }
    }
})";

// The view above, a click on one of its items by name and the status line it shows.
struct ResultOnWindow {
  test::QmlItem qml{QString::fromUtf8(kResultOnWindow), true, QSize(1100, 420)};
  // Does not wait for an effect and does not check that the item exists, so callers first wait for
  // items that appear later. The trace puts the item's name into failure messages.
  void click(const char *name) {
    SCOPED_TRACE(name);
    test::click(qml.find(name));
  }
  // Reads the text on the page, not App's property, so a broken binding shows up as well.
  QString status() { return qml.find("resultStatus")->property("text").toString(); }
};

// The window's handlers against a sample platform, with run-7 as the current run.
class ResultViewOnTheWindow : public ::testing::Test {
 protected:
  // The platform has to be running before its address and token are handed to the client. The run
  // id is set after the clearing, under the same lock, so that the clearing cannot wipe it.
  void SetUp() override {
    ASSERT_GT(platform.start(), 0);
    test::use_state_client(platform.base_url(), platform.issue_token("member", ""));
    app_ = &test::fresh_app();
    install_callbacks(*app_);
    auto state = app_state_lock();
    state->clear_tenant_data();
    state->current_run_id = "run-7";
  }
  // The state outlives the fixture; without this, run-7 and any stored approval ids could reach
  // the next test.
  void TearDown() override { app_state_lock()->clear_tenant_data(); }

  sample::SamplePlatform platform;
  App *app_ = nullptr;
};

// A user's road through the actions.
TEST_F(ResultViewOnTheWindow, ActionsReachThePlatformAndReportOnThePage) {
  App &app = *app_;
  app.set_result_title("销售周报");
  app.set_result_meta("实时 · deepseek-chat · 1.2 s · run-7");
  app.set_result_badge("实时");
  app.set_result_badge_colour(QColor(96, 186, 124));
  app.set_result_lines({QVariantMap{{"text", "## 本周结论"}}, QVariantMap{{"text", "回款 ¥18968"}}});

  ResultOnWindow view;
  test::QmlItem &qml = view.qml;
  ASSERT_NE(qml.window(), nullptr) << qml.errors().toStdString();
  auto click = [&](const char *name) { view.click(name); };
  auto status = [&] { return view.status(); };

  click("moreToggle");
  // The toggle goes from the view through App's handler and back through a binding, so the row is
  // awaited before its buttons are clicked.
  ASSERT_TRUE(test::wait_until([&] { return qml.find("moreActions") != nullptr; }));
  click("action_start_wf");
  // Waiting on the beginning and comparing the whole text afterwards makes a wrong ending fail
  // with both texts shown, not as a bare timeout.
  ASSERT_TRUE(test::wait_until([&] { return status().startsWith("已发起工作流"); }));
  EXPECT_EQ(status(), "已发起工作流：1 个任务待审批，可点「审批通过」");
  // A dimmed approve button swallows clicks, so clicking before it is live would send nothing and
  // the next wait would run out.
  ASSERT_TRUE(test::wait_until([&] { return qml.find("action_approve")->opacity() == 1.0; }));
  click("action_approve");
  ASSERT_TRUE(test::wait_until([&] { return status() == "已通过：流程状态 completed"; }));
  EXPECT_EQ(app.approval_status(), "已通过：流程状态 completed");
  // The waiting task is used up by its approval, so the button is dimmed again.
  EXPECT_DOUBLE_EQ(qml.find("action_approve")->opacity(), 0.4);

  click("export_md");
  ASSERT_TRUE(test::wait_until([&] { return status().startsWith("已导出："); }));
  // The path follows the four characters of "已导出：". No artifacts are set up here, so the export is
  // written locally from the lines on the page.
  const auto written = platform::read_file(status().mid(4).toStdString());
  ASSERT_TRUE(written);
  // rfind with position 0 tests for a beginning. The comparison ends at the "d" because the export
  // time after it differs from run to run.
  EXPECT_EQ(written->rfind("# 销售周报\n\n- 生成信息：实时 · deepseek-chat · 1.2 s · run-7\n- 导出时间：d", 0), 0u);
  test::save_shot(qml.grab(), "result_on_window");
  // The approval also reloads the workflows page; only the result page's own exchanges count here.
  std::vector<sample::RecordedRequest> requests;
  for (const auto &r : platform.requests())
    if (r.target.rfind("/api/ent/task-runs/run-7/", 0) == 0 || r.target.rfind("/api/ent/workflow/run/", 0) == 0)
      requests.push_back(r);
  // Start, approve and one query of the workflow's state. A download would also match the first
  // prefix, so the count shows that the export asked the platform for nothing.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "/api/ent/task-runs/run-7/start-workflow");
  EXPECT_EQ(requests[1].target, "/api/ent/task-runs/run-7/workflow-approve");
}

// A start the platform refuses while it still lists a waiting task: that task is stored and "审批通过" is live.
TEST_F(ResultViewOnTheWindow, RefusedStartThatListsAWaitingTaskOffersItsApproval) {
  sample::Fault refused;
  refused.method = "POST";
  refused.path = "/api/ent/task-runs/run-7/start-workflow";
  // The refusal is in the body's "ok":false; the HTTP exchange itself succeeds, so this does not
  // take the path of a failed request.
  refused.status = 200;
  refused.body = R"({"ok":false,"hint":"流程已在运行",)"
                 R"("workflow_run":{"tasks":[{"task_id":"wft-7","status":"waiting_approval"}]}})";
  platform.set_fault(refused);
  ResultOnWindow view;
  ASSERT_NE(view.qml.window(), nullptr) << view.qml.errors().toStdString();
  view.click("moreToggle");
  ASSERT_TRUE(test::wait_until([&] { return view.qml.find("moreActions") != nullptr; }));
  // No task is known yet, so the later change to 1.0 can only come from the refused answer.
  EXPECT_DOUBLE_EQ(view.qml.find("action_approve")->opacity(), 0.4);
  view.click("action_start_wf");
  ASSERT_TRUE(test::wait_until([&] { return view.status().startsWith("操作未成功"); }));
  EXPECT_EQ(view.status(), "操作未成功：流程已在运行");
  ASSERT_TRUE(test::wait_until([&] { return view.qml.find("action_approve")->opacity() == 1.0; }));
  // Drops the start request so that the approval is the first one recorded.
  platform.clear_requests();
  view.click("action_approve");
  ASSERT_TRUE(test::wait_until([&] { return view.status().startsWith("已通过"); }));
  ASSERT_TRUE(test::wait_until([&] { return !platform.requests().empty(); }));
  EXPECT_EQ(platform.requests()[0].target, "/api/ent/task-runs/run-7/workflow-approve");
  // The id wft-7 occurs only in the refused answer, so finding it here proves it was stored from
  // there and sent on.
  EXPECT_NE(platform.requests()[0].body.find(R"("task_id":"wft-7")"), std::string::npos) << platform.requests()[0].body;
}

} // namespace
} // namespace vestria
