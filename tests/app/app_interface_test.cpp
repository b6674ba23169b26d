/*
 * Holds App's meta-object against two hand-kept tables, one for writable properties and one for
 * invokable callbacks, and then tests a few behaviours directly. The table tests run both ways:
 * from each row to the member it names, and from each declared member back to a row, so a rename,
 * a removal or an addition fails in at least one direction. Values are read and callbacks raised
 * through a small QML object, so the test sees what a script would get and not only what C++
 * returns. Tests that need an instance begin with test::fresh_app(), since the initial values hold
 * only before anything has been set.
 */
#include <QColor>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>

#include <vestria/settings.h>

#include "tests/common/test_support.h"

namespace vestria {
namespace {

// One expected property. Adding a property to App means adding a row here and raising the count
// the first test ends with.
struct PropertyRow {
  const char *name;
  // Compared character for character with the name the meta-object reports, so class types need
  // their namespace and star, as in vestria::RowList*.
  const char *type;
  // Compared for plain values and colours only. For both kinds of list it is a placeholder: the
  // test asks whether the list is empty and never looks at this value.
  QVariant initial;
};

// Every window property with its type and initial value, in declaration order.
const std::vector<PropertyRow> &property_table() {
  // Built once, on the first call, and shared by reference afterwards. The name and type pointers
  // stay valid because they point at string literals.
  static const std::vector<PropertyRow> rows = {
      {"screen", "int", QVariant(0)},
      {"page_index", "int", QVariant(0)},
      {"logged_in", "bool", QVariant(false)},
      {"tenant_label", "QString", QVariant(QStringLiteral("未登录"))},
      {"role_label", "QString", QVariant(QStringLiteral("—"))},
      {"demo_view", "bool", QVariant(false)},
      {"guide_visible", "bool", QVariant(false)},
      {"update_banner_text", "QString", QVariant(QString())},
      {"update_banner_visible", "bool", QVariant(false)},
      {"skin_index", "int", QVariant(0)},
      {"motion_enabled", "bool", QVariant(true)},
      {"portal_theme_index", "int", QVariant(0)},
      {"prefs_notice", "QString", QVariant(QString())},
      {"busy_actions", "QStringList", QVariant(QStringList())},
      {"access_code", "QString", QVariant(QString())},
      {"login_email", "QString", QVariant(QString())},
      {"login_password", "QString", QVariant(QString())},
      {"login_busy", "bool", QVariant(false)},
      {"login_message", "QString", QVariant(QString())},
      {"login_error_field", "int", QVariant(0)},
      {"email_error", "QString", QVariant(QString())},
      {"password_error", "QString", QVariant(QString())},
      {"email_login_visible", "bool", QVariant(false)},
      {"page_loading", "bool", QVariant(false)},
      {"cockpit_source", "QString", QVariant(QStringLiteral("正在读取企业端接口…"))},
      {"cockpit_empty_text", "QString", QVariant(QString())},
      {"runs_state", "int", QVariant(0)},
      {"duty_state", "int", QVariant(0)},
      {"duty_text", "QString", QVariant(QString())},
      {"kpi_agents", "QString", QVariant(QStringLiteral("—"))},
      {"kpi_agents_note", "QString", QVariant(QString())},
      {"kpi_cost", "QString", QVariant(QStringLiteral("—"))},
      {"kpi_cost_note", "QString", QVariant(QString())},
      {"kpi_hours", "QString", QVariant(QStringLiteral("—"))},
      {"kpi_hours_note", "QString", QVariant(QString())},
      {"kpi_output", "QString", QVariant(QStringLiteral("—"))},
      {"kpi_output_note", "QString", QVariant(QString())},
      {"kpi_pending", "QString", QVariant(QStringLiteral("—"))},
      {"kpi_pending_note", "QString", QVariant(QString())},
      {"runs_running", "QString", QVariant(QString("—"))},
      {"runs_waiting", "QString", QVariant(QString("—"))},
      {"runs_done", "QString", QVariant(QString("—"))},
      {"runs_failed", "QString", QVariant(QString("—"))},
      {"recent_runs", "vestria::RowList*", QVariant(QVariantList())},
      {"duty_agents", "vestria::RowList*", QVariant(QVariantList())},
      {"quick_actions_expanded", "bool", QVariant(false)},
      {"cockpit_notice", "QString", QVariant(QString())},
      {"agents_subpage", "int", QVariant(0)},
      {"agents", "vestria::RowList*", QVariant(QVariantList())},
      {"agents_state", "int", QVariant(0)},
      {"agents_text", "QString", QVariant(QString())},
      {"agent_tasks_title", "QString", QVariant(QString())},
      {"agent_tasks_note", "QString", QVariant(QString())},
      {"task_templates", "vestria::RowList*", QVariant(QVariantList())},
      {"template_title", "QString", QVariant(QString())},
      {"template_heading", "QString", QVariant(QString())},
      {"template_detail", "QString", QVariant(QString())},
      {"template_hint", "QString", QVariant(QString())},
      {"form_fields", "vestria::RowList*", QVariant(QVariantList())},
      {"form_value_0", "QString", QVariant(QString())},
      {"form_value_1", "QString", QVariant(QString())},
      {"form_value_2", "QString", QVariant(QString())},
      {"form_value_3", "QString", QVariant(QString())},
      {"form_value_4", "QString", QVariant(QString())},
      {"run_status", "QString", QVariant(QString())},
      {"agents_list_error", "QString", QVariant(QString())},
      {"agents_status", "QString", QVariant(QStringLiteral("正在读取 /api/ent/agents …"))},
      {"task_running", "bool", QVariant(false)},
      {"result_title", "QString", QVariant(QString())},
      {"result_meta", "QString", QVariant(QString())},
      {"result_badge", "QString", QVariant(QString())},
      {"result_badge_colour", "QColor", QVariant(QColor(QStringLiteral("#8A8A8A")))},
      {"result_lines", "vestria::RowList*", QVariant(QVariantList())},
      {"result_status", "QString", QVariant(QString())},
      {"result_more_expanded", "bool", QVariant(false)},
      {"result_awaiting_approval", "bool", QVariant(false)},
      {"approval_status", "QString", QVariant(QString())},
      {"approval_passed", "bool", QVariant(false)},
      {"approval_failed", "bool", QVariant(false)},
      {"approvals_empty_text", "QString", QVariant(QString())},
      {"approvals_state", "int", QVariant(0)},
      {"workflow_rows", "vestria::RowList*", QVariant(QVariantList())},
      {"workflow_rows_state", "int", QVariant(0)},
      {"workflow_rows_text", "QString", QVariant(QString())},
      {"workflow_status", "QString", QVariant(QString())},
      {"pending_approvals", "vestria::RowList*", QVariant(QVariantList())},
      {"run_query_id", "QString", QVariant(QString())},
      {"run_query_lines", "vestria::RowList*", QVariant(QVariantList())},
      {"run_query_status", "QString", QVariant(QString())},
      {"kb_docs", "vestria::RowList*", QVariant(QVariantList())},
      {"kb_docs_state", "int", QVariant(0)},
      {"kb_docs_text", "QString", QVariant(QString())},
      {"kb_hits", "vestria::RowList*", QVariant(QVariantList())},
      {"kb_status", "QString", QVariant(QString())},
      {"kb_query", "QString", QVariant(QString())},
      {"kb_hits_state", "int", QVariant(4)},
      {"kb_hits_text", "QString", QVariant(QString())},
      {"kb_searching", "bool", QVariant(false)},
      {"kb_health_scans", "vestria::RowList*", QVariant(QVariantList())},
      {"kb_health_status", "QString", QVariant(QString())},
      {"kb_health_empty_text", "QString", QVariant(QString())},
      {"kb_health_state", "int", QVariant(0)},
      {"decision_entries", "vestria::RowList*", QVariant(QVariantList())},
      {"decision_pending_approvals", "vestria::RowList*", QVariant(QVariantList())},
      {"decisions_status", "QString", QVariant(QString())},
      {"decisions_total", "QString", QVariant(QStringLiteral("—"))},
      {"decisions_pending", "QString", QVariant(QStringLiteral("—"))},
      {"decisions_reviewed", "QString", QVariant(QStringLiteral("—"))},
      {"decisions_overdue", "QString", QVariant(QStringLiteral("—"))},
      {"decisions_empty_text", "QString", QVariant(QString())},
      {"decisions_state", "int", QVariant(0)},
      {"decision_approvals_state", "int", QVariant(0)},
      {"decision_approvals_text", "QString", QVariant(QString())},
      {"perf_tasks", "QString", QVariant(QStringLiteral("—"))},
      {"perf_task_runs", "QString", QVariant(QStringLiteral("—"))},
      {"perf_saved_hours", "QString", QVariant(QStringLiteral("—"))},
      {"perf_llm_cost", "QString", QVariant(QStringLiteral("—"))},
      {"perf_avg_latency", "QString", QVariant(QStringLiteral("—"))},
      {"perf_useful_rate", "QString", QVariant(QStringLiteral("—"))},
      {"perf_status", "QString", QVariant(QString())},
      {"perf_ranking", "vestria::RowList*", QVariant(QVariantList())},
      {"perf_ranking_error", "QString", QVariant(QString())},
      {"perf_empty_text", "QString", QVariant(QString())},
      {"perf_ranking_state", "int", QVariant(0)},
      {"member_entries", "vestria::RowList*", QVariant(QVariantList())},
      {"org_stats", "vestria::RowList*", QVariant(QVariantList())},
      {"members_status", "QString", QVariant(QString())},
      {"members_state", "int", QVariant(0)},
      {"members_text", "QString", QVariant(QString())},
      {"org_stats_state", "int", QVariant(0)},
      {"org_stats_text", "QString", QVariant(QString())},
      {"solution_entries", "vestria::RowList*", QVariant(QVariantList())},
      {"solution_categories", "vestria::RowList*", QVariant(QVariantList())},
      {"solutions_status", "QString", QVariant(QString())},
      {"solutions_total_text", "QString", QVariant(QString())},
      {"solutions_state", "int", QVariant(0)},
      {"solutions_text", "QString", QVariant(QString())},
      {"solution_categories_state", "int", QVariant(0)},
      {"solution_categories_text", "QString", QVariant(QString())},
      {"nav_query", "QString", QVariant(QString())},
      {"nav_visible", "QVariantList", QVariant(QVariantList())},
      {"nav_match_count", "int", QVariant(35)},
      {"hub_expanded", "bool", QVariant(false)},
      {"hub_highlight", "int", QVariant(-1)},
      {"settings_items", "vestria::RowList*", QVariant(QVariantList())},
      {"llm_usage_text", "QString", QVariant(QString())},
      {"compliance_text", "QString", QVariant(QString())},
      {"service_text", "QString", QVariant(QString())},
      {"endpoint_text", "QString", QVariant(QString::fromUtf8(settings::kDefaultEndpoint))},
      {"version_text", "QString", QVariant(QString::fromUtf8(settings::kVersion))},
      {"sidebar_status", "QString", QVariant(QStringLiteral("检测中"))},
      {"portal_status", "QString", QVariant(QString())},
      {"portal_failed", "bool", QVariant(false)},
  };
  return rows;
}

// One expected callback: its name and its parameter types in order. The types use Qt's normalised
// spelling, in which a const QString & is written QString, so a row does not tell a reference from
// a value.
struct CallbackRow {
  const char *name;
  std::vector<const char *> params;
};

// The number of rows is asserted as well, so a callback added to or dropped from App needs both
// its row and that number changed.
const std::vector<CallbackRow> &callback_table() {
  static const std::vector<CallbackRow> rows = {
      {"agents_page_back", {}},
      {"toggle_quick_actions", {}},
      {"login_demo", {}},
      {"login_with_code", {"QString", "QString"}},
      {"login_with_email", {"QString"}},
      {"start_update_download", {}},
      {"set_form_value", {"int", "QString"}},
      {"guide_try_task", {}},
      {"dismiss_guide", {}},
      {"close_guide", {}},
      {"search_kb", {"QString"}},
      {"logout", {}},
      {"refresh_current_page", {"int"}},
      {"nav_select", {"int"}},
      {"nav_search", {"QString"}},
      {"toggle_hub_expanded", {}},
      {"select_agent", {"int"}},
      {"navigate_entry", {"QString"}},
      {"open_portal_path", {"QString"}},
      {"select_task_template", {"int"}},
      {"open_portal_home", {}},
      {"solution_category", {"QString"}},
      {"choose_portal_theme", {"int"}},
      {"select_skin", {"int"}},
      {"reload_page", {"int"}},
      {"reset_portal_theme", {}},
      {"reset_appearance", {}},
      {"result_action", {"QString"}},
      {"export_result_clicked", {"QString"}},
      {"hand_on_result", {}},
      {"toggle_result_more", {}},
      {"retry_task_run_clicked", {"QString", "QString", "QString"}},
      {"run_task_clicked", {"QString", "QString", "QString", "QString", "QString"}},
      {"start_task_shortcut", {}},
      {"toggle_demo_view", {}},
      {"toggle_email_login", {}},
      {"toggle_motion", {}},
      {"query_run", {"QString"}},
      {"ignore_text", {"QString"}},
  };
  return rows;
}

// Reads App properties through the QML engine, as the screens do.
class QmlReader {
 public:
  // Compiles the QML object from text and keeps it for the reader's lifetime. Names are passed in
  // as strings and looked up with App[n], which lets one object serve every row of both tables.
  QmlReader() {
    QQmlComponent c(&engine_);
    // QtQuick first: reading App's colour properties before its value types exist would leave "no value type
    // for QColor" cached for every later engine of the process.
    c.setData("import QtQuick\nimport Vestria\nQtObject { function read(n) { return App[n] }\n"
              "function isList(n) { return Array.isArray(App[n]) || (typeof App[n] === 'object' && App[n].length !== undefined) }\n"
              "function raise(n, a) { App[n].apply(App, a) } }",
              QUrl("qrc:/reader.qml"));
    // create() hands ownership to the caller. The component itself may go at the end of this
    // constructor, as the object needs only the engine from here on.
    obj_.reset(c.create());
    // ADD_FAILURE and not ASSERT_TRUE, because gtest's fatal assertions return from the function
    // and cannot be used in a constructor. The error string carries the QML compiler's message,
    // such as an import that was not found.
    if (!obj_) ADD_FAILURE() << c.errorString().toStdString();
  }
  // An untyped QML function appears in the meta-object as taking and returning QVariant, so the
  // name is wrapped in one; a plain QString argument would not match the signature. A name App
  // lacks gives undefined, which arrives here as an invalid QVariant.
  QVariant read(const char *name) {
    QVariant out;
    QMetaObject::invokeMethod(obj_.get(), "read", Q_RETURN_ARG(QVariant, out), Q_ARG(QVariant, QString(name)));
    return out;
  }
  // The list becomes a JavaScript array, and apply() spreads it into separate arguments: {7, "x"}
  // for set_form_value runs App.set_form_value(7, "x"). An empty list calls with no arguments.
  void raise(const char *name, const QVariantList &args) {
    QMetaObject::invokeMethod(obj_.get(), "raise", Q_ARG(QVariant, QString(name)), Q_ARG(QVariant, args));
  }

 private:
  QQmlEngine engine_;
  // Declared after the engine so that it is destroyed before it; an object created by a QML engine
  // must not outlive that engine.
  std::unique_ptr<QObject> obj_;
};

// Checks the declaration through the meta-object first, then the value through QML. The reader
// comes after fresh_app(), so what it reads is the starting state.
TEST(AppInterface, EveryPropertyHasItsTypeAndInitialValue) {
  App &app = test::fresh_app();
  QmlReader qml;
  const QMetaObject *mo = app.metaObject();
  int checked = 0;
  for (const auto &row : property_table()) {
    // A row with no type is passed over here and not counted, though its name still satisfies the
    // reverse test further down.
    if (row.type[0] == '\0') continue;
    SCOPED_TRACE(row.name);
    // indexOfProperty gives -1 for an unknown name. The ASSERT after it stops the whole test at
    // the first such row, and the scoped trace tells which row it was.
    const int idx = mo->indexOfProperty(row.name);
    ASSERT_GE(idx, 0) << "missing property";
    const QMetaProperty p = mo->property(idx);
    EXPECT_STREQ(p.typeName(), row.type);
    EXPECT_TRUE(p.isWritable());
    // QML bindings are evaluated again only when the notify signal fires; a property without one
    // would leave a screen showing the first value it read.
    EXPECT_TRUE(p.hasNotifySignal());
    const QVariant v = qml.read(row.name);
    if (QString(row.type) == "vestria::RowList*") {
      // The variant holds a QObject pointer, and the cast gives null both for a null pointer and
      // for an object of another class. That check has to be fatal, since the next line
      // dereferences the result.
      const auto *rows = qobject_cast<const RowList *>(v.value<QObject *>());
      ASSERT_NE(rows, nullptr) << "row lists reach QML as models";
      EXPECT_EQ(rows->length(), 0) << "lists start empty, never missing";
    } else if (QString(row.type) == "QVariantList") {
      EXPECT_TRUE(v.toList().isEmpty()) << "lists start empty, never missing";
      // toList() on an invalid variant is an empty list too, so the line above would pass for a
      // property that reads as undefined. This one tells the two apart.
      EXPECT_TRUE(v.isValid());
    } else if (QString(row.type) == "QColor") {
      // Both sides are converted to QColor first. Had the read failed, the left side would be an
      // invalid colour, which does not equal the grey in the table.
      EXPECT_EQ(v.value<QColor>(), row.initial.value<QColor>());
    } else {
      // Qt treats a null and an empty QString as equal, so rows written QString() also match a
      // property that starts as "".
      EXPECT_EQ(v, row.initial) << v.toString().toStdString();
    }
    ++checked;
  }
  // 111 public properties, the ranking's and the agent lists' failure notes, the portal's line and whether it
  // tells a failure, the three root-only texts, the pages' failure texts in place of their empty states, the agents
  // list's loading text and the approval notice's two states, the keys of the presses under way, the page parts'
  // states and texts, and whether the knowledge load searches.
  EXPECT_EQ(checked, 153);
  // Kept out of the table because it cannot be written, and each row there must be writable.
  EXPECT_EQ(qml.read("demo_code_entered"), QVariant(false));
}

// Two parts: first the signatures, by the meta-object alone, then delivery to handlers, on two
// callbacks raised through QML.
TEST(AppInterface, EveryCallbackExistsAndReachesOnlyItsLatestHandler) {
  App &app = test::fresh_app();
  const QMetaObject *mo = app.metaObject();
  ASSERT_EQ(callback_table().size(), 39u);
  for (const auto &row : callback_table()) {
    SCOPED_TRACE(row.name);
    int found = -1;
    // Starting at methodOffset() leaves out what QObject itself declares, so an inherited method
    // cannot stand in for a missing callback.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
      // Signals and slots have other method types and are passed over. The loop does not stop at a
      // match, so among overloads the last one declared is the one checked.
      if (mo->method(i).name() == row.name && mo->method(i).methodType() == QMetaMethod::Method) found = i;
    }
    ASSERT_GE(found, 0);
    const QMetaMethod m = mo->method(found);
    // Fatal, because the loop below indexes row.params by the method's own parameter count; with a
    // longer signature it would read past the end of the vector.
    ASSERT_EQ(m.parameterCount(), static_cast<int>(row.params.size()));
    for (int k = 0; k < m.parameterCount(); ++k) EXPECT_STREQ(m.parameterTypeName(k).constData(), row.params[k]);
  }

  // Raised before a handler exists: nothing happens. A second handler replaces the first.
  QmlReader qml;
  // No expectation follows, as there is no handler to observe: the step passes when the call
  // returns without throwing or crashing.
  qml.raise("login_with_code", {QString("a@b.c"), QString("pw")});
  QString got;
  int first = 0;
  // Counts calls to the handler that is about to be replaced. It must still be 0 at the end; a 1
  // would mean that handlers pile up instead of replacing one another.
  app.on_login_with_code([&](const QString &, const QString &) { ++first; });
  app.on_login_with_code([&](const QString &e, const QString &p) { got = e + "|" + p; });
  qml.raise("login_with_code", {QString("a@b.c"), QString("pw")});
  EXPECT_EQ(first, 0);
  EXPECT_EQ(got, "a@b.c|pw");
  // Starts at a value the call does not send, so a handler that never ran cannot be mistaken for
  // one that received the index.
  int seen = -1;
  app.on_set_form_value([&](int i, const QString &) { seen = i; });
  // 7 lies beyond form_value_0 to form_value_4, which shows that the index reaches the handler as
  // given, with no range check on the way.
  qml.raise("set_form_value", {7, QString("x")});
  EXPECT_EQ(seen, 7);
}

// The other direction: every property and invokable App declares has its row above, so a new one cannot
// slip in untested; callback parameters carry their names.
TEST(AppInterface, MetaObjectHasNoMemberWithoutARow) {
  // The static meta-object is enough, as only declarations are examined; no App instance is
  // needed.
  const QMetaObject *mo = &App::staticMetaObject;
  std::set<std::string> property_rows, callback_rows;
  for (const auto &row : property_table()) property_rows.insert(row.name);
  for (const auto &row : callback_table()) callback_rows.insert(row.name);
  // propertyOffset() skips QObject's own objectName, which has no row.
  for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
    const std::string name = mo->property(i).name();
    if (name == "demo_code_entered") continue;  // read-only, checked on its own below
    EXPECT_TRUE(property_rows.count(name)) << "property without a row: " << name;
  }
  for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
    const QMetaMethod m = mo->method(i);
    // Without this each change signal, such as kb_status_changed, would be reported as a callback
    // lacking a row.
    if (m.methodType() != QMetaMethod::Method) continue;
    const std::string name = m.name().toStdString();
    // Computes a number and raises no handler, so it has no place in the callback table; its
    // values are tested separately.
    if (name == "side_art_width_for") continue;
    EXPECT_TRUE(callback_rows.count(name)) << "callback without a row: " << name;
    for (const QByteArray &param : m.parameterNames()) {
      // Rejects names of exactly two characters, an a and a digit: a1 fails, agent and a10 pass.
      // The cast is there because isdigit is undefined for negative char values.
      EXPECT_FALSE(param.size() == 2 && param[0] == 'a' && std::isdigit(static_cast<unsigned char>(param[1])))
          << name << " has an unnamed parameter";
    }
  }
}

// The first logout adds 1 and installs the second handler, the next adds 10, hence 11. A result of
// 2 would mean the replacement was lost. The outer lambda is still running when it is replaced, so
// App must keep it alive until it returns.
TEST(AppInterface, HandlerMayReplaceItselfWhileRunning) {
  App &app = test::fresh_app();
  int calls = 0;
  app.on_logout([&] {
    ++calls;
    app.on_logout([&] { calls += 10; });
  });
  app.logout();
  app.logout();
  EXPECT_EQ(calls, 11);
}

// Neither spaces nor letter case are forgiven, and an unset code does not match. The lower-case
// row holds only while the demo code contains a capital letter; otherwise toLower() would give
// back the code itself.
TEST(AppInterface, DemoCodeEnteredIsAnExactByteMatch) {
  App &app = test::fresh_app();
  const QString demo = QString::fromUtf8(settings::kDemoAccessCode);
  struct Case { QString code; bool expected; } cases[] = {
      {demo, true}, {demo + " ", false}, {demo.toLower(), false}, {QString(), false}, {" " + demo, false}};
  for (const auto &c : cases) {
    // The same App serves all cases, so the second one also shows that the answer drops back to
    // false once the code changes after a match.
    app.set_access_code(c.code);
    EXPECT_EQ(app.demo_code_entered(), c.expected) << c.code.toStdString();
  }
}

// Up to 2000 the width is 0; from there the rows fit 12.2% of the window, held between 320 and
// 420. So 2000 gives 244, raised to 320; 3000 gives 366; 3444 gives 420.168, cut to 420.
TEST(AppInterface, SideArtWidthEdges) {
  struct Case { double width, expected; } cases[] = {
      {1440, 0}, {1999, 0}, {1999.9, 0}, {2000, 320}, {2622, 320}, {3000, 366}, {3440, 419.68}, {3444, 420}, {5000, 420}};
  // A tolerance is needed since values such as 419.68 have no exact binary form.
  for (const auto &c : cases) EXPECT_NEAR(App::side_art_width_for(c.width), c.expected, 1e-9) << c.width;
}

// The repeated "x" must stay silent: three calls, two changes. Notifying on equal values would
// make QML bindings run again for nothing.
TEST(AppInterface, SetterNotifiesOnlyOnChange) {
  App &app = test::fresh_app();
  int notified = 0;
  // With no receiver object the lambda runs directly inside the emitting setter, so the count is
  // up to date without an event loop.
  QObject::connect(&app, &App::kb_status_changed, [&] { ++notified; });
  app.set_kb_status("x");
  app.set_kb_status("x");
  app.set_kb_status("y");
  EXPECT_EQ(notified, 2);
}

} // namespace
} // namespace vestria
