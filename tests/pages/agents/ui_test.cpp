// The agents page's QML: the cards, the form field and the run button alone, then the whole road in the real
// window against the sample platform (screenshots into $VESTRIA_SHOTS when set).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

#include "ent-app/main/app/app.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/agents/agents.h"
#include "tests/common/qml_fixture.h"
#include "tests/pages/agents/agents_fixture.h"

namespace vestria {
namespace {

using test::click;
using test::text_of;

void type_text(QWindow *window, const char *ascii) {
  for (const char *c = ascii; *c != '\0'; ++c) QTest::keyClick(window, *c);
}

QPoint centre_of(QQuickItem *item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

const char *kAgentCard = R"(
import QtQuick
import Vestria
AgentCard {
    property int clicked_row: -1
    property int clicks: 0
    width: 640
    row_index: 3
    agent_row: ({code: "C1", dept: "法务部", initial: "法", name: "法务专员", responsibility: "合同条款审查",
                 status_label: "已上线"})
    onSelect_agent: function (i) { clicked_row = i; clicks++ }
})";

// The result view at the page's width in the narrowest window and in a 2560 x 1440 one.
constexpr int kNarrowPageWidth = 750;
constexpr int kWidePageWidth = 2286;

QString result_view(const QString &status, const QString &meta) {
  return QStringLiteral(R"(import Vestria
TaskResultView {
  result_title: "合同审查"; result_badge: "完成"; result_badge_colour: "#5FA36B"; result_lines: []
  result_more_expanded: false; result_awaiting_approval: false
  result_status: "%1"; result_meta: "%2"
})").arg(status, meta);
}

// Texts that fit are drawn whole: a layout cell sized by a text's fractional width must not cut its last glyph.
TEST(AgentsUi, ResultStatusAndMetaLinesThatFitAreNotCut) {
  const struct {
    const char *status, *meta;
  } cases[] = {
      {"已通过：流程状态 completed", "来源：实时 · 模型：lanxu-fast-2 · 耗时 3.5s · ¥0.0132"},
      {"已发起工作流：1 个任务待审批，可点「审批通过」", "销售助理 · 销售周报 · 03-07T09:41 · 来源：实时"},
      {"以上为真实任务结果：run 7f3c2a91，共 12 行", "run-desk-7f3c2a91 · 耗时 12.25s"},
  };
  for (const int width : {kNarrowPageWidth, kWidePageWidth}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::to_string(width) + " " + c.status);
      test::QmlItem view(result_view(QString::fromUtf8(c.status), QString::fromUtf8(c.meta)), true, QSize(width, 600));
      ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
      view.grab();
      QQuickItem *status = view.find("resultStatus");
      QQuickItem *toggle = view.find("moreToggle");
      QQuickItem *meta = view.find("resultMeta");
      QQuickItem *badge = view.find("runBadge");
      ASSERT_TRUE(status && toggle && meta && badge);
      EXPECT_FALSE(status->property("truncated").toBool());
      EXPECT_GE(status->property("paintedWidth").toReal(), status->implicitWidth() - 0.01);
      EXPECT_GE(status->x(), toggle->x() + toggle->width() + 8 - 0.5);
      EXPECT_LE(status->x() + status->width(), width + 0.5);
      EXPECT_FALSE(meta->property("truncated").toBool());
      EXPECT_GE(meta->property("paintedWidth").toReal(), meta->implicitWidth() - 0.01);
      const qreal meta_left = meta->mapToScene(QPointF(0, 0)).x();
      EXPECT_GE(meta_left, badge->mapToScene(QPointF(badge->width(), 0)).x() + 8 - 0.5);
      EXPECT_LE(meta_left + meta->width(), width + 0.5);
    }
  }
}

TEST(AgentsUi, AgentCardTextsHoverAndClick) {
  test::QmlItem card(kAgentCard, true, QSize());
  ASSERT_NE(card.item(), nullptr) << card.errors().toStdString();
  EXPECT_EQ(text_of(card.find("agentInitial")), "法");
  EXPECT_EQ(text_of(card.find("agentNameLine")), QStringLiteral("法务专员\u3000C1"));
  EXPECT_EQ(text_of(card.find("agentDetailLine")), "法务部 · 合同条款审查");
  EXPECT_EQ(text_of(card.find("agentStatus")), "已上线");
  EXPECT_EQ(card.item()->height(), 58);
  EXPECT_EQ(card.get("color").value<QColor>(), QColor("#101014"));
  EXPECT_EQ(card.find("agentCardTouch")->cursor().shape(), Qt::PointingHandCursor);

  QTest::mouseMove(card.window(), centre_of(card.find("agentStatus")));
  ASSERT_TRUE(test::wait_until([&] { return card.get("color").value<QColor>() == QColor("#17161C"); }, 60000));
  // A click on the badge, a text or the status is a click on the card, with its row index.
  for (const char *part : {"agentInitialBadge", "agentNameLine", "agentStatus"}) {
    QTest::mouseClick(card.window(), Qt::LeftButton, {}, centre_of(card.find(part)));
  }
  EXPECT_EQ(card.get("clicks").toInt(), 3);
  EXPECT_EQ(card.get("clicked_row").toInt(), 3);

  // A row the model does not have: the separators stay, the card keeps its height.
  card.set("agent_row", QVariantMap{});
  EXPECT_EQ(text_of(card.find("agentNameLine")), QStringLiteral("\u3000"));
  EXPECT_EQ(text_of(card.find("agentDetailLine")), " · ");
  EXPECT_EQ(card.item()->height(), 58);
  // Markup in a platform text is shown as it is.
  card.set("agent_row", QVariantMap{{"name", "<b>粗</b>"}, {"code", "<img src=x>"}});
  EXPECT_EQ(card.find("agentNameLine")->property("textFormat").toInt(), 0 /* Text.PlainText */);
}

TEST(AgentsUi, AgentCardMinimumWidthKeepsTheFirstLineWhole) {
  test::QmlItem card(kAgentCard, true, QSize());
  ASSERT_NE(card.item(), nullptr) << card.errors().toStdString();
  const double wide_min = card.get("minimum_width").toDouble();
  card.set("agent_row", QVariantMap{{"name", QString(40, QChar(0x540D))}, {"code", "C"}, {"responsibility", "职责"}});
  const double long_min = card.get("minimum_width").toDouble();
  EXPECT_GT(long_min, wide_min);
  EXPECT_GT(long_min, 102 + card.find("agentNameLine")->property("implicitWidth").toDouble() - 1);
  card.set("agent_row", QVariantMap{{"name", "甲"}, {"responsibility", QString(200, QChar(0x804C))}});
  // A long responsibility is elided: it does not widen the card.
  EXPECT_LT(card.get("minimum_width").toDouble(), 640);
  EXPECT_TRUE(test::wait_until([&] { return card.find("agentDetailLine")->property("truncated").toBool(); }, 60000));
}

TEST(AgentsUi, TemplateCardTexts) {
  test::QmlItem card(R"(
import QtQuick
import Vestria
TaskTemplateCard {
    property int clicked_row: -1
    width: 640
    row_index: 9
    template_row: ({desc: "细", format: "", name: "𠮷野门店回访邮件", tagline: "快", input_count_text: "0 个输入字段"})
    onSelect_task_template: function (i) { clicked_row = i }
})", true, QSize());
  ASSERT_NE(card.item(), nullptr) << card.errors().toStdString();
  EXPECT_EQ(text_of(card.find("templateIndex")), "10");
  EXPECT_EQ(text_of(card.find("templateNameLine")), "𠮷野门店回访邮件");
  EXPECT_EQ(text_of(card.find("templateOutputLine")), "输出： · 0 个输入字段");
  EXPECT_EQ(card.item()->height(), 108);
  QTest::mouseClick(card.window(), Qt::LeftButton, {}, centre_of(card.find("templateIndexBadge")));
  EXPECT_EQ(card.get("clicked_row").toInt(), 9);
}

TEST(AgentsUi, FormFieldEditsGoUpAndThePlaceholderFollowsTheSlot) {
  test::QmlItem field(R"(
import QtQuick
import Vestria
Item {
    property string slot: ""
    property int edited_index: -1
    property string edited_text: ""
    width: 500
    height: 80
    TaskFormField {
        objectName: "field"
        width: 500
        modelData: ({label: "客户名称  *", placeholder: "如 岚序示范零售", required: true})
        index: 2
        value: parent.slot
        onSet_form_value: function (i, t) { parent.edited_index = i; parent.edited_text = t; parent.slot = t }
    }
})", true, QSize(500, 80));
  ASSERT_NE(field.item(), nullptr) << field.errors().toStdString();
  QQuickItem *input = field.find("formFieldInput");
  QQuickItem *box = field.find("formFieldBox");
  QQuickItem *placeholder = field.find("formFieldPlaceholder");
  EXPECT_EQ(text_of(field.find("formFieldLabel")), "客户名称  *");
  EXPECT_TRUE(placeholder->isVisible());
  EXPECT_EQ(box->property("border").value<QObject *>()->property("color").value<QColor>(), QColor("#292621"));
  EXPECT_EQ(box->height(), 38);

  QTest::mouseClick(field.window(), Qt::LeftButton, {}, centre_of(input));
  ASSERT_TRUE(input->hasActiveFocus());
  EXPECT_EQ(box->property("border").value<QObject *>()->property("color").value<QColor>(), QColor("#8A6F3D"));
  type_text(field.window(), " ab");
  EXPECT_EQ(field.get("edited_index").toInt(), 2);
  EXPECT_EQ(field.get("edited_text").toString(), " ab");  // stored as typed, untrimmed
  EXPECT_FALSE(placeholder->isVisible());
  for (int i = 0; i < 3; ++i) QTest::keyClick(field.window(), Qt::Key_Backspace);
  EXPECT_EQ(field.get("slot").toString(), "");
  EXPECT_TRUE(placeholder->isVisible());
}

const char *kRunView = R"(
import QtQuick
import Vestria
TaskRunView {
    property int runs: 0
    property int backs: 0
    width: 900
    height: 600
    template_title: "报价单草拟"
    template_heading: "按客户需求生成报价单 · 根据产品生成"
    template_detail: "Excel 报价单"
    template_hint: "输入后点「开始执行」，产出写入任务结果与知识库"
    agent_tasks_title: "销售助理"
    form_fields: [({label: "客户名称  *", placeholder: "甲", required: true}),
                  ({label: "备注（可选）", placeholder: "乙", required: false}),
                  ({label: "联系人（可选）", placeholder: "丙", required: false})]
    form_value_0: ""
    form_value_1: "已填"
    form_value_2: ""
    form_value_3: ""
    form_value_4: ""
    task_running: false
    run_status: ""
    onRun: runs++
    onBack: backs++
})";

TEST(AgentsUi, RunButtonBusyStateAndLayout) {
  test::QmlItem view(kRunView, true, QSize(900, 600));
  ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
  QQuickItem *button = view.find("runButton");
  EXPECT_EQ(text_of(view.find("runButtonLabel")), "开始执行");
  EXPECT_EQ(button->opacity(), 1.0);
  EXPECT_EQ(text_of(view.find("runSubtitle")), "Excel 报价单 · 输入后点「开始执行」，产出写入任务结果与知识库");
  EXPECT_EQ(text_of(view.find("runApiNote")),
            "真实接口：POST /api/ent/agents/销售助理/tasks/{task_id}/run；经济模式下不追加任何付费生成模型调用。");
  EXPECT_EQ(view.find("runStatus")->property("color").value<QColor>(), QColor("#615A51"));
  const double idle_width = button->width();
  QTest::mouseClick(view.window(), Qt::LeftButton, {}, centre_of(button));
  EXPECT_EQ(view.get("runs").toInt(), 1);

  view.set("task_running", true);
  view.set("run_status", "已提交执行请求，等待企业端返回…");
  QCoreApplication::processEvents();
  EXPECT_EQ(text_of(view.find("runButtonLabel")), "执行中…（约 3–8 秒）");
  EXPECT_DOUBLE_EQ(button->opacity(), 0.4);
  EXPECT_GT(button->width(), idle_width);  // the button follows its label
  EXPECT_EQ(view.find("runStatus")->property("color").value<QColor>(), QColor("#D9A85C"));
  QTest::mouseClick(view.window(), Qt::LeftButton, {}, centre_of(button));
  EXPECT_EQ(view.get("runs").toInt(), 1);  // ignored while running
  QTest::mouseClick(view.window(), Qt::LeftButton, {}, centre_of(view.find("backToTasksButton")));
  EXPECT_EQ(view.get("backs").toInt(), 1);  // back stays active

  // The button row and the note sit at the bottom; spare height is shared by the three rows and the spacer.
  QQuickItem *note = view.find("runApiNote");
  EXPECT_NEAR(note->mapToItem(view.item(), QPointF(0, note->height())).y(), 600, 1.0);
  QQuickItem *spacer = view.find("runSpacer");
  EXPECT_NEAR(view.get("share").toDouble(), spacer->height(), 0.5);
  EXPECT_GT(spacer->height(), 10);
}

// A form taller than its page scrolls to its last line, the note naming the endpoint stops at two lines with a
// very long agent name, and after a resize of the open form no cell is drawn over another.
TEST(AgentsUi, ATallFormScrollsAndKeepsItsCellsApartAcrossResizes) {
  QString qml = QString::fromUtf8(kRunView);
  qml.replace("agent_tasks_title: \"销售助理\"", QString("agent_tasks_title: \"%1\"").arg(QString(5000, 'A')));
  qml.replace("template_heading: \"按客户需求生成报价单 · 根据产品生成\"",
              QString("template_heading: \"%1\"").arg(QString("按客户需求生成报价单，").repeated(40)));
  test::QmlItem view(qml, true, QSize(760, 420));
  ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
  // Without a view that scrolls the form, its cells are judged against the page itself.
  QQuickItem *scroll = view.find("runFormScroll");
  EXPECT_NE(scroll, nullptr);
  QQuickItem *content = scroll != nullptr ? scroll->property("contentItem").value<QQuickItem *>() : view.item();
  for (const QSize size : {QSize(760, 420), QSize(1404, 822), QSize(760, 420), QSize(1404, 400)}) {
    SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    view.resize(size);
    view.grab();
    QQuickItem *note = view.find("runApiNote");
    EXPECT_EQ(note->property("lineCount").toInt(), 2);
    EXPECT_TRUE(note->property("truncated").toBool());
    // Every cell lies below the one before it, and the content reaches the note's last line.
    QList<QQuickItem *> cells{view.find("runHeaderRow"), view.find("runSummary")};
    for (QQuickItem *field : test::visible_items(view.item(), "formFieldBox")) cells.append(field);
    cells.append(view.find("runActionRow"));
    cells.append(note);
    qreal bottom = 0;
    for (QQuickItem *cell : cells) {
      ASSERT_NE(cell, nullptr);
      const QRectF r = cell->mapRectToItem(content, QRectF(0, 0, cell->width(), cell->height()));
      EXPECT_GE(r.top(), bottom - 0.5) << cell->objectName().toStdString();
      bottom = r.top() + std::max(cell->height(), cell->property("contentHeight").toReal());
    }
    EXPECT_LE(bottom, (scroll != nullptr ? scroll->property("contentHeight").toReal() : size.height()) + 0.5);
    if (scroll != nullptr) EXPECT_EQ(scroll->property("interactive").toBool(), bottom > size.height() + 0.5);
    test::save_shot(view.grab(), QString("agents-run-tall-form-%1x%2").arg(size.width()).arg(size.height()));
  }
}

// ---- the whole road in the real window ----

class AgentsWindow : public test::AgentsPlatform {
 protected:
  void TearDown() override { root_.reset(); }

  App &open_window() {
    root_ = std::make_unique<test::RootWindow>();
    EXPECT_NE(root_->window(), nullptr);
    window_ = root_->window();
    // Typed keys go to the active window's focus item: an earlier window of the program may still be the active one.
    if (window_ != nullptr) {
      window_->requestActivate();
      EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
    }
    App &app = root_->app();
    install_callbacks(app);
    app.set_logged_in(true);
    app.set_tenant_label("岚序示范科技有限公司");
    app.set_role_label("成员");
    app.set_screen(ScreenId::Workspace);
    return app;
  }

  QQuickItem *find(const char *name) {
    QCoreApplication::processEvents();
    return root_->find(name);
  }
  // The first visible item named `name` whose text is `text`.
  QQuickItem *find_text(const char *name, const QString &text) {
    QCoreApplication::processEvents();
    return find_text_in(window_->contentItem(), QString::fromUtf8(name), text);
  }
  QList<QQuickItem *> find_all(const char *name) {
    QCoreApplication::processEvents();
    QList<QQuickItem *> out;
    collect(window_->contentItem(), QString::fromUtf8(name), out);
    std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
      return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return out;
  }
  static void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &out) {
    QList<QQuickItem *> items{root};
    test::collect_items(root, items);
    for (QQuickItem *item : items)
      if (item->objectName() == name && item->isVisible()) out.append(item);
  }
  static QQuickItem *find_text_in(QQuickItem *root, const QString &name, const QString &text) {
    QList<QQuickItem *> named;
    collect(root, name, named);
    for (QQuickItem *item : named)
      if (item->property("text").toString() == text) return item;
    return nullptr;
  }
  void shot(const char *name) { test::save_shot(window_, name); }

  std::unique_ptr<test::RootWindow> root_;
  QQuickWindow *window_ = nullptr;
};

// A failure text longer than the action row elides at the row's end (narrowest page, 2560 x 1440); a short one
// is shown whole.
TEST(AgentsUi, LongRunStatusElidesInsideTheRow) {
  const QString long_failure = "执行失败：平台返回错误（HTTP 502）：" + QString("上游模型网关暂时不可用，请稍后重试；").repeated(12);
  for (const QSize size : {QSize(760, 786), QSize(1884, 1326)}) {
    SCOPED_TRACE(size.width());
    test::QmlItem view(kRunView, true, size);
    ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
    view.set("run_status", long_failure);
    view.grab();
    QQuickItem *status = view.find("runStatus");
    EXPECT_EQ(text_of(status), long_failure);
    EXPECT_TRUE(status->property("truncated").toBool());
    EXPECT_LE(status->mapToItem(view.item(), QPointF(status->width(), 0)).x(), size.width());
    EXPECT_LE(status->property("contentWidth").toReal(), status->width() + 0.5);
    test::save_shot(view.grab(), QString("agents-run-long-status-%1").arg(size.width()));
    view.set("run_status", "执行失败：请填写必填项：客户名称");
    QCoreApplication::processEvents();
    EXPECT_FALSE(status->property("truncated").toBool());
  }
}

TEST_F(AgentsWindow, FromTheCardsToTheResult) {
  App &app = open_window();
  app.navigate_entry("nav-agents");
  ASSERT_TRUE(test::wait_until([&] { return app.page_index() == PageId::Agents; }));
  ASSERT_TRUE(test::wait_until([&] { return find_text("agentNameLine", QStringLiteral("法务合同\u3000ENT-09")); }));
  EXPECT_EQ(text_of(find("pageHeaderTitle")), "12 岗位智能体");
  EXPECT_EQ(find("agentsEmptyState"), nullptr);
  shot("agents-01-list");

  click(find_text("agentNameLine", QStringLiteral("法务合同\u3000ENT-09")));
  ASSERT_TRUE(test::wait_until([&] { return find("taskListView") != nullptr; }));
  EXPECT_EQ(text_of(find("taskListTitle")), "法务合同");
  EXPECT_EQ(text_of(find("taskListSubtitle")), "法务部 · 合同条款审查与风险提示");
  ASSERT_TRUE(test::wait_until([&] { return find_text("templateNameLine", "风险提示函"); }));
  shot("agents-02-templates");

  click(find("backToAgentsButton"));
  ASSERT_TRUE(test::wait_until([&] { return find("agentListView") != nullptr; }));
  EXPECT_EQ(app.agents_subpage(), 0);

  click(find_text("agentNameLine", QStringLiteral("销售助理\u3000ENT-01")));
  ASSERT_TRUE(test::wait_until([&] { return find_text("templateNameLine", "报价单草拟"); }));
  click(find_text("templateNameLine", "报价单草拟"));
  ASSERT_TRUE(test::wait_until([&] { return find("taskRunView") != nullptr; }));
  EXPECT_EQ(text_of(find("runTitle")), "报价单草拟");
  shot("agents-03-form");

  // An empty required field: the platform's hint shows on the form.
  click(find("runButton"));
  ASSERT_TRUE(test::wait_until([&] { return app.run_status().startsWith("执行失败："); }))
      << "run status: " << app.run_status().toStdString() << "; running: " << app.task_running()
      << "; held: " << app.busy_actions().join(',').toStdString() << "; subpage: " << app.agents_subpage();
  EXPECT_EQ(text_of(find("runStatus")), "执行失败：请填写必填项：客户名称");
  shot("agents-04-hint");

  const QList<QQuickItem *> inputs = find_all("formFieldInput");
  ASSERT_EQ(inputs.size(), 5);  // six inputs, the first five shown
  click(inputs[0]);
  type_text(window_, "ACME");
  click(inputs[1]);
  type_text(window_, "X x 20");
  EXPECT_EQ(app.form_value_0(), "ACME");
  EXPECT_EQ(app.form_value_1(), "X x 20");
  set_run_delay(1500);
  click(find("runButton"));
  EXPECT_EQ(text_of(find("runButtonLabel")), "执行中…（约 3–8 秒）");
  shot("agents-05-running");
  ASSERT_TRUE(test::wait_until([&] { return app.agents_subpage() == 3; }, 60000)) << app.run_status().toStdString();
  EXPECT_NE(find("taskResultView"), nullptr);
  EXPECT_EQ(app.result_title(), "销售助理 · 报价单草拟");
  shot("agents-06-result");
}

// A text pasted into a form row reaches the platform whole: 100,000 characters, not the toolkit's own 32,767.
TEST_F(AgentsWindow, APastedLongTextIsSentWhole) {
  App &app = open_window();
  app.navigate_entry("nav-agents");
  ASSERT_TRUE(test::wait_until([&] { return find_text("agentNameLine", QStringLiteral("销售助理\u3000ENT-01")); }));
  click(find_text("agentNameLine", QStringLiteral("销售助理\u3000ENT-01")));
  ASSERT_TRUE(test::wait_until([&] { return find_text("templateNameLine", "报价单草拟"); }));
  click(find_text("templateNameLine", "报价单草拟"));
  ASSERT_TRUE(test::wait_until([&] { return find("taskRunView") != nullptr; }));
  const QList<QQuickItem *> inputs = find_all("formFieldInput");
  ASSERT_EQ(inputs.size(), 5);
  // Focus is given, not clicked: the form may still be moving into place, and what is under test is the paste.
  inputs[0]->forceActiveFocus();
  ASSERT_TRUE(test::wait_until([&] { return inputs[0]->hasActiveFocus(); }));
  type_text(window_, "ACME");
  inputs[1]->forceActiveFocus();
  ASSERT_TRUE(test::wait_until([&] { return inputs[1]->hasActiveFocus(); }));
  const QString pasted = QStringLiteral("差旅报销标准与设备维保记录").repeated(10000).left(100000);
  QGuiApplication::clipboard()->setText(pasted);
  QTest::keySequence(window_, QKeySequence::Paste);
  EXPECT_EQ(app.form_value_1().size(), 100000);

  platform_->clear_requests();
  click(find("runButton"));
  ASSERT_TRUE(test::wait_until([&] { return app.agents_subpage() == 3; }, 60000)) << app.run_status().toStdString();
  bool sent_whole = false;
  for (const auto &r : platform_->requests()) {
    if (r.method != "POST" || !r.path.ends_with("/run")) continue;
    const nlohmann::json body = nlohmann::json::parse(r.body, nullptr, false);
    ASSERT_TRUE(body.is_object() && body.contains("inputs")) << r.body.substr(0, 200);
    for (const auto &value : body["inputs"]) sent_whole = sent_whole || value == pasted.toStdString();
  }
  EXPECT_TRUE(sent_whole);
}

// A failed list load is said where the user looks: in place of the loading text while nothing has loaded,
// beside the kept cards after a failed refresh, on the agent list when a card's templates fail and on the
// template list when a reload from there fails. No card is made up.
TEST_F(AgentsWindow, PlatformFailureShowsNoInventedCard) {
  App &app = open_window();
  struct Case {
    const char *name;
    int status;
    const char *body;
    const char *shown;
  };
  const Case cases[] = {
      {"500", 500, R"({"error":"AGENTS_DOWN"})", "接口不可用：平台返回错误（HTTP 500）：AGENTS_DOWN"},
      {"malformed JSON", 200, "{\"agents\": [", "接口不可用：企业端的应答无法读取（不是有效的 JSON 数据）"},
      {"platform down", 0, "", "接口不可用：网络不可用：无法连接到服务器"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    platform_->reset();
    if (c.status == 0) test::use_state_client("http://127.0.0.1:1", "tok");
    else platform_->set_fault(fault("GET", "/api/ent/agents", c.status, c.body));
    app.set_run_status(QString());
    app.navigate_entry("nav-agents");
    // The wording starts with c.shown; a parse error adds the parser's own details.
    ASSERT_TRUE(test::wait_until([&] {
      QQuickItem *empty = find("emptyStateText");
      return empty != nullptr && empty->isVisible() && text_of(empty).startsWith(c.shown);
    }))
        << text_of(find("emptyStateText")).toStdString();
    EXPECT_TRUE(find_all("agentNameLine").isEmpty());
    EXPECT_TRUE(find_all("agentsLoadError").isEmpty()) << "said once, in the empty state";
  }
  shot("agents-07-platform-500");

  // Loaded, then a failed refresh: the cards stay and the failure shows above them.
  platform_->reset();
  test::use_state_client(platform_->base_url(), platform_->issue_token("member", ""));
  app.reload_page(PageId::Agents);
  ASSERT_TRUE(test::wait_until([&] { return !find_all("agentNameLine").isEmpty(); }));
  const qsizetype cards = find_all("agentNameLine").size();
  EXPECT_TRUE(find_all("agentsLoadError").isEmpty());
  EXPECT_EQ(find("agentsEmptyState"), nullptr);
  // Where the first card is drawn: a refresh, its loading text and its failure leave it there.
  const auto first_card_y = [&] {
    EXPECT_TRUE(test::wait_for_frame(window_));
    return find_all("agentNameLine").front()->mapToScene(QPointF()).y();
  };
  const qreal card_y = first_card_y();
  // Held back a moment, so the refresh is seen while it runs.
  sample::Fault down = fault("GET", "/api/ent/agents", 500, R"({"error":"AGENTS_DOWN"})");
  down.delay_ms = 1500;
  platform_->set_fault(down);
  app.reload_page(PageId::Agents);
  // The refresh says it is loading beside the cards, in the neutral colour, until its failure replaces that.
  ASSERT_FALSE(find_all("agentsLoadError").isEmpty());
  EXPECT_EQ(text_of(find_all("agentsLoadError").front()), "正在读取 /api/ent/agents …");
  EXPECT_EQ(first_card_y(), card_y);
  // Its failure leaves no card of the earlier answer: the list's box says it.
  ASSERT_TRUE(test::wait_until([&] {
    return find("agentsEmptyState") != nullptr && text_of(find("agentsEmptyState")).startsWith("接口不可用");
  }));
  EXPECT_EQ(text_of(find("agentsEmptyState")), cases[0].shown);
  EXPECT_TRUE(find_all("agentNameLine").isEmpty());

  // A card whose templates cannot be read says so on the list it was clicked in.
  platform_->reset();
  app.reload_page(PageId::Agents);
  ASSERT_TRUE(test::wait_until([&] {
    return find_all("agentsLoadError").isEmpty() && find_all("agentNameLine").size() == cards;
  }));
  const std::string first_agent = app_state_lock()->cached_agents.at(0).id;
  platform_->set_fault(fault("GET", agent_tasks_path(first_agent).c_str(), 503, ""));
  click(find_all("agentNameLine").front());
  ASSERT_TRUE(test::wait_until([&] { return !find_all("agentsLoadError").isEmpty(); }));
  EXPECT_EQ(text_of(find_all("agentsLoadError").front()), "接口不可用：平台服务暂不可用（HTTP 503）");
  EXPECT_EQ(app.agents_subpage(), 0);

  // On the template list, a reload that fails keeps the templates and says so there.
  platform_->reset();
  click(find_all("agentNameLine").front());
  ASSERT_TRUE(test::wait_until([&] { return app.agents_subpage() == 1; }));
  EXPECT_TRUE(find_all("templatesLoadError").isEmpty());
  platform_->set_fault(fault("GET", "/api/ent/agents", 500, R"({"error":"AGENTS_DOWN"})"));
  app.reload_page(PageId::Agents);
  ASSERT_TRUE(test::wait_until([&] { return !find_all("templatesLoadError").isEmpty(); }));
  EXPECT_EQ(text_of(find_all("templatesLoadError").front()), cases[0].shown);
  EXPECT_EQ(app.agents_subpage(), 1);
  shot("agents-07b-refresh-failed");

  platform_->set_fault(fault("GET", "/api/ent/agents", 401, R"({"error":"TOKEN_EXPIRED"})"));
  app.reload_page(PageId::Agents);
  ASSERT_TRUE(test::wait_until([&] { return app.screen() == ScreenId::Login; }));
  EXPECT_EQ(app.login_message(), "登录已过期，请重新登录");
  shot("agents-08-401-login");
}

TEST_F(AgentsWindow, RetryOfAFailedCockpitRow) {
  App &app = open_window();
  app.reload_page(PageId::Cockpit);
  ASSERT_TRUE(test::wait_until([&] { return !app.page_loading() && !find_all("runRetryButton").isEmpty(); }));
  click(find_all("runRetryButton").front());
  EXPECT_TRUE(test::wait_until([&] { return app.cockpit_notice().startsWith("已重新提交，新运行号 run-desk-"); }));
  ASSERT_TRUE(test::wait_until([&] { return !app.page_loading(); }));
  EXPECT_EQ(text_of(find("cockpitNotice")), app.cockpit_notice());
  shot("agents-09-cockpit-retry");
  const auto posts = requests("POST");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].target, "/api/ent/agents/agt-legal/tasks/contract_review/run");
}

} // namespace
} // namespace vestria
