/*
 * Turns a press on the run form into a paid platform request and its answer into the result
 * sub-page. The UI thread collects the form values and the selected ids into a job, a worker posts
 * it, reads the answer, lists the artifacts and stores the current run, and the UI thread then
 * shows the outcome. The shared app state is touched only under its lock, and not while a request
 * is being made. The formatting, path and artifact helpers are also used by the latest-run load
 * and the retry.
 */
#include "ent-app/main/pages/tasks/tasks.h"

#include <QVariantMap>

#include <map>

#include "common/format.h"
#include "common/qtext.h"
#include "common/url_path.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {
namespace {

// Either sign is enough: a run whose flag is false or absent still counts as cached when its mode
// says so.
bool is_cached(const Answer &run) { return run.flag("cached").value_or(false) || run.line("mode") == "cached"; }

} // namespace

std::string format_run_meta(const Answer &run) {
  std::string line = is_cached(run) ? "来源：缓存" : "来源：实时";
  const std::string model = run.line("model");
  // Trimming serves the test only. A model of nothing but spaces is left out, and any other is
  // appended as it was read.
  if (!to_qstring(model).trimmed().isEmpty()) line += " · 模型：" + model;
  const double latency_ms = run.number("latency_ms").value_or(0.0);
  // A missing, zero or negative latency shows a dash. Otherwise milliseconds become seconds with
  // one decimal, so 1234 gives "1.2s".
  line += " · 耗时 " + (latency_ms > 0 ? fmt_fixed(latency_ms / 1000.0, 1) + "s" : std::string("—"));
  line += " · " + run.figure("cost_cny", kRunMetaCostStyle);
  const std::string run_id = run.line("run_id");
  if (!run_id.empty()) line += " · " + run_id;
  return line;
}

RunBadge run_mode_badge(const Answer &run) {
  if (is_cached(run)) return RunBadge{"缓存命中", QColor(160, 160, 160)};
  return RunBadge{"实时", QColor(96, 186, 124)};
}

nlohmann::ordered_json run_inputs(const std::vector<std::string> &keys, const std::array<QString, 5> &values) {
  std::map<std::string, std::string> members;  // byte order of the keys
  // Keys and values are paired by position, and the shorter of the two ends the loop, so keys past
  // the fifth are ignored. A blank is skipped before the assignment and therefore never erases an
  // earlier value: key "b" given "1" and then " " stays "1".
  for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
    const QString trimmed = values[i].trimmed();
    if (trimmed.isEmpty()) continue;
    members[keys[i]] = trimmed.toStdString();
  }
  nlohmann::ordered_json inputs = nlohmann::ordered_json::object();
  // The ordered object keeps insertion order, so walking the sorted map is what fixes the member
  // order of the request.
  for (const auto &[key, value] : members) inputs[key] = value;
  return inputs;
}

nlohmann::ordered_json run_body(const nlohmann::ordered_json &inputs) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["inputs"] = inputs;
  return body;
}

std::string trim_end(std::string_view text) {
  // Goes through QString because isSpace must judge whole characters, which a test on single UTF-8
  // bytes could not do.
  const QString s = to_qstring(text);
  qsizetype end = s.size();
  while (end > 0 && s.at(end - 1).isSpace()) --end;
  return s.left(end).toStdString();
}

// Splits at line feeds and trims each piece, so "a\r\n\nb" gives "a", "" and "b". An empty output
// still gives one empty line, and "a\n" gives "a" and "".
std::vector<std::string> run_output_lines(std::string_view output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t lf = output.find('\n', start);
    lines.push_back(trim_end(output.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start)));
    if (lf == std::string_view::npos) break;
    // After a final line feed, start equals the size. That is still a valid position for substr,
    // and it yields the last, empty line.
    start = lf + 1;
  }
  return lines;
}

// Filters after trimming, so a line of spaces goes too: "a\n \nb\n" gives "a" and "b", and an
// empty output gives no lines at all.
std::vector<std::string> latest_output_lines(std::string_view output) {
  std::vector<std::string> lines;
  for (std::string line : run_output_lines(output)) {
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}


std::optional<TaskArtifact> parse_task_artifacts(const Answer &element, std::string_view base_url) {
  TaskArtifact a;
  a.format = element.line("format");
  a.name = element.line("name");
  const std::string url = element.raw_text("download_url");
  // The name is not required, so a usable artifact may have an empty one. This return also
  // guarantees that url.front() below has a character to read.
  if (a.format.empty() || url.empty()) return std::nullopt;
  if (url.size() >= 4 && url.compare(0, 4, "http") == 0) {
    a.download_url = url;
  } else {
    std::string_view base = base_url;
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    // Exactly one slash joins the two parts: base "host//" with "f/1" or "/f/1" gives "host/f/1"
    // in both cases.
    a.download_url = std::string(base) + (url.front() == '/' ? "" : "/") + url;
  }
  return a;
}

std::vector<TaskArtifact> artifacts_from_answer(const Answer &answer, std::string_view base_url) {
  std::vector<TaskArtifact> list;
  for (const Answer &e : answer.member("artifacts").values()) {
    // Unusable elements are skipped one by one, so a bad entry does not cost the others, and the
    // order is kept.
    if (auto a = parse_task_artifacts(e, base_url)) list.push_back(std::move(*a));
  }
  return list;
}

std::string task_run_path(std::string_view agent_id, std::string_view task_id) {
  return "/api/ent/agents/" + path_segment(agent_id) + "/tasks/" + path_segment(task_id) + "/run";
}

std::string task_run_detail_path(std::string_view run_id) { return "/api/ent/task-runs/" + path_segment(run_id); }

std::string task_run_artifacts_path(std::string_view run_id) { return task_run_detail_path(run_id) + "/artifacts"; }

std::vector<TaskArtifact> list_artifacts(const std::string &run_id, SessionEnd &session_end) {
  try {
    const std::shared_ptr<ApiClient> client = request_client();
    // Without a client no request is made and session_end stays as the caller passed it.
    if (!client) return {};
    const std::string base = base_url(*client);
    const ApiResult answer = platform_call("GET", task_run_artifacts_path(run_id));
    // Noted before the status check, because the early return for a failed answer would otherwise
    // lose an ended session.
    session_end.note(answer);
    if (!answer.ok()) return {};
    return artifacts_from_answer(answer.value(), base);
  } catch (...) {
    // The run itself has already succeeded or been read by now, so an error in this extra request
    // must not replace its result.
    return {};
  }
}

RunOutcome interpret_run_answer(const ApiResult &answer) {
  if (!answer.ok()) return failure_of(answer.error());
  const Answer v(answer.value());
  // An empty object or array counts as no result here, before any member is looked up.
  if (!v.is_object() || answer.value().empty()) return stated_failure("企业端未返回任务结果");
  const Answer run = v.member("run");
  // A "run" that is no object names no run: reporting it as done would replace the result with nothing.
  if (!run.is_object()) {
    if (const std::optional<std::string> hint = v.line_if("hint")) return stated_failure(*hint);
    return stated_failure("企业端未返回任务结果");
  }
  TaskRunResult r;
  r.run_id = run.raw_text("run_id");
  r.title = run.line("agent_name") + " · " + run.line("task_name");
  r.meta = format_run_meta(run);
  r.badge = run_mode_badge(run);
  r.lines = run_output_lines(run.text("output"));
  return r;
}

RunOutcome run_task(const RunJob &job) {
  try {
    const ApiResult answer = platform_call("POST", task_run_path(job.agent_id, job.template_id), run_body(job.inputs));
    RunOutcome outcome = interpret_run_answer(answer);
    // Points into outcome, so the artifact request below records its session end in the very value
    // that is returned.
    auto *result = std::get_if<TaskRunResult>(&outcome);
    // A failed run leaves before the state is touched, so the previous current run and its
    // artifacts remain.
    if (result == nullptr) return outcome;
    std::vector<TaskArtifact> artifacts = list_artifacts(result->run_id, result->session_end);
    auto state = app_state_lock();
    // When the state was abandoned or the worker's session is no longer the current one, nothing
    // is stored, but the outcome is still returned.
    if (!state.abandoned() && worker_session_is(*state)) {
      state->current_run_id = result->run_id;
      state->pending_task_id.clear();
      state->pending_run_id.clear();
      state->current_artifacts = std::move(artifacts);
    }
    return outcome;
  } catch (const std::exception &e) {
    return failure_of(ApiError{e.what(), 0});
  }
}

// Changes the page only. The run id and artifacts were already stored by run_task, and the switch
// to the sub-page comes last, once its contents are set.
void apply_run_result(App &app, const TaskRunResult &result) {
  app.set_task_running(false);
  app.set_run_status(QStringLiteral("执行完成"));
  app.set_result_title(to_qstring(one_line(result.title)));
  app.set_result_meta(to_qstring(result.meta));
  app.set_result_badge(to_qstring(result.badge.text));
  app.set_result_badge_colour(result.badge.colour);
  app.set_result_lines(line_items(result.lines));
  app.set_result_status(QStringLiteral("结果由企业端真实生成，含知识库引用；对外使用前请人工复核"));
  app.set_result_awaiting_approval(false);
  app.set_agents_subpage(AgentsSubpage::Result);
}

void apply_run_failed(App &app, const std::string &text) {
  app.set_task_running(false);
  app.set_run_status(QStringLiteral("执行失败：") + to_qstring(one_line(text)));
}

void run_task_clicked(App &app) {
  // A paid run: one from the form at a time, and none for the second click of a double click.
  const std::vector<QString> press = {action_key("run_task_clicked")};
  if (action_held(app, press)) return;
  // Read into plain strings here, on the UI thread, so that the worker never needs the form.
  const std::array<QString, 5> values = {app.form_value_0(), app.form_value_1(), app.form_value_2(),
                                         app.form_value_3(), app.form_value_4()};
  RunJob job;
  std::vector<std::string> keys;
  {
    auto state = app_state_lock();
    // A selection can lie outside the cached lists, for instance when they are empty. Returning
    // here, before the running flag is set, leaves the form usable.
    if (state->selected_agent >= state->cached_agents.size() ||
        state->selected_template >= state->cached_templates.size()) {
      return;
    }
    job.agent_id = state->cached_agents[state->selected_agent].id;
    const TaskTemplate &tpl = state->cached_templates[state->selected_template];
    job.template_id = tpl.id;
    // The template's input order is what ties each key to its form value, so it must not be
    // changed.
    for (const TemplateInput &in : tpl.inputs) keys.push_back(in.key);
  }
  job.inputs = run_inputs(keys, values);
  app.set_task_running(true);
  app.set_run_status(QStringLiteral("已提交执行请求，等待企业端返回…"));
  // The job is captured by value because it has to outlive this call. Both failure routes end in
  // apply_run_failed, which clears the running flag set above.
  start_action(
      app, press, [job] { return run_task(job); },
      [](App &a, const RunOutcome &outcome, const ActionHold &) {
        if (const auto *r = std::get_if<TaskRunResult>(&outcome)) apply_run_result(a, *r);
        else apply_run_failed(a, failure_text(std::get<LoadFailure>(outcome)));
      },
      apply_run_failed);
}

void install_tasks_callbacks(App &app) {
  const WeakWindow weak(app);
  // The five passed strings are ignored since the handler reads the form itself. The weak handle
  // is upgraded at each call, so a press after the window is gone does nothing.
  app.on_run_task_clicked([weak](const QString &, const QString &, const QString &, const QString &, const QString &) {
    if (App *a = weak.upgrade()) run_task_clicked(*a);
  });
  app.on_retry_task_run_clicked([weak](const QString &agent_id, const QString &task_id, const QString &run_id) {
    if (App *a = weak.upgrade()) retry_task_run_clicked(*a, agent_id, task_id, run_id);
  });
}

} // namespace vestria
