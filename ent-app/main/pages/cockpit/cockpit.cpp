#include "ent-app/main/pages/cockpit/cockpit.h"

#include "common/qtext.h"

#include <QUrl>

#include <climits>
#include <optional>

#include <vestria/settings.h>

#include "common/format.h"
#include "common/json_util.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/pages/agents/agents.h"
#include "ent-app/main/pages/cockpit/demo_view.h"
#include "ent-app/main/pages/cockpit/guide.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/session/session_flow.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {
namespace {

using nlohmann::json;

// Float rule: any JSON number; anything else (or a missing key) is 0.
double float_of(const json &obj, std::string_view key) { return json_number(obj, key, 0.0); }

// Integer rule: a JSON integer inside the signed 64-bit range; floats, larger values and other types are 0.
std::int64_t int_of(const json &obj, std::string_view key) { return json_i64(obj, key, 0); }

std::string text_of(const json &obj, std::string_view key) { return json_string(obj, key); }

// Records `key` of `obj` in `wrong` when it is present and no number.
void note_wrong_type(const json &obj, std::string_view key, const std::string &name, std::set<std::string> &wrong) {
  if (json_not_number(obj, key)) wrong.insert(name);
}

int to_counter(std::size_t n) { return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

} // namespace

QVariantMap TaskRunRow::to_variant() const {
  return RowMap()
      .line(QStringLiteral("agent"), agent)
      .add(QStringLiteral("agent_id"), agent_id)
      .line(QStringLiteral("cost"), cost)
      .line(QStringLiteral("mode"), mode)
      .line(QStringLiteral("reason"), reason)
      .add(QStringLiteral("run_id"), run_id)
      .line(QStringLiteral("status"), status)
      .line(QStringLiteral("task"), task)
      .add(QStringLiteral("task_id"), task_id)
      .line(QStringLiteral("time"), time);
}

QVariantMap DutyAgent::to_variant() const {
  return RowMap()
      .add(QStringLiteral("code"), code)
      .line(QStringLiteral("dept"), dept)
      .add(QStringLiteral("initial"), initial)
      .line(QStringLiteral("name"), name)
      .line(QStringLiteral("status_label"), status_label);
}

TaskRunRow run_row_from(const json &run) {
  TaskRunRow row;
  row.agent = text_of(run, "agent_name");
  row.agent_id = text_of(run, "agent_id");
  row.cost = json_not_number(run, "cost_cny") ? "—" : "¥" + fmt_fixed(float_of(run, "cost_cny"), 4);
  row.mode = text_of(run, "mode");
  row.run_id = text_of(run, "run_id");
  row.task = text_of(run, "task_name");
  row.task_id = text_of(run, "task_id");
  row.time = short_time(text_of(run, "created_at"));
  const std::string degraded = text_of(run, "degraded_reason");
  const std::string verdict = text_of(run, "verdict");
  if (!degraded.empty()) {
    row.status = kStatusFailed;
    row.reason = degraded;
  } else if (!verdict.empty()) {
    if (verdict == "ok" || verdict == "pass" || verdict == "success" || verdict == "completed") {
      row.status = kStatusDone;
    } else {
      row.status = kStatusFailed;
      row.reason = "执行结果 " + verdict;
    }
  } else {
    row.status = kStatusRunning;
  }
  return row;
}

TaskRunRow pending_row_from(const json &task) {
  TaskRunRow row;
  row.agent = text_of(task, "assignee_role");
  row.cost = "待拍板";
  const std::string workflow = text_of(task, "workflow_name");
  row.mode = workflow.empty() ? "workflow" : workflow;
  row.run_id = text_of(task, "run_id");
  row.status = kStatusWaiting;
  row.task = text_of(task, "name") + "（等审）";
  row.task_id = text_of(task, "task_id");
  row.time = short_time(text_of(task, "started_at"));
  return row;
}

DutyAgent duty_agent_from(const json &agent) {
  const AgentSummary a = agent_summary_from(agent);
  return DutyAgent{a.code, a.dept, first_code_point(a.name), a.name, a.status_label};
}

CockpitSnapshot build_cockpit_snapshot(const std::vector<ApiResult> &answers) {
  CockpitSnapshot s;
  auto answer = [&answers](std::size_t i) -> const ApiResult * {
    return i < answers.size() ? &answers[i] : nullptr;
  };

  // A successful answer that is no object holds none of its figures.
  auto wrong_shape = [&s](const ApiResult *a, std::initializer_list<const char *> names) {
    if (a != nullptr && a->ok() && !a->value().is_object()) s.wrong_typed.insert(names.begin(), names.end());
  };
  wrong_shape(answer(0), {"saved_hours", "labor_cost_saved_cny", "net_saving_cny", "tasks_total"});
  wrong_shape(answer(3), {"count"});
  wrong_shape(answer(4), {"counts.pending"});

  if (const ApiResult *roi = answer(0); roi != nullptr && roi->ok() && roi->value().is_object()) {
    const json &v = roi->value();
    s.saved_hours = float_of(v, "saved_hours");
    s.labor_cost_saved_cny = float_of(v, "labor_cost_saved_cny");
    s.net_saving_cny = float_of(v, "net_saving_cny");
    s.tasks_total = float_of(v, "tasks_total");
    s.generated_at = text_of(v, "generated_at");
    for (const char *key : {"saved_hours", "labor_cost_saved_cny", "net_saving_cny", "tasks_total"}) {
      note_wrong_type(v, key, key, s.wrong_typed);
    }
  }

  if (const ApiResult *a = answer(1); a != nullptr) {
    if (const json *agents = a->ok() ? json_array(a->value(), "agents") : nullptr) {
      for (const json &e : *agents) {
        if (e.is_object()) s.duty_agents.push_back(duty_agent_from(e));
      }
    }
  }
  s.agent_count = s.duty_agents.size();

  // Pending approvals: "tasks", and only when that key is absent, "pending".
  if (const ApiResult *p = answer(5); p != nullptr && p->ok() && p->value().is_object()) {
    const json &v = p->value();
    auto it = v.find("tasks");
    if (it == v.end()) it = v.find("pending");
    if (it != v.end() && it->is_array()) {
      for (const json &e : *it) {
        if (e.is_object()) s.recent_runs.push_back(pending_row_from(e));
      }
    }
  }
  if (const ApiResult *r = answer(2); r != nullptr) {
    if (const json *runs = r->ok() ? json_array(r->value(), "runs") : nullptr) {
      for (const json &e : *runs) {
        if (e.is_object()) s.recent_runs.push_back(run_row_from(e));
      }
    }
  }

  if (const ApiResult *w = answer(3); w != nullptr && w->ok() && w->value().is_object()) {
    s.workflow_count = int_of(w->value(), "count");
    note_wrong_type(w->value(), "count", "count", s.wrong_typed);
  }
  if (const ApiResult *d = answer(4); d != nullptr && d->ok() && d->value().is_object()) {
    if (const json *counts = json_object(d->value(), "counts")) {
      s.pending_decisions = int_of(*counts, "pending");
      note_wrong_type(*counts, "pending", "counts.pending", s.wrong_typed);
    } else if (d->value().contains("counts")) {
      s.wrong_typed.insert("counts.pending");
    }
  }

  for (const TaskRunRow &row : s.recent_runs) {
    if (row.status == kStatusRunning) ++s.runs_running;
    else if (row.status == kStatusWaiting) ++s.runs_waiting;
    else if (row.status == kStatusDone) ++s.runs_done;
    else if (row.status == kStatusFailed) ++s.runs_failed;
  }
  s.row_count = s.recent_runs.size();
  return s;
}

CockpitOutcome cockpit_outcome(const std::vector<ApiResult> &answers) {
  if (answers.empty()) return LoadFailure{api_error_message(ApiError{"没有收到任何应答", 0})};
  const ApiResult &roi = answers.front();
  if (!roi.ok()) {
    if (roi.error().status == 401) return CockpitUnauthorized{roi.error()};
    return LoadFailure{api_error_message(roi.error())};
  }
  return build_cockpit_snapshot(answers);
}

QString cockpit_display_host() {
  const QUrl url(QString::fromUtf8(settings::kDefaultEndpoint));
  const QString host = url.host();
  return host.isEmpty() ? QString::fromUtf8(settings::kDefaultEndpoint) : host;
}

CockpitTexts cockpit_texts(const CockpitSnapshot &s) {
  CockpitTexts t;
  const QString dash = QStringLiteral("—");
  auto wrong = [&s](const char *name) { return s.wrong_typed.count(name) != 0; };
  t.kpi_hours = wrong("saved_hours") ? dash : to_qstring(fmt_fixed(s.saved_hours, 1) + " 小时");
  // The labour figure decides which of the two is shown, so an unreadable labour figure leaves both unknown.
  const bool labour = s.labor_cost_saved_cny > 0;
  const bool cost_wrong = wrong("labor_cost_saved_cny") || (!labour && wrong("net_saving_cny"));
  const double cost = labour ? s.labor_cost_saved_cny : s.net_saving_cny;
  t.kpi_cost = cost_wrong ? dash : to_qstring("¥" + fmt_fixed(cost, 0));
  t.kpi_output = wrong("tasks_total") ? dash : to_qstring(fmt_fixed(s.tasks_total, 0) + " 件");
  t.kpi_pending = wrong("counts.pending") ? dash : to_qstring(std::to_string(s.pending_decisions) + " 项");
  t.kpi_agents = to_qstring(std::to_string(s.agent_count) + " 位");
  t.kpi_hours_note = QStringLiteral("ROI 规则估算 · 近 30 天");
  t.kpi_cost_note = QStringLiteral("人工成本口径 · 近 30 天");
  t.kpi_output_note = QStringLiteral("岗位任务产出件数");
  t.kpi_pending_note = QStringLiteral("决策账本待拍板");
  t.kpi_agents_note = to_qstring("在跑工作流 " + (wrong("count") ? std::string("—") : std::to_string(s.workflow_count)) + " 个");
  const QString rows = to_qstring(std::to_string(s.row_count));
  if (!s.generated_at.empty()) {
    t.source = QStringLiteral("数据来源：") + cockpit_display_host() + QStringLiteral(" 企业端 /api/ent/roi · 生成于 ") +
               to_qstring(s.generated_at) + QStringLiteral(" · 最近 ") + rows + QStringLiteral(" 次任务执行");
  } else {
    t.source = QStringLiteral("数据来源：") + cockpit_display_host() + QStringLiteral(" 企业端 · 最近 ") + rows +
               QStringLiteral(" 次任务执行");
  }
  return t;
}

QString cockpit_error_source(const std::string &failure_text) {
  return to_qstring(kUnavailablePrefix) + to_qstring(failure_text) + QStringLiteral("（未展示任何虚构数据）");
}

void apply_cockpit_snapshot(App &app, const CockpitSnapshot &s) {
  const CockpitTexts t = cockpit_texts(s);
  app.set_kpi_hours(t.kpi_hours);
  app.set_kpi_cost(t.kpi_cost);
  app.set_kpi_output(t.kpi_output);
  app.set_kpi_pending(t.kpi_pending);
  app.set_kpi_agents(t.kpi_agents);
  app.set_kpi_hours_note(t.kpi_hours_note);
  app.set_kpi_cost_note(t.kpi_cost_note);
  app.set_kpi_output_note(t.kpi_output_note);
  app.set_kpi_pending_note(t.kpi_pending_note);
  app.set_kpi_agents_note(t.kpi_agents_note);
  app.set_duty_agents(s.duty_agents);
  app.set_page_loading(false);
  show_page_answer(app, PageId::Cockpit);
  // The demo view keeps its sample rows: platform rows never appear under the sample watermark. Leaving it
  // reloads.
  if (app.demo_view()) return;
  app.set_recent_runs(s.recent_runs);
  app.set_runs_running(to_counter(s.runs_running));
  app.set_runs_waiting(to_counter(s.runs_waiting));
  app.set_runs_done(to_counter(s.runs_done));
  app.set_runs_failed(to_counter(s.runs_failed));
  app.set_cockpit_source(t.source);
}

void apply_cockpit_error(App &app, const std::string &failure_text) {
  app.set_page_loading(false);
  app.set_cockpit_source(cockpit_error_source(failure_text));
  show_page_failure(app, PageId::Cockpit, unavailable_text(failure_text));
  const QString dash = QStringLiteral("—");
  app.set_kpi_hours(dash);
  app.set_kpi_cost(dash);
  app.set_kpi_output(dash);
  app.set_kpi_pending(dash);
  app.set_kpi_agents(dash);
}

void apply_cockpit_unauthorized(App &app, const ApiError &error) {
  // The loading flag would otherwise stay set into the next session's first cockpit.
  app.set_page_loading(false);
  handle_unauthorized(app, error.status);
}

void apply_cockpit_outcome(App &app, const CockpitOutcome &outcome) {
  apply_outcome(app, outcome, apply_cockpit_snapshot, apply_cockpit_error,
                [](App &a, const CockpitUnauthorized &u) { apply_cockpit_unauthorized(a, u.error); });
}

CockpitOutcome load_cockpit() { return fetch_outcome<CockpitOutcome>(kCockpitPaths, cockpit_outcome); }

void start_cockpit_load(App &app) {
  start_page_load(app, PageId::Cockpit, load_cockpit, apply_cockpit_outcome, apply_cockpit_error);
}

void start_task_shortcut(App &app) {
  bool empty;
  {
    auto state = app_state_lock();
    empty = state->cached_agents.empty();
  }
  app.set_quick_actions_expanded(false);
  app.set_page_index(PageId::Agents);
  app.set_agents_subpage(AgentsSubpage::List);
  if (empty) refresh_page(app, PageId::Agents);
}

void install_cockpit_callbacks(App &app) {
  register_page_loader(PageId::Cockpit, [](App &a) { start_cockpit_load(a); });
  const WeakWindow weak(app);
  app.on_start_task_shortcut(guarded<>(weak, [](App &a) { start_task_shortcut(a); }));
  install_guide_callbacks(app);
  install_demo_view_callbacks(app);
}

} // namespace vestria
