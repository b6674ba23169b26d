// The cockpit's "一键重试": the same task of the same agent submitted again as a new run.
#include "ent-app/main/pages/tasks/tasks.h"

#include <exception>

#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/pages/cockpit/cockpit.h"
#include "ent-app/main/pages/cockpit/demo_view.h"

namespace vestria {
namespace {

// The sample rows of the demo view carry sample ids that name no run of the tenant.
bool is_demo_run(const std::string &run_id) {
  for (const TaskRunRow &row : demo_rows({}, {})) {
    if (row.run_id == run_id) return true;
  }
  return false;
}

} // namespace

RetryOutcome interpret_retry_answer(const ApiResult &answer) {
  if (!answer.ok()) return failure_of(answer.error());
  const Answer v(answer.value());
  if (v.is_object()) {
    if (!v.has("run")) {
      // No run but a hint: the platform declined, whatever the HTTP status said.
      if (const std::optional<std::string> hint = v.line_if("hint")) return stated_failure(*hint);
    } else {
      return RetrySubmitted{v.member("run").raw_text("run_id")};
    }
  }
  return RetrySubmitted{};
}

RetryOutcome retry_task_run(const RetryJob &job) {
  try {
    return interpret_retry_answer(
        platform_call("POST", task_run_path(job.agent_id, job.task_id), run_body(nlohmann::ordered_json::object())));
  } catch (const std::exception &e) {
    return failure_of(ApiError{e.what(), 0});
  }
}

void apply_retry_submitted(App &app, const std::string &new_run_id) {
  app.set_cockpit_notice(new_run_id.empty() ? QStringLiteral("已重新提交（企业端未返回新运行号）")
                                            : QStringLiteral("已重新提交，新运行号 ") + to_qstring(one_line(new_run_id)));
  refresh_page(app, PageId::Cockpit);
}

void apply_retry_failed(App &app, const std::string &text) {
  app.set_cockpit_notice(QStringLiteral("重试失败：") + to_qstring(one_line(text)));
}

void retry_task_run_clicked(App &app, const QString &agent_id, const QString &task_id, const QString &run_id) {
  const RetryJob job{agent_id.toStdString(), task_id.toStdString(), run_id.toStdString()};
  if (is_demo_run(job.run_id)) {
    app.set_cockpit_notice(QStringLiteral("示例行不能重试：这是演示视图的示例数据，请先退出演示视图"));
    return;
  }
  if (job.agent_id.empty() || job.task_id.empty()) {
    app.set_cockpit_notice(QStringLiteral("这条记录没有可重试的任务标识（示例行请先退出演示视图）"));
    return;
  }
  // A second press before the page shows how the first went would be a second paid run: the run stays held
  // until the cockpit's reload has replaced its row.
  const std::vector<QString> keys = {action_key("retry_task_run_clicked", run_id)};
  if (action_held(app, keys)) return;
  app.set_cockpit_notice(QStringLiteral("正在重新提交…"));
  start_action(
      app, keys,
      [job] { return retry_task_run(job); },
      [](App &a, const RetryOutcome &outcome, ActionHold hold) {
        if (const auto *s = std::get_if<RetrySubmitted>(&outcome)) {
          hold.until_page_shown(PageId::Cockpit);
          apply_retry_submitted(a, s->new_run_id);
        } else {
          apply_retry_failed(a, failure_text(std::get<LoadFailure>(outcome)));
        }
      },
      apply_retry_failed);
}

} // namespace vestria
