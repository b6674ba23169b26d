#include "ent-app/main/pages/workflows/run_query.h"

#include <exception>
#include <memory>
#include <optional>
#include <system_error>

#include "common/qtext.h"
#include "common/url_path.h"
#include "ent-app/api/api_client.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_fetch.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {
namespace {

// An empty id, "." or ".." names no run, so none is asked for: path_segment sends the dots as "%2E", which a
// server that decodes before it routes would still take for a dot segment, i.e. another endpoint.
bool run_id_usable(std::string_view id) { return !id.empty() && id != "." && id != ".."; }

// The number of the latest query that was sent. UI thread only.
std::uint64_t latest_query = 0;

} // namespace

std::vector<std::string> run_query_lines(const Answer &answer, const std::string &run_id) {
  const Answer run = answer.member("run");
  std::vector<std::string> lines;
  lines.push_back("工作流：" + run.line("workflow_name") + "（" + one_line(run_id) + "）");
  lines.push_back("状态：" + run.line("status") + " · 当前节点：" + run.figure("current_step", {.integer = true}));
  if (const std::string error = run.line("error"); !error.empty()) lines.push_back("错误：" + error);

  const Answer steps = run.member("context").member("steps");
  // Members come in ascending byte order of their names (the reader keeps objects sorted).
  for (const auto &[name, step] : steps.members()) {
    std::string line = name + "：" + step.line("status");
    if (const std::string output = step.line("output"); !output.empty()) line += " · " + utf8_prefix(output, 80);
    lines.push_back(std::move(line));
  }
  return lines;
}

namespace {

LoadFailure run_query_failure(const ApiError &error) {
  // A 404 here usually means an unknown run, not a missing endpoint: the platform's own words say which.
  if (error.status == 404 && !error.message.empty() && error.message != "HTTP 404") return stated_failure(error.message);
  return failure_of(error);
}

} // namespace

std::string run_query_failure_text(const ApiError &error) { return failure_text(run_query_failure(error)); }

std::string run_query_status_text(const std::string &run_id, std::size_t line_count) {
  return "GET /api/ent/workflow/run/" + run_id + " · 返回 " + std::to_string(line_count) + " 行";
}

void apply_run_query(App &app, std::uint64_t sequence, const RunQueryResult &result) {
  if (sequence != latest_query) return;
  app.set_run_query_lines(line_items(result.lines));
  app.set_run_query_status(to_qstring(one_line(run_query_status_text(result.run_id, result.lines.size()))));
}

void apply_run_query_error(App &app, std::uint64_t sequence, const std::string &message) {
  if (sequence != latest_query) return;
  app.set_run_query_lines({});
  app.set_run_query_status(QStringLiteral("查询失败：") + to_qstring(one_line(message)));
}

std::variant<RunQueryResult, LoadFailure> query_workflow_run(const std::string &run_id) {
  try {
    ApiResult answer = ApiError{kRunQueryHint, 400};
    if (run_id_usable(run_id)) {
      const std::string path = "/api/ent/workflow/run/" + path_segment(run_id);
      const std::string_view paths[] = {path};
      answer = std::move(fetch_in_order(paths).front());
    }
    if (answer.ok()) {
      if (OwnObject run = Answer(answer.value()).own_object("run", "运行记录"); run.failure) return *run.failure;
      return RunQueryResult{run_query_lines(answer.value(), run_id), run_id};
    }
    return run_query_failure(answer.error());
  } catch (...) {
    return failure_of(current_exception_error());
  }
}

std::uint64_t start_run_query(App &app, const QString &run_id) {
  const QString trimmed = run_id.trimmed();
  const std::string id = trimmed.toStdString();
  // Refused before anything is sent (run_id_usable says why).
  if (!run_id_usable(id)) {
    app.set_run_query_status(QString::fromUtf8(kRunQueryHint));
    return 0;
  }
  const std::vector<QString> keys = {action_key("query_run", run_id)};
  if (action_held(app, keys)) return 0;
  app.set_run_query_status(QStringLiteral("查询中…"));
  const std::uint64_t sequence = ++latest_query;
  start_action(
      app, keys, [id] { return query_workflow_run(id); },
      [sequence](App &a, const std::variant<RunQueryResult, LoadFailure> &outcome, const ActionHold &) {
        if (const auto *r = std::get_if<RunQueryResult>(&outcome)) apply_run_query(a, sequence, *r);
        else apply_run_query_error(a, sequence, failure_text(std::get<LoadFailure>(outcome)));
      },
      [sequence](App &a, const std::string &text) { apply_run_query_error(a, sequence, text); });
  return sequence;
}

} // namespace vestria
