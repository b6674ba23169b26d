// The performance page (workspace page 5): its ranking rows, the pure builder of the two platform answers,
// the loader and the closures that show the result.
#pragma once

#include <QVariantList>
#include <QVariantMap>

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/answer.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {

class App;

inline constexpr std::string_view kPerformancePath = "/api/ent/agents/performance?period=7d";
inline constexpr std::string_view kRankingPath = "/api/ent/agents/ranking?period=7d&metric=tasks";

// One ranked agent; every field display-ready.
struct RankingEntry {
  std::string latency, name, rank, tasks, useful_rate;
  bool operator==(const RankingEntry &) const = default;
  QVariantMap to_variant() const;
};

struct PerformanceSnapshot {
  std::string tasks, useful_rate, avg_latency, saved_hours, task_runs, llm_cost;
  std::vector<RankingEntry> ranking;
  // Empty when the ranking answered; otherwise why there are no rows (not "no samples").
  std::string ranking_error;
};

using PerformanceOutcome = std::variant<PerformanceSnapshot, LoadFailure>;

// Row `index` (0-based) of the ranking; a non-object element still gives a row.
RankingEntry ranking_entry_from(const Answer &element, std::size_t index);
// The snapshot of a successful performance answer and the ranking answer, whatever became of it.
PerformanceSnapshot build_performance_snapshot(const Answer &performance, const ApiResult &ranking);
// The outcome of the two answers, in request order.
PerformanceOutcome performance_outcome(const std::vector<ApiResult> &answers);

inline constexpr std::string_view kPerformanceStatus =
    "近 7 天统计 · 接口 /api/ent/agents/performance、/api/ent/agents/ranking";

// UI thread.
void apply_performance_snapshot(App &app, PerformanceSnapshot snapshot);
void apply_performance_outcome(App &app, PerformanceOutcome outcome);

// Worker: both requests, one after the other, then the build; never throws.
PerformanceOutcome load_agent_performance();
// The page's loader: starts the worker and returns at once.
void start_performance_load(App &app);
void install_performance_callbacks(App &app);

} // namespace vestria
