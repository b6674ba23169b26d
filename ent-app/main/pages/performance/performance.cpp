#include "ent-app/main/pages/performance/performance.h"


#include "common/format.h"
#include "common/json_util.h"
#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"

namespace vestria {
namespace {

using nlohmann::json;

std::string whole(double v) { return fmt_fixed(v, 0); }

// `key` of `obj` as `format` makes it, or "—" when the member is there but no number.
template <typename Format>
std::string figure(const json &obj, std::string_view key, Format format) {
  if (json_not_number(obj, key)) return "—";
  return format(json_number(obj, key, 0.0));
}

} // namespace

QVariantMap RankingEntry::to_variant() const {
  return RowMap()
      .line(QStringLiteral("latency"), latency)
      .line(QStringLiteral("name"), name)
      .add(QStringLiteral("rank"), rank)
      .line(QStringLiteral("tasks"), tasks)
      .line(QStringLiteral("useful_rate"), useful_rate);
}

RankingEntry ranking_entry_from(const json &e, std::size_t index) {
  RankingEntry row;
  row.rank = std::to_string(index + 1);
  row.name = json_string(e, "name");
  row.tasks = json_not_number(e, "tasks") ? "—" : std::to_string(json_i64(e, "tasks", 0));
  row.useful_rate = figure(e, "useful_rate", [](double v) { return fmt_shortest(v); });
  row.latency = figure(e, "avg_latency_ms", [](double v) { return whole(v) + " ms"; });
  return row;
}

PerformanceSnapshot build_performance_snapshot(const json &performance, const ApiResult &ranking) {
  PerformanceSnapshot s;
  const json &totals = json_member_or_null(performance, "totals");
  s.tasks = figure(totals, "tasks", whole);
  s.useful_rate = "—";
  if (const json *rate = json_member(totals, "useful_rate"); rate != nullptr && rate->is_number())
    s.useful_rate = whole(rate->get<double>() * 100.0) + "%";
  s.avg_latency = figure(totals, "avg_latency_ms", [](double v) { return whole(v) + " ms"; });
  s.saved_hours = figure(totals, "saved_hours", [](double v) { return fmt_fixed(v, 1) + " h"; });
  s.task_runs = figure(totals, "task_runs", whole);
  s.llm_cost = figure(totals, "llm_cost_cny", [](double v) { return "¥" + fmt_fixed(v, 4); });

  if (!ranking.ok()) {
    s.ranking_error = "排行读取失败：" + api_error_message(ranking.error());
    return s;
  }
  if (const json *list = json_array(ranking.value(), "ranking")) {
    s.ranking.reserve(list->size());
    for (const json &e : *list) {
      if (e.is_object()) s.ranking.push_back(ranking_entry_from(e, s.ranking.size()));
    }
  }
  return s;
}

PerformanceOutcome performance_outcome(const std::vector<ApiResult> &answers) {
  return first_answer_outcome<PerformanceSnapshot>(answers, build_performance_snapshot);
}

void apply_performance_snapshot(App &app, const PerformanceSnapshot &s) {
  app.set_perf_tasks(to_qstring(s.tasks));
  app.set_perf_useful_rate(to_qstring(s.useful_rate));
  app.set_perf_avg_latency(to_qstring(s.avg_latency));
  app.set_perf_saved_hours(to_qstring(s.saved_hours));
  app.set_perf_task_runs(to_qstring(s.task_runs));
  app.set_perf_llm_cost(to_qstring(s.llm_cost));
  app.set_perf_ranking_error(to_qstring(one_line(s.ranking_error)));
  app.set_perf_ranking(s.ranking);
  app.set_perf_status(to_qstring(kPerformanceStatus));
  show_page_answer(app, PageId::Performance);
}

void apply_performance_error(App &app, const std::string &message) {
  const QString shown = unavailable_text(message);
  app.set_perf_status(shown);
  show_page_failure(app, PageId::Performance, shown);
}

void apply_performance_outcome(App &app, const PerformanceOutcome &outcome) {
  apply_outcome(app, outcome, apply_performance_snapshot, apply_performance_error);
}

PerformanceOutcome load_agent_performance() {
  return fetch_outcome<PerformanceOutcome>({kPerformancePath, kRankingPath}, performance_outcome);
}

void start_performance_load(App &app) {
  start_page_load(
      app, PageId::Performance, [] { return load_agent_performance(); }, apply_performance_outcome,
      apply_performance_error);
}

void install_performance_callbacks(App &) {
  register_page_loader(PageId::Performance, [](App &a) { start_performance_load(a); });
}

} // namespace vestria
