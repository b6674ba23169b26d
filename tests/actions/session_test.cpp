// An action belongs to the session it was pressed in. Its answer comes late, after that session ended (logout,
// a 401) and tenant B has signed in on a platform of its own: nothing of the answer shows in B's session,
// none of its follow-ups reaches B's platform (nor A's, whose session is over).
#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ent-app/main/app/action.h"
#include "ent-app/main/app/action_hold.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/startup/callbacks.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

// How late A's platform answers the action. B's sign-in waits for that exchange to end (requests of the sign-in
// and of actions go one at a time), so B's session starts between the answer and what the action does next.
constexpr int kLateMs = 2500;

struct LateAction {
  const char *name;
  const char *post_path;  // the action's request, answered late
  std::function<void(App &)> press;
  // Requests the action would send after its answer (to whichever platform it reaches), as path prefixes.
  std::vector<std::string> follow_ups;
};

enum class Ending {
  LogoutThenAnswer,  // the answer comes while the login screen shows; B signs in afterwards
  LogoutThenB,       // logout, B signs in, then the answer comes
  ExpiredThenB,      // a 401 ends A's session, B signs in, then the answer comes
};

class LateAnswer : public test::PlatformTest, public ::testing::WithParamInterface<std::tuple<int, Ending>> {
 protected:
  static void SetUpTestSuite() {
    PlatformTest::SetUpTestSuite();
    tenant_b_ = new sample::SamplePlatform;
    ASSERT_GT(tenant_b_->start(), 0);
  }
  static void TearDownTestSuite() {
    delete tenant_b_;
    tenant_b_ = nullptr;
    PlatformTest::TearDownTestSuite();
  }
  void SetUp() override {
    PlatformTest::SetUp();
    set_action_hold_floor_ms(kActionHoldMs);
    test::isolate_home();
    tenant_b_->reset();
    app_ = &test::fresh_app();
    install_callbacks(*app_);
    // A's session, as a login leaves it.
    Session a;
    a.token = platform_->issue_token("member", "");
    a.tenant_name = "A 企业";
    {
      auto state = app_state_lock();
      state->start_session(a);
    }
    app_->set_logged_in(true);
    app_->set_screen(ScreenId::Workspace);
  }

  static std::vector<std::string> paths_of(const sample::SamplePlatform &p) {
    std::vector<std::string> out;
    for (const auto &r : p.requests()) {
      if (r.path.rfind("/__control", 0) != 0) out.push_back(r.method + " " + r.path);
    }
    return out;
  }
  static int count_prefix(const sample::SamplePlatform &p, const std::string &prefix) {
    int n = 0;
    for (const std::string &r : paths_of(p)) {
      if (r.rfind(prefix, 0) == 0) ++n;
    }
    return n;
  }

  void sign_in_b() {
    test::use_state_client(tenant_b_->base_url());
    app_->login_demo();
    ASSERT_TRUE(test::wait_until([&] { return app_->screen() == ScreenId::Workspace && !app_->login_busy(); }, 60000));
    // B's own first load of the cockpit.
    ASSERT_TRUE(test::wait_until([&] { return !app_->page_loading(); }, 60000));
  }

  App *app_ = nullptr;
  static inline sample::SamplePlatform *tenant_b_ = nullptr;
};

const std::vector<LateAction> &late_actions() {
  static const std::vector<LateAction> list = {
      {"approve", "/api/ent/task-runs/run-A-7/workflow-approve",
       [](App &app) { app.result_action("approve:wft-A-1|run-A-7|wfr-A-7"); },
       {"GET /api/ent/workflow/run/"}},
      {"retry", "/api/ent/agents/agt-legal/tasks/contract_review/run",
       [](App &app) { app.retry_task_run_clicked("agt-legal", "contract_review", "run-A-3"); },
       {"GET /api/ent/roi"}},
      {"run", "/api/ent/agents/agt-sales/tasks/quote_draft/run",
       [](App &app) {
         {
           auto state = app_state_lock();
           state->cached_agents = {AgentSummary{"agt-sales", "S-01", "销售助理", "销售部", "报价", "在岗"}};
           TaskTemplate t;
           t.id = "quote_draft";
           t.name = "报价单草拟";
           state->cached_templates = {t};
           state->selected_agent = 0;
           state->selected_template = 0;
         }
         app.run_task_clicked({}, {}, {}, {}, {});
       },
       {"GET /api/ent/task-runs/"}},
  };
  return list;
}

TEST_P(LateAnswer, ShowsNothingAndSendsNothingOnceItsSessionEnded) {
  const LateAction &action = late_actions()[static_cast<std::size_t>(std::get<0>(GetParam()))];
  const Ending ending = std::get<1>(GetParam());
  sample::Fault late;
  late.method = "POST";
  late.path = action.post_path;
  late.delay_ms = kLateMs;
  platform_->set_fault(late);

  action.press(*app_);
  ASSERT_TRUE(test::wait_until([&] { return count_prefix(*platform_, std::string("POST ") + action.post_path) == 1; }))
      << "the action's request reached A's platform";

  if (ending == Ending::ExpiredThenB) {
    fail("/api/ent/roi", 401, R"({"error":"TOKEN_EXPIRED"})");
    app_->reload_page(PageId::Cockpit);
  } else {
    app_->logout();
  }
  ASSERT_TRUE(test::wait_until([&] { return app_->screen() == ScreenId::Login; }, 60000));
  platform_->clear_requests();

  if (ending == Ending::LogoutThenAnswer) QTest::qWait(kLateMs + 1000);
  sign_in_b();
  // B's own first cockpit load; a retry's reload would be a second one.
  const int b_cockpit_loads = 1;
  // What the answer would start has had time to run.
  QTest::qWait(1500);

  for (const std::string &follow_up : action.follow_ups) {
    const int before = follow_up == "GET /api/ent/roi" ? b_cockpit_loads : 0;
    EXPECT_EQ(count_prefix(*tenant_b_, follow_up), before) << action.name << ": sent to B's platform: " << follow_up;
    EXPECT_EQ(count_prefix(*platform_, follow_up), 0) << action.name << ": sent after its session ended: " << follow_up;
  }
  for (const char *shown : {"approval_status", "result_status", "cockpit_notice", "run_status"}) {
    EXPECT_EQ(app_->property(shown).toString(), QString()) << action.name << ": " << shown << " in B's session";
  }
  EXPECT_FALSE(app_->approval_passed()) << action.name;
  EXPECT_FALSE(app_->task_running()) << action.name;
  EXPECT_TRUE(app_->busy_actions().isEmpty()) << action.name << ": B's buttons are free";
  auto state = app_state_lock();
  EXPECT_EQ(state->current_run_id, "") << action.name << ": B's current run";
  EXPECT_EQ(state->pending_task_id, "") << action.name;
}

std::string late_case_name(const ::testing::TestParamInfo<std::tuple<int, Ending>> &info) {
  static const char *const endings[] = {"logout_then_answer", "logout_then_b", "expired_then_b"};
  return std::string(late_actions()[static_cast<std::size_t>(std::get<0>(info.param))].name) + "_" +
         endings[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Every, LateAnswer,
    ::testing::Combine(::testing::Range(0, static_cast<int>(late_actions().size())),
                       ::testing::Values(Ending::LogoutThenAnswer, Ending::LogoutThenB, Ending::ExpiredThenB)),
    late_case_name);

} // namespace
} // namespace vestria
