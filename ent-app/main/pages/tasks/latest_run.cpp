// The tenant's newest task run, shown on the result sub-page as if it had just been run here.
#include "ent-app/main/pages/tasks/tasks.h"

#include <exception>

#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {
namespace {

constexpr const char *kNoRunYet = "企业端还没有任何任务执行记录";

// The run id of the first element of "runs", or empty.
std::string newest_run_id(const Answer &answer) {
  // Nothing here sorts by time. The caller asks for a single run and the platform's order decides
  // which one comes first. An empty list ends as an empty id, which the caller has to test before
  // building a path from it.
  const std::vector<Answer> runs = answer.member("runs").values();
  return runs.empty() ? std::string() : runs.front().raw_text("run_id");
}

} // namespace

OwnList task_run_list(const Answer &answer) {
  return answer.own_list("runs", "任务执行列表", kTaskRunFields);
}

LatestRunOutcome load_latest_run() {
  try {
    std::string run_id;
    nlohmann::json detail_answer;
    {
      const ApiResult list = platform_call("GET", "/api/ent/task-runs?limit=1");
      if (!list.ok()) return failure_of(list.error());
      // The list's own failure is returned before the id is looked at, so "no run yet" is stated
      // only for a list that was accepted but gave no id.
      if (OwnList runs = task_run_list(list.value()); runs.failure) return *runs.failure;
      run_id = newest_run_id(list.value());
      if (run_id.empty()) return stated_failure(kNoRunYet);
      const ApiResult detail = platform_call("GET", task_run_detail_path(run_id));
      if (!detail.ok()) return failure_of(detail.error());
      // Copied out because both answers end with this block, while the fields below are still read
      // from the detail.
      detail_answer = detail.value();
    }
    const OwnObject own = Answer(detail_answer).own_object("run", "任务执行记录");
    if (own.failure) return *own.failure;
    const Answer &run = own.object;
    LatestRunResult r;
    r.run_id = run_id;
    r.task_name = run.line("task_name");
    r.meta = run.line("agent_name") + " · " + r.task_name + " · " + short_time(run.line("created_at")) + " · " +
             format_run_meta(run);
    r.badge = run_mode_badge(run);
    // A failed listing leaves the artifacts empty and does not discard the run. The call also
    // writes r.session_end, so r must already exist here.
    r.artifacts = list_artifacts(run_id, r.session_end);
    r.lines = latest_output_lines(run.text("output"));
    return r;
  } catch (const std::exception &e) {
    // Status 0 marks an error that came from an exception and not from an HTTP answer.
    return failure_of(ApiError{e.what(), 0});
  }
}

void start_load_latest_run(App &app) {
  start_platform_job(app, load_latest_run, apply_latest_run_outcome, apply_latest_run_failed);
}

void apply_latest_run_outcome(App &app, const LatestRunOutcome &outcome) {
  apply_outcome(app, outcome, apply_latest_run, apply_latest_run_failed);
}

void apply_latest_run(App &app, const LatestRunResult &r) {
  {
    // The lock covers just the three state fields and is released before the page is updated. An
    // abandoned state is left unwritten, yet the page below is still filled.
    auto state = app_state_lock();
    if (!state.abandoned()) {
      state->current_run_id = r.run_id;
      state->pending_run_id.clear();
      state->current_artifacts = r.artifacts;
    }
  }
  app.set_result_title(to_qstring(one_line(r.task_name)));
  app.set_result_meta(to_qstring(r.meta));
  app.set_result_badge(to_qstring(r.badge.text));
  app.set_result_badge_colour(r.badge.colour);
  app.set_result_lines(line_items(r.lines));
  app.set_result_awaiting_approval(false);
  app.set_result_more_expanded(false);
  app.set_agents_subpage(AgentsSubpage::Result);
  // The count is of the lines shown, after blank ones were dropped: an output of "a\n\nb\n"
  // reports 2.
  app.set_result_status(QStringLiteral("以上为真实任务结果：run ") + to_qstring(one_line(r.run_id)) + QStringLiteral("，共 ") +
                        QString::fromStdString(std::to_string(r.lines.size())) +
                        QStringLiteral(" 行（可下载 / 转交）"));
}

void apply_latest_run_failed(App &app, const LoadFailure &text) {
  app.set_result_status(QStringLiteral("读取最近结果失败：") + to_qstring(one_line(failure_text(text))));
}

} // namespace vestria
