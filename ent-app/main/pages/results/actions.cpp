/*
 * Plans, sends and reports the actions on a finished run: saving, to-do, starting a workflow,
 * approving and handing on. A press is checked on the UI thread, its request runs on a worker, and
 * the result comes back to the UI thread as an outcome or a failure. The shared app state carries
 * the current run and the pending approval's ids between presses, and it is read and written under
 * its lock. Action keys are held while a request is under way, and after an approval or a hand-on
 * until the workflows page has been shown again.
 */
#include "common/url_path.h"
#include "ent-app/main/pages/results/actions.h"

#include <exception>
#include <system_error>
#include <utility>
#include <variant>

#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/pages/results/export.h"

namespace vestria {
namespace {

using nlohmann::json;

constexpr std::string_view kNoRun = "请先执行一个岗位任务";
constexpr std::string_view kApprove404 =
    "这条审批找不到对应的任务运行号（可能是在企业端网页发起的）。请到企业端审批，或在桌面端重新发起该流程后再审批。";

std::string run_path(const std::string &run_id, std::string_view action) {
  return "/api/ent/task-runs/" + path_segment(run_id) + "/" + std::string(action);
}

// What an action's worker hands back: the outcome, or the failure.
using ActionResult = std::variant<ResultActionOutcome, LoadFailure>;

} // namespace

// For "t1|r1|w1" the separators are at 2 and 5, which gives "t1", "r1" and "w1". Empty parts pass:
// "t1||" yields a task without run ids, so the caller has to test the ids it needs.
std::optional<ApprovalKey> parse_approval_key(std::string_view key) {
  const auto first = key.find('|');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = key.find('|', first + 1);
  if (second == std::string_view::npos || key.find('|', second + 1) != std::string_view::npos) return std::nullopt;
  return ApprovalKey{std::string(key.substr(0, first)), std::string(key.substr(first + 1, second - first - 1)),
                     std::string(key.substr(second + 1))};
}

std::vector<std::string> find_pending_approval(const Answer &tasks) {
  std::vector<std::string> ids;
  for (const Answer &task : tasks.elements()) {
    const std::string status = task.raw_text("status");
    if (status != "waiting_approval" && status != "pending" && status != "waiting") continue;
    std::string id = task.raw_text("task_id");
    // A task with neither id still adds an empty entry, so the list's size is the number of
    // waiting tasks.
    if (id.empty()) id = task.raw_text("id");
    ids.push_back(std::move(id));
  }
  return ids;
}

ActionAnswer read_action_answer(const Answer &answer) {
  ActionAnswer a;
  if (!answer.is_object()) {
    // ok keeps its default of true here, so a non-object answer counts as accepted. For an
    // approval, perform_result_action turns such an answer away before calling this.
    a.hint = "企业端返回 ok=false";
    return a;
  }
  a.ok = answer.flag("ok").value_or(true);
  a.hint = answer.line_if("hint").value_or("企业端返回 ok=false");
  a.workflow_run_id = answer.raw_text("workflow_run_id");
  if (const Answer run = answer.member("workflow_run"); run.is_object()) {
    a.waiting_tasks = find_pending_approval(run.member("tasks"));
  }
  return a;
}

ActionPlan plan_result_action(std::string_view action, const std::string &current_run_id,
                              const std::string &approval_task_id, const std::string &approval_run_id) {
  ActionPlan plan;
  const bool approve = action == "approve";
  // An approve can do without a current run when the task id and its run id are both known, as
  // they are for a row of the workflows page. Everything else needs the run on the result page.
  if (current_run_id.empty() && !(approve && !approval_task_id.empty() && !approval_run_id.empty())) {
    plan.refusal = kNoRun;
    return plan;
  }
  ResultActionJob job;
  if (action == "save_kb") {
    job.path = run_path(current_run_id, "save-kb");
  } else if (action == "todo") {
    job.path = run_path(current_run_id, "todo");
  } else if (action == "start_wf") {
    job.path = run_path(current_run_id, "start-workflow");
  } else if (approve) {
    if (approval_task_id.empty()) {
      plan.refusal = "当前没有待审批工作流任务（先发起工作流审批）";
      return plan;
    }
    // The approval's own run wins over the one on the result page: with "r2" stored and "r1"
    // current, the post goes to "r2". An empty stored id means that the task belongs to the
    // current run.
    job.path = run_path(approval_run_id.empty() ? current_run_id : approval_run_id, "workflow-approve");
    job.body["comment"] = std::string(kApproveComment);
    job.body["task_id"] = approval_task_id;
    job.is_approve = true;
  } else {
    plan.refusal = "未知操作：" + std::string(action);
    return plan;
  }
  plan.job = std::move(job);
  return plan;
}

// Returns nothing only after filling *failure. A refusal by the platform is not a failure in this
// sense: it comes back as an outcome with refused set.
std::optional<ResultActionOutcome> perform_result_action(const ResultActionJob &job, LoadFailure *failure,
                                                        const std::function<void()> &approved) {
  const ApiResult result = platform_call("POST", job.path, job.body);
  // An approval's 404 gets a text that tells the user where to approve instead; other errors keep
  // their own.
  if (!result.ok()) {
    *failure = job.is_approve && result.error().status == 404 ? stated_failure(std::string(kApprove404))
                                                              : failure_of(result.error());
    return std::nullopt;
  }
  if (job.is_approve && !result.value().is_object()) {
    // An approval is confirmed only by an answer of its own shape.
    *failure = failure_of(ApiError{kAnswerNotAnObject, 0, FailureKind::wrong_shape});
    return std::nullopt;
  }
  const ActionAnswer answer = read_action_answer(result.value());
  ResultActionOutcome out;
  out.is_approve = job.is_approve;
  out.pending_count = answer.waiting_tasks.size();
  // A refused approval stores nothing; any other refused action may still have started tasks that wait.
  if (!answer.waiting_tasks.empty() && (answer.ok || !job.is_approve)) {
    auto state = app_state_lock();
    // The request ran without the lock, so the session is tested under it before writing; ids from
    // an ended session must not land in the next one.
    if (!state.abandoned() && worker_session_is(*state)) {
      // The first waiting task becomes the target of the result page's next approve; pending_count
      // still reports them all.
      state->pending_task_id = answer.waiting_tasks.front();
      // The new task belongs to this run: an earlier row's run ids must not steer the next approve elsewhere.
      if (!job.is_approve) {
        state->pending_run_id.clear();
        state->pending_workflow_run_id.clear();
      }
    }
  }
  if (!answer.ok) {
    out.refused = true;
    out.message = "操作未成功：" + answer.hint;
    return out;
  }
  if (!job.is_approve) {
    out.message = out.pending_count > 0 ? "已发起工作流：" + std::to_string(out.pending_count) + " 个任务待审批，可点「审批通过」"
                                        : "操作成功（企业端已受理）";
    return out;
  }
  // Called before the status request below, so the page can show the approval as passed without
  // waiting for a second exchange.
  if (approved) approved();
  std::string flow = answer.workflow_run_id;
  if (flow.empty()) {
    auto state = app_state_lock();
    // Falls back from the answer's workflow run to the stored workflow run, then to the stored
    // task run. The lock ends with this block and is not held during the request that follows.
    if (!state.abandoned()) flow = !state->pending_workflow_run_id.empty() ? state->pending_workflow_run_id : state->pending_run_id;
  }
  std::string status;
  if (!flow.empty()) {
    const ApiResult run = platform_call("GET", "/api/ent/workflow/run/" + path_segment(flow));
    // The approval already stands, so a failed status read leaves status empty and gives the
    // general message rather than a failure.
    if (run.ok()) status = Answer(run.value()).member("run").line("status");
    out.session_end.note(run);
  }
  out.message = status.empty() ? "已通过，正在刷新流程状态…" : "已通过：流程状态 " + status;
  return out;
}

void show_approval(App &app, const QString &text, ApprovalShown shown) {
  app.set_result_status(text);
  app.set_approval_status(text);
  // Pending clears both flags, so a new attempt also wipes the mark of the previous one, and the
  // two are never set together.
  app.set_approval_passed(shown == ApprovalShown::Passed);
  app.set_approval_failed(shown == ApprovalShown::Failed);
}

void apply_result_action_done(App &app, const ResultActionOutcome &outcome, const ActionHold &hold) {
  const QString text = to_qstring(one_line(outcome.message));
  if (!outcome.is_approve) {
    app.set_result_status(text);
    // Set but not cleared here: an action that started no waiting task leaves an earlier
    // approval's flag as it is.
    if (outcome.pending_count > 0) app.set_result_awaiting_approval(true);
    return;
  }
  show_approval(app, text, outcome.refused ? ApprovalShown::Failed : ApprovalShown::Passed);
  // A refused approval leaves the awaiting flag set and reloads nothing, since the task is still
  // open.
  if (outcome.refused) return;
  app.set_result_awaiting_approval(false);
  // The task stays held until the reload has replaced its row.
  hold.until_page_shown(PageId::Workflows);
  // Comes after until_page_shown, so the hold is already tied to the page when the reload starts.
  refresh_page(app, PageId::Workflows);
}

void apply_result_action_failed(App &app, const std::string &message, bool is_approve) {
  const QString text = to_qstring(one_line("操作失败：" + message));
  if (is_approve) show_approval(app, text, ApprovalShown::Failed);
  else app.set_result_status(text);
}

void run_result_action(App &app, const std::string &action, std::vector<QString> keys) {
  std::string run_id, task_id, approval_run;
  {
    auto state = app_state_lock();
    run_id = state->current_run_id;
    task_id = state->pending_task_id;
    approval_run = state->pending_run_id;
  }
  // Works on copies taken under the lock, so planning and the page updates below run without it.
  ActionPlan plan = plan_result_action(action, run_id, task_id, approval_run);
  if (!plan.job) {
    app.set_result_status(to_qstring(one_line(plan.refusal)));
    return;
  }
  // Read before the job is moved into the worker, because the callbacks below still need it.
  const bool approve = plan.job->is_approve;
  // A second approval of the task before the page shows how the first went would post it twice, from the
  // result page or from its row alike.
  if (approve) keys.push_back(action_key("approve", to_qstring(task_id)));
  // Tested before any text is written, so an ignored press does not replace the status of the
  // action under way.
  if (action_held(app, keys)) return;
  if (approve) show_approval(app, QStringLiteral("正在审批…"), ApprovalShown::Pending);
  else app.set_result_status(QStringLiteral("正在提交…"));
  start_action(
      app, keys,
      [job = std::move(*plan.job)]() -> ActionResult {
        LoadFailure failure;
        try {
          // The callback runs on the worker, so it posts the page update to the UI thread instead
          // of touching the App.
          if (auto outcome = perform_result_action(job, &failure, [] {
                post_in_session([](App &a) { show_approval(a, QStringLiteral("已通过，刷新中…"), ApprovalShown::Passed); });
              }))
            return std::move(*outcome);
        } catch (const std::exception &e) {
          failure = failure_of(ApiError{e.what(), 0});
        }
        return failure;
      },
      [approve](App &a, const ActionResult &r, const ActionHold &hold) {
        if (const auto *outcome = std::get_if<ResultActionOutcome>(&r)) apply_result_action_done(a, *outcome, hold);
        else apply_result_action_failed(a, failure_text(std::get<LoadFailure>(r)), approve);
      },
      [approve](App &a, const std::string &m) { apply_result_action_failed(a, m, approve); });
}

void result_action_clicked(App &app, const QString &text) {
  const std::string action = text.toStdString();
  const QString key = action_key("result_action", text);
  // A plain "approve" has no colon and takes this branch, using the ids already stored.
  // "approve:t1|r1|w1" goes on below with the ids of its row.
  if (action.rfind(kApprovePrefix, 0) != 0) {
    run_result_action(app, action, {key});
    return;
  }
  const auto ids = parse_approval_key(std::string_view(action).substr(kApprovePrefix.size()));
  // A row's refusal is said on the workflows page, where the row is. A row without its task run is refused
  // rather than posted to whatever run the result page holds.
  std::string refusal;
  if (!ids || ids->task_id.empty()) refusal = "审批标识不完整，请刷新「待我审批」后再试";
  else if (ids->run_id.empty()) refusal = std::string(kApprove404);
  if (!refusal.empty()) {
    show_approval(app, to_qstring("操作失败：" + refusal), ApprovalShown::Failed);
    return;
  }
  // A press ignored while the row is held leaves the ids of the approve under way as they are.
  if (action_held(app, {key, action_key("approve", to_qstring(ids->task_id))})) return;
  {
    // Stored before run_result_action, which takes the ids from the state and not from its
    // arguments.
    auto state = app_state_lock();
    if (!state.abandoned()) {
      state->pending_task_id = ids->task_id;
      state->pending_run_id = ids->run_id;
      state->pending_workflow_run_id = ids->workflow_run_id;
    }
  }
  run_result_action(app, "approve", {key});
}

// Relies on hand_on_result having refused an empty run id. Unlike perform_result_action it stores
// no waiting tasks; the workflows page is reloaded instead.
std::optional<LoadFailure> start_workflow_handoff() {
  std::optional<LoadFailure> failure;
  try {
    std::string run_id;
    {
      auto state = app_state_lock();
      run_id = state->current_run_id;
    }
    const ApiResult result = platform_call("POST", run_path(run_id, "start-workflow"), nlohmann::ordered_json::object());
    if (!result.ok()) {
      failure = failure_of(result.error());
    } else if (const ActionAnswer answer = read_action_answer(result.value()); !answer.ok) {
      failure = stated_failure(answer.hint);
    }
  } catch (const std::exception &e) {
    // An exception becomes an ordinary failure with status 0, so the caller has one kind of result
    // to handle.
    failure = failure_of(ApiError{e.what(), 0});
  }
  return failure;
}

void apply_hand_on_done(App &app, const ActionHold &hold) {
  app.set_result_more_expanded(false);
  app.set_result_status(QStringLiteral("已转交给下一位：去「工作流」看审批与后续节点"));
  app.set_page_index(PageId::Workflows);
  hold.until_page_shown(PageId::Workflows);
  refresh_page(app, PageId::Workflows);
}

void apply_hand_on_failed(App &app, const std::string &message) {
  app.set_result_status(to_qstring(one_line("转交失败：" + message)));
}

void hand_on_result(App &app) {
  bool no_run = false;
  {
    auto state = app_state_lock();
    no_run = state->current_run_id.empty();
  }
  if (no_run) {
    app.set_result_status(QStringLiteral("请先执行一个岗位任务，再转交下一位"));
    return;
  }
  const std::vector<QString> keys = {action_key("hand_on_result")};
  if (action_held(app, keys)) return;
  app.set_result_status(QStringLiteral("正在把结果转交给下一位（发起工作流）…"));
  start_action(
      app, keys, [] { return start_workflow_handoff(); },
      [](App &a, const std::optional<LoadFailure> &failure, const ActionHold &hold) {
        // An empty optional means success here, so a set value is the failure branch.
        if (failure) apply_hand_on_failed(a, failure_text(*failure));
        else apply_hand_on_done(a, hold);
      },
      apply_hand_on_failed);
}

void install_results_callbacks(App &app) {
  // The handlers hold a weak reference, and a signal that arrives after the window is gone does
  // nothing.
  const WeakWindow weak(app);
  app.on_result_action([weak](const QString &text) {
    if (App *a = weak.upgrade()) result_action_clicked(*a, text);
  });
  app.on_export_result_clicked([weak](const QString &format) {
    if (App *a = weak.upgrade()) export_result(*a, format);
  });
  app.on_hand_on_result([weak] {
    if (App *a = weak.upgrade()) hand_on_result(*a);
  });
}

} // namespace vestria
