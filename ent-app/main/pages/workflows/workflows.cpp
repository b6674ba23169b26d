/*
 * Turns three platform answers, the flow list, the pending approvals and the recent task runs,
 * into one snapshot and shows it on the workflows page. load_workflows streams the answers into a
 * WorkflowsLists on a worker, build_workflows joins the approvals with their task runs, and
 * apply_workflows_outcome shows the result on the UI thread. A failed flow list fails the whole
 * load; a failed pending list becomes a status text beside the flows, and unreadable runs just
 * leave the approvals unresolved.
 */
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

// A failed request and an unreadable list both give nullopt. That differs from an empty map, which
// says the runs were read and held no usable pair. The strings are moved out of `runs.rows`, so
// the rows are spent afterwards.
RunIndex run_index(const ApiResult &runs_answer, OwnRows<std::pair<std::string, std::string>> &runs) {
  if (!runs_answer.ok() || runs.read_from(runs_answer.value())) return std::nullopt;
  std::map<std::string, std::string> index;
  for (auto &[workflow_run, task_run] : runs.rows) {
    if (!workflow_run.empty() && !task_run.empty()) index[std::move(workflow_run)] = std::move(task_run);  // later runs win
  }
  return index;
}

// Key first, then value: run_index unpacks the pair in this order, and as both are strings a swap
// would still compile.
std::pair<std::string, std::string> run_ids_from(const Answer &run) {
  return {run.raw_text("workflow_run_id"), run.raw_text("run_id")};
}

// Three cases: no index clears the run id, a match replaces it, and a readable index without a
// match leaves the approval as its builder made it.
void resolve_run(PendingApproval &p, const RunIndex &runs) {
  if (!runs) {
    // Without the runs the task run is unknown; the workflow run id is no task-run id.
    p.run_id.clear();
    p.run_resolved = false;
  } else if (auto it = runs->find(p.workflow_run_id); it != runs->end()) {
    p.run_id = it->second;
  }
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

// Two steps of type a (named x) and b with step_count 5 give "5 步 · a·x → b"; without step_count
// the same flow says 2. A flow with neither member says 0, as nothing there was unreadable.
std::string workflow_steps_text(const Answer &flow) {
  std::string list;
  std::int64_t count = 0;
  if (const auto summary = flow.member("step_summary"); summary.is_array()) {
    // A flag, not a test for an empty `list`: a first step without any text must still be followed
    // by its arrow.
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
  // A missing or unreadable flag is labelled like false.
  row.tag = flow.flag("builtin").value_or(false) ? "内置" : "行业包";
  return row;
}

WorkflowsLists::WorkflowsLists()
    : flows("workflows", "工作流列表", {"name", "category", "description"}, workflow_row_from),
      pending(pending_task_rows<PendingApproval>("pending", pending_task_from)),
      runs(task_run_rows<std::pair<std::string, std::string>>(run_ids_from)) {}

// The answers are taken by position, so their order must be that of kWorkflowsPaths.
WorkflowsOutcome build_workflows(const std::vector<ApiResult> &answers, WorkflowsLists &lists) {
  // Stands in for an answer that is not there: with two answers, answer(2) is this error and the
  // runs become unknown. The lambda returns references, so this object has to live as long as the
  // function body.
  const ApiResult missing(ApiError{"没有收到应答", 0});
  auto answer = [&](std::size_t i) -> const ApiResult & { return i < answers.size() ? answers[i] : missing; };
  const ApiResult &flows = answer(0);
  const ApiResult &pending = answer(1);
  const RunIndex runs = run_index(answer(2), lists.runs);

  if (!flows.ok()) return failure_of(flows.error());

  // A request that succeeded can still carry no usable list; that fails the load just as a failed
  // request does.
  if (std::optional<LoadFailure> failure = lists.flows.read_from(flows.value())) return *failure;
  WorkflowsSnapshot s;
  s.flows = std::move(lists.flows.rows);
  // Joins both ways the approvals can fail, the request and the reading of its list, into one
  // value.
  const std::optional<LoadFailure> pending_failure =
      pending.ok() ? lists.pending.read_from(pending.value()) : failure_of(pending.error());
  if (!pending_failure) {
    s.approvals = std::move(lists.pending.rows);
    for (PendingApproval &p : s.approvals) resolve_run(p, runs);
    // The flow count is the platform's own figure, not the number of rows read; the approvals are
    // counted from the rows.
    const std::string count = Answer(flows.value()).figure("count", {.integer = true});
    s.status = "工作流引擎：" + count + " 个流程；待审批 " + std::to_string(s.approvals.size()) +
               " 项（/api/ent/workflow/tasks/pending）";
  } else {
    s.status = "待审批接口不可用：" + failure_text(*pending_failure);
    s.approvals_failure = true;
  }
  return s;
}

WorkflowsOutcome build_workflows(const std::vector<ApiResult> &answers) {
  WorkflowsLists lists;
  return build_workflows(answers, lists);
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

WorkflowsOutcome load_workflows() {
  WorkflowsLists lists;
  // Same order as kWorkflowsPaths, one reader for each path. The readers fill `lists` while the
  // answers arrive, and the builder then takes the rows from it, so `lists` must outlive the
  // fetch.
  const std::array<AnswerRead, 3> reads = {lists.flows.streamed(), lists.pending.streamed(), lists.runs.streamed()};
  return fetch_outcome<WorkflowsOutcome>(
      kWorkflowsPaths, [&lists](const std::vector<ApiResult> &answers) { return build_workflows(answers, lists); }, reads);
}

void start_workflows_load(App &app) {
  start_page_load(app, PageId::Workflows, load_workflows, apply_workflows_outcome, page_failure(PageId::Workflows));
}

void install_workflows_callbacks(App &app) {
  register_page_loader(PageId::Workflows, [](App &a) { start_workflows_load(a); });
  // The handler is kept by the app, so it holds a weak handle and does nothing once the window is
  // gone.
  const WeakWindow weak(app);
  app.on_query_run([weak](const QString &run_id) {
    if (App *a = weak.upgrade()) start_run_query(*a, run_id);
  });
}

} // namespace vestria
