// The pure builders of the workflows page: flow rows, approval rows, status texts and run-query lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/url_path.h"
#include "common/qtext.h"
#include "ent-app/api/api_client.h"
#include "ent-app/main/pages/workflows/pending_approval.h"
#include "ent-app/main/pages/workflows/run_query.h"
#include "ent-app/main/pages/workflows/workflows.h"

namespace vestria {
namespace {

using nlohmann::json;

// The count is in copies, not bytes: repeat("𠀀", 80) is 80 characters but 320 bytes. A zero or
// negative n gives an empty string.
std::string repeat(const std::string &piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// The position in the vector is what tells build_workflows which request an answer belongs to:
// flows at 0, pending tasks at 1, runs at 2. Tests that replace one answer with a failure rely on
// the same indexes.
std::vector<ApiResult> answers(json flows, json pending, json runs) {
  return {ApiResult(std::move(flows)), ApiResult(std::move(pending)), ApiResult(std::move(runs))};
}

// ASSERT macros need a void function, so this one records a failed expectation and hands back an
// empty snapshot. Without that fallback, std::get would throw on a LoadFailure.
WorkflowsSnapshot snapshot_of(const std::vector<ApiResult> &a) {
  const WorkflowsOutcome outcome = build_workflows(a);
  EXPECT_TRUE(std::holds_alternative<WorkflowsSnapshot>(outcome));
  return std::holds_alternative<WorkflowsSnapshot>(outcome) ? std::get<WorkflowsSnapshot>(outcome)
                                                            : WorkflowsSnapshot{};
}

TEST(WorkflowRowBuilder, StepTextAndTag) {
  struct Case {
    const char *flow;
    const char *steps;
    const char *tag;
  };
  // An integer step_count wins even against a summary of another length, so 3 stands beside two
  // steps. A missing, fractional or text count falls back to the summary's length: 2.5 becomes 4,
  // and "5" becomes 3. The count 18446744073709551615 is an integer too large for a signed 64-bit
  // value and shows as a dash. In the summary, the bare 7 leaves an empty piece but keeps its
  // arrow, and an object in place of the list gives no steps. The text "true" is not the boolean,
  // so it does not earn the built-in tag.
  const Case cases[] = {
      {R"({"step_count":3,"step_summary":[{"type":"A","name":"B"},{"type":"C"}],"builtin":true})", "3 步 · A·B → C",
       "内置"},
      {R"({})", "0 步 · ", "行业包"},
      {R"({"step_count":2.5,"step_summary":[{"type":"a"},{"type":"b"},{"type":"c"},{"type":"d"}]})",
       "4 步 · a → b → c → d", "行业包"},
      {R"({"step_count":-2,"builtin":"true"})", "-2 步 · ", "行业包"},
      {R"({"step_count":"5","step_summary":[7,{"type":"x","name":""},{"type":"y","name":3}],"builtin":false})",
       "3 步 ·  → x → y", "行业包"},
      {R"({"step_count":18446744073709551615,"step_summary":{"type":"A"}})", "— 步 · ", "行业包"},
  };
  // The JSON is streamed into each expectation because the table shares one assertion line, and
  // the input is what identifies the failing case.
  for (const Case &c : cases) {
    const WorkflowRow row = workflow_row_from(json::parse(c.flow));
    EXPECT_EQ(row.steps, c.steps) << c.flow;
    EXPECT_EQ(row.tag, c.tag) << c.flow;
  }
  const WorkflowRow full = workflow_row_from(
      json::parse(R"({"name":"采购审批流","category":"采购","description":"比价后审批","builtin":true})"));
  // The row is filled by position: category, description, name, steps, tag. This is not the order
  // of the JSON above, and since the fields are all texts, two swapped values would still compile.
  EXPECT_EQ(full, (WorkflowRow{"采购", "比价后审批", "采购审批流", "0 步 · ", "内置"}));
  // Called directly, the row builder turns a non-object into a blank row. Dropping such elements
  // is left to build_workflows, as StatusAndFailures checks.
  EXPECT_EQ(workflow_row_from(json(42)), (WorkflowRow{"", "", "", "0 步 · ", "行业包"}));
}

TEST(PendingApprovalBuilder, FieldFallbacks) {
  // The first entry carries both names of each pair, showing that name beats task_name, task_id
  // beats id and created_at beats started_at. The second shows that an empty text counts as
  // absent. The third has a time that is already short.
  const json pending = json::parse(R"({"pending":[
      {"name":"采购比价审批","task_name":"x","task_id":"wft-1","id":"id-1","run_id":"wfr-1",
       "assignee_role":"部门经理","workflow_name":"采购审批流",
       "created_at":"2026-03-07T09:03:10Z","started_at":"2026-01-01T00:00:00Z"},
      {"name":"","task_name":"供应商合同签字","task_id":"","id":"id-2","run_id":"wfr-2",
       "created_at":"","started_at":"2026-03-06T15:40:00Z"},
      {"task_name":"按名称","id":"id-3","run_id":"wfr-3","created_at":"03-06 15:40"},
      {"name":7,"task_id":8,"run_id":9},
      "not an object"
  ]})");
  // These runs translate a workflow run id into a task-run id. Of two entries for wfr-1 the later
  // one wins, giving run-b. An empty or non-text run_id is no translation, so wfr-2 and wfr-3 stay
  // as they are.
  const json runs = json::parse(R"({"runs":[
      {"run_id":"run-a","workflow_run_id":"wfr-1"},
      {"run_id":"run-b","workflow_run_id":"wfr-1"},
      {"run_id":"","workflow_run_id":"wfr-2"},
      {"run_id":"run-c","workflow_run_id":""},
      {"run_id":5,"workflow_run_id":"wfr-3"}
  ]})");
  const WorkflowsSnapshot s = snapshot_of(answers(json::parse(R"({"workflows":[],"count":0})"), pending, runs));
  // Neither "not an object" nor the element none of whose fields is a text makes a row.
  ASSERT_EQ(s.approvals.size(), 3u);
  // Positions are title, role, run_id, task_id, time, workflow_run_id and workflow name. A full
  // timestamp loses its year and everything after the minutes, so 2026-03-07T09:03:10Z becomes
  // 03-07T09:03. The time 03-06 15:40 lacks that shape and passes whole; the same cut would remove
  // its date.
  const std::vector<PendingApproval> expected = {
      {"采购比价审批", "部门经理", "run-b", "wft-1", "03-07T09:03", "wfr-1", "采购审批流"},
      {"供应商合同签字", "", "wfr-2", "id-2", "03-06T15:40", "wfr-2", ""},
      {"按名称", "", "wfr-3", "id-3", "03-06 15:40", "wfr-3", ""},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s.approvals[i], expected[i]) << i;
  EXPECT_EQ(s.status, "工作流引擎：0 个流程；待审批 3 项（/api/ent/workflow/tasks/pending）");
}

// The row the window gets shows its texts on one line, while the ids that make the approve key go as sent.
TEST(PendingApprovalBuilder, WindowRowFlattensTextsNotIds) {
  PendingApproval p;
  p.title = "合同\n续签";
  p.workflow_name = "采购\t审批";
  // U+2028 is a line separator outside ASCII, so a replacement that looks just for \n and \r would
  // miss it.
  p.assignee_role = "部门\u2028经理";
  // The two characters of \r\n must become one space, not two.
  p.time = "03-07\r\n09:03";
  p.task_id = "t\n1";
  p.run_id = "r\t1";
  p.workflow_run_id = "w\u20281";
  const QVariantMap row = p.to_variant();
  EXPECT_EQ(row["title"].toString(), "合同 续签");
  EXPECT_EQ(row["workflow_name"].toString(), "采购 审批");
  EXPECT_EQ(row["assignee_role"].toString(), "部门 经理");
  EXPECT_EQ(row["time"].toString(), "03-07 09:03");
  EXPECT_EQ(row["task_id"].toString(), "t\n1");
  EXPECT_EQ(row["run_id"].toString(), "r\t1");
  EXPECT_EQ(row["workflow_run_id"].toString(), QString::fromUtf8("w\u20281"));
}

TEST(PendingApprovalBuilder, FailedRunsLeaveTheTaskRunUnresolved) {
  const json pending = json::parse(R"({"pending":[{"task_id":"wft-1","run_id":"wfr-1","name":"审批"}]})");
  // Only the third answer fails. The approvals come from the second, so the row must survive with
  // its run unknown.
  std::vector<ApiResult> a = {ApiResult(json::parse(R"({"workflows":[],"count":6})")), ApiResult(pending),
                              ApiResult(ApiError{"HTTP 500", 500})};
  const WorkflowsSnapshot s = snapshot_of(a);
  ASSERT_EQ(s.approvals.size(), 1u);
  EXPECT_EQ(s.approvals[0].run_id, "");  // never the workflow run id in its place
  EXPECT_EQ(s.approvals[0].workflow_run_id, "wfr-1");
  EXPECT_FALSE(s.approvals[0].run_resolved);
  EXPECT_FALSE(s.approvals[0].to_variant().value("run_resolved").toBool());
  // The status does not mention the failed runs; run_resolved is what carries that to the window.
  EXPECT_EQ(s.status, "工作流引擎：6 个流程；待审批 1 项（/api/ent/workflow/tasks/pending）");

  // Runs that answer without the entry keep the workflow run id.
  a[2] = ApiResult(json::parse(R"({"runs":[]})"));
  const WorkflowsSnapshot t = snapshot_of(a);
  // Resolved here means that the list of runs was readable, not that it held a match.
  EXPECT_EQ(t.approvals[0].run_id, "wfr-1");
  EXPECT_TRUE(t.approvals[0].run_resolved);
  // An answer without the runs' list says nothing of them: as unknown as a failed request.
  a[2] = ApiResult(json::parse(R"({"runs":"none"})"));
  EXPECT_FALSE(snapshot_of(a).approvals[0].run_resolved);
  // Nor does a list none of whose runs can be read: the workflow run id is no task-run id.
  a[2] = ApiResult(json::parse(R"({"runs":["wfr-1",{"workflow_run_id":["wfr-1"],"run_id":[1]}]})"));
  EXPECT_EQ(snapshot_of(a).approvals[0].run_id, "");
  EXPECT_FALSE(snapshot_of(a).approvals[0].run_resolved);
}

TEST(WorkflowsBuilder, StatusAndFailures) {
  // The count differs from the length of the list, which shows where each number comes from: the
  // status says 6 from count, while two rows are built from the elements.
  const json flows = json::parse(R"({"workflows":[{"name":"a"},{"name":"b"}],"count":6})");
  const json pending = json::parse(R"({"pending":[{"name":"x"},{"name":"y"}]})");
  const json runs = json::parse(R"({"runs":[]})");

  WorkflowsSnapshot s = snapshot_of(answers(flows, pending, runs));
  EXPECT_EQ(s.flows.size(), 2u);
  EXPECT_EQ(s.status, "工作流引擎：6 个流程；待审批 2 项（/api/ent/workflow/tasks/pending）");

  // Pending fails: flows stay, no approvals, the pending failure in the status.
  std::vector<ApiResult> a = answers(flows, pending, runs);
  // Replacing index 1 leaves flows and runs intact, so any change in the snapshot comes from the
  // pending request alone.
  a[1] = ApiResult(ApiError{"HTTP 404", 404});
  s = snapshot_of(a);
  EXPECT_EQ(s.flows.size(), 2u);
  EXPECT_TRUE(s.approvals.empty());
  EXPECT_EQ(s.status, "待审批接口不可用：接口未上线（404）");

  // An answer without its list is a failure, not an empty list and 0.
  const WorkflowsOutcome no_flows = build_workflows(answers(json::array(), pending, runs));
  // This has to be fatal, since the std::get below throws if the outcome holds a snapshot.
  ASSERT_TRUE(std::holds_alternative<LoadFailure>(no_flows));
  EXPECT_EQ(failure_text(std::get<LoadFailure>(no_flows)), "企业端应答里没有工作流列表（workflows）");
  s = snapshot_of(answers(flows, json::parse(R"({"pending":{}})"), runs));
  EXPECT_EQ(s.flows.size(), 2u);
  EXPECT_TRUE(s.approvals.empty());
  // An empty approvals list alone could also mean that nothing is waiting; this flag tells the two
  // apart.
  EXPECT_TRUE(s.approvals_failure);
  EXPECT_EQ(s.status, "待审批接口不可用：企业端应答里没有待审批列表（pending）");

  // Elements that are no objects make no row; the status counts only the rows made.
  s = snapshot_of(answers(json::parse(R"({"workflows":[7,"x",null,[],{"name":"a"}],"count":1})"),
                          json::parse(R"({"pending":[1,{"name":"x","task_id":"t1"},false]})"), runs));
  ASSERT_EQ(s.flows.size(), 1u);
  EXPECT_EQ(s.flows[0].name, "a");
  ASSERT_EQ(s.approvals.size(), 1u);
  EXPECT_EQ(s.approvals[0].task_id, "t1");
  EXPECT_EQ(s.status, "工作流引擎：1 个流程；待审批 1 项（/api/ent/workflow/tasks/pending）");

  // Flows fail: only the mapped text, whatever the other answers hold.
  a = answers(flows, pending, runs);
  // Status 0 stands for a request that got no HTTP answer, so the text speaks of the network and
  // keeps the transport's message. A 401 below replaces the message "expired" with fixed wording.
  a[0] = ApiResult(ApiError{"connection refused", 0});
  WorkflowsOutcome outcome = build_workflows(a);
  ASSERT_TRUE(std::holds_alternative<LoadFailure>(outcome));
  EXPECT_EQ(failure_text(std::get<LoadFailure>(outcome)), "网络不可用：connection refused");
  a[0] = ApiResult(ApiError{"expired", 401});
  EXPECT_EQ(failure_text(std::get<LoadFailure>(build_workflows(a))), "登录已过期，请重新登录");
  // With no answers at all the builder must return a failure before it reads index 0.
  EXPECT_TRUE(std::holds_alternative<LoadFailure>(build_workflows({})));
}

TEST(RunQueryLines, LinesOfOneRun) {
  // The JSON library keeps object keys sorted as text, so the steps come out as 10, 2, a, b
  // whatever order they were sent in. An empty or non-text output adds no separator, and a step
  // that is no object keeps its line with an empty status.
  const json answer = json::parse(R"({"run":{"workflow_name":"采购审批流","status":"failed","current_step":2,
      "error":"超时","context":{"steps":{"b":{"status":"S"},"a":{"status":"done","output":""},
      "10":{"status":"x","output":5},"2":"not an object"}}}})");
  // The id in the first line comes from this argument, as the answer itself holds none.
  const std::vector<std::string> lines = run_query_lines(answer, "wfr-85");
  const std::vector<std::string> expected = {"工作流：采购审批流（wfr-85）", "状态：failed · 当前节点：2", "错误：超时",
                                             "10：x", "2：", "a：done", "b：S"};
  EXPECT_EQ(lines, expected);
  // Seven lines are three head lines, the error included, plus four steps.
  EXPECT_EQ(run_query_status_text("wfr-85", lines.size()), "GET /api/ent/workflow/run/wfr-85 · 返回 7 行");

  struct Case {
    const char *answer;
    std::vector<std::string> lines;
  };
  // Even an unusable answer gives the two head lines. A missing current_step reads as 0, a text or
  // fractional one as a dash, and -1 is shown as sent. An empty error adds no line, and a steps
  // array or a text context adds no step lines.
  const Case cases[] = {
      {R"({})", {"工作流：（r）", "状态： · 当前节点：0"}},
      {R"({"run":[1]})", {"工作流：（r）", "状态： · 当前节点：0"}},
      {R"([])", {"工作流：（r）", "状态： · 当前节点：0"}},
      // a step of another type is unknown, not step 0
      {R"({"run":{"current_step":"3","error":""}})", {"工作流：（r）", "状态： · 当前节点：—"}},
      {R"({"run":{"current_step":1.5,"context":{"steps":[{"status":"x"}]}}})", {"工作流：（r）", "状态： · 当前节点：—"}},
      {R"({"run":{"current_step":-1,"context":"none"}})", {"工作流：（r）", "状态： · 当前节点：-1"}},
  };
  for (const Case &c : cases) EXPECT_EQ(run_query_lines(json::parse(c.answer), "r"), c.lines) << c.answer;
}

TEST(RunQueryLines, OutputsCutAtEightyCharacters) {
  // Nine characters times 11 plus one make 100, so 20 must go. The third text is 6 times 13 plus
  // 2, exactly 80, and must stay whole.
  const std::string chinese100 = repeat("促销方案文案第十版", 11) + "完";
  const std::string rare90 = repeat("𠀀", 90);
  const std::string exact80 = repeat("区域经理审批", 13) + "中等";
  // Nested braces become an object only while each inner list is a pair that starts with a string;
  // otherwise the library builds an array.
  json answer{{"run", {{"context", {{"steps", {{"a", {{"status", "done"}, {"output", chinese100}}},
                                               {"b", {{"status", "done"}, {"output", rare90}}},
                                               {"c", {{"status", "done"}, {"output", exact80}}}}}}}}}};
  const std::vector<std::string> lines = run_query_lines(answer, "r");
  ASSERT_EQ(lines.size(), 5u);
  // These characters take three bytes each in UTF-8, so 80 of them are 240 bytes. Nothing marks
  // the cut.
  EXPECT_EQ(lines[2], "a：done · " + chinese100.substr(0, 80 * 3));
  EXPECT_EQ(lines[3], "b：done · " + repeat("𠀀", 80));
  EXPECT_EQ(lines[4], "c：done · " + exact80);

  // The limit counts code points: three here are a, b and one four-byte character, six bytes in
  // all. Cutting by bytes would split it.
  EXPECT_EQ(utf8_prefix("ab𠀀c", 3), "ab𠀀");
  EXPECT_EQ(utf8_prefix("ab𠀀c", 2), "ab");
  EXPECT_EQ(utf8_prefix("ab", 80), "ab");
  EXPECT_EQ(utf8_prefix("", 0), "");
  EXPECT_EQ(utf8_prefix("é", 0), "");
}

TEST(RunQueryIds, PathSegment) {
  struct Case {
    const char *id;
    std::string segment;
  };
  // Dots are normally left alone, but an id that is just one or two dots would be read as a step
  // in the path, so it is escaped. Other characters are escaped byte by byte in upper-case hex,
  // and a literal percent sign becomes %25. An empty id stays empty, so callers must refuse it
  // themselves.
  const Case cases[] = {
      {"run_seed_wait01", "run_seed_wait01"},
      {"a/b?c#d", "a%2Fb%3Fc%23d"},
      {"..", "%2E%2E"},
      {".", "%2E"},
      {"", ""},
      {"...", "..."},
      {"a b%", "a%20b%25"},
      {"运行", "%E8%BF%90%E8%A1%8C"},
      {"-._~", "-._~"},
  };
  for (const Case &c : cases) EXPECT_EQ(path_segment(c.id), c.segment) << c.id;
}

TEST(RunQueryIds, FailureWording) {
  // A 404 with wording of its own means the run is unknown and is shown as sent; the bare "HTTP
  // 404" below means the endpoint is absent.
  EXPECT_EQ(run_query_failure_text(ApiError{"未找到工作流运行 x", 404}), "未找到工作流运行 x");
  EXPECT_EQ(run_query_failure_text(ApiError{"HTTP 404", 404}), "接口未上线（404）");
  EXPECT_EQ(run_query_failure_text(ApiError{"x", 401}), "登录已过期，请重新登录");
  EXPECT_EQ(run_query_failure_text(ApiError{"refused", 0}), "网络不可用：refused");
}

} // namespace
} // namespace vestria
