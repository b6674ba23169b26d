/*
 * Loads the agent catalogue and the task templates of one agent, caches both in the shared app
 * state and moves the page between its views. A load function calls the platform, stores the
 * result under app_state_lock() and returns an outcome, which an apply function turns into window
 * properties. Rows are built in the order of the list behind them, so the index a click brings
 * back finds its entry in the cache. selected_agent and selected_template hold the current choice
 * and are written under the same lock.
 */
#include "ent-app/main/pages/agents/agents.h"

#include <optional>

#include "common/qtext.h"
#include "common/url_path.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/session/session_flow.h"

namespace vestria {
namespace {

TemplateInput template_input_from(const Answer &element) {
  TemplateInput in;
  in.key = element.raw_text("key");
  in.label = element.line("label");
  in.placeholder = element.line("placeholder");
  // A flag that yields no value makes the field optional.
  in.required = element.flag("required").value_or(false);
  return in;
}

std::vector<AgentRow> agent_rows_of(const std::vector<AgentSummary> &agents) {
  std::vector<AgentRow> rows;
  rows.reserve(agents.size());
  // One row for each agent, in the same order: select_agent() uses the row's index as a position
  // in cached_agents.
  for (const AgentSummary &a : agents) rows.push_back(agent_row_from(a));
  return rows;
}

std::vector<TaskTemplateRow> template_rows_of(const std::vector<TaskTemplate> &templates) {
  std::vector<TaskTemplateRow> rows;
  rows.reserve(templates.size());
  for (const TaskTemplate &t : templates) rows.push_back(template_row_from(t));
  return rows;
}

// A negative row index counts as 0; an index beyond the list gives nothing.
std::optional<std::size_t> row_position(int index, std::size_t size) {
  // The sign is tested before the cast, which would turn -1 into a huge position. With an empty
  // list even 0 gives nothing.
  const std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index);
  if (i >= size) return std::nullopt;
  return i;
}

} // namespace

// Delegates read these keys by name from modelData, so a key renamed here must be renamed in the
// QML that uses it.
QVariantMap AgentRow::to_variant() const {
  return RowMap()
      .add(QStringLiteral("code"), code)
      .line(QStringLiteral("dept"), dept)
      .add(QStringLiteral("initial"), initial)
      .line(QStringLiteral("name"), name)
      .line(QStringLiteral("responsibility"), responsibility)
      .line(QStringLiteral("status_label"), status_label);
}

QVariantMap TaskTemplateRow::to_variant() const {
  return RowMap()
      .line(QStringLiteral("desc"), desc)
      .line(QStringLiteral("format"), format)
      .line(QStringLiteral("input_count_text"), input_count_text)
      .line(QStringLiteral("name"), name)
      .line(QStringLiteral("tagline"), tagline);
}

QVariantMap FormFieldRow::to_variant() const {
  return RowMap()
      .line(QStringLiteral("label"), label)
      .line(QStringLiteral("placeholder"), placeholder)
      .add(QStringLiteral("required"), required);
}

AgentSummary agent_summary_from(const Answer &element) {
  AgentSummary a;
  a.id = element.raw_text("id");
  a.code = element.line("code");
  a.name = element.line("name");
  a.dept = element.line("dept");
  a.responsibility = element.line("responsibility");
  a.status_label = element.line("status_label");
  // Only a status the platform left out is the default: one of another type is unknown.
  if (element.text_unknown("status_label")) a.status_label = std::string(kUnknownFigure);
  else if (a.status_label.empty()) a.status_label = "已上线";
  return a;
}

AgentRow agent_row_from(const AgentSummary &a) {
  // Filled by position, so the order must follow the fields of AgentRow. The initial is a whole
  // grapheme, because the first byte of a UTF-8 name can be just a part of a character.
  return AgentRow{a.code, a.dept, first_grapheme(a.name), a.name, a.responsibility, a.status_label};
}

TaskTemplate task_template_from(const Answer &element) {
  TaskTemplate t;
  t.id = element.raw_text("id");
  t.name = element.line("name");
  t.tagline = element.line("tagline");
  // Read with text() where the other shown fields use line(); select_task_template() puts it into
  // the heading through wrapped_text().
  t.desc = element.text("desc");
  t.format = element.line("format");
  // Every element holds its place: the form and the field count follow the template's own numbering.
  for (const Answer &e : element.member("inputs").values()) t.inputs.push_back(template_input_from(e));
  return t;
}

TaskTemplateRow template_row_from(const TaskTemplate &t) {
  // Counts all inputs of the template, while form_rows_for() stops at kFormRows.
  return TaskTemplateRow{t.desc, t.format, t.name, t.tagline, std::to_string(t.inputs.size()) + " 个输入字段"};
}

OwnList agent_list(const Answer &answer) { return answer.own_list("agents", "岗位列表", kAgentFields); }

namespace {

constexpr std::string_view kTemplateFields[] = {"id", "name", "tagline", "desc", "format"};

// templates_from_answer() and load_agent_tasks() both read through this, so they take the same
// list by the same rules.
OwnRows<TaskTemplate> template_rows() { return OwnRows<TaskTemplate>("tasks", "任务模板列表", kTemplateFields, task_template_from); }

} // namespace

// The failure of the read is dropped here. A caller that must tell a missing list from an empty
// one has to look at what read_from() returns, as load_agents() does.
std::vector<AgentSummary> agents_from_answer(const Answer &answer) {
  OwnRows<AgentSummary> agents = agent_rows<AgentSummary>(agent_summary_from);
  (void)agents.read_from(answer);
  return std::move(agents.rows);
}

std::vector<TaskTemplate> templates_from_answer(const Answer &answer) {
  OwnRows<TaskTemplate> templates = template_rows();
  (void)templates.read_from(answer);
  return std::move(templates.rows);
}

// The separator is added even when a part is empty: "" and "B" give " · B".
std::string dotted_pair(std::string_view first, std::string_view second) {
  std::string s(first);
  s += " · ";
  s += second;
  return s;
}

// A mark the label already carries is not repeated: a required "Name" becomes "Name  *", but "Name
// *" stays as it is. An optional label is left alone if it contains 可选 anywhere.
std::string completed_label(const TemplateInput &input) {
  if (input.required) {
    return input.label.find('*') == std::string::npos ? input.label + "  *" : input.label;
  }
  return input.label.find("可选") == std::string::npos ? input.label + "（可选）" : input.label;
}

std::vector<FormFieldRow> form_rows_for(const TaskTemplate &tpl) {
  std::vector<FormFieldRow> rows;
  for (std::size_t i = 0; i < tpl.inputs.size() && i < kFormRows; ++i) {
    const TemplateInput &in = tpl.inputs[i];
    rows.push_back(FormFieldRow{completed_label(in), in.placeholder, in.required});
  }
  return rows;
}

std::string agent_tasks_path(std::string_view agent_id) {
  return "/api/ent/agents/" + path_segment(agent_id) + "/tasks";
}

// ---- the catalogue ----

AgentsOutcome load_agents() {
  std::uint64_t session = 0;
  {
    auto state = app_state_lock();
    // Noted before the request, which runs without the lock, so that the store below can tell
    // whether the session changed meanwhile.
    session = state->session_number;
  }
  OwnRows<AgentSummary> list = agent_rows<AgentSummary>(agent_summary_from);
  // The same list object serves the call and the reading: streamed() goes into the request and
  // read_from() then completes the rows from its answer.
  const ApiResult answer = platform_call("GET", "/api/ent/agents", std::nullopt, std::nullopt, list.streamed());
  if (!answer.ok()) {
    // A 401 gets its own outcome type so that apply_agents_outcome() can pass it to
    // handle_unauthorized() instead of showing it as a page failure.
    if (answer.error().status == 401) return AgentsUnauthorized{answer.error()};
    return failure_of(answer.error());
  }
  // An answer without the list is no empty catalogue.
  if (std::optional<LoadFailure> failure = list.read_from(answer.value())) return *failure;
  std::vector<AgentSummary> agents = std::move(list.rows);
  {
    auto state = app_state_lock();
    // A lock left behind by a failed thread keeps the previous list; the rows shown then come from that list,
    // so a click still selects the agent its card shows. A load whose session ended meanwhile stores nothing:
    // its rows are dropped as stale, and the cache belongs to the next session.
    if (state.abandoned()) agents = state->cached_agents;
    else if (state->session_number == session) state->cached_agents = agents;
  }
  return AgentsLoaded{agent_rows_of(agents)};
}

// A finished load returns the page to the list, whichever view was open, and clears the error a
// failed template load may have left there.
void apply_agents(App &app, std::vector<AgentRow> rows) {
  app.set_agents(std::move(rows));
  app.set_agents_list_error(QString());
  app.set_agents_status(QString());
  app.set_agents_subpage(AgentsSubpage::List);
  show_page_answer(app, PageId::Agents);
}

void apply_agent_tasks_failed(App &app, const LoadFailure &message) {
  const QString text = unavailable_text(message);
  app.set_run_status(text);
  // The run form alone shows run_status: the list views, where the user is when a list fails, show this.
  app.set_agents_list_error(text);
}

void apply_agents_outcome(App &app, AgentsOutcome outcome) {
  apply_outcome(
      app, std::move(outcome), [](App &a, AgentsLoaded loaded) { apply_agents(a, std::move(loaded.rows)); },
      page_failure(PageId::Agents), [](App &a, const AgentsUnauthorized &u) { handle_unauthorized(a, u.error.status); });
}

void start_load_agents(App &app) {
  start_page_load(app, PageId::Agents, load_agents, apply_agents_outcome, page_failure(PageId::Agents));
}

// ---- the templates of one agent ----

void select_agent(App &app, int index) {
  AgentTasksJob job;
  {
    auto state = app_state_lock();
    const auto pos = row_position(index, state->cached_agents.size());
    if (!pos) return;
    const AgentSummary &a = state->cached_agents[*pos];
    // Copied under the lock, since a reload can replace cached_agents while the action runs. The
    // job then needs nothing from the cache to make its request and title.
    job = AgentTasksJob{a.id, a.name, dotted_pair(a.dept, a.responsibility)};
  }
  // The index is part of the action key, so clicks on different cards count as different actions.
  start_action(
      app, {action_key("select_agent", QString::number(index))}, [job] { return load_agent_tasks(job); },
      [](App &a, const AgentTasksOutcome &outcome, const ActionHold &) { apply_agent_tasks_outcome(a, outcome); },
      apply_agent_tasks_failed);
}

AgentTasksOutcome load_agent_tasks(const AgentTasksJob &job) {
  OwnRows<TaskTemplate> list = template_rows();
  const ApiResult answer = platform_call("GET", agent_tasks_path(job.agent_id), std::nullopt, std::nullopt, list.streamed());
  // A 401 too is a failure the page shows; the worker (start_platform_job) then ends the session, as it does for
  // every 401.
  if (!answer.ok()) return failure_of(answer.error());
  if (std::optional<LoadFailure> failure = list.read_from(answer.value())) return *failure;
  std::vector<TaskTemplate> templates = std::move(list.rows);
  // The title and subtitle are those of the agent that was clicked; only the abandoned case below
  // replaces them.
  AgentTasksLoaded loaded{job.agent_name, job.subtitle, {}};
  {
    auto state = app_state_lock();
    if (state.abandoned()) {
      // Nothing is stored: show the stored templates, which are what a card click selects, under the name
      // of the agent they belong to.
      templates = state->cached_templates;
      if (state->selected_agent < state->cached_agents.size()) {
        const AgentSummary &a = state->cached_agents[state->selected_agent];
        loaded.agent_name = a.name;
        loaded.subtitle = dotted_pair(a.dept, a.responsibility);
      }
    } else if (worker_session_is(*state)) {
      // Looked up by id, because a reload since the click may have moved the agent: one clicked at
      // position 2 and now at 4 must be selected as 4.
      std::size_t selected = 0;
      for (std::size_t i = 0; i < state->cached_agents.size(); ++i) {
        if (state->cached_agents[i].id == job.agent_id) {
          selected = i;
          break;
        }
      }
      // Templates and both selections change under one lock, so no reader holding it sees the new
      // templates with the previous agent. The old template position means nothing in the new list
      // and returns to 0. If the session has changed, none of this is stored.
      state->cached_templates = templates;
      state->selected_agent = selected;
      state->selected_template = 0;
    }
  }
  // Built after the branches, so that in the abandoned case the rows come from the cached
  // templates and not from the answer.
  loaded.rows = template_rows_of(templates);
  return loaded;
}

void apply_agent_tasks(App &app, AgentTasksLoaded loaded) {
  app.set_agent_tasks_title(to_qstring(one_line(loaded.agent_name)));
  app.set_agent_tasks_note(to_qstring(one_line(loaded.subtitle)));
  app.set_task_templates(std::move(loaded.rows));
  app.set_agents_list_error(QString());
  // The view changes last, when its title and rows are already in place.
  app.set_agents_subpage(AgentsSubpage::Templates);
}

void apply_agent_tasks_outcome(App &app, AgentTasksOutcome outcome) {
  apply_outcome(app, std::move(outcome), apply_agent_tasks, apply_agent_tasks_failed);
}

// ---- the template choice and the way back ----

void select_task_template(App &app, int index) {
  TaskTemplate tpl;
  {
    auto state = app_state_lock();
    const auto pos = row_position(index, state->cached_templates.size());
    if (!pos) return;
    // A copy, so that the window's setters below run without the lock; QML reacting to them may
    // call back into code that takes it.
    tpl = state->cached_templates[*pos];
    state->selected_template = *pos;
  }
  app.set_form_fields(form_rows_for(tpl));
  app.set_template_title(to_qstring(one_line(tpl.name)));
  app.set_template_heading(to_qstring(wrapped_text(dotted_pair(tpl.tagline, tpl.desc))));
  app.set_template_detail(to_qstring(one_line(tpl.format)));
  app.set_template_hint(QStringLiteral("输入后点「开始执行」，产出写入任务结果与知识库"));
  // All five values are cleared, however many fields the template has, so nothing typed for an
  // earlier template remains.
  app.set_form_value_0(QString());
  app.set_form_value_1(QString());
  app.set_form_value_2(QString());
  app.set_form_value_3(QString());
  app.set_form_value_4(QString());
  app.set_run_status(QString());
  app.set_agents_subpage(AgentsSubpage::RunForm);
}

void agents_page_back(App &app) {
  const int sub = app.agents_subpage();
  // The result and the form both go back to the templates, so leaving a result skips the form;
  // from the templates the way leads to the list.
  app.set_agents_subpage(sub == AgentsSubpage::Result || sub == AgentsSubpage::RunForm ? AgentsSubpage::Templates
                                                                                      : AgentsSubpage::List);
}

void set_form_value(App &app, int index, const QString &value) {
  switch (index) {
    case 0: app.set_form_value_0(value); break;
    case 1: app.set_form_value_1(value); break;
    case 2: app.set_form_value_2(value); break;
    case 3: app.set_form_value_3(value); break;
    // Field 4 is the default case, so an index outside 0..3 writes it too.
    default: app.set_form_value_4(value); break;
  }
}

void install_agents_callbacks(App &app) {
  // The loader receives the window from refresh_page() at each call and needs no weak handle.
  register_page_loader(PageId::Agents, [](App &a) { start_load_agents(a); });
  // The handlers hold a weak handle because they may be called after the window is gone. It
  // remembers the thread it is made on and yields the window only there, so this function has to
  // run on the UI thread.
  const WeakWindow weak(app);
  app.on_select_agent([weak](int index) {
    if (App *a = weak.upgrade()) select_agent(*a, index);
  });
  app.on_select_task_template([weak](int index) {
    if (App *a = weak.upgrade()) select_task_template(*a, index);
  });
  app.on_agents_page_back([weak] {
    if (App *a = weak.upgrade()) agents_page_back(*a);
  });
  app.on_set_form_value(guarded<int, QString>(weak, [](App &a, int i, const QString &v) { set_form_value(a, i, v); }));
}

} // namespace vestria
