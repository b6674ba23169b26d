/*
 * Turns the platform's totals and ranking answers into display-ready text and puts it on the
 * performance page. The worker requests both, and performance_outcome makes one snapshot or
 * failure of them, which is then applied on the UI thread. The answers do not weigh the same:
 * totals of the wrong shape fail the page, while a failed ranking keeps the totals and leaves its
 * own error text.
 */
#include "ent-app/main/pages/performance/performance.h"


#include "common/format.h"
#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"

namespace vestria {
QVariantMap RankingEntry::to_variant() const {
  return RowMap()
      .line(QStringLiteral("latency"), latency)
      .line(QStringLiteral("name"), name)
      .add(QStringLiteral("rank"), rank)
      .line(QStringLiteral("tasks"), tasks)
      .line(QStringLiteral("useful_rate"), useful_rate);
}

RankingEntry ranking_entry_from(const Answer &e, std::size_t index) {
  RankingEntry row;
  // The rank comes from the position in the list, not from the answer: index 0 gives "1".
  row.rank = std::to_string(index + 1);
  row.name = e.line("name");
  row.tasks = e.figure("tasks", {.integer = true});
  row.useful_rate = e.figure("useful_rate", {.decimals = -1});
  row.latency = e.figure("avg_latency_ms", {.suffix = " ms", .unknown = kUnknownFigure});
  return row;
}

PerformanceSnapshot build_performance_snapshot(const Answer &performance, const ApiResult &ranking) {
  PerformanceSnapshot s;
  const Answer totals = performance.member("totals");
  s.tasks = totals.figure("tasks");
  // The rate arrives as a fraction and the scale makes it a percentage: 0.5 is shown as 50 with
  // "%" after it.
  s.useful_rate =
      totals.figure("useful_rate", {.suffix = "%", .scale = 100.0, .missing = std::nullopt, .unknown = kUnknownFigure});
  s.avg_latency = totals.figure("avg_latency_ms", {.suffix = " ms", .unknown = kUnknownFigure});
  s.saved_hours = totals.figure("saved_hours", {.decimals = 1, .suffix = " h", .unknown = kUnknownFigure});
  s.task_runs = totals.figure("task_runs");
  s.llm_cost = totals.figure("llm_cost_cny", {.decimals = 4, .prefix = "¥", .unknown = kUnknownFigure});

  // The totals are already filled in by now, so returning early still shows them next to the
  // ranking's error.
  if (!ranking.ok()) {
    s.ranking_error = "排行读取失败：" + api_error_message(ranking.error());
    return s;
  }
  if (OwnList list = Answer(ranking.value()).own_list("ranking", "排行列表", {"name", "#tasks", "#useful_rate", "#avg_latency_ms"});
      list.failure) {
    s.ranking_error = "排行读取失败：" + failure_text(*list.failure);
  } else {
    s.ranking.reserve(list.records.size());
    // The size before the push is the element's index: the third element sees 2 and gets rank "3".
    for (const Answer &e : list.records) s.ranking.push_back(ranking_entry_from(e, s.ranking.size()));
  }
  return s;
}

PerformanceOutcome performance_outcome(const std::vector<ApiResult> &answers) {
  // Checked here because build_performance_snapshot reads "totals" without testing its shape. With
  // fewer than two answers, or a failed first one, the decision is left to first_answer_outcome.
  if (answers.size() >= 2 && answers[0].ok()) {
    if (OwnObject totals = Answer(answers[0].value()).own_object("totals", "绩效汇总"); totals.failure) return *totals.failure;
  }
  return first_answer_outcome<PerformanceSnapshot>(
      answers, [](const nlohmann::json &p, const ApiResult &r) { return build_performance_snapshot(p, r); });
}

void apply_performance_snapshot(App &app, PerformanceSnapshot s) {
  app.set_perf_tasks(to_qstring(s.tasks));
  app.set_perf_useful_rate(to_qstring(s.useful_rate));
  app.set_perf_avg_latency(to_qstring(s.avg_latency));
  app.set_perf_saved_hours(to_qstring(s.saved_hours));
  app.set_perf_task_runs(to_qstring(s.task_runs));
  app.set_perf_llm_cost(to_qstring(s.llm_cost));
  app.set_perf_ranking_error(to_qstring(one_line(s.ranking_error)));
  app.set_perf_ranking(std::move(s.ranking));
  app.set_perf_status(to_qstring(kPerformanceStatus));
  // The ranking's own request failed: its empty list is no "no samples".
  std::vector<PartFailure> failed;
  // The failure keeps the full text; one_line was applied just to the copy shown by the page.
  if (!s.ranking_error.empty()) failed.push_back({"perf_ranking", s.ranking_error});
  show_page_answer(app, PageId::Performance, failed);
}

void apply_performance_outcome(App &app, PerformanceOutcome outcome) {
  apply_outcome(app, std::move(outcome), apply_performance_snapshot, page_failure(PageId::Performance));
}

PerformanceOutcome load_agent_performance() {
  return fetch_outcome<PerformanceOutcome>({kPerformancePath, kRankingPath}, performance_outcome);
}

void start_performance_load(App &app) {
  start_page_load(
      app, PageId::Performance, [] { return load_agent_performance(); }, apply_performance_outcome,
      page_failure(PageId::Performance));
}

void install_performance_callbacks(App &) {
  register_page_loader(PageId::Performance, [](App &a) { start_performance_load(a); });
}

} // namespace vestria
