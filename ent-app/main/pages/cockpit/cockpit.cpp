/*
 * Turns the six platform answers of one load into a snapshot, formats its texts and writes them to
 * the window. On the worker, load_cockpit streams the long lists into one CockpitLists, and
 * cockpit_outcome judges the first answer before the snapshot builder combines all six. On the UI
 * thread, apply_cockpit_outcome takes the snapshot, the failure or the 401 to its own closure.
 * Answers are known by position alone, so the indexes used here, CockpitLists::reads() and
 * kCockpitPaths must keep the same order. Failure of the first answer fails the whole load, while
 * failure of another list marks just its part as unavailable.
 */
#include "ent-app/main/pages/cockpit/cockpit.h"

#include "common/qtext.h"

#include <QUrl>

#include <climits>
#include <iterator>
#include <optional>
#include <utility>

#include <vestria/settings.h>

#include "common/format.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/pages/agents/agents.h"
#include "ent-app/main/pages/cockpit/demo_view.h"
#include "ent-app/main/pages/cockpit/guide.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "ent-app/main/pages/workflows/pending_approval.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/session/session_flow.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {
namespace {

// Clamps instead of letting the cast change the value: with a 32-bit int, 3000000000 becomes
// 2147483647.
int to_counter(std::size_t n) { return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

} // namespace

// The keys are plain strings that the compiler can't check against their readers, so a renamed
// field needs its key and its readers changed together.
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

// The status is settled by the first test that applies: an unreadable field, a degraded reason, a
// verdict, and last the absence of both. The order matters, as a run may carry a reason and a
// verdict at once.
TaskRunRow run_row_from(const Answer &run) {
  TaskRunRow row;
  row.agent = run.line("agent_name");
  row.agent_id = run.raw_text("agent_id");
  row.cost = run.figure("cost_cny", kRunCostStyle);
  row.mode = run.line("mode");
  row.run_id = run.raw_text("run_id");
  row.task = run.line("task_name");
  row.task_id = run.raw_text("task_id");
  row.time = short_time(run.line("created_at"));
  const std::string degraded = run.line("degraded_reason");
  // Compared cleaned: a direction mark around "ok" is still "ok".
  const std::string verdict = run.line("verdict");
  if (run.text_unknown("degraded_reason") || run.text_unknown("verdict")) {
    // A verdict of another type says nothing of the run: it is counted under no status.
    row.status = std::string(kUnknownFigure);
  } else if (!degraded.empty()) {
    // A degraded reason outweighs the verdict: a run with verdict "ok" and reason "timeout" counts
    // as failed and shows "timeout".
    row.status = kStatusFailed;
    row.reason = degraded;
  } else if (!verdict.empty()) {
    // Just these four spellings count as done, and case matters: "OK" falls to the failed branch
    // with the reason "执行结果 OK".
    if (verdict == "ok" || verdict == "pass" || verdict == "success" || verdict == "completed") {
      row.status = kStatusDone;
    } else {
      row.status = kStatusFailed;
      row.reason = "执行结果 " + verdict;
    }
  } else {
    // With neither a reason nor a verdict the run has reported no result yet, so it counts as
    // running.
    row.status = kStatusRunning;
  }
  return row;
}

// Shapes an approval like a run so that both fit one list. The cost column carries a label instead
// of an amount, and agent_id and reason stay empty.
TaskRunRow pending_row_from(const Answer &task) {
  // Its texts move into the row: the cockpit makes one of these for every pending task the platform lists.
  PendingApproval p = pending_task_from(task);
  TaskRunRow row;
  row.agent = std::move(p.assignee_role);
  row.cost = "待拍板";
  // The emptiness test is sequenced before the move, so a named workflow keeps its name and an
  // unnamed one shows "workflow".
  row.mode = p.workflow_name.empty() ? std::string("workflow") : std::move(p.workflow_name);
  row.run_id = std::move(p.workflow_run_id);
  row.status = kStatusWaiting;
  row.task = std::move(p.title) + "（等审）";
  row.task_id = std::move(p.task_id);
  row.time = std::move(p.time);
  return row;
}

DutyAgent duty_agent_from(const Answer &agent) {
  AgentSummary a = agent_summary_from(agent);
  // Must be taken before the next statement moves the name away. That statement fills DutyAgent by
  // position, and since its fields are all strings, a changed field order would compile and mix
  // them up.
  std::string initial = first_grapheme(a.name);
  return DutyAgent{std::move(a.code), std::move(a.dept), std::move(initial), std::move(a.name), std::move(a.status_label)};
}

CockpitLists::CockpitLists()
    : agents(agent_rows<DutyAgent>(duty_agent_from)),
      runs(task_run_rows<TaskRunRow>(run_row_from)),
      pending(pending_task_rows<TaskRunRow>("tasks", pending_row_from)) {}

// One entry for each request, in the order of kCockpitPaths. The streamed entries belong to this
// object's lists, so the snapshot has to be built from the same object.
std::array<AnswerRead, 6> CockpitLists::reads() {
  return {AnswerRead{}, agents.streamed(), runs.streamed(), kCockpitWorkflowsRead, kCockpitDecisionsRead, pending.streamed()};
}

// For answers that were not streamed: the fresh lists hold no rows yet, so the rows come from the
// answers themselves.
CockpitSnapshot build_cockpit_snapshot(const std::vector<ApiResult> &answers) {
  CockpitLists lists;
  return build_cockpit_snapshot(answers, lists);
}

CockpitSnapshot build_cockpit_snapshot(const std::vector<ApiResult> &answers, CockpitLists &lists) {
  CockpitSnapshot s;
  // Gives null for an answer that isn't there, so a short vector is accepted and the figures of
  // the absent answers keep their defaults.
  auto answer = [&answers](std::size_t i) -> const ApiResult * {
    return i < answers.size() ? &answers[i] : nullptr;
  };

  // A successful answer that is no object holds none of its figures.
  auto wrong_shape = [&s](const ApiResult *a, std::initializer_list<const char *> names) {
    if (a != nullptr && a->ok() && !a->value().is_object()) s.wrong_typed.insert(names.begin(), names.end());
  };
  // These names are the marks that cockpit_texts looks up. A misspelt one raises no error; the
  // figure would just show 0 instead of a dash.
  wrong_shape(answer(0), {"saved_hours", "labor_cost_saved_cny", "net_saving_cny", "tasks_total"});
  wrong_shape(answer(3), {"count"});
  wrong_shape(answer(4), {"counts.pending"});

  if (const ApiResult *roi = answer(0); roi != nullptr && roi->ok() && roi->value().is_object()) {
    const Answer v(roi->value());
    // The reader's rule: a missing figure is 0, one of another type unknown.
    for (auto [key, figure] : {std::pair{"saved_hours", &s.saved_hours}, std::pair{"labor_cost_saved_cny", &s.labor_cost_saved_cny},
                               std::pair{"net_saving_cny", &s.net_saving_cny}, std::pair{"tasks_total", &s.tasks_total}}) {
      *figure = v.number(key).value_or(0.0);
      // The figure itself stays 0, so this mark is what tells an unreadable value from a true or
      // missing 0.
      if (v.figure_unknown(key)) s.wrong_typed.insert(key);
    }
    s.generated_at = v.line("generated_at");
  }

  const ApiResult *agents_answer = answer(1);
  // read_from returns a failure or nothing, so `!` means the list was read. The tests before it
  // keep it from running without a successful answer, and it must run before the rows are moved
  // out below.
  s.agents_known = agents_answer != nullptr && agents_answer->ok() && !lists.agents.read_from(agents_answer->value());
  // A list with no record leaves no rows whatever it held.
  if (agents_answer != nullptr && agents_answer->ok()) s.duty_agents = std::move(lists.agents.rows);
  s.agent_count = s.duty_agents.size();

  // Pending approvals: "tasks", and only when that key is absent, "pending".
  bool pending_known = false;
  if (const ApiResult *p = answer(5); p != nullptr && p->ok()) {
    const Answer v(p->value());
    OwnRows<TaskRunRow> by_other_key = pending_task_rows<TaskRunRow>("pending", pending_row_from);
    // An answer with neither key also goes to the "tasks" list, so the failure reported is that of
    // the usual key. With {"pending": [...]} alone, the second reader is used.
    OwnRows<TaskRunRow> &list = v.has("tasks") || !v.has("pending") ? lists.pending : by_other_key;
    if (const std::optional<LoadFailure> failure = list.read_from(v)) {
      s.runs_failure = failure_text(*failure);
    } else {
      pending_known = true;
      // This assigns while the runs are appended later, so the pending block has to come first; in
      // reverse order it would discard the runs.
      s.recent_runs = std::move(list.rows);
    }
  } else if (p != nullptr) {
    s.runs_failure = api_error_message(p->error());
  }
  bool runs_known = false;
  if (const ApiResult *runs_answer = answer(2); runs_answer != nullptr && runs_answer->ok()) {
    if (const std::optional<LoadFailure> failure = lists.runs.read_from(runs_answer->value())) {
      // Replaces a failure noted for the pending list: when both lists fail, the text of the runs
      // is the one shown.
      s.runs_failure = failure_text(*failure);
    } else {
      runs_known = true;
      // Appending keeps approvals on top: 2 pending tasks and 6 runs give 8 rows, with the runs
      // starting at index 2.
      s.recent_runs.insert(s.recent_runs.end(), std::make_move_iterator(lists.runs.rows.begin()),
                           std::make_move_iterator(lists.runs.rows.end()));
    }
  } else if (runs_answer != nullptr) {
    s.runs_failure = api_error_message(runs_answer->error());
  }
  // An answer absent from the vector also ends up here as not known, though it leaves no failure
  // text.
  s.runs_known = runs_known && pending_known;

  // Counts are integers however written (3.0 is 3); 2.5 or a text is unknown, a missing one 0.
  auto count = [&s](const Answer &obj, std::string_view key, const char *name) -> std::int64_t {
    // `name` is the mark and may differ from the key: "pending" inside "counts" is marked as
    // "counts.pending".
    if (obj.figure_unknown(key, true)) s.wrong_typed.insert(name);
    return obj.integer(key).value_or(0);
  };
  if (const ApiResult *w = answer(3); w != nullptr && w->ok() && w->value().is_object()) {
    s.workflow_count = count(w->value(), "count", "count");
  }
  if (const ApiResult *d = answer(4); d != nullptr && d->ok() && d->value().is_object()) {
    const Answer ledger(d->value());
    // Three cases: {"counts": {"pending": 3}} gives 3, {"counts": 7} marks the figure unreadable,
    // and an object without "counts" leaves 0.
    if (const Answer counts = ledger.member("counts"); counts.is_object()) {
      s.pending_decisions = count(counts, "pending", "counts.pending");
    } else if (ledger.has("counts")) {
      s.wrong_typed.insert("counts.pending");
    }
  }

  // Each row adds to one counter or clears runs_known. One unreadable row is enough to make all
  // four counters show a dash, since any of them could be one short.
  for (const TaskRunRow &row : s.recent_runs) {
    if (row.status == kStatusRunning) ++s.runs_running;
    else if (row.status == kStatusWaiting) ++s.runs_waiting;
    else if (row.status == kStatusDone) ++s.runs_done;
    else if (row.status == kStatusFailed) ++s.runs_failed;
    else s.runs_known = false;  // a row of unknown status could be any of them
  }
  s.row_count = s.recent_runs.size();
  return s;
}

CockpitOutcome cockpit_outcome(const std::vector<ApiResult> &answers) {
  CockpitLists lists;
  return cockpit_outcome(answers, lists);
}

CockpitOutcome cockpit_outcome(const std::vector<ApiResult> &answers, CockpitLists &lists) {
  // Has to come before front(), which is undefined on an empty vector.
  if (answers.empty()) return failure_of(ApiError{"没有收到任何应答", 0});
  const ApiResult &roi = answers.front();
  if (!roi.ok()) {
    // Kept apart from other failures because a 401 ends the session, while the rest are shown as a
    // failure of the page.
    if (roi.error().status == 401) return CockpitUnauthorized{roi.error()};
    return failure_of(roi.error());
  }
  // The key figures are the cockpit's own answer: without any of them nothing on it stands for the platform.
  const Answer figures(roi.value());
  // One key is enough, whatever its type: {"tasks_total": "x"} passes here and later shows a dash
  // for that figure.
  bool any_figure = false;
  for (const char *key : {"saved_hours", "labor_cost_saved_cny", "net_saving_cny", "tasks_total"})
    any_figure = any_figure || figures.has(key);
  if (!any_figure) return wrong_shape(missing_part_text("经营数据", "roi"));
  return build_cockpit_snapshot(answers, lists);
}

QString cockpit_display_host() {
  const QUrl url(QString::fromUtf8(settings::kDefaultEndpoint));
  const QString host = url.host();
  // QUrl finds no host in text without a scheme: "localhost" parses as a path, so the endpoint is
  // then shown whole.
  return host.isEmpty() ? QString::fromUtf8(settings::kDefaultEndpoint) : host;
}

CockpitTexts cockpit_texts(const CockpitSnapshot &s) {
  CockpitTexts t;
  const QString dash = QStringLiteral("—");
  auto wrong = [&s](const char *name) { return s.wrong_typed.count(name) != 0; };
  t.kpi_hours = wrong("saved_hours") ? dash : to_qstring(fmt_fixed(s.saved_hours, 1) + " 小时");
  // The labour figure decides which of the two is shown, so an unreadable labour figure leaves both unknown.
  const bool labour = s.labor_cost_saved_cny > 0;
  // The net saving matters just when it is the figure shown: labour 1200 with an unreadable net
  // saving shows 1200, labour 0 with the same net saving shows a dash.
  const bool cost_wrong = wrong("labor_cost_saved_cny") || (!labour && wrong("net_saving_cny"));
  const double cost = labour ? s.labor_cost_saved_cny : s.net_saving_cny;
  t.kpi_cost = cost_wrong ? dash : to_qstring("¥" + fmt_fixed(cost, 0));
  t.kpi_output = wrong("tasks_total") ? dash : to_qstring(fmt_fixed(s.tasks_total, 0) + " 件");
  t.kpi_pending = wrong("counts.pending") ? dash : to_qstring(std::to_string(s.pending_decisions) + " 项");
  t.kpi_agents = s.agents_known ? to_qstring(std::to_string(s.agent_count) + " 位") : dash;
  t.kpi_hours_note = QStringLiteral("ROI 规则估算 · 近 30 天");
  t.kpi_cost_note = QStringLiteral("人工成本口径 · 近 30 天");
  t.kpi_output_note = QStringLiteral("岗位任务产出件数");
  t.kpi_pending_note = QStringLiteral("决策账本待拍板");
  t.kpi_agents_note = to_qstring("在跑工作流 " + (wrong("count") ? std::string("—") : std::to_string(s.workflow_count)) + " 个");
  // Without the runs' list the number of runs is unknown, not 0.
  const QString rows = s.runs_failure.empty() ? to_qstring(std::to_string(s.row_count)) : dash;
  if (!s.generated_at.empty()) {
    t.source = QStringLiteral("数据来源：") + cockpit_display_host() + QStringLiteral(" 企业端 /api/ent/roi · 生成于 ") +
               to_qstring(s.generated_at) + QStringLiteral(" · 最近 ") + rows + QStringLiteral(" 次任务执行");
  } else {
    t.source = QStringLiteral("数据来源：") + cockpit_display_host() + QStringLiteral(" 企业端 · 最近 ") + rows +
               QStringLiteral(" 次任务执行");
  }
  return t;
}

// The key figures and the roster are written in the demo view too; the run rows, their counters
// and the source line are held back there.
void apply_cockpit_snapshot(App &app, CockpitSnapshot s) {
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
  app.set_duty_agents(std::move(s.duty_agents));
  // Without the agents' list the roster is unknown, not empty.
  std::vector<PartFailure> failed;
  if (!s.agents_known) failed.push_back({"duty_agents", std::string(kUnavailablePrefix) + "智能体列表未能读取（/api/ent/agents）"});
  // A list that did not come is no "no runs yet".
  if (!s.runs_failure.empty()) failed.push_back({"recent_runs", std::string(kUnavailablePrefix) + s.runs_failure});
  // The demo view keeps its sample rows: platform rows never appear under the sample watermark. Leaving it
  // reloads.
  if (app.demo_view()) {
    // The failures are still reported on this path, so the early return skips no more than the run
    // rows, counters and source line.
    show_page_answer(app, PageId::Cockpit, failed);
    return;
  }
  app.set_recent_runs(std::move(s.recent_runs));
  const auto counter = [&s](std::size_t n) {
    // Reads just the counts in `s`, which stay valid although its rows have been moved out.
    return s.runs_known ? to_qstring(std::to_string(to_counter(n))) : QStringLiteral("—");
  };
  app.set_runs_running(counter(s.runs_running));
  app.set_runs_waiting(counter(s.runs_waiting));
  app.set_runs_done(counter(s.runs_done));
  app.set_runs_failed(counter(s.runs_failed));
  app.set_cockpit_source(t.source);
  show_page_answer(app, PageId::Cockpit, failed);
}

void apply_cockpit_unauthorized(App &app, const ApiError &error) {
  // The loading flag would otherwise stay set into the next session's first cockpit.
  app.set_page_loading(false);
  handle_unauthorized(app, error.status);
}

void apply_cockpit_outcome(App &app, CockpitOutcome outcome) {
  apply_outcome(app, std::move(outcome), apply_cockpit_snapshot, page_failure(PageId::Cockpit),
                [](App &a, const CockpitUnauthorized &u) { apply_cockpit_unauthorized(a, u.error); });
}

CockpitOutcome load_cockpit() {
  CockpitLists lists;
  const std::array<AnswerRead, 6> reads = lists.reads();
  // The lambda holds `lists` by reference and the reads stream into it, so it must outlive this
  // call and be the object handed to cockpit_outcome.
  return fetch_outcome<CockpitOutcome>(
      kCockpitPaths, [&lists](const std::vector<ApiResult> &answers) { return cockpit_outcome(answers, lists); }, reads);
}

void start_cockpit_load(App &app) {
  start_page_load(app, PageId::Cockpit, load_cockpit, apply_cockpit_outcome, page_failure(PageId::Cockpit));
}

void start_task_shortcut(App &app) {
  bool empty;
  {
    // The lock covers just this read. It is released before the window changes and a load may
    // start, because the agents load stores into the same AppState.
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
  // The handler reaches the window through this weak handle instead of capturing `app` itself.
  const WeakWindow weak(app);
  app.on_start_task_shortcut(guarded<>(weak, [](App &a) { start_task_shortcut(a); }));
  install_guide_callbacks(app);
  install_demo_view_callbacks(app);
}

} // namespace vestria
