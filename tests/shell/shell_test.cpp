/*
 * Loads the real root window over a fresh App and checks what the workspace shell builds from App
 * state: which page exists, what the header, banners and footer show, and where each part of the
 * frame lies. State goes in through App setters or its meta-object, and results are read back from
 * QML items found by name. In the other direction, signals raised on items or real clicks reach
 * window callbacks, which a recorder turns into strings for exact comparison. A table of cases,
 * keyed by page index, must stay in step with the shell's own page table. After a change that
 * creates or moves items, a test has to let the layout settle before it measures or clicks.
 */
#include <gtest/gtest.h>

#include <QJSValue>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ent-app/main/app/app.h"
#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/shell/portal_handover.h"

namespace vestria {
namespace {

using test::find_item;

// Every window callback the workspace raises, recorded as "name(arg,arg)".
struct Recorder {
  // In the order the callbacks arrived, until take() empties it.
  std::vector<QString> calls;

  // The lambdas keep a raw `this`, so the recorder must stay at its address for as long as the App
  // can raise callbacks.
  void install(App &app) {
#define REC0(n) app.on_##n([this] { calls.push_back(#n "()"); });
// #n turns the name into text that joins the next literal: REC_I(reload_page) called with 7
// records "reload_page(7)".
#define REC_I(n) app.on_##n([this](int a) { calls.push_back(QString(#n "(%1)").arg(a)); });
#define REC_S(n) app.on_##n([this](const QString &a) { calls.push_back(QString(#n "(%1)").arg(a)); });
    REC0(guide_try_task) REC0(dismiss_guide) REC0(close_guide) REC0(start_task_shortcut) REC0(toggle_demo_view)
    REC0(toggle_quick_actions) REC0(agents_page_back) REC0(hand_on_result) REC0(toggle_result_more) REC0(logout)
    REC0(open_portal_home) REC0(toggle_motion) REC0(reset_appearance) REC0(reset_portal_theme)
    REC0(toggle_hub_expanded) REC0(start_update_download)
    REC_I(reload_page) REC_I(refresh_current_page) REC_I(select_agent) REC_I(select_task_template) REC_I(select_skin)
    REC_I(choose_portal_theme)
    REC_S(result_action) REC_S(export_result_clicked) REC_S(query_run) REC_S(ignore_text) REC_S(search_kb)
    REC_S(solution_category) REC_S(navigate_entry) REC_S(nav_search) REC_S(open_portal_path)
#undef REC0
#undef REC_I
#undef REC_S
    app.on_set_form_value([this](int i, const QString &t) { calls.push_back(QString("set_form_value(%1,%2)").arg(i).arg(t)); });
    // The three-argument arg() fills the places in one pass, so a value that itself contains "%1"
    // is not substituted again.
    app.on_retry_task_run_clicked([this](const QString &a, const QString &b, const QString &c) {
      calls.push_back(QString("retry_task_run_clicked(%1,%2,%3)").arg(a, b, c));
    });
    app.on_run_task_clicked([this](const QString &a, const QString &b, const QString &c, const QString &d,
                                   const QString &e) {
      calls.push_back(QString("run_task_clicked(%1,%2,%3,%4,%5)").arg(a, b, c, d, e));
    });
  }
  // Joins the recorded calls with blanks and forgets them. Comparing the result with one call
  // therefore also fails on an extra one: two calls give "a() b()", none gives an empty string.
  QString take() {
    QString all;
    for (const QString &c : calls) all += (all.isEmpty() ? "" : " ") + c;
    calls.clear();
    return all;
  }
};

// The real root over a fresh App, showing the workspace after login.
// The recorder is a base so that it exists, and records, before the window loads.
struct WithRecorder {
  Recorder recorder;
};

// Bases are destroyed in reverse order, so the recorder also outlives RootWindow and the callbacks
// pointing into it. Swapping the two bases would break both ends.
class Workspace : public WithRecorder, public test::RootWindow {
 public:
  // The lambda prepares the App before the root is loaded, so the workspace comes up logged in
  // with its tenant name instead of switching to that state later.
  explicit Workspace(int w = 1440, int h = 900)
      : RootWindow(QSize(w, h), true, [this](App &app) {
          app.set_screen(ScreenId::Workspace);
          app.set_logged_in(true);
          app.set_tenant_label("示例企业");
          recorder.install(app);
        }) {
    // The window is null when the root failed to load. Tests therefore assert on window() before
    // they touch anything else.
    if (window() != nullptr) settle();
  }

  // ASSERT_TRUE returns without a value, which a constructor may not do in googletest; the void
  // method makes it usable from there. A failure leaves settle() only, not the test.
  void settle() { ASSERT_TRUE(test::wait_until_laid_out(window())); }
  QQuickItem *item(const QString &name) { return find(name); }
  // Gives the item a slot currently holds, or null while the slot is empty; tests use null to mean
  // "not shown".
  QQuickItem *slot_item(const QString &slot) { return loaded(slot); }
  // Page slots are numbered by page index, so page(3) looks into "pageSlot3".
  QQuickItem *page(int n) { return slot_item(QString("pageSlot%1").arg(n)); }
  // Position and size in window coordinates, whatever the item's parent is. A missing item gives
  // an empty rectangle, so a comparison with real geometry fails without a crash.
  QRectF scene_rect(const QString &name) {
    QQuickItem *i = item(name);
    if (i == nullptr) return {};
    return QRectF(i->mapToScene(QPointF(0, 0)), QSizeF(i->width(), i->height()));
  }
  void click(const QString &name) {
    SCOPED_TRACE(name.toStdString());
    test::click(item(name));
  }
  // Raises a page's signal the way its own elements would.
  void raise(QObject *page, const QString &js) {
    // With the page as scope object, a bare name such as reload_page(7) resolves to the page's own
    // signal, and raising it runs the handlers the shell attached.
    QQmlExpression expr(qmlContext(page), page, js);
    expr.evaluate();
    // A signal the page does not have ends up here as a script error, not as a callback that
    // silently fails to arrive.
    ASSERT_FALSE(expr.hasError()) << js.toStdString() << ": " << expr.error().toString().toStdString();
  }
};

// What the shell shows of each row of the page table beyond what the row says itself: every row has one.
struct PageCase {
  const char *object_name;
  const char *title;                    // the header's title
  std::vector<const char *> inputs;     // its inputs besides the row's tenant properties
  std::vector<std::pair<const char *, const char *>> forwards;  // page signal raised -> App callback seen
};

// Built once and ordered by page index. Where a raised number differs from the expected one, the
// shell must put in its own index: the cockpit raises reload_page(7) and the App sees
// reload_page(0). Text arguments must arrive untouched, such as the blanks around the search_kb
// query and the empty solution_category.
const std::map<int, PageCase> &page_cases() {
  static const std::map<int, PageCase> cases = {
      {PageId::Cockpit,
       {"cockpitPage",
        "经营驾驶舱",
        {"demo_view", "guide_visible", "page_loading", "quick_actions_expanded"},
        {{"guide_try_task()", "guide_try_task()"},
         {"dismiss_guide()", "dismiss_guide()"},
         {"close_guide()", "close_guide()"},
         {"reload_page(7)", "reload_page(0)"},
         {"retry_task_run_clicked('run_1', 'task_1', 'wf_1')", "retry_task_run_clicked(run_1,task_1,wf_1)"},
         {"start_task_shortcut()", "start_task_shortcut()"},
         {"toggle_demo_view()", "toggle_demo_view()"},
         {"toggle_quick_actions()", "toggle_quick_actions()"}}}},
      {PageId::Agents,
       {"agentsPage",
        "岗位智能体",
        {"task_running"},
        {{"agents_page_back()", "agents_page_back()"},
         {"set_form_value(2, '第三项')", "set_form_value(2,第三项)"},
         {"select_agent(3)", "select_agent(3)"},
         {"select_task_template(4)", "select_task_template(4)"},
         {"result_action('save_kb')", "result_action(save_kb)"},
         {"export_result_clicked('md')", "export_result_clicked(md)"},
         {"hand_on_result()", "hand_on_result()"},
         {"toggle_result_more()", "toggle_result_more()"},
         {"run_task_clicked('a', 'b', 'c', 'd', 'e')", "run_task_clicked(a,b,c,d,e)"}}}},
      {PageId::Workflows,
       {"workflowsPage",
        "工作流",
        {},
        {{"result_action('approve:k1')", "result_action(approve:k1)"},
         {"reload_page(0)", "reload_page(2)"},
         {"query_run('run_seed_wait01')", "query_run(run_seed_wait01)"},
         {"ignore_text('x')", "ignore_text(x)"}}}},
      {PageId::Knowledge,
       {"knowledgePage",
        "知识库",
        {},
        {{"refresh_current_page(0)", "refresh_current_page(3)"}, {"search_kb(' 合同 ')", "search_kb( 合同 )"}}}},
      {PageId::Health, {"kbHealthPage", "知识体检", {}, {{"refresh_current_page(9)", "refresh_current_page(4)"}}}},
      {PageId::Performance, {"performancePage", "AI 员工绩效", {}, {{"reload_page(0)", "reload_page(5)"}}}},
      {PageId::Decisions, {"decisionsPage", "决策账本", {}, {}}},
      {PageId::Solutions,
       {"solutionsPage",
        "行业方案",
        {},
        {{"solution_category('retail')", "solution_category(retail)"},
         {"solution_category('')", "solution_category()"}}}},
      {PageId::Members, {"membersPage", "成员权限", {}, {{"refresh_current_page(0)", "refresh_current_page(8)"}}}},
      {PageId::Settings,
       {"settingsPage",
        "设置",
        {"skin_index", "motion_enabled", "portal_theme_index", "prefs_notice"},
        {{"reload_page(0)", "reload_page(9)"},
         {"logout()", "logout()"},
         {"open_portal_home()", "open_portal_home()"},
         {"select_skin(5)", "select_skin(5)"},
         {"toggle_motion()", "toggle_motion()"},
         {"reset_appearance()", "reset_appearance()"},
         {"choose_portal_theme(3)", "choose_portal_theme(3)"},
         {"reset_portal_theme()", "reset_portal_theme()"}}}},
  };
  return cases;
}

TEST(Shell, EveryRowOfThePageTableHasItsCase) {
  std::vector<int> rows, cases;
  for (const Page &p : page_table()) rows.push_back(p.index);
  for (const auto &entry : page_cases()) cases.push_back(entry.first);
  // Vector equality covers order too: map keys come out ascending and unique, so the page table
  // must list its indexes that way as well.
  EXPECT_EQ(cases, rows) << "a page of the table without its case here, or a case without its page";
}

// Asks the slot of every row, not only the current one, so a page left behind in another slot
// shows up as a second entry.
std::vector<int> filled_page_slots(Workspace &ws) {
  std::vector<int> filled;
  for (const Page &p : page_table()) {
    if (ws.page(p.index) != nullptr) filled.push_back(p.index);
  }
  return filled;
}

// The page's window inputs: its own properties named like an App property.
std::vector<QString> page_inputs(QQuickItem *page) {
  const QMetaObject *app = &App::staticMetaObject;
  std::vector<QString> inputs;
  const QMetaObject *mo = page->metaObject();
  // Starting after QQuickItem's own properties keeps inherited names, such as width or visible,
  // from being taken for inputs. Properties that base types add below QQuickItem still count.
  for (int i = QQuickItem::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
    const char *name = mo->property(i).name();
    if (app->indexOfProperty(name) >= 0) inputs.push_back(QString::fromLatin1(name));
  }
  return inputs;
}

// The QML file the page was made from ("CockpitPage.qml"): the engine names a file's type "<file>_QMLTYPE_<n>".
QString page_file(QQuickItem *page) {
  // The object's own class may be one derived from the file's type, so the search climbs the
  // superclasses until a name carries the marker.
  for (const QMetaObject *mo = page->metaObject(); mo != nullptr; mo = mo->superClass()) {
    const QString name = QString::fromLatin1(mo->className());
    const qsizetype end = name.indexOf(QLatin1String("_QMLTYPE_"));
    // For "CockpitPage_QMLTYPE_12" the marker is at 11, which leaves "CockpitPage". The test skips
    // names without the marker (-1) and names with nothing before it.
    if (end > 0) return name.left(end) + QLatin1String(".qml");
  }
  return {};
}

TEST(Shell, CreatesExactlyThePageOfPageIndex) {
  Workspace ws;
  ASSERT_NE(ws.window(), nullptr);
  for (const Page &p : page_table()) {
    ws.app().set_page_index(p.index);
    ws.settle();
    // Exactly one entry: the new page is there and the previous one has gone from its slot.
    EXPECT_EQ(filled_page_slots(ws), std::vector<int>{p.index}) << "page_index " << p.index;
    ASSERT_NE(ws.page(p.index), nullptr);
    EXPECT_EQ(ws.page(p.index)->objectName(), page_cases().at(p.index).object_name);
  }
  // Indexes just past the table, below it and far outside select no page, and no slot falls back
  // to a default.
  for (int outside : {kPageCount, -1, 7000}) {
    ws.app().set_page_index(outside);
    ws.settle();
    EXPECT_TRUE(filled_page_slots(ws).empty()) << "page_index " << outside;
  }
}

// Every page takes each of its window inputs as a required property: a binding the shell forgets makes the page
// fail to load, naming the property, instead of showing a default.
TEST(Shell, APageWithoutItsInputsDoesNotLoad) {
  Workspace ws;
  ASSERT_NE(ws.window(), nullptr);
  for (const Page &p : page_table()) {
    ws.app().set_page_index(p.index);
    ws.settle();
    QQuickItem *shown = ws.page(p.index);
    ASSERT_NE(shown, nullptr) << p.index;
    const QString file = page_file(shown);
    SCOPED_TRACE(file.toStdString());
    ASSERT_TRUE(file.endsWith(QLatin1String(".qml")));
    const std::vector<QString> inputs = page_inputs(shown);
    // Without inputs the loop below would check nothing and pass.
    EXPECT_FALSE(inputs.empty());
    // The same file is loaded by itself, with nobody to supply its properties.
    test::QmlItem alone(file, false, QSize());
    EXPECT_EQ(alone.item(), nullptr);
    for (const QString &name : inputs) {
      // Matches the QML engine's own wording of the error. Looking for each name shows that every
      // input is required, where a null item alone would show it for just one.
      EXPECT_TRUE(alone.errors().contains(QStringLiteral("Required property %1 was not initialized").arg(name)))
          << name.toStdString() << ": " << alone.errors().toStdString();
    }
  }
}

TEST(Shell, SameIndexKeepsThePageAnotherDropsIt) {
  Workspace ws;
  ASSERT_NE(ws.window(), nullptr);
  ws.app().set_page_index(PageId::Knowledge);
  ws.settle();
  // QPointer turns null when the object is destroyed, which is what tells a released page from one
  // that is merely hidden.
  QPointer<QQuickItem> kb = ws.page(3);
  ASSERT_FALSE(kb.isNull());
  // "probe" is not declared by the page, so this creates a dynamic property that belongs to this
  // instance alone and marks it.
  kb->setProperty("probe", 1);

  // A notification without a change (and a write of the same value) keeps the instance and its state.
  emit ws.app().page_index_changed();
  ws.app().set_page_index(PageId::Knowledge);
  ws.settle();
  EXPECT_EQ(ws.page(3), kb.data());
  EXPECT_EQ(kb->property("probe").toInt(), 1);

  ws.app().set_page_index(PageId::Members);
  EXPECT_TRUE(test::wait_until([&] {
    // Objects released with deleteLater() wait for a DeferredDelete event. Sending those events
    // explicitly keeps the release from depending on which event loop level is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return kb.isNull();
  })) << "the old page is released";
  EXPECT_NE(ws.page(8), nullptr);

  ws.app().set_page_index(PageId::Knowledge);
  ws.settle();
  ASSERT_NE(ws.page(3), nullptr);
  EXPECT_FALSE(ws.page(3)->property("probe").isValid()) << "showing a page again builds a new instance";
  EXPECT_EQ(filled_page_slots(ws), std::vector<int>{3});
}

// A sample value for an App property that differs from its current value.
QVariant sample_for(const QMetaProperty &p, const QVariant &current, int salt) {
  switch (p.userType()) {
    case QMetaType::QString: return QString("样例·%1").arg(p.name());
    // The salt sets the numbers of a page's inputs apart: two that are both 0 become 41 and 42, so
    // a binding to the wrong one is noticed.
    case QMetaType::Int: return current.toInt() + 40 + salt;
    // A bool has only one other value, so the salt cannot help here.
    case QMetaType::Bool: return !current.toBool();
    // The salt goes into the blue part, which starts at 80 and so stays within 255 for salts up to
    // 175.
    case QMetaType::QColor: return QColor(0x12, 0x34, 0x50 + salt);
    case QMetaType::QVariantList: {
      QVariantMap row;
      row["key"] = QString(p.name());
      return QVariantList{row};
    }
    default:
      // The id of a pointer type registered at run time is no compile-time constant, so it cannot
      // be a case label above.
      if (p.metaType() == QMetaType::fromType<RowList *>()) {
        // The variant holds only a raw pointer, which the App and the page's bindings go on using
        // after this function returns. The static vector owns the lists until the program ends.
        static std::vector<std::unique_ptr<RowList>> samples;
        samples.push_back(rows_of(QVariantList{QVariantMap{{"key", QString(p.name())}}}));
        return QVariant::fromValue(samples.back().get());
      }
      // An invalid variant makes the caller's ASSERT_TRUE(v.isValid()) fail, so an input of a new
      // type needs a case here before it can pass.
      return {};
  }
}

using test::plain;

TEST(Shell, PageSlotBindingsAndForwards) {
  Workspace ws;
  ASSERT_NE(ws.window(), nullptr);
  App &app = ws.app();
  const QMetaObject *mo = app.metaObject();
  for (const Page &row : page_table()) {
    SCOPED_TRACE("page " + std::to_string(row.index));
    const PageCase &c = page_cases().at(row.index);
    app.set_page_index(row.index);
    ws.settle();
    QQuickItem *page = ws.page(row.index);
    ASSERT_NE(page, nullptr);

    // The page takes the row's tenant properties and its own further inputs from the window; whether a load asks
    // for a part (asked_while) is the loader's and page_load's alone: the page reads the part's state.
    const std::vector<QString> inputs = page_inputs(page);
    std::vector<QString> expected;
    for (const std::string_view name : row.tenant_properties) {
      // A tenant property that some part of the row names as its asked_while is left out of the
      // expected inputs.
      const bool asked_while = std::any_of(row.parts.begin(), row.parts.end(),
                                           [name](const PagePart &part) { return part.asked_while == name; });
      if (!asked_while) expected.push_back(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    for (const char *name : c.inputs) expected.push_back(QString::fromLatin1(name));
    // This checks one direction only: the page may declare inputs beyond the expected ones, and
    // those go through the binding checks below like the rest.
    for (const QString &name : expected) {
      EXPECT_NE(std::find(inputs.begin(), inputs.end(), name), inputs.end()) << "the page declares " << name.toStdString();
    }

    int salt = 0;
    for (const QString &input : inputs) {
      const QByteArray name = input.toLatin1();
      SCOPED_TRACE(name.constData());
      const QMetaProperty p = mo->property(mo->indexOfProperty(name.constData()));
      // The page starts with the App's value, then follows every change.
      EXPECT_EQ(plain(page->property(name.constData())), plain(p.read(&app)));
      const QVariant v = sample_for(p, p.read(&app), ++salt);
      ASSERT_TRUE(v.isValid());
      // write() returns false for a property that is read-only or cannot take the type, which
      // would otherwise look like a binding that does not follow.
      ASSERT_TRUE(p.write(&app, v));
      // Read without settling: a QML binding is updated while the change signal is being
      // delivered.
      EXPECT_EQ(plain(page->property(name.constData())), plain(v));
    }
    // A page created anew shows at once what the App holds.
    app.set_page_index(row.index == PageId::Cockpit ? PageId::Agents : PageId::Cockpit);
    ws.settle();
    app.set_page_index(row.index);
    ws.settle();
    page = ws.page(row.index);
    ASSERT_NE(page, nullptr);
    for (const QString &input : inputs) {
      const QByteArray name = input.toLatin1();
      EXPECT_EQ(plain(page->property(name.constData())), plain(mo->property(mo->indexOfProperty(name.constData())).read(&app)))
          << name.constData();
    }

    // Drops whatever was recorded while the pages were created and their inputs changed, so that
    // the first forward is compared alone.
    ws.recorder.take();
    for (const auto &[raised, expected_call] : c.forwards) {
      ws.raise(page, raised);
      EXPECT_EQ(ws.recorder.take(), expected_call) << raised;
    }
  }
}

TEST(Shell, HeaderTitleByPage) {
  Workspace ws;
  ASSERT_NE(ws.window(), nullptr);
  for (const Page &p : page_table()) {
    ws.app().set_page_index(p.index);
    // The title is a plain binding on the header, so it can be read right after the write, before
    // the new page is laid out.
    EXPECT_EQ(ws.item("headerTitle")->property("text").toString(), QString::fromUtf8(page_cases().at(p.index).title))
        << p.index;
  }
  // An index outside the table titles the settings page.
  for (int outside : {kPageCount, -1}) {
    ws.app().set_page_index(outside);
    EXPECT_EQ(ws.item("headerTitle")->property("text").toString(), QStringLiteral("设置")) << outside;
  }
}

TEST(Shell, HeaderChipsButtonsAndWatermark) {
  Workspace ws;
  ASSERT_NE(ws.window(), nullptr);
  App &app = ws.app();
  QQuickItem *status = ws.item("statusChip");
  QQuickItem *label = ws.item("statusLabel");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(label->property("text").toString(), "检测中");
  EXPECT_EQ(status->property("color").value<QColor>(), QColor("#152014"));
  EXPECT_EQ(label->property("color").value<QColor>(), QColor("#6F9E6A"));
  // Only the login state changes here, so it alone has to turn the chip and its label from green
  // to red.
  app.set_logged_in(false);
  EXPECT_EQ(status->property("color").value<QColor>(), QColor("#241416"));
  EXPECT_EQ(label->property("color").value<QColor>(), QColor("#C0573F"));
  EXPECT_EQ(ws.item("tenantLabel")->property("text").toString(), "示例企业");

  // Demo view: label, badge between the tenant chip and the demo button, gone again when off.
  EXPECT_EQ(ws.item("demoButtonLabel")->property("text").toString(), "演示模式");
  // An empty slot, not a hidden badge: the watermark must not exist outside the demo view.
  EXPECT_EQ(ws.slot_item("demoWatermarkSlot"), nullptr);
  app.set_demo_view(true);
  ws.settle();
  EXPECT_EQ(ws.item("demoButtonLabel")->property("text").toString(), "退出演示");
  QQuickItem *badge = ws.slot_item("demoWatermarkSlot");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(ws.item("demoWatermarkText")->property("text").toString(), "演示视图 · 示例水印");
  const QRectF tenant = ws.scene_rect("tenantChip");
  const QRectF mark = ws.scene_rect("demoWatermark");
  // These rectangles are copies taken with the badge shown; `demo` is needed again after the badge
  // has gone.
  const QRectF demo = ws.scene_rect("demoButton");
  // The layout puts cells on whole pixels.
  EXPECT_NEAR(mark.left(), tenant.right() + 14, 1);
  EXPECT_NEAR(demo.left(), mark.right() + 14, 1);
  EXPECT_EQ(mark.height(), 24);
  EXPECT_EQ(mark.top(), 0) << "the header's items sit at its top edge";
  EXPECT_EQ(demo.top(), 0);
  app.set_demo_view(false);
  ws.settle();
  EXPECT_EQ(ws.slot_item("demoWatermarkSlot"), nullptr);
  EXPECT_NEAR(ws.scene_rect("demoButton").left(), ws.scene_rect("tenantChip").right() + 14, 1)
      << "no gap where the badge was";
  // The left edge can stay only if the button keeps its width too. Its label goes from "退出演示" back
  // to "演示模式", four characters each.
  EXPECT_NEAR(ws.scene_rect("demoButton").left(), demo.left(), 1) << "the buttons stay at the right end";

  // The buttons raise their window callbacks; "刷新" passes the page_index of the moment.
  ws.recorder.take();
  ws.click("demoButtonArea");
  EXPECT_EQ(ws.recorder.take(), "toggle_demo_view()");
  // 10 and -1 belong to no page, yet the button must pass them on as they are, without clamping or
  // dropping the call.
  for (int page : {3, 8, 10, -1}) {
    app.set_page_index(page);
    ws.settle();
    ws.click("refreshButtonArea");
    EXPECT_EQ(ws.recorder.take(), QString("reload_page(%1)").arg(page));
  }
}

// A row narrower than its content: only the two texts give way, chips and buttons keep their widths.
TEST(Shell, NarrowHeaderKeepsChipAndButtonWidths) {
  // A window of 420 with a long tenant name and the badge shown has too little room for the
  // header's natural width.
  Workspace ws(420, 600);
  ASSERT_NE(ws.window(), nullptr);
  ws.app().set_tenant_label("一家名字相当长的示例企业有限公司");
  ws.app().set_demo_view(true);
  ws.settle();
  const struct {
    const char *cell;
    const char *label;
  } cells[] = {{"statusChip", "statusLabel"},
               {"demoWatermark", "demoWatermarkText"},
               {"demoButton", "demoButtonLabel"}};
  for (const auto &c : cells) {
    SCOPED_TRACE(c.cell);
    ASSERT_NE(ws.item(c.label), nullptr);
    // implicitWidth is what the text needs without being shortened, so a cell squeezed below its
    // label would fail here.
    EXPECT_NEAR(ws.scene_rect(c.cell).width(), ws.item(c.label)->implicitWidth(), 0.5);
  }
  // The tenant name alone gives way: it ends in "…" inside its chip, left of the badge.
  QQuickItem *tenant = ws.item("tenantLabel");
  EXPECT_TRUE(tenant->property("truncated").toBool());
  // contentWidth measures the text as drawn, after shortening, so this shows that it does not run
  // out of the chip.
  EXPECT_LE(tenant->property("contentWidth").toReal(), ws.scene_rect("tenantChip").width() + 0.5);
  EXPECT_LE(ws.scene_rect("tenantChip").right(), ws.scene_rect("demoWatermarkSlot").left() + 0.5);
  // A row short of space could also squeeze the one-pixel divider to nothing.
  EXPECT_EQ(ws.scene_rect("headerDivider").width(), 1);
}

TEST(Shell, BannersFooterAndNavigationForwards) {
  Workspace ws;
  ASSERT_NE(ws.window(), nullptr);
  App &app = ws.app();
  // Logged in and without an update, neither banner exists, so the frame gives them no height.
  EXPECT_EQ(ws.slot_item("offlineBannerSlot"), nullptr);
  EXPECT_EQ(ws.slot_item("updateBannerSlot"), nullptr);

  app.set_logged_in(false);
  app.set_update_banner_visible(true);
  ws.settle();
  ASSERT_NE(ws.slot_item("offlineBannerSlot"), nullptr);
  ASSERT_NE(ws.slot_item("updateBannerSlot"), nullptr);
  EXPECT_EQ(ws.item("updateBannerCaption")->property("text").toString(), "发现新版本：");
  app.set_update_banner_text("正在下载新版本…");
  // The caption is a fixed prefix followed by the App's text, which is why the prefix stood alone
  // while that text was empty.
  EXPECT_EQ(ws.item("updateBannerCaption")->property("text").toString(), "发现新版本：正在下载新版本…");
  ws.recorder.take();
  ws.click("updateButtonArea");
  EXPECT_EQ(ws.recorder.take(), "start_update_download()");
  const QRectF button = ws.scene_rect("updateButton");
  EXPECT_DOUBLE_EQ(button.right(), 1440 - 18);
  EXPECT_EQ(button.height(), 22);

  app.set_endpoint_text("");
  // An empty endpoint leaves the prefix with its trailing blank.
  EXPECT_EQ(ws.item("footerEndpoint")->property("text").toString(), "企业端 ");
  EXPECT_DOUBLE_EQ(ws.scene_rect("footerNotice").right(), 1440 - 14);

  // A portal that could not start is told in the footer, after the endpoint, and only then.
  QQuickItem *portal_status = ws.item("footerPortalStatus");
  ASSERT_NE(portal_status, nullptr);
  // isVisible() is the effective state, so it would also be false if a parent were hidden; the
  // check for true further down shows that the parents are visible.
  EXPECT_FALSE(portal_status->isVisible());
  app.set_portal_failed(true);
  app.set_portal_status("门户启动失败：退出状态 1（原因见 pexo-portal.log）");
  ws.settle();
  EXPECT_TRUE(portal_status->isVisible());
  EXPECT_EQ(portal_status->property("text").toString(), "门户启动失败：退出状态 1（原因见 pexo-portal.log）");
  EXPECT_GT(portal_status->width(), 100);
  EXPECT_GT(ws.scene_rect("footerPortalStatus").left(), ws.scene_rect("footerEndpoint").right());
  // The footer is 26 high and starts at 874 in a window of 900. Anything above 873 is accepted,
  // leaving a pixel for rounding.
  EXPECT_GT(ws.scene_rect("footerPortalStatus").top(), 900 - 27);
  EXPECT_EQ(portal_status->property("color").value<QColor>(), QColor("#C0573F"));
  // A long log path ends in "…" before the notice at the footer's right.
  app.set_portal_status("门户启动失败：退出状态 1（原因见 /tmp/" + QString(400, QLatin1Char('x')) + "/pexo-portal.log）");
  ws.settle();
  EXPECT_TRUE(portal_status->property("truncated").toBool());
  EXPECT_LT(ws.scene_rect("footerPortalStatus").right(), ws.scene_rect("footerNotice").left());
  EXPECT_LE(portal_status->property("contentWidth").toReal(), portal_status->width() + 1);
  test::save_shot(ws.window(), "footer-portal-long-failure", 300);
  // A window on its way is no failure: said in a plain colour, whatever its words.
  app.set_portal_failed(false);
  // The words begin like a failure while the flag is off, so a colour chosen by looking at the
  // text would come out red here.
  app.set_portal_status("门户启动失败的窗口正在打开");
  ws.settle();
  EXPECT_TRUE(portal_status->isVisible());
  EXPECT_EQ(portal_status->property("color").value<QColor>(), QColor("#948C7F"));
  app.set_portal_status(QString::fromUtf8(kPortalOpeningText));
  ws.settle();
  EXPECT_EQ(portal_status->property("color").value<QColor>(), QColor("#948C7F"));
  EXPECT_FALSE(portal_status->property("truncated").toBool());
  test::save_shot(ws.window(), "footer-portal-opening", 300);
  app.set_portal_status("");
  ws.settle();
  EXPECT_FALSE(portal_status->isVisible());

  // The navigation column's actions reach their window callbacks unchanged.
  QQuickItem *nav = ws.item("navColumn");
  ASSERT_NE(nav, nullptr);
  const std::pair<const char *, const char *> forwards[] = {
      {"logout()", "logout()"},
      {"navigate_entry('nav-kb')", "navigate_entry(nav-kb)"},
      {"nav_search(' 知识 ')", "nav_search( 知识 )"},
      {"toggle_hub_expanded()", "toggle_hub_expanded()"},
      {"open_portal_path('/enterprise/roi')", "open_portal_path(/enterprise/roi)"},
  };
  // The recorder was last emptied after the update button's click. The first comparison therefore
  // also fails if any footer change since then raised a callback.
  for (const auto &[raised, expected] : forwards) {
    ws.raise(nav, raised);
    EXPECT_EQ(ws.recorder.take(), expected) << raised;
  }
  // Inputs of the column follow the App.
  app.set_nav_query(" ");
  EXPECT_TRUE(nav->property("hub_searching").toBool()) << "a blank counts as searching";
  app.set_nav_query("");
  EXPECT_FALSE(nav->property("hub_searching").toBool());
  app.set_role_label("管理员");
  app.set_hub_highlight(4);
  app.set_page_index(PageId::Performance);
  EXPECT_EQ(nav->property("role_label").toString(), "管理员");
  EXPECT_EQ(nav->property("tenant_label").toString(), "示例企业");
  EXPECT_EQ(nav->property("hub_highlight").toInt(), 4);
  EXPECT_EQ(nav->property("page_index").toInt(), 5);
}

// Expected rectangles in window coordinates for one window size and banner state. `left` and
// `right` are read only when `wide` is set and stay empty otherwise.
struct Geometry {
  int w, h;
  bool offline, update;
  QRectF main_row, nav, page_area, page, footer;
  bool wide;
  QRectF left, right;
};

TEST(Shell, FrameGeometry) {
  // In 1440 x 900 the header takes 52 and the footer 26, leaving 822; each banner takes 30 more,
  // giving 792 and 762. The page area starts after the 236 of navigation, and the page is inset by
  // 18 on each side: 1204 - 36 = 1168. 1999 and 2000 stand on both sides of the wide layout's
  // threshold. From there the area is centred in the window: 2000 - 2 * 320 = 1360, with a left
  // panel of 320 - 236 = 84. At 3840 it stops at 3000, so the sides grow to 420.
  const Geometry cases[] = {
      {1440, 900, false, false, {0, 52, 1440, 822}, {0, 52, 236, 822}, {236, 52, 1204, 822},
       {254, 70, 1168, 786}, {0, 874, 1440, 26}, false, {}, {}},
      {1440, 900, true, false, {0, 82, 1440, 792}, {0, 82, 236, 792}, {236, 82, 1204, 792},
       {254, 100, 1168, 756}, {0, 874, 1440, 26}, false, {}, {}},
      {1440, 900, true, true, {0, 112, 1440, 762}, {0, 112, 236, 762}, {236, 112, 1204, 762},
       {254, 130, 1168, 726}, {0, 874, 1440, 26}, false, {}, {}},
      {2560, 1440, false, false, {0, 52, 2560, 1362}, {0, 52, 236, 1362}, {320, 52, 1920, 1362},
       {338, 70, 1884, 1326}, {0, 1414, 2560, 26}, true, {236, 52, 84, 1362}, {2240, 52, 320, 1362}},
      {1999, 900, false, false, {0, 52, 1999, 822}, {0, 52, 236, 822}, {236, 52, 1763, 822},
       {254, 70, 1727, 786}, {0, 874, 1999, 26}, false, {}, {}},
      {2000, 900, false, false, {0, 52, 2000, 822}, {0, 52, 236, 822}, {320, 52, 1360, 822},
       {338, 70, 1324, 786}, {0, 874, 2000, 26}, true, {236, 52, 84, 822}, {1680, 52, 320, 822}},
      {3840, 1440, false, false, {0, 52, 3840, 1362}, {0, 52, 236, 1362}, {420, 52, 3000, 1362},
       {438, 70, 2964, 1326}, {0, 1414, 3840, 26}, true, {236, 52, 184, 1362}, {3420, 52, 420, 1362}},
  };
  // Each case gets its own window and App, so no banner or page carries over from the one before.
  for (const Geometry &g : cases) {
    SCOPED_TRACE(std::to_string(g.w) + "x" + std::to_string(g.h) + (g.offline ? " offline" : "") +
                 (g.update ? " update" : ""));
    Workspace ws(g.w, g.h);
    ASSERT_NE(ws.window(), nullptr);
    // A platform that does not grant the requested size would make every rectangle below wrong;
    // stopping here names the real cause.
    ASSERT_EQ(ws.window()->width(), g.w);
    ws.app().set_logged_in(!g.offline);
    ws.app().set_update_banner_visible(g.update);
    ws.settle();
    test::save_shot(ws.window(), QStringLiteral("shell-%1x%2%3%4").arg(g.w).arg(g.h)
                                     .arg(g.offline ? "-offline" : "").arg(g.update ? "-update" : ""), 0);
    EXPECT_EQ(ws.scene_rect("headerBar"), QRectF(0, 0, g.w, 52));
    EXPECT_EQ(ws.scene_rect("mainRow"), g.main_row);
    EXPECT_EQ(ws.scene_rect("navColumn"), g.nav);
    EXPECT_EQ(ws.scene_rect("pageArea"), g.page_area);
    // No page index is set in this test, so the expected rectangle belongs to the page a fresh App
    // starts with.
    EXPECT_EQ(ws.scene_rect("cockpitPage"), g.page);
    EXPECT_EQ(ws.scene_rect("footer"), g.footer);
    if (g.offline) {
      EXPECT_EQ(ws.scene_rect("offlineBanner"), QRectF(0, 52, g.w, 30));
    }
    if (g.update) {
      // The update banner lies below the offline one when both are shown: 52 + 30 = 82. Alone, it
      // moves up to the header's edge.
      EXPECT_EQ(ws.scene_rect("updateBanner"), QRectF(0, g.offline ? 82 : 52, g.w, 30));
    }
    // Compared with the flag in both directions: the panels must be absent in narrow windows, not
    // merely have no width.
    EXPECT_EQ(ws.slot_item("widePanelLeftSlot") != nullptr, g.wide);
    EXPECT_EQ(ws.slot_item("widePanelRightSlot") != nullptr, g.wide);
    if (g.wide) {
      EXPECT_EQ(ws.scene_rect("widePanelLeft"), g.left);
      EXPECT_EQ(ws.scene_rect("widePanelRight"), g.right);
    }
    // Header items start at the row's top edge; the divider is 1 x 20.
    EXPECT_EQ(ws.scene_rect("headerDivider").size(), QSizeF(1, 20));
    EXPECT_EQ(ws.scene_rect("statusChip").top(), 0);
    EXPECT_EQ(ws.scene_rect("statusChip").height(), 24);
    EXPECT_EQ(ws.scene_rect("refreshButton").height(), 26);
    EXPECT_DOUBLE_EQ(ws.scene_rect("refreshButton").right(), g.w - 18);
    EXPECT_DOUBLE_EQ(ws.scene_rect("headerProductName").left(), 18);
  }
}

} // namespace
} // namespace vestria
