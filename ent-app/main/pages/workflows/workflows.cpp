#include "ent-app/main/pages/workflows/workflows.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/page_fetch.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "ent-app/main/pages/workflows/run_query.h"

namespace vestria {
namespace {

// Workflow run id -> task-run id of the recent runs; nullopt when the runs could not be read.
using RunIndex = std::optional<std::map<std::string, std::string>>;

RunIndex run_index(const ApiResult &runs_answer) {
  if (!runs_answer.ok()) return std::nullopt;
  const OwnList runs = task_run_list(runs_answer.value());
  if (runs.failure) return std::nullopt;
  std::map<std::string, std::string> index;
  for (const Answer &run : runs.records) {
    const std::string workflow_run = run.raw_text("workflow_run_id");
    const std::string task_run = run.raw_text("run_id");
    if (!workflow_run.empty() && !task_run.empty()) index[workflow_run] = task_run;  // later runs win
  }
  return index;
}

PendingApproval pending_approval_from(const Answer &task, const RunIndex &runs) {
  PendingApproval p = pending_task_from(task);
  if (!runs) {
    // Without the runs the task run is unknown; the workflow run id is no task-run id.
    p.run_id.clear();
    p.run_resolved = false;
  } else if (auto it = runs->find(p.workflow_run_id); it != runs->end()) {
    p.run_id = it->second;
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

std::string workflow_steps_text(const Answer &flow) {
  std::string list;
  std::int64_t count = 0;
  if (const auto summary = flow.member("step_summary"); summary.is_array()) {
    bool first = true;
    // Every element holds its place in the chain, objects or not.
    const std::vector<Answer> steps = summary.values();
    for (const Answer &step : steps) {
      if (!first) list += " → ";
      first = false;
      list += step.line("type");
      const std::string name = step.line("name");
      if (!name.empty()) list += "·" + name;
    }
    count = static_cast<std::int64_t>(steps.size());
  }
  // An unusable step count gives way to the summary's length; without a summary too it is unknown, not 0.
  if (const std::optional<std::int64_t> given = flow.integer("step_count")) count = *given;
  else if (flow.has("step_count") && !flow.member("step_summary").is_array())
    return std::string(kUnknownFigure) + " 步 · " + list;
  return std::to_string(count) + " 步 · " + list;
}

WorkflowRow workflow_row_from(const Answer &flow) {
  WorkflowRow row;
  row.category = flow.line("category");
  row.description = flow.line("description");
  row.name = flow.line("name");
  row.steps = workflow_steps_text(flow);
  row.tag = flow.flag("builtin").value_or(false) ? "内置" : "行业包";
  return row;
}

WorkflowsOutcome build_workflows(const std::vector<ApiResult> &answers) {
  const ApiResult missing(ApiError{"没有收到应答", 0});
  auto answer = [&](std::size_t i) -> const ApiResult & { return i < answers.size() ? answers[i] : missing; };
  const ApiResult &flows = answer(0);
  const ApiResult &pending = answer(1);
  const RunIndex runs = run_index(answer(2));

  if (!flows.ok()) return failure_of(flows.error());

  OwnList flow_list = Answer(flows.value()).own_list("workflows", "工作流列表", {"name", "category", "description"});
  if (flow_list.failure) return *flow_list.failure;
  WorkflowsSnapshot s;
  for (const Answer &flow : flow_list.records) s.flows.push_back(workflow_row_from(flow));
  const OwnList pending_list = pending.ok() ? pending_task_list(pending.value(), "pending")
                                            : OwnList{{}, failure_of(pending.error())};
  if (!pending_list.failure) {
    for (const Answer &task : pending_list.records) s.approvals.push_back(pending_approval_from(task, runs));
    const std::string count = Answer(flows.value()).figure("count", {.integer = true});
    s.status = "工作流引擎：" + count + " 个流程；待审批 " + std::to_string(s.approvals.size()) +
               " 项（/api/ent/workflow/tasks/pending）";
  } else {
    s.status = "待审批接口不可用：" + failure_text(*pending_list.failure);
    s.approvals_failure = true;
  }
  return s;
}

void apply_workflows(App &app, WorkflowsSnapshot s) {
  app.set_workflow_rows(std::move(s.flows));
  app.set_pending_approvals(std::move(s.approvals));
  app.set_workflow_status(to_qstring(one_line(s.status)));
  // The pending list emptied by its own failure is no "nothing to approve".
  std::vector<PartFailure> failed;
  if (s.approvals_failure) failed.push_back({"pending_approvals", s.status});
  show_page_answer(app, PageId::Workflows, failed);
}

void apply_workflows_outcome(App &app, WorkflowsOutcome outcome) {
  apply_outcome(app, std::move(outcome), apply_workflows, page_failure(PageId::Workflows));
}

WorkflowsOutcome load_workflows() { return fetch_outcome<WorkflowsOutcome>(kWorkflowsPaths, build_workflows); }

void start_workflows_load(App &app) {
  start_page_load(app, PageId::Workflows, load_workflows, apply_workflows_outcome, page_failure(PageId::Workflows));
}

void install_workflows_callbacks(App &app) {
  register_page_loader(PageId::Workflows, [](App &a) { start_workflows_load(a); });
  const WeakWindow weak(app);
  app.on_query_run([weak](const QString &run_id) {
    if (App *a = weak.upgrade()) start_run_query(*a, run_id);
  });
}

} // namespace vestria
