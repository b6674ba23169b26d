// The cockpit's pure builder: answers -> rows, snapshot and display texts.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/pages/cockpit/cockpit.h"
#include "ent-app/main/pages/workflows/pending_approval.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

using nlohmann::json;

// Feeds the cockpit builder hand-made answers and checks what comes out at each stage. Single JSON
// objects go through the row functions first; then six answers go through build_cockpit_snapshot,
// whose result cockpit_texts turns into display texts and apply_cockpit_snapshot puts on the App.
// The six are told apart by position alone: figures, agents, runs, workflows, decisions, pending
// tasks. Passing the figures as plain JSON makes that answer a success, while the others may be
// errors. cockpit_outcome sits beside this path and decides from the first answer whether there is
// a snapshot at all.
std::vector<ApiResult> answers(json roi, ApiResult agents, ApiResult runs, ApiResult workflows, ApiResult decisions,
                               ApiResult pending) {
  std::vector<ApiResult> a;
  a.emplace_back(std::move(roi));
  a.push_back(std::move(agents));
  a.push_back(std::move(runs));
  a.push_back(std::move(workflows));
  a.push_back(std::move(decisions));
  a.push_back(std::move(pending));
  return a;
}

// The message is the same for every failure, so tests vary only the status. Status 0 stands for a
// request that got no HTTP answer, as in the "Connection refused" cases below.
ApiResult fail(std::uint16_t status) { return ApiError{"boom", status}; }

// One run as sent and the two fields derived from its verdict and degraded_reason. The name is
// printed when a case fails, since the loop shares one pair of assertions.
struct RunCase {
  const char *name;
  json run;
  std::string status, reason;
};

// The rules in order of strength: a degradation text that is not empty means failed and is itself
// the reason; the four exact lower-case words mean done; a missing, null or empty verdict means
// still running; other verdict texts mean failed, with the verdict quoted as the reason. A value
// of another type gives a dash, even next to a "pass".
TEST(CockpitRunRow, StatusWordsAndReasons) {
  const std::vector<RunCase> cases = {
      {"ok", {{"verdict", "ok"}}, "已完成", ""},
      {"pass", {{"verdict", "pass"}}, "已完成", ""},
      {"success", {{"verdict", "success"}}, "已完成", ""},
      {"completed", {{"verdict", "completed"}}, "已完成", ""},
      {"capitals are another verdict", {{"verdict", "OK"}}, "失败", "执行结果 OK"},
      {"other verdict", {{"verdict", "needs_review"}}, "失败", "执行结果 needs_review"},
      {"degradation wins over ok", {{"verdict", "ok"}, {"degraded_reason", "模型超时"}}, "失败", "模型超时"},
      {"empty degradation is none", {{"verdict", "ok"}, {"degraded_reason", ""}}, "已完成", ""},
      {"no verdict", json::object(), "在跑", ""},
      {"empty verdict", {{"verdict", ""}}, "在跑", ""},
      // a verdict or degradation of another type says nothing of the run: no status it could be counted under
      {"verdict not a text", {{"verdict", 1}}, "—", ""},
      {"null verdict", {{"verdict", nullptr}}, "在跑", ""},
      {"degradation not a text", {{"degraded_reason", true}, {"verdict", "pass"}}, "—", ""},
  };
  for (const auto &c : cases) {
    const TaskRunRow row = run_row_from(c.run);
    EXPECT_EQ(row.status, c.status) << c.name;
    EXPECT_EQ(row.reason, c.reason) << c.name;
  }
}

// The time is cut from the timestamp by position, without the year, seconds and zone:
// "2025-03-14T09:30:00Z" becomes "03-14T09:30". Nothing is converted to local time.
TEST(CockpitRunRow, FieldsCostAndTime) {
  const json run = {{"agent_name", "数据分析师"}, {"agent_id", "agt-data"}, {"cost_cny", 0.125},
                    {"mode", "llm"},           {"run_id", "r1"},         {"task_name", "销售周报"},
                    {"task_id", "sales_weekly"}, {"created_at", "2025-03-14T09:30:00Z"}, {"verdict", "ok"}};
  const TaskRunRow row = run_row_from(run);
  // TaskRunRow is filled by position: agent, agent_id, cost, mode, reason, run_id, status, task,
  // task_id, time. All are texts, so swapping two members of the struct would still compile and
  // only show up here.
  EXPECT_EQ(row, (TaskRunRow{"数据分析师", "agt-data", "¥0.1250", "llm", "", "r1", "已完成", "销售周报",
                             "sales_weekly", "03-14T09:30"}));

  struct CostCase {
    json cost;
    std::string text;
  };
  // Four decimals, no exponent, sign after the currency mark. 0.00005 rounds up because the
  // nearest double lies just above the tie. The largest unsigned value ends in 616 instead of 615
  // because it passes through a double, which rounds it to 2^64.
  const std::vector<CostCase> costs = {
      {json(), "—"},  // null: unknown
      {"0.5", "—"},   // a number sent as text: unknown, not ¥0.0000
      {3, "¥3.0000"},
      {-2, "¥-2.0000"},
      {0.00005, "¥0.0001"},
      {1e15, "¥1000000000000000.0000"},
      {std::numeric_limits<std::uint64_t>::max(), "¥18446744073709551616.0000"},
  };
  for (const auto &c : costs) {
    EXPECT_EQ(run_row_from(json{{"cost_cny", c.cost}}).cost, c.text) << c.cost.dump();
  }
  // A missing cost reads as zero, whereas an explicit null above is unknown and gives a dash. The
  // two must not be merged.
  EXPECT_EQ(run_row_from(json::object()).cost, "¥0.0000");
  // A timestamp too short to cut is shown whole, so a short text neither throws nor vanishes.
  EXPECT_EQ(run_row_from(json{{"created_at", "2025-03"}}).time, "2025-03");
}

// Text members of the wrong type become empty texts, not dashes; the dash is kept for the status
// and the cost. A value that is no object behaves like an object without members, so both row
// functions return a row for whatever JSON they get. Leaving such elements out is the job of
// build_cockpit_snapshot, tested further down.
TEST(CockpitRunRow, WrongTypesGiveEmptyTextsAndNonObjectsStillGiveRows) {
  const json run = {{"agent_name", 5}, {"task_name", nullptr}, {"run_id", json::array()}, {"mode", json::object()},
                    {"task_id", false}};
  const TaskRunRow row = run_row_from(run);
  EXPECT_EQ(row.agent, "");
  EXPECT_EQ(row.task, "");
  EXPECT_EQ(row.run_id, "");
  EXPECT_EQ(row.mode, "");
  EXPECT_EQ(row.task_id, "");
  for (const json &odd : {json(42), json("text"), json::array(), json(nullptr)}) {
    // With no verdict the run counts as running, and with no cost it shows zero, the same defaults
    // as for an empty object.
    EXPECT_EQ(run_row_from(odd), (TaskRunRow{"", "", "¥0.0000", "", "", "", "在跑", "", "", ""})) << odd.dump();
    EXPECT_EQ(pending_row_from(odd), (TaskRunRow{"", "", "待拍板", "workflow", "", "", "等审", "（等审）", "", ""}))
        << odd.dump();
  }
}

// A waiting task is shaped like a run so that both fit one list. The assignee's role takes the
// agent's place, a fixed text stands in the cost column, the workflow's name serves as the mode,
// and the title gets a suffix. The task's own agent_id is dropped, hence the empty second field.
TEST(CockpitPendingRow, Fields) {
  const json task = {{"task_id", "wft-1"}, {"run_id", "wfr-1"}, {"workflow_name", "采购审批流"},
                     {"name", "采购比价审批"}, {"assignee_role", "部门经理"}, {"started_at", "2026-03-07T09:03:10Z"},
                     {"agent_id", "ignored"}};
  EXPECT_EQ(pending_row_from(task), (TaskRunRow{"部门经理", "", "待拍板", "采购审批流", "", "wfr-1", "等审",
                                                "采购比价审批（等审）", "wft-1", "03-07T09:03"}));
  // An empty workflow name falls back to "workflow", as does one that is missing or, below, not a
  // text.
  const TaskRunRow bare = pending_row_from(json{{"name", "合同签字"}, {"workflow_name", ""}});
  EXPECT_EQ(bare.mode, "workflow");
  EXPECT_EQ(bare.task, "合同签字（等审）");
  EXPECT_EQ(pending_row_from(json{{"workflow_name", 7}}).mode, "workflow");
  // One reading of a waiting task on both its pages: the approvals tab's fallbacks hold on the cockpit too.
  const json other = {{"task_name", "报销复核"}, {"id", "t-9"}, {"run_id", "wfr-9"}, {"created_at", "2026-03-08T10:11:12Z"},
                      {"started_at", "2026-03-01T00:00:00Z"}};
  // This task has neither "name" nor "task_id", so the title comes from "task_name" and the id
  // from "id". It carries both timestamps, and created_at wins: the row shows 03-08, not the 03-01
  // of started_at.
  const TaskRunRow row = pending_row_from(other);
  const PendingApproval approval = pending_task_from(other);
  EXPECT_EQ(row.task, "报销复核（等审）");
  EXPECT_EQ(row.task_id, "t-9");
  EXPECT_EQ(row.time, "03-08T10:11");
  // Compared with the other page's own result and not just with literals, so changing a fallback
  // in one reader alone fails here.
  EXPECT_EQ(row.task, approval.title + "（等审）");
  EXPECT_EQ(row.time, approval.time);
  EXPECT_EQ(row.task_id, approval.task_id);
}

// The initial is the first character of the name, not its first byte: "数" takes three bytes in
// UTF-8 and the emoji four, and cutting inside either would leave invalid text. A missing or empty
// status label means "已上线", while a label of another type gives a dash.
TEST(CockpitDutyAgent, InitialAndStatus) {
  struct Case {
    json agent;
    std::string initial, status;
  };
  const std::vector<Case> cases = {
      {{{"name", "数据分析师"}, {"status_label", "试运行"}}, "数", "试运行"},
      {{{"name", "Élise"}}, "É", "已上线"},
      {{{"name", "😀 bot"}, {"status_label", ""}}, "😀", "已上线"},
      {{{"name", "IT 服务台"}, {"status_label", 3}}, "I", "—"},  // a status of another type is unknown
      {{{"name", ""}}, "", "已上线"},
      {{{"name", 12}}, "", "已上线"},
      {json("not an object"), "", "已上线"},
  };
  for (const auto &c : cases) {
    const DutyAgent d = duty_agent_from(c.agent);
    EXPECT_EQ(d.initial, c.initial) << c.agent.dump();
    EXPECT_EQ(d.status_label, c.status) << c.agent.dump();
  }
  // Positional again: code, dept, initial, name, status_label. The initial is derived from the
  // name and is not read from the answer.
  EXPECT_EQ(duty_agent_from(json{{"code", "ENT-07"}, {"dept", "数据中心"}, {"name", "数据分析师"}}),
            (DutyAgent{"ENT-07", "数据中心", "数", "数据分析师", "已上线"}));
}

// Six runs with a known split: ok, pass and completed are done; the degraded one and "bad" are
// failed; r4 has no verdict and is running. The counter assertions rely on this 3, 2, 1 split, so
// a change here must be carried over to them.
json sample_runs() {
  return {{"runs",
           {{{"verdict", "ok"}}, {{"verdict", "pass"}}, {{"degraded_reason", "x"}}, {{"run_id", "r4"}},
            {{"verdict", "bad"}}, {{"verdict", "completed"}}}}};
}

// The names a, b, c make the order of the rows visible. The key can be changed so that the same
// list can be sent under the fallback member "pending".
json three_pending(const char *key = "tasks") {
  return {{key, {{{"name", "a"}}, {{"name", "b"}}, {{"name", "c"}}}}};
}

// Three waiting tasks come before six runs, giving nine rows. Each row falls under one counter: 3
// waiting + 3 done + 2 failed + 1 running = 9.
TEST(CockpitSnapshot, PendingFirstThenRunsWithCounters) {
  const auto a = answers({{"saved_hours", 1}}, json{{"agents", {{{"name", "甲"}}, {{"name", "乙"}}}}}, sample_runs(),
                         json{{"count", 6}}, json{{"counts", {{"pending", 3}}}}, three_pending());
  const CockpitSnapshot s = build_cockpit_snapshot(a);
  // ASSERT and not EXPECT, because the next lines index into the vector and would read past its
  // end if it were shorter.
  ASSERT_EQ(s.recent_runs.size(), 9u);
  EXPECT_EQ(s.recent_runs[0].task, "a（等审）");
  EXPECT_EQ(s.recent_runs[2].task, "c（等审）");
  EXPECT_EQ(s.recent_runs[3].status, "已完成");
  EXPECT_EQ(s.row_count, 9u);
  EXPECT_EQ(s.runs_waiting, 3u);
  EXPECT_EQ(s.runs_done, 3u);
  EXPECT_EQ(s.runs_failed, 2u);
  EXPECT_EQ(s.runs_running, 1u);
  EXPECT_EQ(s.agent_count, 2u);
  EXPECT_EQ(s.duty_agents[1].initial, "乙");
  EXPECT_EQ(s.workflow_count, 6);
  // Taken from the decisions answer, not from the waiting rows. That runs_waiting is also 3 is
  // only the choice of data here.
  EXPECT_EQ(s.pending_decisions, 3);
}

// "pending" is read only when "tasks" is absent. A "tasks" that is present but null or not an
// array blocks the fallback and gives no rows. The runs request fails here, so the rows counted
// are waiting tasks alone.
TEST(CockpitSnapshot, PendingKeyFallback) {
  auto rows = [](json pending) {
    return build_cockpit_snapshot(answers(json::object(), fail(500), fail(500), fail(500), fail(500), pending))
        .recent_runs.size();
  };
  EXPECT_EQ(rows(three_pending("pending")), 3u);
  EXPECT_EQ(rows(json{{"tasks", "no array"}, {"pending", three_pending()["tasks"]}}), 0u);
  EXPECT_EQ(rows(json{{"tasks", nullptr}, {"pending", three_pending()["tasks"]}}), 0u);
  EXPECT_EQ(rows(json::array({1, 2})), 0u);
  EXPECT_EQ(rows(json{{"tasks", json::array()}}), 0u);
}

// Both counts are signed 64-bit integers. A float is accepted when it has no fraction; texts,
// booleans and fractions give 0, and so does an unsigned value above the signed range, which would
// otherwise wrap. Negative values pass unchanged. A "pending" beside "counts" instead of inside it
// is ignored.
TEST(CockpitSnapshot, NumberRules) {
  struct Case {
    const char *name;
    json workflows, decisions;
    std::int64_t workflow_count, pending;
  };
  const auto u64max = std::numeric_limits<std::uint64_t>::max();
  const auto i64max = std::numeric_limits<std::int64_t>::max();
  const std::vector<Case> cases = {
      {"integers", {{"count", 2}}, {{"counts", {{"pending", 4}}}}, 2, 4},
      {"integral floats are integers", {{"count", 2.0}}, {{"counts", {{"pending", 4.0}}}}, 2, 4},
      {"fractions are no integers", {{"count", 2.5}}, {{"counts", {{"pending", 4.5}}}}, 0, 0},
      {"texts are not numbers", {{"count", "2"}}, {{"counts", {{"pending", "4"}}}}, 0, 0},
      {"negative", {{"count", -1}}, {{"counts", {{"pending", -3}}}}, -1, -3},
      {"largest signed", {{"count", i64max}}, {{"counts", {{"pending", i64max}}}}, i64max, i64max},
      {"above signed range", {{"count", u64max}}, {{"counts", {{"pending", u64max}}}}, 0, 0},
      {"counts not an object", {{"count", true}}, {{"counts", {1, 2}}, {"pending", 5}}, 0, 0},
      {"not objects", json::array(), json("x"), 0, 0},
  };
  for (const auto &c : cases) {
    // The other requests fail, so only the two answers under test can affect the result.
    const CockpitSnapshot s =
        build_cockpit_snapshot(answers(json::object(), fail(0), fail(0), c.workflows, c.decisions, fail(0)));
    EXPECT_EQ(s.workflow_count, c.workflow_count) << c.name;
    EXPECT_EQ(s.pending_decisions, c.pending) << c.name;
  }
  // What the tiles say: a count sent as 3.0 is 3, one of 2.5 unknown.
  const CockpitTexts integral = cockpit_texts(
      build_cockpit_snapshot(answers(json::object(), fail(0), fail(0), json{{"count", 6.0}}, json{{"counts", {{"pending", 3.0}}}}, fail(0))));
  EXPECT_EQ(integral.kpi_pending, "3 项");
  EXPECT_EQ(integral.kpi_agents_note, "在跑工作流 6 个");
  const CockpitTexts fraction = cockpit_texts(
      build_cockpit_snapshot(answers(json::object(), fail(0), fail(0), json{{"count", 2.5}}, json{{"counts", {{"pending", 2.5}}}}, fail(0))));
  // The snapshot holds 0 for a count of 2.5, the same number as for a missing count, yet the text
  // is a dash. So the snapshot must record separately whether a figure could be read; the number
  // alone cannot tell.
  EXPECT_EQ(fraction.kpi_pending, "—");
  EXPECT_EQ(fraction.kpi_agents_note, "在跑工作流 — 个");
  // Failed answers give the defaults even when a body-like value would be readable.
  const CockpitSnapshot failed =
      build_cockpit_snapshot(answers(json::object(), fail(401), fail(404), fail(500), fail(0), fail(502)));
  EXPECT_TRUE(failed.duty_agents.empty());
  EXPECT_TRUE(failed.recent_runs.empty());
  EXPECT_EQ(failed.agent_count, 0u);
  EXPECT_EQ(failed.row_count, 0u);
  EXPECT_EQ(failed.runs_running + failed.runs_waiting + failed.runs_done + failed.runs_failed, 0u);
}

// The figures are doubles, unlike the counts, so 1e20 is kept although it exceeds a 64-bit
// integer. A number sent as text is not parsed: the net saving "9" is stored as 0.
TEST(CockpitSnapshot, RoiFigures) {
  const CockpitSnapshot s = build_cockpit_snapshot(
      answers({{"saved_hours", 12.34}, {"labor_cost_saved_cny", 5000}, {"net_saving_cny", "9"}, {"tasks_total", 1e20},
               {"generated_at", "2026-03-07T09:45:00Z"}},
              fail(0), fail(0), fail(0), fail(0), fail(0)));
  EXPECT_DOUBLE_EQ(s.saved_hours, 12.34);
  EXPECT_DOUBLE_EQ(s.labor_cost_saved_cny, 5000);
  EXPECT_DOUBLE_EQ(s.net_saving_cny, 0);
  EXPECT_DOUBLE_EQ(s.tasks_total, 1e20);
  EXPECT_EQ(s.generated_at, "2026-03-07T09:45:00Z");

  // An array in place of the figures object leaves the defaults, and the source line then omits
  // the part about the generation time instead of printing an empty one.
  const CockpitSnapshot arr = build_cockpit_snapshot(answers(json::array({1}), fail(0), fail(0), fail(0), fail(0), fail(0)));
  EXPECT_EQ(arr.saved_hours, 0);
  EXPECT_EQ(arr.tasks_total, 0);
  EXPECT_EQ(arr.generated_at, "");
  EXPECT_EQ(cockpit_texts(arr).source.contains("生成于"), false);
}

// Each list carries the same five elements that are no objects plus one good object. The row
// functions would turn each of the five into a row, so the filter has to come first: a running
// count of 0, not 5, shows that it does. The agent count is likewise the number of agents kept,
// not the length of the array.
TEST(CockpitSnapshot, ElementsThatAreNoObjectsMakeNoRowAndNoCount) {
  const json odd = json::array({7, "x", nullptr, json::array({1}), true});
  json runs = odd;
  runs.push_back({{"run_id", "r1"}, {"verdict", "ok"}});
  json pending = odd;
  pending.push_back({{"task_id", "t1"}, {"name", "审"}});
  json agents = odd;
  agents.push_back({{"name", "甲"}});
  const CockpitSnapshot s = build_cockpit_snapshot(answers(json::object(), json{{"agents", agents}},
                                                           json{{"runs", runs}}, fail(0), fail(0),
                                                           json{{"tasks", pending}}));
  ASSERT_EQ(s.recent_runs.size(), 2u);
  EXPECT_EQ(s.recent_runs[0].task_id, "t1");
  EXPECT_EQ(s.recent_runs[1].run_id, "r1");
  EXPECT_EQ(s.row_count, 2u);
  EXPECT_EQ(s.runs_running, 0u);
  EXPECT_EQ(s.runs_waiting, 1u);
  EXPECT_EQ(s.runs_done, 1u);
  ASSERT_EQ(s.duty_agents.size(), 1u);
  EXPECT_EQ(s.agent_count, 1u);

  // Runs none of which can be read are no "no runs": the list says so and its counters are unknown.
  const CockpitSnapshot none = build_cockpit_snapshot(answers(json::object(), fail(0), json{{"runs", odd}}, fail(0),
                                                              fail(0), json{{"tasks", json::array()}}));
  // The waiting list is readable and empty here, so the failure can come only from the runs list.
  EXPECT_TRUE(none.recent_runs.empty());
  EXPECT_EQ(none.runs_failure, "企业端应答里的任务执行列表无法读取（runs）");
  EXPECT_FALSE(none.runs_known);
}

// Separates three situations for a figure: missing shows 0, present with the wrong type shows a
// dash, and a failed request shows the default 0. An answer that is no object at all counts as
// unreadable, not as missing.
TEST(CockpitTexts, AFigureOfTheWrongTypeShowsADash) {
  struct Case {
    const char *name;
    json roi, workflows, decisions;
    const char *hours, *cost, *output, *pending, *agents_note;
  };
  const json good_roi = {{"saved_hours", 2.5}, {"labor_cost_saved_cny", 10}, {"tasks_total", 3}};
  // The cost tile has two sources. The labour figure is used when it is above zero; otherwise the
  // net figure is. Each row therefore lists only the figures that decide its expected texts.
  const std::vector<Case> cases = {
      {"all numbers", good_roi, {{"count", 2}}, {{"counts", {{"pending", 1}}}}, "2.5 小时", "¥10", "3 件", "1 项",
       "在跑工作流 2 个"},
      // Missing members read as 0, as before.
      {"missing", json::object(), json::object(), json::object(), "0.0 小时", "¥0", "0 件", "0 项", "在跑工作流 0 个"},
      {"texts", {{"saved_hours", "2.5"}, {"labor_cost_saved_cny", "10"}, {"tasks_total", "3"}}, {{"count", "2"}},
       {{"counts", {{"pending", "1"}}}}, "—", "—", "—", "—", "在跑工作流 — 个"},
      {"null, bool, object", {{"saved_hours", nullptr}, {"labor_cost_saved_cny", true}, {"tasks_total", json::object()}},
       {{"count", nullptr}}, {{"counts", "x"}}, "—", "—", "—", "—", "在跑工作流 — 个"},
      // The labour figure is fine but not positive, so the net figure decides, and it is unreadable.
      {"net of the wrong type", {{"labor_cost_saved_cny", 0}, {"net_saving_cny", "9"}}, json::object(), json::object(),
       "0.0 小时", "—", "0 件", "0 项", "在跑工作流 0 个"},
      {"answers that are no objects", json::array({1}), json::array(), json("x"), "—", "—", "—", "—",
       "在跑工作流 — 个"},
  };
  for (const Case &c : cases) {
    const CockpitTexts t =
        cockpit_texts(build_cockpit_snapshot(answers(c.roi, fail(0), fail(0), c.workflows, c.decisions, fail(0))));
    EXPECT_EQ(t.kpi_hours, QString::fromUtf8(c.hours)) << c.name;
    EXPECT_EQ(t.kpi_cost, QString::fromUtf8(c.cost)) << c.name;
    EXPECT_EQ(t.kpi_output, QString::fromUtf8(c.output)) << c.name;
    EXPECT_EQ(t.kpi_pending, QString::fromUtf8(c.pending)) << c.name;
    EXPECT_EQ(t.kpi_agents_note, QString::fromUtf8(c.agents_note)) << c.name;
  }
  // Failed answers keep their defaults.
  const CockpitTexts failed =
      cockpit_texts(build_cockpit_snapshot(answers(json::object(), fail(0), fail(0), fail(500), fail(500), fail(0))));
  EXPECT_EQ(failed.kpi_pending, "0 项");
  EXPECT_EQ(failed.kpi_agents_note, "在跑工作流 0 个");
}

// Only the first answer decides the outcome. A 401 has its own alternative in the variant,
// carrying the original error; other errors become a LoadFailure; a usable figures object gives
// the snapshot.
TEST(CockpitOutcome, FiguresRequestDecides) {
  auto with_roi = [](ApiResult roi) {
    std::vector<ApiResult> a;
    a.push_back(std::move(roi));
    // Fills the remaining five positions with one identical body. Only the agents position reads
    // "agents", so the count of 1 at the end shows that the other answers still go into the
    // snapshot.
    for (int i = 0; i < 5; ++i) a.emplace_back(json{{"agents", json::array({json{{"name", "甲"}}})}});
    return cockpit_outcome(a);
  };
  const CockpitOutcome unauthorized = with_roi(ApiError{"登录失效", 401});
  // std::get throws when the variant holds another alternative, so the kind is asserted before the
  // value is taken.
  ASSERT_TRUE(std::holds_alternative<CockpitUnauthorized>(unauthorized));
  EXPECT_EQ(std::get<CockpitUnauthorized>(unauthorized).error.status, 401);

  const CockpitOutcome bad_gateway = with_roi(ApiError{"HTTP 502", 502});
  ASSERT_TRUE(std::holds_alternative<LoadFailure>(bad_gateway));
  // For a 502 the error's own message is replaced by a fixed text with the status, while for
  // status 0 below the message is kept after a prefix.
  EXPECT_EQ(failure_text(std::get<LoadFailure>(bad_gateway)), "平台服务暂不可用（HTTP 502）");

  const CockpitOutcome offline = with_roi(ApiError{"Connection refused", 0});
  ASSERT_TRUE(std::holds_alternative<LoadFailure>(offline));
  EXPECT_EQ(failure_text(std::get<LoadFailure>(offline)), "网络不可用：Connection refused");

  // One of the figures is enough to count as an answer; the others are then read as missing, that
  // is as 0.
  const CockpitOutcome ok = with_roi(json{{"tasks_total", 3}});
  ASSERT_TRUE(std::holds_alternative<CockpitSnapshot>(ok));
  EXPECT_EQ(std::get<CockpitSnapshot>(ok).agent_count, 1u);

  // Figures that are no object, or an object without any of them, are no figures of 0.
  for (const json &roi : {json::object(), json::array({1}), json{{"runs", json::array()}}}) {
    // build_cockpit_snapshot itself accepts an empty object and the tiles would show zeros, so
    // this check has to be made in cockpit_outcome, where a failure can still be returned.
    const CockpitOutcome none = with_roi(roi);
    ASSERT_TRUE(std::holds_alternative<LoadFailure>(none)) << roi.dump();
    EXPECT_EQ(failure_text(std::get<LoadFailure>(none)), "企业端应答里没有经营数据（roi）");
  }
}

// Hours have one decimal; cost and output have none. Rounding goes to the nearest value, exact
// ties to the even digit: 2.25 gives 2.2, 2.5 gives 2 and 3.5 gives 4. In the third case a labour
// figure of 0.4 shows as ¥0 although the net figure is 900, because the choice is made before
// rounding. The last case exceeds 64-bit integers, so formatting must not go through one.
TEST(CockpitTexts, KpiFormatting) {
  struct Case {
    double hours, labor, net, total;
    const char *kpi_hours, *kpi_cost, *kpi_output;
  };
  const std::vector<Case> cases = {
      {12.34, 5000.6, 0, 342, "12.3 小时", "¥5001", "342 件"},
      {0, 0, -1234.4, 0, "0.0 小时", "¥-1234", "0 件"},
      {2.25, 0.4, 900, 2.5, "2.2 小时", "¥0", "2 件"},  // ties to even; 0.4 > 0 keeps the labour figure
      {-0.25, -5, 100, 3.5, "-0.2 小时", "¥100", "4 件"},
      {1e17, 1e20, 0, 1e20, "100000000000000000.0 小时", "¥100000000000000000000", "100000000000000000000 件"},
  };
  for (const auto &c : cases) {
    // Built by hand, without any answers: a default snapshot counts its figures as readable,
    // otherwise these texts would be dashes.
    CockpitSnapshot s;
    s.saved_hours = c.hours;
    s.labor_cost_saved_cny = c.labor;
    s.net_saving_cny = c.net;
    s.tasks_total = c.total;
    const CockpitTexts t = cockpit_texts(s);
    EXPECT_EQ(t.kpi_hours, QString::fromUtf8(c.kpi_hours));
    EXPECT_EQ(t.kpi_cost, QString::fromUtf8(c.kpi_cost));
    EXPECT_EQ(t.kpi_output, QString::fromUtf8(c.kpi_output));
  }
  CockpitSnapshot s;
  // The largest signed value must be printed digit for digit; passing it through a double would
  // change its last digits.
  s.pending_decisions = std::numeric_limits<std::int64_t>::max();
  s.agent_count = 10;
  s.workflow_count = -1;
  s.row_count = 9;
  s.generated_at = "2026-03-07T09:45:00Z";
  CockpitTexts t = cockpit_texts(s);
  EXPECT_EQ(t.kpi_pending, "9223372036854775807 项");
  EXPECT_EQ(t.kpi_agents, "10 位");
  EXPECT_EQ(t.kpi_agents_note, "在跑工作流 -1 个");
  EXPECT_EQ(t.kpi_hours_note, "ROI 规则估算 · 近 30 天");
  EXPECT_EQ(t.kpi_cost_note, "人工成本口径 · 近 30 天");
  EXPECT_EQ(t.kpi_output_note, "岗位任务产出件数");
  EXPECT_EQ(t.kpi_pending_note, "决策账本待拍板");
  const QString host = cockpit_display_host();
  // The host depends on the configuration, so only its form is checked: not empty and without a
  // scheme.
  EXPECT_FALSE(host.isEmpty());
  EXPECT_FALSE(host.contains("://"));
  // The number of runs comes from row_count; the row list of this snapshot is empty. Below,
  // clearing generated_at removes the endpoint path along with the time.
  EXPECT_EQ(t.source, "数据来源：" + host + " 企业端 /api/ent/roi · 生成于 2026-03-07T09:45:00Z · 最近 9 次任务执行");
  s.generated_at.clear();
  s.row_count = 0;
  EXPECT_EQ(cockpit_texts(s).source, "数据来源：" + host + " 企业端 · 最近 0 次任务执行");
}

// Runs a good load and then a failed one on the same App. Both ways of ending a load must clear
// the loading flag, so it is set again before each.
TEST(CockpitApply, SnapshotThenFailureKeepsRowsNotesAndCounters) {
  App &app = test::fresh_app();
  const auto a = answers({{"saved_hours", 1.5}, {"labor_cost_saved_cny", 10}, {"tasks_total", 3}},
                         json{{"agents", {{{"name", "甲"}, {"code", "ENT-01"}}}}}, sample_runs(), json{{"count", 2}},
                         json{{"counts", {{"pending", 1}}}}, three_pending());
  app.set_page_loading(true);
  apply_cockpit_snapshot(app, build_cockpit_snapshot(a));
  EXPECT_FALSE(app.page_loading());
  EXPECT_EQ(app.kpi_hours(), "1.5 小时");
  EXPECT_EQ(app.kpi_cost(), "¥10");
  EXPECT_EQ(app.kpi_output(), "3 件");
  EXPECT_EQ(app.kpi_pending(), "1 项");
  EXPECT_EQ(app.kpi_agents(), "1 位");
  EXPECT_EQ(app.kpi_agents_note(), "在跑工作流 2 个");
  EXPECT_EQ(app.recent_runs().size(), 9);
  EXPECT_EQ(app.duty_agents().size(), 1);
  const QVariantMap first = app.recent_runs().front().toMap();
  // A QVariantMap returns its keys in sorted order, so this pins the exact set of names: a
  // renamed, missing or extra key fails.
  EXPECT_EQ(first.keys(), (QStringList{"agent", "agent_id", "cost", "mode", "reason", "run_id", "status", "task",
                                       "task_id", "time"}));
  EXPECT_EQ(first.value("task").toString(), "a（等审）");
  EXPECT_EQ(app.duty_agents().front().toMap().keys(), (QStringList{"code", "dept", "initial", "name", "status_label"}));
  // The counters are texts on the App, because they must also be able to show a dash, hence the
  // conversion.
  EXPECT_EQ(app.runs_waiting().toInt(), 3);
  EXPECT_EQ(app.runs_done().toInt(), 3);

  app.set_page_loading(true);
  show_page_failure(app, PageId::Cockpit, failure_of(ApiError{"boom", 500}));
  EXPECT_FALSE(app.page_loading());
  EXPECT_EQ(app.cockpit_source(), "接口不可用：平台返回错误（HTTP 500）：boom（未展示任何虚构数据）");
  // Nothing of the earlier answer stays beside the failure: no figure, note, count or row.
  for (const QString &v : {app.kpi_hours(), app.kpi_cost(), app.kpi_output(), app.kpi_pending(), app.kpi_agents(),
                           app.runs_running(), app.runs_waiting(), app.runs_done(), app.runs_failed()}) {
    EXPECT_EQ(v, "—");
  }
  EXPECT_EQ(app.kpi_hours_note(), "");
  EXPECT_EQ(app.kpi_agents_note(), "");
  EXPECT_TRUE(app.recent_runs().isEmpty());
  EXPECT_TRUE(app.duty_agents().isEmpty());
  EXPECT_EQ(app.runs_state(), PartState::Failed);
  EXPECT_EQ(app.duty_state(), PartState::Failed);
  // The duty list repeats the failure text without the closing remark that the source line adds.
  EXPECT_EQ(app.duty_text(), "接口不可用：平台返回错误（HTTP 500）：boom");
}

// The same failure path with no earlier answer. The empty notes matter: they would otherwise
// describe figures that were never loaded.
TEST(CockpitApply, FirstFailureInventsNothing) {
  App &app = test::fresh_app();
  app.set_page_loading(true);
  show_page_failure(app, PageId::Cockpit, failure_of(ApiError{"Connection refused", 0}));
  EXPECT_FALSE(app.page_loading());
  EXPECT_TRUE(app.recent_runs().isEmpty());
  EXPECT_TRUE(app.duty_agents().isEmpty());
  EXPECT_EQ(app.kpi_hours_note(), "");
  // toInt gives 0 for a text that is no number, so counters showing a dash pass here too.
  EXPECT_EQ(app.runs_running().toInt() + app.runs_waiting().toInt() + app.runs_done().toInt() + app.runs_failed().toInt(), 0);
}

} // namespace
} // namespace vestria
