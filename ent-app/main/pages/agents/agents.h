// The agents page (workspace page 1): the agent catalogue, the chosen agent's task templates and the choice
// of a template that prepares the run form. Rows are built in one pass with the records cached in AppState,
// so row i of a list and element i of its cache always describe the same item.
// A 401 of the agent list ends the session through the session's own 401 path (session/session_flow.h).
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/answer.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {

class App;
class WeakWindow;

// One card of the agent list.
struct AgentRow {
  std::string code, dept, initial, name, responsibility, status_label;
  bool operator==(const AgentRow &) const = default;
  QVariantMap to_variant() const;
};

// One card of the template list.
struct TaskTemplateRow {
  std::string desc, format, name, tagline, input_count_text;
  bool operator==(const TaskTemplateRow &) const = default;
  QVariantMap to_variant() const;
};

// One row of the run form.
struct FormFieldRow {
  std::string label, placeholder;
  bool required = false;
  bool operator==(const FormFieldRow &) const = default;
  QVariantMap to_variant() const;
};

// The run form shows at most this many inputs of a template; the run sends no more.
inline constexpr std::size_t kFormRows = 5;

// Pure builders: one element of the answer's array each; a non-object element gives the defaults.
AgentSummary agent_summary_from(const Answer &element);
AgentRow agent_row_from(const AgentSummary &agent);
TaskTemplate task_template_from(const Answer &element);
TaskTemplateRow template_row_from(const TaskTemplate &tpl);
// The "agents" / "tasks" array of an object answer, element by element; anything else gives an empty list.
// The answer's own list of agents (Answer::own_list).
OwnList agent_list(const Answer &answer);
// The fields of which an agent needs one.
inline constexpr std::array<std::string_view, 6> kAgentFields = {"id", "code", "name", "dept", "responsibility", "status_label"};
// The agents' list read into rows with `read` (OwnRows).
template <typename Row>
OwnRows<Row> agent_rows(typename OwnRows<Row>::Read read) {
  return OwnRows<Row>("agents", "岗位列表", kAgentFields, std::move(read));
}
std::vector<AgentSummary> agents_from_answer(const Answer &answer);
std::vector<TaskTemplate> templates_from_answer(const Answer &answer);

// "{dept} · {responsibility}" and "{tagline} · {desc}": parts joined as they are, empty ones included.
std::string dotted_pair(std::string_view first, std::string_view second);
// The label with its mark: "  *" for a required input without "*", "（可选）" for an optional one without "可选".
std::string completed_label(const TemplateInput &input);
// The form rows of a template: its first five inputs, in order.
std::vector<FormFieldRow> form_rows_for(const TaskTemplate &tpl);

// Request paths; every id is one encoded path segment.
std::string agent_tasks_path(std::string_view agent_id);

// The failure of a catalogue answer that holds no "agents" list ({}, a top-level array).
inline constexpr std::string_view kNoAgentList = "企业端应答里没有岗位列表（agents）";

// What one catalogue load hands to the UI thread.
struct AgentsLoaded {
  std::vector<AgentRow> rows;
};
struct AgentsUnauthorized {
  ApiError error;
};
inline bool session_expired_in(const AgentsUnauthorized &u) { return session_expired_in(u.error); }
using AgentsOutcome = std::variant<AgentsLoaded, LoadFailure, AgentsUnauthorized>;

// Worker: the catalogue request, the store into AppState and the rows to show; never throws.
AgentsOutcome load_agents();
void start_load_agents(App &app);

// UI thread closures of the catalogue and template loads.
void apply_agents(App &app, std::vector<AgentRow> rows);
void apply_agent_tasks_failed(App &app, const LoadFailure &message);
void apply_agents_outcome(App &app, AgentsOutcome outcome);

// The chosen agent, copied out of the cache by select_agent for its worker.
struct AgentTasksJob {
  std::string agent_id, agent_name, subtitle;
};
struct AgentTasksLoaded {
  std::string agent_name, subtitle;
  std::vector<TaskTemplateRow> rows;
};
using AgentTasksOutcome = std::variant<AgentTasksLoaded, LoadFailure>;

// UI thread: handler of select_agent (row index of agent_rows). Starts the template load; never waits for it.
void select_agent(App &app, int index);
// Worker: the template request, the store into AppState and the rows to show; never throws.
AgentTasksOutcome load_agent_tasks(const AgentTasksJob &job);
void apply_agent_tasks(App &app, AgentTasksLoaded loaded);
void apply_agent_tasks_outcome(App &app, AgentTasksOutcome outcome);

// UI thread: handler of select_task_template (row index of task_templates); prepares the run form.
void select_task_template(App &app, int index);
// UI thread: handler of agents_page_back.
void agents_page_back(App &app);
// UI thread: handler of set_form_value, the run form's input `index` (0 to 4; any other index is the last).
void set_form_value(App &app, int index, const QString &value);

// Registers the page's loader and the handlers of the agents page and its run form.
void install_agents_callbacks(App &app);

} // namespace vestria
