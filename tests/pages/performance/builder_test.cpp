// The performance builder: the six figures, the ranking rows and the shortest number form.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/format.h"
#include "ent-app/main/pages/performance/performance.h"

namespace vestria {
namespace {

using nlohmann::json;

// Gives the performance builder literal JSON and compares the finished display texts, with no App
// or network involved. The builder takes two results, the totals and the ranking, and a failed
// ranking is reported inside the snapshot while failed totals fail the whole load. Tests of the
// totals pass this constant as the second result: an answer with an empty list, which raises no
// ranking error. The number form used in the ranking rows is also tested directly at the end.
const ApiResult kNoRanking = json{{"ranking", json::array()}};

// Wraps the given figures in an answer, so a table row needs to state only the totals object.
PerformanceSnapshot totals(const char *totals_json) {
  return build_performance_snapshot(json{{"totals", json::parse(totals_json)}}, kNoRanking);
}

TEST(PerformanceBuilder, FiguresFollowTheirRoundingRules) {
  const struct {
    const char *totals;
    // Exact halves go to the even neighbour: 812.5 gives 812, 12.5 gives 12, 13.5 gives 14, and a
    // rate of 0.875 gives 88%. The 12.35 hours show as 12.3, because the nearest double lies just
    // below 12.35. A missing rate reads "—", while the other missing figures read as zero. The
    // largest unsigned 64-bit count ends in 616 and not 615, since it passes through a double.
    const char *tasks, *useful_rate, *latency, *hours, *runs, *cost;
  } cases[] = {
      {R"({"tasks":128,"useful_rate":0.9,"avg_latency_ms":812.5,"saved_hours":12.25,"task_runs":7,"llm_cost_cny":1.23456})",
       "128", "90%", "812 ms", "12.2 h", "7", "¥1.2346"},
      {R"({"tasks":128.0,"useful_rate":1,"avg_latency_ms":812.6,"saved_hours":12.35,"task_runs":3.5,"llm_cost_cny":0.00015})",
       "128", "100%", "813 ms", "12.3 h", "4", "¥0.0001"},
      {R"({"tasks":12.5,"useful_rate":0.07,"saved_hours":3})", "12", "7%", "0 ms", "3.0 h", "0", "¥0.0000"},
      {R"({"tasks":13.5,"useful_rate":0.29})", "14", "29%", "0 ms", "0.0 h", "0", "¥0.0000"},
      {R"({"useful_rate":0.875})", "0", "88%", "0 ms", "0.0 h", "0", "¥0.0000"},
      {R"({"useful_rate":0.125})", "0", "12%", "0 ms", "0.0 h", "0", "¥0.0000"},
      // Missing figures fall back; null and text figures are unknown; a huge count is written out in full.
      {R"({"useful_rate":null,"tasks":"12"})", "—", "—", "0 ms", "0.0 h", "0", "¥0.0000"},
      {R"({"useful_rate":"0.9","tasks":1e20,"task_runs":18446744073709551615})", "100000000000000000000", "—", "0 ms",
       "0.0 h", "18446744073709551616", "¥0.0000"},
      {R"({"tasks":-3,"llm_cost_cny":-0.5})", "-3", "—", "0 ms", "0.0 h", "0", "¥-0.5000"},
      {R"({})", "0", "—", "0 ms", "0.0 h", "0", "¥0.0000"},
      {R"([1,2])", "0", "—", "0 ms", "0.0 h", "0", "¥0.0000"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.totals);
    const PerformanceSnapshot s = totals(c.totals);
    EXPECT_EQ(s.tasks, c.tasks);
    EXPECT_EQ(s.useful_rate, c.useful_rate);
    EXPECT_EQ(s.avg_latency, c.latency);
    EXPECT_EQ(s.saved_hours, c.hours);
    EXPECT_EQ(s.task_runs, c.runs);
    EXPECT_EQ(s.llm_cost, c.cost);
  }
}

TEST(PerformanceBuilder, AnswersOfTheWrongShapeGiveTheFallbacks) {
  // None of these holds a totals object with figures, so each gives the same texts as an empty
  // one.
  for (const json &answer : {json::array(), json("x"), json::object(), json{{"totals", nullptr}}, json{{"totals", 5}}}) {
    SCOPED_TRACE(answer.dump());
    const PerformanceSnapshot s = build_performance_snapshot(answer, kNoRanking);
    // The six texts are joined, so one failed comparison shows them all.
    EXPECT_EQ(s.tasks + "|" + s.useful_rate + "|" + s.avg_latency + "|" + s.saved_hours + "|" + s.task_runs + "|" +
                  s.llm_cost,
              "0|—|0 ms|0.0 h|0|¥0.0000");
    EXPECT_TRUE(s.ranking.empty());
    EXPECT_TRUE(s.ranking_error.empty());
  }
}

TEST(PerformanceBuilder, RankingRowsKeepOrderAndReadStrictly) {
  // The rows mix missing, wrongly typed and out-of-range values. A missing latency or rate reads
  // as zero, whereas a text in the place of a number reads "—".
  const json answer = json::parse(R"({"ranking":[
    {"name":"销售助理","tasks":12,"useful_rate":0.875,"avg_latency_ms":640.4},
    {"name":"客服","tasks":-3,"useful_rate":1,"avg_latency_ms":812.5},
    {"name":7,"tasks":12.5,"useful_rate":0.0000001,"avg_latency_ms":"640"},
    {"name":"法务","tasks":12.0},
    {"tasks":"12","useful_rate":1e21},
    {"tasks":9223372036854775807,"useful_rate":-2.5},
    {"tasks":9223372036854775808,"useful_rate":0.1},
    null,
    42
  ]})");
  const PerformanceSnapshot s = build_performance_snapshot(json{{"totals", json::object()}}, answer);
  // The fields stand in the order latency, name, rank, tasks, useful rate. The rate is written as
  // a plain number here, not as the percentage of the totals: 0.875 stays "0.875". Ranks count
  // from 1 in the order of the answer, which is not sorted again.
  const std::vector<RankingEntry> expected = {
      {"640 ms", "销售助理", "1", "12", "0.875"},
      {"812 ms", "客服", "2", "-3", "1"},
      {"—", "", "3", "—", "0.0000001"},  // a text latency is unknown, not 0; so is a count with a fraction part
      {"0 ms", "法务", "4", "12", "0"},  // 12.0 is 12
      {"0 ms", "", "5", "—", "1000000000000000000000"},
      {"0 ms", "", "6", "9223372036854775807", "-2.5"},
      {"0 ms", "", "7", "—", "0.1"},  // a count beyond the integers is no 0 either
      // null and 42 are no entries.
  };
  // A fatal check, because the loop below indexes both lists by the expected size.
  ASSERT_EQ(s.ranking.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const RankingEntry &a = s.ranking[i], &e = expected[i];
    EXPECT_EQ(a.latency + "|" + a.name + "|" + a.rank + "|" + a.tasks + "|" + a.useful_rate,
              e.latency + "|" + e.name + "|" + e.rank + "|" + e.tasks + "|" + e.useful_rate);
  }
}

TEST(PerformanceBuilder, LongRankingsAreKeptWhole) {
  json rows = json::array();
  for (int i = 0; i < 500; ++i) rows.push_back({{"name", "a" + std::to_string(i)}, {"tasks", i}});
  const PerformanceSnapshot s = build_performance_snapshot(json::object(), json{{"ranking", rows}});
  ASSERT_EQ(s.ranking.size(), 500u);
  // Ranks start at 1, so the entry at index 499 has rank 500 and still carries its own name,
  // "a499".
  EXPECT_EQ(s.ranking[499].rank, "500");
  EXPECT_EQ(s.ranking[499].name, "a499");
}

TEST(PerformanceBuilder, AFailedRankingSaysSoInsteadOfNoSamples) {
  const PerformanceSnapshot failed =
      build_performance_snapshot(json{{"totals", {{"tasks", 5}}}}, ApiError{"boom", 500});
  // The totals survive a failed ranking; only the ranking part carries the error.
  EXPECT_EQ(failed.tasks, "5");
  EXPECT_TRUE(failed.ranking.empty());
  EXPECT_EQ(failed.ranking_error, "排行读取失败：平台返回错误（HTTP 500）：boom");

  // An answer with an empty list is an empty ranking; one without the list is no "no samples".
  const PerformanceSnapshot none = build_performance_snapshot(json::object(), json{{"ranking", json::array()}});
  EXPECT_TRUE(none.ranking.empty());
  EXPECT_TRUE(none.ranking_error.empty());
  // Each of these lacks a ranking list, which counts as a failed read even though no request
  // failed.
  for (const json &answer : {json::object(), json{{"ranking", "x"}}, json::array()}) {
    const PerformanceSnapshot s = build_performance_snapshot(json::object(), answer);
    EXPECT_TRUE(s.ranking.empty());
    EXPECT_EQ(s.ranking_error, "排行读取失败：企业端应答里没有排行列表（ranking）") << answer.dump();
  }
}

TEST(PerformanceBuilder, OnlyTheFirstRequestDecidesFailure) {
  // The totals result comes first in the pair. Its 401 decides the outcome, although the ranking
  // beside it is good.
  const PerformanceOutcome failed = performance_outcome({ApiError{"x", 401}, json{{"ranking", json::array()}}});
  ASSERT_TRUE(std::holds_alternative<LoadFailure>(failed));
  EXPECT_EQ(failure_text(std::get<LoadFailure>(failed)), "登录已过期，请重新登录");
  // Status 0 stands for a request that got no HTTP answer, and the message then speaks of the
  // network and names no code.
  const PerformanceOutcome ok = performance_outcome({json{{"totals", json::object()}}, ApiError{"down", 0}});
  ASSERT_TRUE(std::holds_alternative<PerformanceSnapshot>(ok));
  EXPECT_EQ(std::get<PerformanceSnapshot>(ok).ranking_error, "排行读取失败：网络不可用：down");
}

TEST(ShortestForm, NeverAnExponent) {
  const struct {
    double v;
    // The text has as many digits as the value needs and no more: 0.1 stays short, while
    // 0.30000000000000004 keeps all 17 significant digits, as fewer would name a different double.
    // Large and tiny values are written out with zeros, so 1.5e-10 becomes 0.00000000015, and
    // negative zero loses its sign.
    const char *text;
  } cases[] = {{0.875, "0.875"}, {1, "1"},           {0.1, "0.1"},        {0.0000001, "0.0000001"},
               {-2.5, "-2.5"},   {0, "0"},           {-0.0, "0"},         {1e21, "1000000000000000000000"},
               {123.456, "123.456"}, {1.5e-10, "0.00000000015"}, {0.30000000000000004, "0.30000000000000004"},
               {12345678.9, "12345678.9"}};
  for (const auto &c : cases) EXPECT_EQ(fmt_shortest(c.v), c.text) << c.text;
}

} // namespace
} // namespace vestria
