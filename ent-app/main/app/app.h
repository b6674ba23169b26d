// The window's interface: every property the screens read and every callback they raise.
// Only the UI thread touches it; workers reach it through post_to_ui.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <vestria/settings.h>

#include "ent-app/main/app/catalog.h"
#include "ent-app/main/app/row_list.h"

class QQmlEngine;
class QJSEngine;

// One line per property: Q_PROPERTY, getter, a setter that notifies only on change, the NOTIFY signal, and a
// reset to the initial value (QMetaProperty::reset), so a session's end can restore a page by property name.
#define VESTRIA_PROPERTY(Type, name, init)                                                                    \
  Q_PROPERTY(Type name READ name WRITE set_##name RESET reset_##name NOTIFY name##_changed)                  \
 public:                                                                                                      \
  Type name() const { return m_##name; }                                                                      \
  void set_##name(const Type &v) {                                                                            \
    if (m_##name == v) return;                                                                                \
    m_##name = v;                                                                                             \
    emit name##_changed();                                                                                    \
  }                                                                                                           \
  void reset_##name() {                                                                                       \
    const Type v = init;                                                                                      \
    set_##name(v);                                                                                            \
  }                                                                                                           \
  Q_SIGNAL void name##_changed();                                                                             \
                                                                                                              \
 private:                                                                                                     \
  Type m_##name = init;

// One line per row list: the window reads a list model whose rows become maps only as a view shows them; C++
// reads the rows as a list and replaces them as a whole, from a list or from the worker's row structs. A list
// with the same rows keeps the model (and what the view made of it). A model written through the meta-object
// is copied.
#define VESTRIA_ROWS(name)                                                                                    \
  Q_PROPERTY(vestria::RowList *name READ name##_model WRITE write_##name RESET reset_##name NOTIFY name##_changed) \
 public:                                                                                                      \
  vestria::RowList *name##_model() const { return m_##name; }                                                 \
  void write_##name(vestria::RowList *rows) { set_##name(rows != nullptr ? rows->to_list() : QVariantList()); } \
  QVariantList name() const { return m_##name->to_list(); }                                                   \
  void set_##name(const QVariantList &rows) {                                                                 \
    if (replace_rows(m_##name, rows_of(rows))) emit name##_changed();                                         \
  }                                                                                                           \
  template <typename Row>                                                                                     \
  void set_##name(std::vector<Row> rows) {                                                                    \
    if (replace_rows(m_##name, rows_of(std::move(rows)))) emit name##_changed();                              \
  }                                                                                                           \
  void reset_##name() { set_##name(QVariantList()); }                                                         \
  Q_SIGNAL void name##_changed();                                                                             \
                                                                                                              \
 private:                                                                                                     \
  vestria::RowList *m_##name = empty_rows();

// One line per callback: the invokable QML raises, and the installer of its single handler. The handler is
// copied before it runs, so a handler may install another one without destroying itself.
#define VESTRIA_CALLBACK(name, params, args, ...)                                                             \
 public:                                                                                                      \
  Q_INVOKABLE void name params {                                                                              \
    if (!h_##name) return;                                                                                    \
    auto handler = h_##name;                                                                                  \
    handler args;                                                                                             \
  }                                                                                                           \
  void on_##name(std::function<__VA_ARGS__> f) { h_##name = std::move(f); }                                           \
  bool has_##name##_handler() const { return static_cast<bool>(h_##name); }                                   \
                                                                                                              \
 private:                                                                                                     \
  std::function<__VA_ARGS__> h_##name;

namespace vestria {

class App : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  // True exactly when the access code equals the demo tenant's code, byte for byte.
  Q_PROPERTY(bool demo_code_entered READ demo_code_entered NOTIFY access_code_changed)

 public:
  // The process-wide window interface, created on first use and owned by C++. Deleting it (end of run_app,
  // tests) makes every weak handle yield nothing; the next instance() builds a fresh one.
  static App &instance();
  static App *current();  // the live instance or nullptr
  static App *create(QQmlEngine *, QJSEngine *);
  ~App() override;

  bool demo_code_entered() const;
  // Width of the wide-window side art: width x 0.122 clamped to 320..420 from 2000 px on, else 0.
  Q_INVOKABLE static double side_art_width_for(double window_width);
  // The property named `name` back to its initial value; nothing for a name of no resettable property.
  void reset_property(std::string_view name);

  // Loader slots with a load that showed the platform's answer in this session (page_load.h); not a window
  // property: the pages read their *_failure texts.
  bool page_answer_shown(int slot) const { return slot >= 0 && slot < 32 && (shown_pages_ >> slot & 1u) != 0; }
  void set_page_answer_shown(int slot, bool shown) {
    if (slot < 0 || slot >= 32) return;
    shown_pages_ = shown ? shown_pages_ | (1u << slot) : shown_pages_ & ~(1u << slot);
  }

  // The window: screen, page shown, sign-in state, header, banners and footer.
  VESTRIA_PROPERTY(int, screen, 0)
  VESTRIA_PROPERTY(int, page_index, 0)
  VESTRIA_PROPERTY(bool, logged_in, false)
  VESTRIA_PROPERTY(QString, tenant_label, QStringLiteral("未登录"))
  VESTRIA_PROPERTY(QString, role_label, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, sidebar_status, QStringLiteral("检测中"))
  VESTRIA_PROPERTY(bool, demo_view, false)
  VESTRIA_PROPERTY(QString, update_banner_text, {})
  VESTRIA_PROPERTY(bool, update_banner_visible, false)
  VESTRIA_PROPERTY(QString, endpoint_text, QString::fromUtf8(settings::kDefaultEndpoint))
  VESTRIA_PROPERTY(QString, version_text, QString::fromUtf8(settings::kVersion))

  // Appearance: skin, motion, embedded-web theme.
  VESTRIA_PROPERTY(int, skin_index, 0)
  VESTRIA_PROPERTY(bool, motion_enabled, true)
  VESTRIA_PROPERTY(int, portal_theme_index, 0)
  // The portal window on its way, or why the last one did not open (the portal ended at once); empty otherwise.
  VESTRIA_PROPERTY(QString, portal_status, {})
  // Whether portal_status tells a failed start (drawn as a failure) rather than a window on its way.
  VESTRIA_PROPERTY(bool, portal_failed, false)
  // Set once an appearance choice could not be written; stays for the run.
  VESTRIA_PROPERTY(QString, prefs_notice, {})
  // The keys of the presses under way (action.h): a button whose key is listed shows itself busy.
  VESTRIA_PROPERTY(QStringList, busy_actions, {})

  // Login screen.
  VESTRIA_PROPERTY(QString, access_code, {})
  VESTRIA_PROPERTY(QString, login_email, {})
  VESTRIA_PROPERTY(QString, login_password, {})
  VESTRIA_PROPERTY(bool, login_busy, false)
  VESTRIA_PROPERTY(QString, login_message, {})
  VESTRIA_PROPERTY(int, login_error_field, 0)
  VESTRIA_PROPERTY(QString, email_error, {})
  VESTRIA_PROPERTY(QString, password_error, {})
  VESTRIA_PROPERTY(bool, email_login_visible, false)

  // Navigation column and feature hub.
  VESTRIA_PROPERTY(QString, nav_query, {})
  VESTRIA_PROPERTY(QVariantList, nav_visible, {})
  VESTRIA_PROPERTY(int, nav_match_count, kNavEntryCount)
  VESTRIA_PROPERTY(bool, hub_expanded, false)
  VESTRIA_PROPERTY(int, hub_highlight, -1)

  // Page 0, cockpit: key figures, run counts, duty roster, recent runs, first-run guide.
  VESTRIA_PROPERTY(bool, page_loading, false)
  VESTRIA_PROPERTY(QString, cockpit_source, QStringLiteral("正在读取企业端接口…"))
  // Each page part's *_state (a PartState) and the text its box says without rows (the loading text, a
  // failure, or the no-records sentence), decided for every part by page_load.h from the page table.
  VESTRIA_PROPERTY(QString, cockpit_empty_text, {})
  VESTRIA_PROPERTY(int, runs_state, 0)
  VESTRIA_PROPERTY(int, duty_state, 0)
  VESTRIA_PROPERTY(QString, duty_text, {})
  VESTRIA_PROPERTY(QString, kpi_agents, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, kpi_agents_note, {})
  VESTRIA_PROPERTY(QString, kpi_cost, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, kpi_cost_note, {})
  VESTRIA_PROPERTY(QString, kpi_hours, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, kpi_hours_note, {})
  VESTRIA_PROPERTY(QString, kpi_output, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, kpi_output_note, {})
  VESTRIA_PROPERTY(QString, kpi_pending, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, kpi_pending_note, {})
  VESTRIA_PROPERTY(QString, runs_running, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, runs_waiting, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, runs_done, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, runs_failed, QStringLiteral("—"))
  VESTRIA_ROWS(recent_runs)
  VESTRIA_ROWS(duty_agents)
  VESTRIA_PROPERTY(bool, quick_actions_expanded, false)
  VESTRIA_PROPERTY(QString, cockpit_notice, {})
  VESTRIA_PROPERTY(bool, guide_visible, false)

  // Page 1, agents: agent list, task templates, the task form and its result.
  VESTRIA_PROPERTY(int, agents_subpage, 0)
  VESTRIA_ROWS(agents)
  VESTRIA_PROPERTY(int, agents_state, 0)
  VESTRIA_PROPERTY(QString, agents_text, {})
  VESTRIA_PROPERTY(QString, agent_tasks_title, {})
  VESTRIA_PROPERTY(QString, agent_tasks_note, {})
  VESTRIA_ROWS(task_templates)
  VESTRIA_PROPERTY(QString, template_title, {})
  VESTRIA_PROPERTY(QString, template_heading, {})
  VESTRIA_PROPERTY(QString, template_detail, {})
  VESTRIA_PROPERTY(QString, template_hint, {})
  VESTRIA_ROWS(form_fields)
  VESTRIA_PROPERTY(QString, form_value_0, {})
  VESTRIA_PROPERTY(QString, form_value_1, {})
  VESTRIA_PROPERTY(QString, form_value_2, {})
  VESTRIA_PROPERTY(QString, form_value_3, {})
  VESTRIA_PROPERTY(QString, form_value_4, {})
  VESTRIA_PROPERTY(QString, run_status, {})
  // The last failed agent or template list load, shown on the two list views until a list load succeeds.
  VESTRIA_PROPERTY(QString, agents_list_error, {})
  // The list's loading text while a catalogue load runs; empty once one has ended.
  VESTRIA_PROPERTY(QString, agents_status, QStringLiteral("正在读取 /api/ent/agents …"))
  VESTRIA_PROPERTY(bool, task_running, false)
  VESTRIA_PROPERTY(QString, result_title, {})
  VESTRIA_PROPERTY(QString, result_meta, {})
  VESTRIA_PROPERTY(QString, result_badge, {})
  VESTRIA_PROPERTY(QColor, result_badge_colour, QColor(0x8A, 0x8A, 0x8A))
  VESTRIA_ROWS(result_lines)
  VESTRIA_PROPERTY(QString, result_status, {})
  VESTRIA_PROPERTY(bool, result_more_expanded, false)
  VESTRIA_PROPERTY(bool, result_awaiting_approval, false)

  // Page 2, workflows: workflows, pending approvals, run lookup.
  VESTRIA_ROWS(workflow_rows)
  VESTRIA_PROPERTY(int, workflow_rows_state, 0)
  VESTRIA_PROPERTY(QString, workflow_rows_text, {})
  VESTRIA_PROPERTY(QString, workflow_status, {})
  VESTRIA_ROWS(pending_approvals)
  VESTRIA_PROPERTY(QString, approval_status, {})
  // How approval_status reads: the platform said yes, or the approve failed or was refused; neither while
  // it is under way.
  VESTRIA_PROPERTY(bool, approval_passed, false)
  VESTRIA_PROPERTY(bool, approval_failed, false)
  // Why the pending list could not be read (its own request failed, or the page's failure as above).
  VESTRIA_PROPERTY(QString, approvals_empty_text, {})
  VESTRIA_PROPERTY(int, approvals_state, 0)
  VESTRIA_PROPERTY(QString, run_query_id, {})
  VESTRIA_ROWS(run_query_lines)
  VESTRIA_PROPERTY(QString, run_query_status, {})

  // Page 3, knowledge base.
  VESTRIA_ROWS(kb_docs)
  VESTRIA_PROPERTY(int, kb_docs_state, 0)
  VESTRIA_PROPERTY(QString, kb_docs_text, {})
  VESTRIA_ROWS(kb_hits)
  VESTRIA_PROPERTY(QString, kb_status, {})
  VESTRIA_PROPERTY(QString, kb_query, {})
  VESTRIA_PROPERTY(int, kb_hits_state, 4)  // PartState::Unasked: no search yet
  VESTRIA_PROPERTY(QString, kb_hits_text, {})
  // The newest load of the page searches (its query is not blank): only then has it hits to show.
  VESTRIA_PROPERTY(bool, kb_searching, false)

  // Page 4, knowledge health.
  VESTRIA_ROWS(kb_health_scans)
  VESTRIA_PROPERTY(QString, kb_health_status, {})
  VESTRIA_PROPERTY(QString, kb_health_empty_text, {})
  VESTRIA_PROPERTY(int, kb_health_state, 0)

  // Page 5, performance.
  VESTRIA_PROPERTY(QString, perf_tasks, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, perf_task_runs, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, perf_saved_hours, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, perf_llm_cost, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, perf_avg_latency, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, perf_useful_rate, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, perf_status, {})
  VESTRIA_ROWS(perf_ranking)
  VESTRIA_PROPERTY(QString, perf_ranking_error, {})
  VESTRIA_PROPERTY(QString, perf_empty_text, {})
  VESTRIA_PROPERTY(int, perf_ranking_state, 0)

  // Page 6, decisions ledger.
  VESTRIA_ROWS(decision_entries)
  VESTRIA_ROWS(decision_pending_approvals)
  VESTRIA_PROPERTY(QString, decisions_status, {})
  VESTRIA_PROPERTY(QString, decisions_total, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, decisions_pending, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, decisions_reviewed, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, decisions_overdue, QStringLiteral("—"))
  VESTRIA_PROPERTY(QString, decisions_empty_text, {})
  VESTRIA_PROPERTY(int, decisions_state, 0)
  VESTRIA_PROPERTY(int, decision_approvals_state, 0)
  VESTRIA_PROPERTY(QString, decision_approvals_text, {})

  // Page 7, industry solutions.
  VESTRIA_ROWS(solution_entries)
  VESTRIA_ROWS(solution_categories)
  VESTRIA_PROPERTY(QString, solutions_status, {})
  // Empty until a load has succeeded: the page shows no count the platform has not given.
  VESTRIA_PROPERTY(QString, solutions_total_text, {})
  VESTRIA_PROPERTY(int, solutions_state, 0)
  VESTRIA_PROPERTY(QString, solutions_text, {})
  VESTRIA_PROPERTY(int, solution_categories_state, 0)
  VESTRIA_PROPERTY(QString, solution_categories_text, {})

  // Page 8, members.
  VESTRIA_ROWS(member_entries)
  VESTRIA_ROWS(org_stats)
  VESTRIA_PROPERTY(QString, members_status, {})
  VESTRIA_PROPERTY(int, members_state, 0)
  VESTRIA_PROPERTY(QString, members_text, {})
  VESTRIA_PROPERTY(int, org_stats_state, 0)
  VESTRIA_PROPERTY(QString, org_stats_text, {})

  // Page 9, settings.
  VESTRIA_ROWS(settings_items)
  VESTRIA_PROPERTY(QString, llm_usage_text, {})
  VESTRIA_PROPERTY(QString, compliance_text, {})
  VESTRIA_PROPERTY(QString, service_text, {})

  // Login screen.
  VESTRIA_CALLBACK(login_demo, (), (), void())
  VESTRIA_CALLBACK(login_with_code, (const QString &email, const QString &password), (email, password), void(QString, QString))
  VESTRIA_CALLBACK(login_with_email, (const QString &code), (code), void(QString))
  VESTRIA_CALLBACK(toggle_email_login, (), (), void())
  VESTRIA_CALLBACK(logout, (), (), void())

  // Header, banners, navigation and hub.
  VESTRIA_CALLBACK(reload_page, (int page_index), (page_index), void(int))
  VESTRIA_CALLBACK(refresh_current_page, (int page_index), (page_index), void(int))
  VESTRIA_CALLBACK(toggle_demo_view, (), (), void())
  VESTRIA_CALLBACK(start_update_download, (), (), void())
  VESTRIA_CALLBACK(navigate_entry, (const QString &entry_id), (entry_id), void(QString))
  VESTRIA_CALLBACK(nav_select, (int key), (key), void(int))
  VESTRIA_CALLBACK(nav_search, (const QString &text), (text), void(QString))
  VESTRIA_CALLBACK(toggle_hub_expanded, (), (), void())
  VESTRIA_CALLBACK(open_portal_path, (const QString &path), (path), void(QString))
  VESTRIA_CALLBACK(open_portal_home, (), (), void())

  // Page 0, cockpit.
  VESTRIA_CALLBACK(guide_try_task, (), (), void())
  VESTRIA_CALLBACK(dismiss_guide, (), (), void())
  VESTRIA_CALLBACK(close_guide, (), (), void())
  VESTRIA_CALLBACK(toggle_quick_actions, (), (), void())
  VESTRIA_CALLBACK(start_task_shortcut, (), (), void())
  VESTRIA_CALLBACK(retry_task_run_clicked, (const QString &agent_id, const QString &task_id, const QString &run_id), (agent_id, task_id, run_id), void(QString, QString, QString))

  // Page 1, agents.
  VESTRIA_CALLBACK(agents_page_back, (), (), void())
  VESTRIA_CALLBACK(select_agent, (int index), (index), void(int))
  VESTRIA_CALLBACK(select_task_template, (int index), (index), void(int))
  VESTRIA_CALLBACK(set_form_value, (int index, const QString &text), (index, text), void(int, QString))
  VESTRIA_CALLBACK(run_task_clicked, (const QString &value_0, const QString &value_1, const QString &value_2, const QString &value_3, const QString &value_4), (value_0, value_1, value_2, value_3, value_4), void(QString, QString, QString, QString, QString))
  VESTRIA_CALLBACK(result_action, (const QString &action), (action), void(QString))
  VESTRIA_CALLBACK(export_result_clicked, (const QString &format), (format), void(QString))
  VESTRIA_CALLBACK(hand_on_result, (), (), void())
  VESTRIA_CALLBACK(toggle_result_more, (), (), void())

  // Page 2, workflows.
  VESTRIA_CALLBACK(query_run, (const QString &run_id), (run_id), void(QString))
  VESTRIA_CALLBACK(ignore_text, (const QString &text), (text), void(QString))

  // Page 3, knowledge base.
  VESTRIA_CALLBACK(search_kb, (const QString &query), (query), void(QString))

  // Page 7, industry solutions.
  VESTRIA_CALLBACK(solution_category, (const QString &key), (key), void(QString))

  // Page 9, settings: appearance and embedded-web theme.
  VESTRIA_CALLBACK(select_skin, (int index), (index), void(int))
  VESTRIA_CALLBACK(toggle_motion, (), (), void())
  VESTRIA_CALLBACK(reset_appearance, (), (), void())
  VESTRIA_CALLBACK(choose_portal_theme, (int index), (index), void(int))
  VESTRIA_CALLBACK(reset_portal_theme, (), (), void())
 private:
  App() = default;
  std::uint32_t shown_pages_ = 0;
  // The window owns its models; QML only reads them.
  RowList *adopt_rows(std::unique_ptr<RowList> rows);
  // A new model owned by the window, for a list that starts empty.
  RowList *empty_rows();
  // Puts `fresh` in `slot` unless it has the same rows; the old model goes once the views have let it go.
  bool replace_rows(RowList *&slot, std::unique_ptr<RowList> fresh);
};

} // namespace vestria
