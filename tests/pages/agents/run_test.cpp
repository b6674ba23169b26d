// The run from the form, the cockpit's retry and the latest run, against the in-process sample platform.
#include <gtest/gtest.h>

#include <QTest>

#include <functional>

#include "ent-app/main/app/action.h"
#include "ent-app/main/app/action_hold.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/agents/agents.h"
#include "ent-app/main/pages/cockpit/cockpit.h"
#include "ent-app/main/pages/tasks/tasks.h"
#include "tests/common/test_support.h"
#include "tests/pages/agents/agents_fixture.h"

namespace vestria {
namespace {

using test::AgentsPlatform;

class TaskRun : public AgentsPlatform {
 protected:
  // Presses here are bursts of a double click: the whole second of the hold counts.
  void SetUp() override {
    AgentsPlatform::SetUp();
    set_action_hold_floor_ms(test::program_action_hold_ms());
  }
  void TearDown() override { set_action_hold_floor_ms(0); }
  // The catalogue, the templates of `agent` and the form of template `tpl`, as a user gets there.
  App &open_form(int agent, int tpl) {
    App &app = test::fresh_app();
    install_agents_callbacks(app);
    install_tasks_callbacks(app);
    refresh_page(app, PageId::Agents);
    EXPECT_TRUE(test::wait_until([&] { return !app.agents().isEmpty(); }));
    app.select_agent(agent);
    EXPECT_TRUE(test::wait_until([&] { return app.agents_subpage() == 1; }));
    app.select_task_template(tpl);
    EXPECT_EQ(app.agents_subpage(), 2);
    platform_->clear_requests();
    return app;
  }
  static void press_run(App &app) {
    app.run_task_clicked(app.form_value_0(), app.form_value_1(), app.form_value_2(), app.form_value_3(),
                         app.form_value_4());
  }
};

TEST_F(TaskRun, RunShowsTheResultAndKeepsTheRun) {
  App &app = open_form(0, 1);  // 销售助理 · 报价单草拟: six inputs, the form shows five
  {
    auto state = app_state_lock();
    state->pending_task_id = "old-task";
    state->pending_run_id = "old-run";
    state->pending_workflow_run_id = "old-wf";
  }
  app.set_form_value_0("  岚序示范零售 ");
  app.set_form_value_1("智能终端 × 20");
  app.set_form_value_2("\u3000 ");
  app.set_form_value_4("张三");
  press_run(app);
  EXPECT_TRUE(app.task_running());
  EXPECT_EQ(app.run_status(), "已提交执行请求，等待企业端返回…");
  ASSERT_TRUE(test::wait_until([&] { return app.agents_subpage() == 3; }));

  EXPECT_FALSE(app.task_running());
  EXPECT_EQ(app.run_status(), "执行完成");
  EXPECT_EQ(app.result_title(), "销售助理 · 报价单草拟");
  EXPECT_TRUE(app.result_meta().startsWith("来源：实时 · 模型：lanxu-fast-2 · 耗时 3.5s · ¥0.0132 · run-desk-"));
  EXPECT_EQ(app.result_badge(), "实时");
  EXPECT_EQ(app.result_badge_colour(), QColor(96, 186, 124));
  ASSERT_GT(app.result_lines().size(), 3);
  EXPECT_EQ(app.result_lines().front().toMap().value("text").toString(), "# 报价单草拟");
  EXPECT_EQ(app.result_lines().at(1).toMap().value("text").toString(), "");
  EXPECT_EQ(app.result_status(), "结果由企业端真实生成，含知识库引用；对外使用前请人工复核");
  EXPECT_FALSE(app.result_awaiting_approval());
  EXPECT_EQ(app.form_value_0(), "  岚序示范零售 ");  // the form keeps what was typed

  const auto posts = requests("POST");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].target, "/api/ent/agents/agt-sales/tasks/quote_draft/run");
  EXPECT_EQ(posts[0].body, R"({"inputs":{"contact":"张三","customer":"岚序示范零售","product":"智能终端 × 20"}})");
  EXPECT_EQ(posts[0].header("Content-Type"), "application/json");

  auto state = app_state_lock();
  EXPECT_EQ(state->current_run_id.rfind("run-desk-", 0), 0u);
  EXPECT_TRUE(state->pending_task_id.empty());
  EXPECT_TRUE(state->pending_run_id.empty());
  EXPECT_EQ(state->pending_workflow_run_id, "old-wf");
  ASSERT_EQ(state->current_artifacts.size(), 2u);  // the element without a format is dropped
  EXPECT_EQ(state->current_artifacts[0].format, "md");
  EXPECT_EQ(state->current_artifacts[0].download_url,
            platform_->base_url() + "/api/ent/task-runs/" + state->current_run_id + "/files/md");
  EXPECT_EQ(state->current_artifacts[1].download_url,
            platform_->base_url() + "/api/ent/task-runs/" + state->current_run_id + "/files/json");
}

TEST_F(TaskRun, FailuresStayOnTheForm) {
  struct Case {
    int agent, tpl;
    std::optional<sample::Fault> fault;
    QString status;
  };
  const std::vector<Case> cases = {
      {0, 1, std::nullopt, "执行失败：请填写必填项：客户名称"},                 // the platform's hint
      {8, 2, std::nullopt, "执行失败：模板已下线，请改用「合同条款抽取」"},
      {6, 2, std::nullopt, "执行失败：平台返回错误（HTTP 500）：实时数据源暂不可用"},
      {8, 0, fault("POST", "/api/ent/agents/agt-legal/tasks/contract_review/run", 401), "执行失败：登录已过期，请重新登录"},
      {8, 0, fault("POST", "/api/ent/agents/agt-legal/tasks/contract_review/run", 200, R"({"ok":true})"),
       "执行失败：企业端未返回任务结果"},
  };
  for (const auto &c : cases) {
    App &app = open_form(c.agent, c.tpl);
    app.set_screen(ScreenId::Workspace);
    app.set_result_title("上一次的结果");
    if (c.fault) platform_->set_fault(*c.fault);
    app.set_form_value_3("留着");
    press_run(app);
    ASSERT_TRUE(test::wait_until([&] { return !app.task_running(); })) << c.status.toStdString();
    EXPECT_EQ(app.run_status(), c.status);
    EXPECT_EQ(app.agents_subpage(), 2);
    EXPECT_EQ(app.screen(), ScreenId::Workspace);
    EXPECT_EQ(app.result_title(), "上一次的结果");
    EXPECT_EQ(app.form_value_3(), "留着");
    platform_->reset();
  }
}

TEST_F(TaskRun, ASecondPressWhileRunningStartsNothing) {
  App &app = open_form(8, 0);
  set_run_delay(800);
  press_run(app);
  press_run(app);
  ASSERT_TRUE(test::wait_until([&] { return app.agents_subpage() == 3; }));
  EXPECT_EQ(requests("POST").size(), 1u);
  EXPECT_EQ(requests("POST")[0].body, R"({"inputs":{}})");
}

// With an instant answer the first press's outcome is on the page before the second click: that click is the
// same double click, not a second paid run. A quiet time after the outcome, a press runs again.
TEST_F(TaskRun, ABurstOfPressesWithAQuickAnswerRunsOnce) {
  App &app = open_form(8, 0);
  test::triple_click([&] { press_run(app); });
  ASSERT_TRUE(test::wait_until([&] { return app.agents_subpage() == 3; }));
  QTest::qWait(200);
  EXPECT_EQ(requests("POST").size(), 1u);
  QTest::qWait(kActionHoldMs + 100);
  press_run(app);
  EXPECT_TRUE(test::wait_until([&] { return requests("POST").size() == 2u; }));
  test::wait_until([&] { return !app.task_running(); });
}

TEST_F(TaskRun, NoSelectionSendsNothing) {
  App &app = test::fresh_app();
  install_tasks_callbacks(app);
  press_run(app);
  EXPECT_FALSE(app.task_running());
  EXPECT_TRUE(app.run_status().isEmpty());
  test::wait_until([] { return false; }, 200);
  EXPECT_TRUE(requests("POST").empty());
}

class Retry : public AgentsPlatform {
 protected:
  // Presses here are bursts of a double click: the whole second of the hold counts.
  void SetUp() override {
    AgentsPlatform::SetUp();
    set_action_hold_floor_ms(test::program_action_hold_ms());
  }
  void TearDown() override { set_action_hold_floor_ms(0); }
  // Whether a page load started once the retry's outcome was shown: a quick reload can be over before a test
  // looks at page_loading.
  struct ReloadWatch {
    explicit ReloadWatch(App &app) {
      QObject::connect(&app, &App::page_loading_changed, &context, [this, &app] {
        if (app.page_loading() && app.cockpit_notice() != "正在重新提交…") started = true;
      });
    }
    bool started_after_outcome() const { return started; }
    QObject context;  // the connection ends with the watch
    bool started = false;
  };

  App &app_with_handlers() {
    App &app = test::fresh_app();
    install_tasks_callbacks(app);
    install_cockpit_callbacks(app);
    return app;
  }
};

TEST_F(Retry, FailedRowIsSubmittedAgainAndTheCockpitReloads) {
  App &app = app_with_handlers();
  ReloadWatch reload(app);
  app.retry_task_run_clicked("agt-legal", "contract_review", "run-20260307-0926");
  EXPECT_EQ(app.cockpit_notice(), "正在重新提交…");
  ASSERT_TRUE(test::wait_until([&] { return app.cockpit_notice() != "正在重新提交…"; }));
  EXPECT_TRUE(app.cockpit_notice().startsWith("已重新提交，新运行号 run-desk-")) << app.cockpit_notice().toStdString();
  EXPECT_FALSE(app.cockpit_notice().contains("run-20260307-0926"));
  EXPECT_TRUE(reload.started_after_outcome());  // the cockpit reload followed the notice
  ASSERT_TRUE(test::wait_until([&] { return !app.page_loading(); }));
  const auto posts = requests("POST");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].target, "/api/ent/agents/agt-legal/tasks/contract_review/run");
  EXPECT_EQ(posts[0].body, R"({"inputs":{}})");
  EXPECT_TRUE(app_state_lock()->current_run_id.empty());  // the agents page's run is not touched
}

TEST_F(Retry, ASecondPressWhileTheRetryIsUnderWaySendsNothing) {
  App &app = app_with_handlers();
  sample::Fault slow;
  slow.method = "POST";
  slow.path = "/api/ent/agents/agt-legal/tasks/contract_review/run";
  slow.delay_ms = 600;
  platform_->set_fault(slow);
  app.retry_task_run_clicked("agt-legal", "contract_review", "run-20260307-0926");
  app.retry_task_run_clicked("agt-legal", "contract_review", "run-20260307-0926");
  EXPECT_EQ(app.cockpit_notice(), "正在重新提交…");
  // Another row of the same task is another run: it goes out at once.
  app.retry_task_run_clicked("agt-legal", "contract_review", "run-other");
  ASSERT_TRUE(test::wait_until([&] { return requests("POST").size() == 2u; }));
  ASSERT_TRUE(test::wait_until([&] { return app.cockpit_notice().startsWith("已重新提交"); }, 60000));
  test::wait_until([&] { return requests("POST").size() > 2u; }, 1500);
  EXPECT_EQ(requests("POST").size(), 2u);
  ASSERT_TRUE(test::wait_until([&] { return app.busy_actions().isEmpty(); }));
}

// The retried row stays until the cockpit's reload replaces it: a press before that is the same double
// click. Once the reload has shown, the row may be retried again.
TEST_F(Retry, ABurstOfPressesWithAQuickAnswerRetriesOnce) {
  App &app = app_with_handlers();
  sample::Fault slow_reload;
  slow_reload.method = "GET";
  slow_reload.path = "/api/ent/roi";
  slow_reload.delay_ms = 500;
  platform_->set_fault(slow_reload);
  test::triple_click([&] { app.retry_task_run_clicked("agt-legal", "contract_review", "run-20260307-0926"); });
  ASSERT_TRUE(test::wait_until([&] { return app.cockpit_notice().startsWith("已重新提交"); }));
  test::triple_click([&] { app.retry_task_run_clicked("agt-legal", "contract_review", "run-20260307-0926"); });
  EXPECT_EQ(requests("POST").size(), 1u);
  ASSERT_TRUE(test::wait_until([&] { return !app.page_loading(); }));
  // The row is let go once the reload has shown and a second has passed since the press.
  ASSERT_TRUE(test::wait_until([&] { return app.busy_actions().isEmpty(); }));
  app.retry_task_run_clicked("agt-legal", "contract_review", "run-20260307-0926");
  EXPECT_TRUE(test::wait_until([&] { return requests("POST").size() == 2u; }));
  // Its answer and reload are over before the platform changes: an outcome still on its way could land after
  // the next retry's and replace its notice.
  ASSERT_TRUE(test::wait_until([&] { return app.busy_actions().isEmpty(); }));

  // A failed retry reloads nothing: a quiet time after its notice lets the row go.
  platform_->reset();
  platform_->clear_requests();
  platform_->set_fault(fault("POST", "/api/ent/agents/agt-legal/tasks/contract_review/run", 500));
  test::triple_click([&] { app.retry_task_run_clicked("agt-legal", "contract_review", "run-x"); });
  ASSERT_TRUE(test::wait_until([&] { return app.cockpit_notice().startsWith("重试失败"); }))
      << "notice: " << app.cockpit_notice().toStdString() << "; requests: " << requests("POST").size();
  QTest::qWait(200);
  EXPECT_EQ(requests("POST").size(), 1u);
  QTest::qWait(kActionHoldMs + 100);
  app.retry_task_run_clicked("agt-legal", "contract_review", "run-x");
  EXPECT_TRUE(test::wait_until([&] { return requests("POST").size() == 2u; }));
}

TEST_F(Retry, OutcomesOtherThanANewRun) {
  struct Case {
    std::optional<sample::Fault> fault;
    QString notice;
    bool reloads;
  };
  const std::string path = "/api/ent/agents/agt-legal/tasks/legacy_compare/run";
  const std::vector<Case> cases = {
      {std::nullopt, "重试失败：模板已下线，请改用「合同条款抽取」", false},
      {fault("POST", path, 401), "重试失败：登录已过期，请重新登录", false},
      {fault("POST", path, 200, "{}"), "已重新提交（企业端未返回新运行号）", true},
      {fault("POST", path, 200, R"({"run":{"status":"queued"}})"), "已重新提交（企业端未返回新运行号）", true},
  };
  for (const auto &c : cases) {
    App &app = app_with_handlers();
    ReloadWatch reload(app);
    if (c.fault) platform_->set_fault(*c.fault);
    app.retry_task_run_clicked("agt-legal", "legacy_compare", "run-old");
    ASSERT_TRUE(test::wait_until([&] { return app.cockpit_notice() != "正在重新提交…"; }));
    EXPECT_EQ(app.cockpit_notice(), c.notice);
    EXPECT_EQ(reload.started_after_outcome(), c.reloads) << c.notice.toStdString();
    test::wait_until([&] { return !app.page_loading(); });
    platform_->reset();
  }
}

TEST_F(Retry, RowsWithoutIdsAndDemoRowsSendNothing) {
  App &app = app_with_handlers();
  app.retry_task_run_clicked("agt-legal", "", "run-1");
  EXPECT_EQ(app.cockpit_notice(), "这条记录没有可重试的任务标识（示例行请先退出演示视图）");
  app.retry_task_run_clicked("", "contract_review", "");
  EXPECT_EQ(app.cockpit_notice(), "这条记录没有可重试的任务标识（示例行请先退出演示视图）");
  // The demo view's failed row carries sample ids that name no run of the tenant.
  app.retry_task_run_clicked("ENT-09", "contract_review", "demo_failed");
  EXPECT_EQ(app.cockpit_notice(), "示例行不能重试：这是演示视图的示例数据，请先退出演示视图");
  test::wait_until([] { return false; }, 200);
  EXPECT_TRUE(requests("POST").empty());
}

// A title with breaks, a tab, a bell and a separator (the long-text fault) shows as one line, from a run and
// from the latest run alike.
TEST_F(TaskRun, ResultTitleIsOneLine) {
  App &app = open_form(0, 1);
  sample::Fault long_texts;
  long_texts.path = "*";
  long_texts.long_texts = true;
  platform_->set_fault(long_texts);
  app.set_form_value_0("岚序示范零售");
  app.set_form_value_1("智能终端");
  app.set_form_value_4("张三");
  const auto expect_one_line = [](const QString &title) {
    EXPECT_GT(title.size(), 40);
    for (const char16_t c : {u'\n', u'\t', u'\a', u'\u2028'}) EXPECT_FALSE(title.contains(QChar(c))) << title.toStdString();
  };
  press_run(app);
  ASSERT_TRUE(test::wait_until([&] { return app.agents_subpage() == 3; }));
  expect_one_line(app.result_title());
  app.set_agents_subpage(0);
  app.set_result_title(QString());
  start_load_latest_run(app);
  ASSERT_TRUE(test::wait_until([&] { return app.agents_subpage() == 3; }));
  expect_one_line(app.result_title());
}

class LatestRun : public AgentsPlatform {};

TEST_F(LatestRun, NewestRunFillsTheResult) {
  App &app = test::fresh_app();
  {
    auto state = app_state_lock();
    state->pending_task_id = "kept";
    state->pending_run_id = "dropped";
  }
  app.set_result_more_expanded(true);
  app.set_result_awaiting_approval(true);
  start_load_latest_run(app);
  ASSERT_TRUE(test::wait_until([&] { return app.agents_subpage() == 3; }));
  EXPECT_EQ(app.result_title(), "销售周报");
  EXPECT_EQ(app.result_meta(), "销售助理 · 销售周报 · 03-07T09:41 · 来源：实时 · 模型：lanxu-fast-2 · 耗时 3.5s · "
                               "¥0.0132 · run-20260307-0941");
  EXPECT_EQ(app.result_badge(), "实时");
  ASSERT_EQ(app.result_lines().size(), 3);  // blank lines dropped
  EXPECT_EQ(app.result_lines().at(2).toMap().value("text").toString(), "下周重点：跟进华东一区 3 家年框客户。");
  EXPECT_EQ(app.result_status(), "以上为真实任务结果：run run-20260307-0941，共 3 行（可下载 / 转交）");
  EXPECT_FALSE(app.result_more_expanded());
  EXPECT_FALSE(app.result_awaiting_approval());
  const auto gets = requests("GET");
  ASSERT_EQ(gets.size(), 3u);
  EXPECT_EQ(gets[0].target, "/api/ent/task-runs?limit=1");
  EXPECT_EQ(gets[1].target, "/api/ent/task-runs/run-20260307-0941");
  EXPECT_EQ(gets[2].target, "/api/ent/task-runs/run-20260307-0941/artifacts");
  auto state = app_state_lock();
  EXPECT_EQ(state->current_run_id, "run-20260307-0941");
  EXPECT_EQ(state->pending_task_id, "kept");
  EXPECT_TRUE(state->pending_run_id.empty());
  EXPECT_EQ(state->current_artifacts.size(), 2u);
}

TEST_F(LatestRun, FailuresOnlyWriteTheStatus) {
  struct Case {
    sample::Fault fault;
    QString status;
  };
  const std::vector<Case> cases = {
      {fault("GET", "/api/ent/task-runs", 200, R"({"runs":[]})"), "读取最近结果失败：企业端还没有任何任务执行记录"},
      {fault("GET", "/api/ent/task-runs", 200, R"({"runs":[{"run_id":""}]})"),
       "读取最近结果失败：企业端还没有任何任务执行记录"},
      {fault("GET", "/api/ent/task-runs", 401), "读取最近结果失败：登录已过期，请重新登录"},
      {fault("GET", "/api/ent/task-runs/run-20260307-0941", 500), "读取最近结果失败：平台返回错误（HTTP 500）：boom"},
  };
  for (const auto &c : cases) {
    App &app = test::fresh_app();
    app.set_screen(ScreenId::Workspace);
    app.set_agents_subpage(2);
    platform_->set_fault(c.fault);
    start_load_latest_run(app);
    ASSERT_TRUE(test::wait_until([&] { return !app.result_status().isEmpty(); }));
    EXPECT_EQ(app.result_status(), c.status);
    EXPECT_EQ(app.agents_subpage(), 2);
    EXPECT_EQ(app.screen(), ScreenId::Workspace);
    platform_->reset();
  }
}

// A detail answer without its run is no result of 0 lines: the page says what is missing.
TEST_F(LatestRun, DetailWithoutARunIsAFailure) {
  App &app = test::fresh_app();
  app.set_agents_subpage(2);
  platform_->set_fault(fault("GET", "/api/ent/task-runs/run-20260307-0941", 200, R"({"ok":true})"));
  start_load_latest_run(app);
  ASSERT_TRUE(test::wait_until([&] { return !app.result_status().isEmpty(); }));
  EXPECT_EQ(app.result_status(), "读取最近结果失败：企业端应答里没有任务执行记录（run）");
  EXPECT_EQ(app.agents_subpage(), 2);
  EXPECT_EQ(app.result_title(), "");
}

} // namespace
} // namespace vestria
