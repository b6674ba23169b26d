// The workflows loader and the run query against the in-process sample platform.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/workflows/run_query.h"
#include "ent-app/main/pages/workflows/workflows.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/test_support.h"
#include "tests/sample_platform/sample_platform.h"

namespace vestria {
namespace {

class WorkflowsLoader : public test::PlatformTest {
 protected:
  // The default body carries an error but no hint; tests that depend on the wording or on a broken
  // answer pass their own. A later call for the same path takes over from the earlier one.
  static void fail(const char *path, int status, std::string body = R"({"error":"boom"})") {
    platform_->set_fault(fault(path, status, std::move(body)));
  }

  // Starts a load through the page-2 slot and waits for the status line to change.
  static bool load(App &app) {
    // Clearing first matters when two loads end in the same text: the old status would satisfy the
    // wait before the new answer arrived. The loading text does not count as an end either, and a
    // timeout returns false.
    app.set_workflow_status({});
    refresh_page(app, PageId::Workflows);
    return test::wait_until([&] { return !app.workflow_status().isEmpty() && !test::loading_text(app.workflow_status()); });
  }

  // Flattens the window's row maps to their texts so that tests can compare whole lists.
  static QStringList lines(const App &app) {
    QStringList out;
    for (const QVariant &v : app.run_query_lines()) out.append(v.toMap().value("text").toString());
    return out;
  }
};

TEST_F(WorkflowsLoader, ThreeRequestsFillTheWindow) {
  App &app = test::fresh_app();
  install_workflows_callbacks(app);
  ASSERT_TRUE(load(app));

  const auto requests = platform_->requests();
  // Fatal because the loop below uses the same index for the recorded requests and the expected
  // paths.
  ASSERT_EQ(requests.size(), kWorkflowsPaths.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].target, std::string(kWorkflowsPaths[i]));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // header begins with the bearer prefix.
    EXPECT_EQ(requests[i].header("Authorization").rfind("Bearer ", 0), 0u);
  }
  EXPECT_EQ(app.workflow_status(), "工作流引擎：6 个流程；待审批 2 项（/api/ent/workflow/tasks/pending）");
  ASSERT_EQ(app.workflow_rows().size(), 6);
  const QVariantMap flow = app.workflow_rows().front().toMap();
  EXPECT_EQ(flow.value("name").toString(), "采购审批流");
  // A step with a name reads type·name; the last step has none and shows its type alone.
  EXPECT_EQ(flow.value("steps").toString(), "3 步 · agent·采购管家比价 → approval·部门经理 → notify");
  EXPECT_EQ(flow.value("tag").toString(), "内置");
  EXPECT_EQ(app.workflow_rows().back().toMap().value("tag").toString(), "行业包");

  ASSERT_EQ(app.pending_approvals().size(), 2);
  const QVariantMap first = app.pending_approvals().front().toMap();
  EXPECT_EQ(first.value("task_id").toString(), "wft-301");
  EXPECT_EQ(first.value("run_id").toString(), "run-20260307-0902");  // resolved through the recent runs
  EXPECT_EQ(first.value("workflow_run_id").toString(), "wfr-88");
  EXPECT_EQ(first.value("time").toString(), "03-07T09:03");
  const QVariantMap second = app.pending_approvals().back().toMap();
  EXPECT_EQ(second.value("run_id").toString(), "wfr-86");  // no recent run: the workflow run id
}

TEST_F(WorkflowsLoader, FailuresByRequest) {
  App &app = test::fresh_app();
  install_workflows_callbacks(app);
  ASSERT_TRUE(load(app));
  // Six rows must be present first, or the emptiness checked after the 401 would prove nothing.
  ASSERT_EQ(app.workflow_rows().size(), 6);

  // 401 on the flows: the status line and both lists' boxes say it, nothing of the earlier answer stays; the
  // user stays on the page.
  platform_->clear_requests();
  fail("/api/ent/workflows", 401);
  ASSERT_TRUE(load(app));
  // The pending tasks and runs answer normally here, yet without flows the whole page counts as
  // failed and their data is not shown.
  EXPECT_EQ(app.workflow_status(), "接口不可用：登录已过期，请重新登录");
  EXPECT_TRUE(app.workflow_rows().isEmpty());
  EXPECT_TRUE(app.pending_approvals().isEmpty());
  EXPECT_EQ(app.workflow_rows_text(), "接口不可用：登录已过期，请重新登录");
  EXPECT_EQ(app.approvals_empty_text(), "接口不可用：登录已过期，请重新登录");
  EXPECT_EQ(platform_->requests().size(), 3u);  // every request is sent

  // 500 on the pending tasks: flows replaced, approvals emptied.
  platform_->reset();
  // The reset above lifted the 401, so the flows load again. The hint in this body is preferred to
  // its error text, as the status below shows.
  fail("/api/ent/workflow/tasks/pending", 500, R"({"error":"db down","hint":"数据库维护中"})");
  ASSERT_TRUE(load(app));
  EXPECT_EQ(app.workflow_status(), "待审批接口不可用：平台返回错误（HTTP 500）：数据库维护中");
  // The 401 had emptied this list, so six rows prove that the flows of this load were applied
  // despite the pending failure.
  EXPECT_EQ(app.workflow_rows().size(), 6);
  EXPECT_TRUE(app.pending_approvals().isEmpty());

  // The runs fail: approvals listed, their task run marked unresolved instead of guessed.
  platform_->reset();
  fail("/api/ent/task-runs", 502);
  ASSERT_TRUE(load(app));
  // The same status as after a full success: failed runs show in the rows, not here.
  EXPECT_EQ(app.workflow_status(), "工作流引擎：6 个流程；待审批 2 项（/api/ent/workflow/tasks/pending）");
  ASSERT_EQ(app.pending_approvals().size(), 2);
  for (const QVariant &row : app.pending_approvals()) {
    EXPECT_EQ(row.toMap().value("run_id").toString(), "");
    EXPECT_FALSE(row.toMap().value("run_resolved").toBool());
  }

  // Platform down.
  platform_->reset();
  // The sample platform keeps running; it is the client that is pointed at a local port where the
  // connection fails, so there is no HTTP status to report.
  test::use_state_client("http://127.0.0.1:1");
  ASSERT_TRUE(load(app));
  // Only the beginning is compared, because the rest is the transport's own wording.
  EXPECT_TRUE(app.workflow_status().startsWith("接口不可用：网络不可用：")) << app.workflow_status().toStdString();
  EXPECT_TRUE(app.workflow_rows().isEmpty());
}

TEST_F(WorkflowsLoader, MalformedAnswers) {
  App &app = test::fresh_app();
  install_workflows_callbacks(app);
  // The status is 200, so the failure has to come from reading the body.
  fail("/api/ent/workflows", 200, "{not json");
  ASSERT_TRUE(load(app));
  EXPECT_EQ(app.workflow_status(), "接口不可用：企业端的应答无法读取（不是有效的 JSON 数据）");
  EXPECT_TRUE(app.workflow_rows().isEmpty());

  platform_->reset();
  // The key exists but holds an object, which is treated like a missing list instead of as no
  // flows.
  fail("/api/ent/workflows", 200, R"({"workflows":{"a":1},"count":"6"})");
  ASSERT_TRUE(load(app));
  EXPECT_EQ(app.workflow_status(), "接口不可用：企业端应答里没有工作流列表（workflows）");
  EXPECT_TRUE(app.workflow_rows().isEmpty());

  // A count sent as text is unknown, not 0.
  platform_->reset();
  fail("/api/ent/workflows", 200, R"({"workflows":[],"count":"6"})");
  ASSERT_TRUE(load(app));
  // An empty list is a valid answer, so the load succeeds and just the number is replaced by a
  // dash.
  EXPECT_EQ(app.workflow_status(), "工作流引擎：— 个流程；待审批 2 项（/api/ent/workflow/tasks/pending）");
}

TEST_F(WorkflowsLoader, RunQueryShowsTheRun) {
  App &app = test::fresh_app();
  install_workflows_callbacks(app);
  // U+3000 is the full-width space of Chinese input. It is trimmed like the ordinary ones, as the
  // request path below confirms.
  app.query_run(QStringLiteral(" \u3000wfr-85 "));
  // Checked before any waiting, so query_run has to set this text itself before it returns. The
  // waits below depend on that.
  EXPECT_EQ(app.run_query_status(), "查询中…");
  ASSERT_TRUE(test::wait_until([&] { return app.run_query_status() != "查询中…"; }));
  // Six lines are three head lines, the error included, plus three steps.
  EXPECT_EQ(app.run_query_status(), "GET /api/ent/workflow/run/wfr-85 · 返回 6 行");
  EXPECT_EQ(lines(app), (QStringList{"工作流：报销复核（wfr-85）", "状态：failed · 当前节点：1",
                                     "错误：财务系统接口超时，已停止流转", "1_check：done · 单据 12 张，金额合计 ¥3,482.50",
                                     "2_review：failed", "3_archive：pending"}));
  ASSERT_EQ(platform_->requests().size(), 1u);
  EXPECT_EQ(platform_->requests()[0].target, "/api/ent/workflow/run/wfr-85");

  // Long outputs are cut at 80 characters, 4-byte characters included.
  app.query_run("wfr-long");
  // The previous result also starts with GET, so this wait works only because query_run has
  // already replaced it with the progress text.
  ASSERT_TRUE(test::wait_until([&] { return app.run_query_status().startsWith("GET"); }));
  const QStringList long_lines = lines(app);
  ASSERT_EQ(long_lines.size(), 5);
  // Each of these characters takes two units in a QString, so the expected text is 160 units long;
  // a cut at 80 units would keep just 40 characters.
  EXPECT_EQ(long_lines[3], "b_rare：done · " + QString::fromUtf8("𠀀").repeated(80));
  // Nine characters times 8 plus 8 make 80.
  EXPECT_EQ(long_lines[2], "a_copy：done · " + QString("促销方案文案第十版").repeated(8) + "促销方案文案第十");
  EXPECT_EQ(long_lines[4], "c_exact：running · " + QString("区域经理审批").repeated(13) + "中等");
}

TEST_F(WorkflowsLoader, RunQueryRefusalsAndFailures) {
  App &app = test::fresh_app();
  install_workflows_callbacks(app);
  // A line from before, so the test can tell that a refused id leaves the shown result alone.
  app.set_run_query_lines({QVariantMap{{"text", "old"}}});
  // Ids are judged after trimming: full-width blanks count as empty, and a dot between spaces is
  // refused like a bare one.
  for (const QString &id : {QString(), QStringLiteral("  \u3000 "), QStringLiteral(".."), QStringLiteral(" . ")}) {
    app.query_run(id);
    EXPECT_EQ(app.run_query_status(), QString::fromUtf8(kRunQueryHint)) << id.toStdString();
  }
  EXPECT_EQ(lines(app), QStringList{"old"});
  // Gives a request sent by mistake time to reach the platform; checking at once could pass too
  // early.
  QTest::qWait(50);
  EXPECT_TRUE(platform_->requests().empty());

  // An unknown id: the platform's wording; lines emptied.
  app.query_run("wfr-nope/../x?y");
  ASSERT_TRUE(test::wait_until([&] { return app.run_query_status() != "查询中…"; }));
  // The message names the id as it was typed, while the request below carries it escaped. Its
  // slashes and question mark must not split the path or start a query; the inner dots stay plain
  // because they are not the whole segment.
  EXPECT_EQ(app.run_query_status(), "查询失败：未找到工作流运行 wfr-nope/../x?y");
  EXPECT_TRUE(app.run_query_lines().isEmpty());
  ASSERT_EQ(platform_->requests().size(), 1u);
  EXPECT_EQ(platform_->requests()[0].target, "/api/ent/workflow/run/wfr-nope%2F..%2Fx%3Fy");

  fail("/api/ent/workflow/run/wfr-85", 401);
  app.query_run("wfr-85");
  ASSERT_TRUE(test::wait_until([&] { return app.run_query_status() != "查询中…"; }));
  EXPECT_EQ(app.run_query_status(), "查询失败：登录已过期，请重新登录");

  fail("/api/ent/workflow/run/wfr-85", 200, "[1,");
  // A changed status does not prove that the previous query has left busy_actions, so both are
  // waited for before the same id is asked again.
  ASSERT_TRUE(test::wait_until([&] { return app.busy_actions().isEmpty(); }));  // a press of its own
  app.query_run("wfr-85");
  ASSERT_TRUE(test::wait_until([&] { return app.run_query_status() != "查询中…"; }));
  EXPECT_EQ(app.run_query_status(), "查询失败：企业端的应答无法读取（不是有效的 JSON 数据）");
}

TEST_F(WorkflowsLoader, LateAnswerOfAnEarlierQueryIsDropped) {
  App &app = test::fresh_app();
  install_workflows_callbacks(app);
  // Both queries start without waiting in between, so their answers may arrive in either order.
  // The returned number identifies a query, and a later one is larger.
  const std::uint64_t first = start_run_query(app, "wfr-85");
  const std::uint64_t second = start_run_query(app, "wfr-87");
  ASSERT_GT(second, first);
  ASSERT_TRUE(test::wait_until([&] { return app.run_query_status().contains("wfr-87"); }));
  // Waiting for both requests matters: the second result alone would not show that the first had
  // been sent. The pause after it lets a late first answer reach the window.
  ASSERT_TRUE(test::wait_until([&] { return platform_->requests().size() == 2; }));
  QTest::qWait(100);
  EXPECT_EQ(app.run_query_status(), "GET /api/ent/workflow/run/wfr-87 · 返回 4 行");

  // Whatever order the workers were served in, the first query's answer no longer lands.
  apply_run_query(app, first, RunQueryResult{{"stale"}, "wfr-85"});
  apply_run_query_error(app, first, "stale");
  EXPECT_EQ(app.run_query_status(), "GET /api/ent/workflow/run/wfr-87 · 返回 4 行");
  EXPECT_EQ(lines(app).size(), 4);
  // Zero means that no query was started, so it can never be mistaken for a running one.
  EXPECT_EQ(start_run_query(app, ".."), 0u);
}

} // namespace
} // namespace vestria
