// An action belongs to the session it was pressed in. Its answer comes late, after that session ended (logout,
// a 401) and tenant B has signed in on a platform of its own: nothing of the answer shows in B's session,
// none of its follow-ups reaches B's platform (nor A's, whose session is over). B's login leaves at once,
// whatever A's session still waits for; and inside one session a request that waits holds no other.
#include <gtest/gtest.h>

#include <QElapsedTimer>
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

// The longest a request may take to leave after its press, however loaded the machine: a request that waits
// for another one is held far longer (the platform holds it until the test lets it go).
constexpr qint64 kLeavesWithinMs = 10000;
// What an answer starts (a reload, a follow-up request) has run by then.
constexpr int kFollowUpsMs = 1500;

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
    set_action_hold_floor_ms(test::program_action_hold_ms());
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
  void TearDown() override { platform_->release_held(); }

  // A presses `action`, whose answer A's platform holds until release_held(); then A's session ends.
  void press_then_end_a(const LateAction &action, Ending ending) {
    hold("POST", action.post_path);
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
    // Nothing of the ended session holds a key: the next session's buttons are free at once.
    EXPECT_TRUE(app_->busy_actions().isEmpty()) << action.name << ": " << app_->busy_actions().join(' ').toStdString();
    platform_->clear_requests();
  }

  // Holds `method` `path` on A's platform until release_held().
  static void hold(const std::string &method, const std::string &path) {
    sample::Fault held;
    held.method = method;
    held.path = path;
    held.held = true;
    platform_->set_fault(held);
  }
  // Milliseconds from now until `p` has received a request starting with `prefix`, or -1 after kLeavesWithinMs.
  static qint64 leaves(const sample::SamplePlatform &p, const std::string &prefix, const QElapsedTimer &since) {
    if (!test::wait_until([&] { return count_prefix(p, prefix) > 0; }, static_cast<int>(kLeavesWithinMs))) return -1;
    return since.elapsed();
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

  // B's login, timed from its press to its request on B's platform.
  void sign_in_b() {
    test::use_state_client(tenant_b_->base_url());
    QElapsedTimer pressed;
    pressed.start();
    app_->login_demo();
    const qint64 left = leaves(*tenant_b_, "POST /api/ent/auth/login", pressed);
    ASSERT_GE(left, 0) << "B's login request waited for A's session (still not sent " << kLeavesWithinMs << " ms after the press)";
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
  press_then_end_a(action, ending);
  if (HasFatalFailure()) return;

  if (ending == Ending::LogoutThenAnswer) {
    platform_->release_held();
    QTest::qWait(kFollowUpsMs);
  }
  // While A's answer is still held, for the other endings: B's login must not wait for it.
  sign_in_b();
  if (HasFatalFailure()) return;
  // B's own first cockpit load; a retry's reload would be a second one.
  const int b_cockpit_loads = 1;
  if (ending != Ending::LogoutThenAnswer) {
    ASSERT_EQ(count_prefix(*platform_, "POST "), 0) << "A's answer is still held, nothing of A's was sent again";
    platform_->release_held();
  }
  // What the answer would start has had time to run.
  QTest::qWait(kFollowUpsMs);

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

// B presses the same action at once, while A's answer is still held: it is sent, to B's platform.
class SameActionInB : public LateAnswer {};

TEST_P(SameActionInB, LeavesAtOnce) {
  const LateAction &action = late_actions()[static_cast<std::size_t>(std::get<0>(GetParam()))];
  const Ending ending = std::get<1>(GetParam());
  press_then_end_a(action, ending);
  if (HasFatalFailure()) return;
  sign_in_b();
  if (HasFatalFailure()) return;
  QElapsedTimer pressed;
  pressed.start();
  action.press(*app_);
  EXPECT_GE(leaves(*tenant_b_, std::string("POST ") + action.post_path, pressed), 0)
      << action.name << ": B's press was ignored or waited for A's";
  EXPECT_EQ(count_prefix(*platform_, "POST "), 0) << action.name << ": nothing of B's reached A's platform";
  platform_->release_held();
  // B's own outcome shows and its keys go before the next case.
  EXPECT_TRUE(test::wait_until([&] { return app_->busy_actions().isEmpty(); }, 60000));
}

std::string late_case_name(const ::testing::TestParamInfo<std::tuple<int, Ending>> &info) {
  static const char *const endings[] = {"logout_then_answer", "logout_then_b", "expired_then_b"};
  return std::string(late_actions()[static_cast<std::size_t>(std::get<0>(info.param))].name) + "_" +
         endings[static_cast<int>(std::get<1>(info.param))];
}

// Inside one session: while one request waits for its answer (a slow paid run, a long download), a request that
// does not depend on it leaves at once.
struct Independent {
  const char *name;
  const char *held_method, *held_path;  // the request that waits
  std::function<void(App &)> press_held;
  const char *other;  // the other request, as "METHOD path-prefix"
  std::function<void(App &)> press_other;
};

class OneSession : public LateAnswer {};

TEST_F(OneSession, ARequestThatWaitsHoldsNoOther) {
  const LateAction &run = late_actions()[2];
  const LateAction &approve = late_actions()[0];
  auto download = [this](App &app) {
    {
      auto state = app_state_lock();
      state->current_run_id = "run-A-7";
      state->current_artifacts = {
          TaskArtifact{"md", "周报.md", platform_->base_url() + "/api/ent/task-runs/run-A-7/artifacts/report.md"}};
    }
    app.export_result_clicked("md");
  };
  const std::vector<Independent> cases = {
      {"run_then_approve", "POST", run.post_path, run.press, "POST /api/ent/task-runs/run-A-7/workflow-approve",
       approve.press},
      {"download_then_approve", "GET", "/api/ent/task-runs/run-A-7/artifacts/report.md", download,
       "POST /api/ent/task-runs/run-A-7/workflow-approve", approve.press},
      {"download_then_page", "GET", "/api/ent/task-runs/run-A-7/artifacts/report.md", download, "GET /api/ent/roi",
       [](App &app) { app.reload_page(PageId::Cockpit); }},
  };
  for (const Independent &c : cases) {
    SCOPED_TRACE(c.name);
    platform_->reset();
    hold(c.held_method, c.held_path);
    c.press_held(*app_);
    ASSERT_TRUE(test::wait_until(
        [&] { return count_prefix(*platform_, std::string(c.held_method) + " " + c.held_path) == 1; }, 60000));
    QElapsedTimer pressed;
    pressed.start();
    c.press_other(*app_);
    const qint64 left = leaves(*platform_, c.other, pressed);
    platform_->release_held();
    EXPECT_GE(left, 0) << c.other << " waited for " << c.held_path;
    // Both outcomes shown and the keys free before the next case.
    ASSERT_TRUE(test::wait_until([&] { return app_->busy_actions().isEmpty() && !app_->page_loading(); }, 60000));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Every, LateAnswer,
    ::testing::Combine(::testing::Range(0, static_cast<int>(late_actions().size())),
                       ::testing::Values(Ending::LogoutThenAnswer, Ending::LogoutThenB, Ending::ExpiredThenB)),
    late_case_name);

INSTANTIATE_TEST_SUITE_P(
    WhileAWaits, SameActionInB,
    ::testing::Combine(::testing::Range(0, static_cast<int>(late_actions().size())),
                       ::testing::Values(Ending::LogoutThenB, Ending::ExpiredThenB)),
    late_case_name);

} // namespace
} // namespace vestria
