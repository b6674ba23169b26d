// The task road behind the run form: the run request and its result, the meta line and mode badge of a run,
// the run's artifacts, the retry of a failed cockpit row and the load of the tenant's latest run.
// The retry acts on the cockpit's rows (TaskRunRow, the demo view's sample rows) and answers in the cockpit's
// notice: that button belongs to both, so this folder includes pages/cockpit/ and no other page.
#pragma once

#include <QColor>
#include <QString>
#include <QVariantList>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/answer.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {

// A run's cost as the cockpit's rows write it: "¥0.1234", "—" for one of another type.
inline constexpr FigureStyle kRunCostStyle{.decimals = 4, .prefix = "¥", .unknown = kUnknownFigure};
// The same in the run meta line, where the unit stays beside an unknown figure: "¥—".
inline constexpr FigureStyle kRunMetaCostStyle{.decimals = 4, .prefix = "¥"};

class App;
class WeakWindow;

// ---- pure helpers ----

struct RunBadge {
  std::string text;
  QColor colour;
  bool operator==(const RunBadge &) const = default;
};

// "来源：… · 模型：… · 耗时 … · ¥… · run_id" of a run object (any JSON value; a non-object has no members).
std::string format_run_meta(const Answer &run);
// "缓存命中" in grey for a cached run, else "实时" in green.
RunBadge run_mode_badge(const Answer &run);

// The "inputs" object of a run: value n under key n for the first five keys, trimmed, blanks left out, a later
// value replacing an earlier one under the same key; members in ascending byte order of their keys.
nlohmann::ordered_json run_inputs(const std::vector<std::string> &keys, const std::array<QString, 5> &values);
// The body {"inputs": …} of a run request.
nlohmann::ordered_json run_body(const nlohmann::ordered_json &inputs);

// `text` without its trailing Unicode white space (a carriage return included).
std::string trim_end(std::string_view text);
// The output of a fresh run: one line per line feed plus one, each without trailing white space, blanks kept.
std::vector<std::string> run_output_lines(std::string_view output);
// The output of the latest run: a final line feed starts no line, blank lines are dropped.
std::vector<std::string> latest_output_lines(std::string_view output);

// One usable artifact of an "artifacts" element (format and address present), its address made absolute.
std::optional<TaskArtifact> parse_task_artifacts(const Answer &element, std::string_view base_url);
std::vector<TaskArtifact> artifacts_from_answer(const Answer &answer, std::string_view base_url);

// Request paths; every id is one encoded path segment.
std::string task_run_path(std::string_view agent_id, std::string_view task_id);
std::string task_run_detail_path(std::string_view run_id);
// The task runs' list "runs" of /api/ent/task-runs, read as the page's own (own_list).
OwnList task_run_list(const Answer &answer);
// The fields of which a task run needs one.
inline constexpr std::array<std::string_view, 10> kTaskRunFields = {
    "run_id", "task_name", "task_id", "agent_name", "agent_id", "created_at", "mode", "verdict", "degraded_reason",
    "workflow_run_id"};
// The same list read into rows with `read` (OwnRows).
template <typename Row>
OwnRows<Row> task_run_rows(typename OwnRows<Row>::Read read) {
  return OwnRows<Row>("runs", "任务执行列表", kTaskRunFields, std::move(read));
}
std::string task_run_artifacts_path(std::string_view run_id);

// Worker, inside the caller's exchange lock: the artifacts of a run; any failure gives an empty list, and a 401
// is kept in `session_end`.
std::vector<TaskArtifact> list_artifacts(const std::string &run_id, SessionEnd &session_end);

// ---- the run from the form ----

struct TaskRunResult {
  std::string run_id;
  std::string title, meta;
  RunBadge badge;
  std::vector<std::string> lines;
  SessionEnd session_end;  // of the artifacts' request
};
// A failure's text is the detail after "执行失败：".
using RunOutcome = std::variant<TaskRunResult, LoadFailure>;

// The run answer: its "run" turned into the result, or the failure detail.
RunOutcome interpret_run_answer(const ApiResult &answer);

struct RunJob {
  std::string agent_id, template_id;
  nlohmann::ordered_json inputs;
};

// UI thread: handler of run_task_clicked. Reads the five form values itself; while a run is in flight it
// starts nothing.
void run_task_clicked(App &app);
// Worker: the run request, the artifact listing and the store of the current run; never throws.
RunOutcome run_task(const RunJob &job);
void apply_run_result(App &app, const TaskRunResult &result);
void apply_run_failed(App &app, const std::string &text);

// ---- the retry of a failed cockpit row ----

struct RetryJob {
  std::string agent_id, task_id, run_id;
};
struct RetrySubmitted {
  std::string new_run_id;  // empty when the platform named no new run
};
using RetryOutcome = std::variant<RetrySubmitted, LoadFailure>;

RetryOutcome interpret_retry_answer(const ApiResult &answer);
// UI thread: handler of retry_task_run_clicked (agent id, task id, run id of the row).
void retry_task_run_clicked(App &app, const QString &agent_id, const QString &task_id, const QString &run_id);
RetryOutcome retry_task_run(const RetryJob &job);
void apply_retry_submitted(App &app, const std::string &new_run_id);
void apply_retry_failed(App &app, const std::string &text);

// ---- the latest run ----

struct LatestRunResult {
  std::string run_id;
  std::vector<TaskArtifact> artifacts;
  std::string task_name, meta;
  RunBadge badge;
  std::vector<std::string> lines;
  SessionEnd session_end;  // of the artifacts' request
};
using LatestRunOutcome = std::variant<LatestRunResult, LoadFailure>;

// Worker: the newest run, its detail and its artifacts; never throws.
LatestRunOutcome load_latest_run();
void start_load_latest_run(App &app);
void apply_latest_run(App &app, const LatestRunResult &result);
void apply_latest_run_failed(App &app, const LoadFailure &text);
void apply_latest_run_outcome(App &app, const LatestRunOutcome &outcome);

// Installs the handlers of run_task_clicked and retry_task_run_clicked.
void install_tasks_callbacks(App &app);

} // namespace vestria
