// The catalogue and template loads and the template choice, against the in-process sample platform.
#include <gtest/gtest.h>

#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/agents/agents.h"
#include "tests/pages/agents/agents_fixture.h"

namespace vestria {
namespace {

using test::AgentsPlatform;

// Drives the agents page through the App's callbacks and reads back the page properties, the
// shared app state and the requests the platform received. A refresh fills the rows and the agent
// cache, select_agent uses an index into that cache to fetch templates, and select_task_template
// turns a cached template into a form. Callbacks are installed before the first action. Loads
// finish later, so a test waits for a visible sign before it checks the rest, and it reads or
// seeds the shared state under app_state_lock.
class AgentsLoader : public AgentsPlatform {};

TEST_F(AgentsLoader, CatalogueFillsRowsAndCacheInOnePass) {
  App &app = test::fresh_app();
  install_agents_callbacks(app);
  // Starts away from the catalogue, so that the 0 expected below shows a real return to it.
  app.set_agents_subpage(1);
  app.set_run_status("旧状态");
  refresh_page(app, PageId::Agents);
  // Filled rows are the sign that the load is over. The cache is checked below without another
  // wait, so it must be filled by the time the rows appear.
  ASSERT_TRUE(test::wait_until([&] { return !app.agents().isEmpty(); }));
  EXPECT_EQ(app.agents_subpage(), 0);
  EXPECT_EQ(app.run_status(), "旧状态");  // a successful load leaves the status line alone
  ASSERT_EQ(app.agents().size(), 10);
  const QVariantMap first = app.agents().front().toMap();
  EXPECT_EQ(first.value("name").toString(), "销售助理");
  EXPECT_EQ(first.value("initial").toString(), "销");
  EXPECT_EQ(first.value("code").toString(), "ENT-01");
  EXPECT_EQ(app.agents().at(7).toMap().value("status_label").toString(), "已上线");  // empty on the platform
  // Rows carry no id. A selection finds it in cached_agents by row index, so rows and cache must
  // keep the same length and order.
  EXPECT_FALSE(first.contains("id"));

  auto state = app_state_lock();
  ASSERT_EQ(state->cached_agents.size(), 10u);
  EXPECT_EQ(state->cached_agents[0].id, "agt-sales");
  const auto gets = requests("GET");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0].target, "/api/ent/agents");
  // rfind with start 0 can match only at the beginning, which makes this a prefix check.
  EXPECT_EQ(gets[0].header("Authorization").rfind("Bearer ent_", 0), 0u);
}

TEST_F(AgentsLoader, FailuresSayWhyAndLeaveNoCard) {
  struct Case {
    int status;
    std::string body;
    QString text;
  };
  // The last case is a failure in spite of status 200: a body that cannot be parsed counts as no
  // answer.
  const std::vector<Case> cases = {
      {500, R"({"error":"boom"})", "接口不可用：平台返回错误（HTTP 500）：boom"},
      {404, R"({"error":"NOT_FOUND"})", "接口不可用：接口未上线（404）"},
      {200, "not json", "接口不可用：企业端的应答无法读取（不是有效的 JSON 数据）"},
  };
  for (const auto &c : cases) {
    App &app = test::fresh_app();
    install_agents_callbacks(app);
    // An old row and sub-page 2 are set up so that two effects show: a failed load clears the rows
    // but does not move the user.
    const QVariantList old_rows = {QVariantMap{{"name", "旧行"}}};
    app.set_agents(old_rows);
    app.set_agents_subpage(2);
    platform_->set_fault(fault("GET", "/api/ent/agents", c.status, c.body));
    refresh_page(app, PageId::Agents);
    ASSERT_TRUE(test::wait_until([&] { return !app.run_status().isEmpty(); })) << c.status;
    if (c.text.isEmpty()) EXPECT_TRUE(app.run_status().startsWith("接口不可用：网络不可用：")) << app.run_status().toStdString();
    else EXPECT_EQ(app.run_status(), c.text);
    EXPECT_TRUE(app.agents().isEmpty());  // no invented card, none of an earlier answer
    EXPECT_EQ(app.agents_subpage(), 2);
    EXPECT_EQ(app.screen(), ScreenId::Login);
  }
}

TEST_F(AgentsLoader, UnauthorizedCatalogueReturnsToLogin) {
  App &app = test::fresh_app();
  install_agents_callbacks(app);
  // The wait below looks for the Login screen. Without this line it could be met before the 401
  // has arrived.
  app.set_screen(ScreenId::Workspace);
  app.set_logged_in(true);
  platform_->set_fault(fault("GET", "/api/ent/agents", 401, R"({"error":"TOKEN_EXPIRED"})"));
  refresh_page(app, PageId::Agents);
  ASSERT_TRUE(test::wait_until([&] { return app.screen() == ScreenId::Login; }));
  EXPECT_EQ(app.login_message(), "登录已过期，请重新登录");
  // The reason goes to the login message only. A 401 on the templates is treated differently and
  // does write the status line.
  EXPECT_TRUE(app.run_status().isEmpty());
}

TEST_F(AgentsLoader, ChoosingAnAgentListsItsTemplates) {
  App &app = test::fresh_app();
  install_agents_callbacks(app);
  refresh_page(app, PageId::Agents);
  ASSERT_TRUE(test::wait_until([&] { return !app.agents().isEmpty(); }));

  app.select_agent(8);  // 法务合同
  ASSERT_TRUE(test::wait_until([&] { return app.agents_subpage() == 1; }));
  EXPECT_EQ(app.agent_tasks_title(), "法务合同");
  EXPECT_EQ(app.agent_tasks_note(), "法务部 · 合同条款审查与风险提示");
  ASSERT_EQ(app.task_templates().size(), 3);
  const QVariantMap row = app.task_templates().front().toMap();
  EXPECT_EQ(row.value("name").toString(), "合同条款抽取");
  EXPECT_EQ(row.value("input_count_text").toString(), "2 个输入字段");
  {
    // The inner block releases the lock before the next selection, which works on this same state.
    auto state = app_state_lock();
    EXPECT_EQ(state->selected_agent, 8u);
    EXPECT_EQ(state->selected_template, 0u);
    ASSERT_EQ(state->cached_templates.size(), 3u);
    EXPECT_EQ(state->cached_templates[0].id, "contract_review");
  }
  // The newest request is the one for templates; the catalogue load came before it. Index 8 was
  // resolved to agt-legal through the cache.
  EXPECT_EQ(requests("GET").back().target, "/api/ent/agents/agt-legal/tasks");

  // Beyond the list: nothing is sent, nothing changes; a negative index is row 0.
  const auto sent = platform_->requests().size();
  // The catalogue holds ten agents, so 10 is the first index beyond it.
  app.select_agent(10);
  // The condition is never met, so this just lets 200 ms pass, time for an unwanted request to
  // reach the platform.
  test::wait_until([] { return false; }, 200);
  EXPECT_EQ(platform_->requests().size(), sent);
  app.select_agent(-3);
  // Waits on the title, because the sub-page is already 1 from the first selection and would end
  // the wait at once.
  ASSERT_TRUE(test::wait_until([&] { return app.agent_tasks_title() == "销售助理"; }));
  EXPECT_EQ(requests("GET").back().target, "/api/ent/agents/agt-sales/tasks");

  app.agents_page_back();
  EXPECT_EQ(app.agents_subpage(), 0);
}

// The page says what failed, a 401 too; that 401 then ends the session, as every 401 does.
TEST_F(AgentsLoader, TemplateFailuresStayOnThePage) {
  App &app = test::fresh_app();
  install_agents_callbacks(app);
  // Static, so that the lambdas can count without capturing; it is set to 0 again below because it
  // keeps its value when the test is repeated in one process.
  static int sessions_ended = 0;
  sessions_ended = 0;
  // Counts instead of leaving the page, which is why the screen can still be Workspace after the
  // 401.
  set_session_expired_handler([](App &) { ++sessions_ended; });
  {
    auto state = app_state_lock();
    // Seeds the cache directly: select_agent needs just this entry, and no catalogue request has
    // to run first.
    state->cached_agents = {AgentSummary{"agt-sales", "ENT-01", "销售助理", "销售部", "线索", "已上线"}};
  }
  const std::vector<std::pair<int, QString>> cases = {{500, "接口不可用：平台返回错误（HTTP 500）：boom"},
                                                      {401, "接口不可用：登录已过期，请重新登录"}};
  for (const auto &[status, text] : cases) {
    // Clears the previous case's message, or the wait below would end before the new answer.
    app.set_run_status({});
    app.set_screen(ScreenId::Workspace);
    platform_->set_fault(fault("GET", "/api/ent/agents/agt-sales/tasks", status));
    app.select_agent(0);
    ASSERT_TRUE(test::wait_until([&] { return !app.run_status().isEmpty(); }));
    EXPECT_EQ(app.run_status(), text);
    EXPECT_EQ(app.screen(), ScreenId::Workspace) << status;
    EXPECT_EQ(app.agents_subpage(), 0);
    EXPECT_TRUE(app_state_lock()->cached_templates.empty());
  }
  // The end of the session may come after the message, so it has its own wait. A count of 1 after
  // two failures also shows that the 500 did not end it.
  EXPECT_TRUE(test::wait_until([] { return sessions_ended == 1; })) << "the 401 ends the session";
  // The handler outlives this test, so it is taken out again before others run.
  set_session_expired_handler(nullptr);
}

TEST_F(AgentsLoader, AgentIdsTravelAsOneEncodedSegment) {
  App &app = test::fresh_app();
  install_agents_callbacks(app);
  struct Case {
    std::string id, target;
  };
  const std::vector<Case> cases = {
      {"a/b", "/api/ent/agents/a%2Fb/tasks"},
      {"x?y#z", "/api/ent/agents/x%3Fy%23z/tasks"},
      {"..", "/api/ent/agents/%2E%2E/tasks"},
      {".", "/api/ent/agents/%2E/tasks"},
      {"", "/api/ent/agents//tasks"},
  };
  for (const auto &c : cases) {
    {
      auto state = app_state_lock();
      state->cached_agents = {AgentSummary{c.id, "", "某岗位", "", "", "已上线"}};
    }
    // Forgets earlier requests, so that front() is the one sent for this id.
    platform_->clear_requests();
    app.set_run_status({});
    app.select_agent(0);
    ASSERT_TRUE(test::wait_until([&] { return !requests("GET").empty(); })) << c.id;
    EXPECT_EQ(requests("GET").front().target, c.target) << c.id;
    // Waiting for the failure to be shown as well keeps a late answer from writing its status into
    // the next case.
    ASSERT_TRUE(test::wait_until([&] { return !app.run_status().isEmpty(); })) << c.id;  // unknown agent: 404
  }
}

TEST_F(AgentsLoader, ChoosingATemplatePreparesTheForm) {
  App &app = test::fresh_app();
  install_agents_callbacks(app);
  {
    auto state = app_state_lock();
    TaskTemplate t;
    t.id = "t";
    t.name = "报价单草拟";
    t.tagline = "快";
    t.desc = "细\t节\a\u2028说明\n第二行";  // shown wrapped: a tab, a bell and a separator are not
    t.format = "Excel";
    // Seven inputs against five form places, and only the first required, so both the cut and the
    // two label forms can be seen.
    for (int i = 0; i < 7; ++i) t.inputs.push_back({"k" + std::to_string(i), "字段" + std::to_string(i), "", i == 0});
    // The empty template in front proves that the index is used: 1 must give the filled form, and
    // row 0 an empty one.
    state->cached_templates = {TaskTemplate{}, t};
  }
  app.set_form_value_2("旧值");
  app.set_run_status("接口不可用：旧错误");
  app.select_task_template(1);
  EXPECT_EQ(app.agents_subpage(), 2);
  ASSERT_EQ(app.form_fields().size(), 5);
  EXPECT_EQ(app.form_fields().front().toMap().value("label").toString(), "字段0  *");
  EXPECT_EQ(app.form_fields().at(1).toMap().value("label").toString(), "字段1（可选）");
  EXPECT_EQ(app.template_title(), "报价单草拟");
  // The tab becomes a space, the bell and the separator together become one space, and the line
  // break stays.
  EXPECT_EQ(app.template_heading(), "快 · 细 节 说明\n第二行");
  EXPECT_EQ(app.template_detail(), "Excel");
  EXPECT_EQ(app.template_hint(), "输入后点「开始执行」，产出写入任务结果与知识库");
  // Text typed for an earlier template must not turn up in this one's form.
  EXPECT_TRUE(app.form_value_2().isEmpty());
  EXPECT_TRUE(app.run_status().isEmpty());
  EXPECT_EQ(app_state_lock()->selected_template, 1u);

  // An index beyond the list changes nothing, not even the status line.
  app.set_run_status("保持");
  app.select_task_template(2);
  EXPECT_EQ(app.run_status(), "保持");
  EXPECT_EQ(app_state_lock()->selected_template, 1u);
  // A negative index means row 0, the empty template: no fields, and a heading with only the
  // separator left between two empty parts.
  app.select_task_template(-1);
  EXPECT_EQ(app.form_fields().size(), 0);
  EXPECT_EQ(app.template_heading(), " · ");
}

TEST(AgentsBack, StepsBackOneSubPage) {
  App &app = test::fresh_app();
  install_agents_callbacks(app);
  // The result (3) and the form (2) both lead to the templates (1), so going back from a result
  // skips the form. Values outside the range end at the catalogue (0).
  const std::vector<std::pair<int, int>> cases = {{3, 1}, {2, 1}, {1, 0}, {0, 0}, {-1, 0}, {4, 0}};
  for (const auto &[before, after] : cases) {
    app.set_agents_subpage(before);
    app.agents_page_back();
    EXPECT_EQ(app.agents_subpage(), after) << before;
  }
}

} // namespace
} // namespace vestria
