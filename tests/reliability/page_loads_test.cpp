// Page loads side by side against the sample platform: a slow route holds up only its own page, an older load
// never replaces a newer one, and a load from an ended session changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ent-app/api/session.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/startup/callbacks.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

class PageLoads : public test::PlatformTest {
 protected:
  App &window() {
    App &app = test::fresh_app();
    install_callbacks(app);
    app.set_logged_in(true);
    app.set_screen(ScreenId::Workspace);
    return app;
  }
  static void slow(const char *path, int delay_ms, int status = 0) {
    sample::Fault f = fault(path, status);
    if (status == 0) f.body.reset();
    f.delay_ms = delay_ms;
    f.times = 1;
    platform_->set_fault(f);
  }
  static bool received(const std::string &path) {
    for (const auto &r : requests("GET")) {
      if (r.path == path) return true;
    }
    return false;
  }
};

TEST_F(PageLoads, ASlowRouteHoldsUpOnlyItsOwnPage) {
  App &app = window();
  slow("/api/ent/kb/list", 3000);
  refresh_page(app, PageId::Knowledge);
  EXPECT_EQ(app.kb_status(), "正在读取 /api/ent/kb/list …");
  ASSERT_TRUE(test::wait_until([] { return received("/api/ent/kb/list"); }));
  refresh_page(app, PageId::Cockpit);
  EXPECT_EQ(app.cockpit_source(), "正在读取企业端接口…");
  ASSERT_TRUE(test::wait_until([&] { return app.cockpit_source().startsWith("数据来源："); }, 60000));
  // The cockpit came in while the knowledge base still waited for its list.
  EXPECT_EQ(app.kb_status(), "正在读取 /api/ent/kb/list …");
  EXPECT_TRUE(app.kpi_hours().endsWith("小时")) << app.kpi_hours().toStdString();
  ASSERT_TRUE(test::wait_until([&] { return app.kb_status().startsWith("知识库共 30 篇文档"); }, 60000));
}

TEST_F(PageLoads, AnOlderLoadThatAnswersLastNeverReplacesTheNewerOne) {
  // The first load of each page fails late; the second, started while the first waits, succeeds at once.
  struct Case {
    int page;
    const char *path;
    std::function<QString(const App &)> status;
  };
  const std::vector<Case> cases = {
      {0, "/api/ent/roi", [](const App &a) { return a.cockpit_source(); }},
      {2, "/api/ent/workflows", [](const App &a) { return a.workflow_status(); }},
      {3, "/api/ent/kb/list", [](const App &a) { return a.kb_status(); }},
      {4, "/api/ent/kb/health/scans", [](const App &a) { return a.kb_health_status(); }},
      {5, "/api/ent/agents/performance", [](const App &a) { return a.perf_status(); }},
      {6, "/api/ent/decisions", [](const App &a) { return a.decisions_status(); }},
      {7, "/api/ent/solutions/", [](const App &a) { return a.solutions_status(); }},
      {8, "/api/ent/members", [](const App &a) { return a.members_status(); }},
  };
  App &app = window();
  for (const Case &c : cases) slow(c.path, 1200, 500);
  for (const Case &c : cases) refresh_page(app, c.page);
  ASSERT_TRUE(test::wait_until([&] {
    for (const Case &c : cases) {
      if (!received(c.path)) return false;
    }
    return true;
  }));
  for (const Case &c : cases) refresh_page(app, c.page);
  auto loaded = [&](const Case &c) {
    const QString s = c.status(app);
    return !s.startsWith("正在读取") && !s.contains("接口不可用");
  };
  ASSERT_TRUE(test::wait_until([&] {
    for (const Case &c : cases) {
      if (!loaded(c)) return false;
    }
    return true;
  }, 20000));
  // The failed first loads answer now; none of them may show.
  test::wait_until([&] {
    for (const Case &c : cases) {
      if (!loaded(c)) return true;
    }
    return false;
  }, 2500);
  for (const Case &c : cases) EXPECT_TRUE(loaded(c)) << c.page << ": " << c.status(app).toStdString();
}

TEST_F(PageLoads, AnAnswerFromAnEndedSessionChangesNothing) {
  App &app = window();
  // An expired login that answers after the user has signed in again must not end the new session.
  slow("/api/ent/roi", 1000, 401);
  slow("/api/ent/decisions", 1000);
  refresh_page(app, PageId::Cockpit);
  refresh_page(app, PageId::Decisions);
  ASSERT_TRUE(test::wait_until([] { return received("/api/ent/roi") && received("/api/ent/decisions"); }));
  app_state_lock()->clear_tenant_data();
  const std::string token = platform_->issue_token("member", "");
  app_state_lock()->start_session(Session{token, "t2", "乙企业", "enterprise", "member", {}, 1});
  test::wait_until([&] { return app.screen() != ScreenId::Workspace || !app.decision_entries().isEmpty(); }, 2500);
  EXPECT_EQ(app.screen(), ScreenId::Workspace);
  EXPECT_TRUE(app_state_lock()->session.has_value());
  EXPECT_TRUE(app.decision_entries().isEmpty()) << "rows of the ended session appeared";
  app_state_lock()->clear_tenant_data();
}

} // namespace
} // namespace vestria
