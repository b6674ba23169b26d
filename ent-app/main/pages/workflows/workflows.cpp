#include "ent-app/main/pages/workflows/workflows.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include "common/json_util.h"
#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/page_fetch.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/pages/workflows/run_query.h"

namespace vestria {
namespace {

using nlohmann::json;

// Workflow run id -> task-run id of the recent runs; nullopt when the runs request failed.
using RunIndex = std::optional<std::map<std::string, std::string>>;

// A non-empty text member, else the fallback member.
std::string text_or(const json &obj, std::string_view key, std::string_view fallback_key) {
  std::string text = json_string(obj, key);
  return text.empty() ? json_string(obj, fallback_key) : text;
}

RunIndex run_index(const ApiResult &runs_answer) {
  if (!runs_answer.ok()) return std::nullopt;
  std::map<std::string, std::string> index;
  if (const json *runs = json_array(runs_answer.value(), "runs")) {
    for (const json &run : *runs) {
      const std::string workflow_run = json_string(run, "workflow_run_id");
      const std::string task_run = json_string(run, "run_id");
      if (!workflow_run.empty() && !task_run.empty()) index[workflow_run] = task_run;  // later runs win
    }
  }
  return index;
}

PendingApproval pending_approval_from(const json &task, const RunIndex &runs) {
  PendingApproval p;
  p.title = text_or(task, "name", "task_name");
  p.assignee_role = json_string(task, "assignee_role");
  p.task_id = text_or(task, "task_id", "id");
  p.time = short_time(text_or(task, "created_at", "started_at"));
  p.workflow_run_id = json_string(task, "run_id");
  p.workflow_name = json_string(task, "workflow_name");
  if (!runs) {
    // Without the runs the task run is unknown; the workflow run id is no task-run id.
    p.run_resolved = false;
  } else if (auto it = runs->find(p.workflow_run_id); it != runs->end()) {
    p.run_id = it->second;
  } else {
    p.run_id = p.workflow_run_id;
  }
  return p;
}

} // namespace

QVariantMap WorkflowRow::to_variant() const {
  return RowMap()
      .line(QStringLiteral("category"), category)
      .line(QStringLiteral("description"), description)
      .line(QStringLiteral("name"), name)
      .line(QStringLiteral("steps"), steps)
      .line(QStringLiteral("tag"), tag);
}

std::string workflow_steps_text(const json &flow) {
  std::string list;
  std::int64_t count = 0;
  if (const json *summary = json_array(flow, "step_summary")) {
    bool first = true;
    for (const json &step : *summary) {
      if (!first) list += " → ";
      first = false;
      list += json_string(step, "type");
      const std::string name = json_string(step, "name");
      if (!name.empty()) list += "·" + name;
    }
    count = static_cast<std::int64_t>(summary->size());
  }
  count = json_i64(flow, "step_count", count);
  return std::to_string(count) + " 步 · " + list;
}

WorkflowRow workflow_row_from(const json &flow) {
  WorkflowRow row;
  row.category = json_string(flow, "category");
  row.description = json_string(flow, "description");
  row.name = json_string(flow, "name");
  row.steps = workflow_steps_text(flow);
  row.tag = json_bool(flow, "builtin") ? "内置" : "行业包";
  return row;
}

WorkflowsOutcome build_workflows(const std::vector<ApiResult> &answers) {
  const ApiResult missing(ApiError{"没有收到应答", 0});
  auto answer = [&](std::size_t i) -> const ApiResult & { return i < answers.size() ? answers[i] : missing; };
  const ApiResult &flows = answer(0);
  const ApiResult &pending = answer(1);
  const RunIndex runs = run_index(answer(2));

  if (!flows.ok()) return LoadFailure{api_error_message(flows.error())};

  WorkflowsSnapshot s;
  if (const json *list = json_array(flows.value(), "workflows")) {
    for (const json &flow : *list) {
      if (flow.is_object()) s.flows.push_back(workflow_row_from(flow));
    }
  }
  if (const json *list = pending.ok() ? json_array(pending.value(), "pending") : nullptr) {
    for (const json &task : *list) {
      if (task.is_object()) s.approvals.push_back(pending_approval_from(task, runs));
    }
  }
  if (pending.ok()) {
    const std::int64_t count = flows.value().is_object() ? json_i64(flows.value(), "count", 0) : 0;
    s.status = "工作流引擎：" + std::to_string(count) + " 个流程；待审批 " + std::to_string(s.approvals.size()) +
               " 项（/api/ent/workflow/tasks/pending）";
  } else {
    s.status = "待审批接口不可用：" + api_error_message(pending.error());
    s.approvals_failure = true;
  }
  return s;
}

void apply_workflows(App &app, const WorkflowsSnapshot &s) {
  app.set_workflow_rows(s.flows);
  app.set_pending_approvals(s.approvals);
  app.set_workflow_status(to_qstring(one_line(s.status)));
  show_page_answer(app, PageId::Workflows);
  // The pending list was just emptied by its own failure: that is no "nothing to approve".
  if (s.approvals_failure) app.set_approvals_failure(to_qstring(one_line(s.status)));
}

void apply_workflows_error(App &app, const std::string &message) {
  const QString shown = unavailable_text(message);
  app.set_workflow_status(shown);
  show_page_failure(app, PageId::Workflows, shown);
}

void apply_workflows_outcome(App &app, const WorkflowsOutcome &outcome) {
  apply_outcome(app, outcome, apply_workflows, apply_workflows_error);
}

WorkflowsOutcome load_workflows() { return fetch_outcome<WorkflowsOutcome>(kWorkflowsPaths, build_workflows); }

void start_workflows_load(App &app) {
  start_page_load(app, PageId::Workflows, load_workflows, apply_workflows_outcome, apply_workflows_error);
}

void install_workflows_callbacks(App &app) {
  register_page_loader(PageId::Workflows, [](App &a) { start_workflows_load(a); });
  const WeakWindow weak(app);
  app.on_query_run([weak](const QString &run_id) {
    if (App *a = weak.upgrade()) start_run_query(*a, run_id);
  });
}

} // namespace vestria
