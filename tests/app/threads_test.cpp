#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/api/session.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/cockpit/cockpit.h"
#include "ent-app/main/session/session_flow.h"
#include "ent-app/main/app/ui_thread.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

TEST(HandBack, ClosureRunsOnTheUiThreadWhileTheWindowExists) {
  App &app = test::fresh_app();
  const WeakWindow weak(app);
  std::atomic<bool> posted{false};
  start_worker([weak, &posted] {
    post_to_ui(weak, [](App &a) { a.set_kb_status("from worker"); });
    posted = true;
  });
  // The worker may still be between its post and its flag when the closure has run.
  ASSERT_TRUE(test::wait_until([&] { return app.kb_status() == "from worker" && posted; }));
}

// A worker yields to the UI and render threads: with few cores a large parse must not hold frames back.
TEST(HandBack, AWorkerRunsBelowTheUiThreadsPriority) {
  const auto nice_of_this_thread = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); };
  const int ui = nice_of_this_thread();
  std::atomic<int> worker{ui};
  std::atomic<bool> done{false};
  start_worker([&] {
    worker = nice_of_this_thread();
    done = true;
  });
  ASSERT_TRUE(test::wait_until([&] { return done.load(); }));
  EXPECT_GT(worker.load(), ui);
  EXPECT_EQ(nice_of_this_thread(), ui) << "the caller keeps its own";
}

TEST(HandBack, ClosureIsDroppedWhenTheWindowIsGone) {
  App *app = &test::fresh_app();
  const WeakWindow weak(*app);
  bool ran = false;
  post_to_ui(weak, [&ran](App &) { ran = true; });
  delete app;
  test::wait_until([] { return false; }, 200);
  EXPECT_FALSE(ran);
}

TEST(HandBack, WeakHandleYieldsNothingOffTheUiThread) {
  App &app = test::fresh_app();
  const WeakWindow weak(app);
  App *seen = &app;
  std::thread([&] { seen = weak.upgrade(); }).join();
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(weak.upgrade(), &app);
}

TEST(Locks, UiHandlerDoesNotWaitWhileAWorkerHoldsTheExchangeLock) {
  App &app = test::fresh_app();
  install_callbacks(app);
  std::atomic<bool> holding{false}, release{false};
  std::thread worker([&] {
    auto ex = exchange_lock();
    holding = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Handlers that touch the session and the state: none may wait for the exchange.
  test::use_state_client("http://127.0.0.1:9", "tok");
  ASSERT_TRUE(write_session_file(app_config_dir(), Session{"ent_t", "t", "企业", "p", "admin", {}, 1}));
  QElapsedTimer t;
  t.start();
  app.logout();
  ASSERT_TRUE(write_session_file(app_config_dir(), Session{"ent_t", "t", "企业", "p", "admin", {}, 1}));
  app.set_screen(ScreenId::Splash);
  restore_session(app);
  start_task_shortcut(app);
  EXPECT_LT(t.elapsed(), 500);
  EXPECT_EQ(app.page_index(), PageId::Agents);
  release = true;
  worker.join();
  delete_session_file(app_config_dir());
}

TEST(HandBack, AFailedWorkerWritesNothingToStandardError) {
  ::testing::internal::CaptureStderr();
  std::atomic<int> step{0};
  start_worker([&step] {
    step = 1;
    throw std::runtime_error("boom");
  });
  start_worker([] { throw 42; });
  ASSERT_TRUE(test::wait_until([&step] { return step == 1; }));
  test::wait_until([] { return false; }, 300);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(Locks, LockLeftByAFailedThreadIsStillUsableAndMarked) {
  std::thread([] {
    try {
      auto state = app_state_lock();
      state->pending_task_id = "half";
      throw std::runtime_error("worker failed");
    } catch (const std::exception &) {
    }
  }).join();
  auto state = app_state_lock();
  EXPECT_TRUE(state.abandoned());
  EXPECT_EQ(state->pending_task_id, "half");
  state->pending_task_id.clear();
}

TEST(Locks, ClearTenantDataEmptiesEverythingOfTheSession) {
  auto state = app_state_lock();
  state->session = Session{"tok", "t1", "租户", "pro", "owner", {"a"}, 1};
  state->cached_agents.resize(1000);  // a big list: its buffer must not outlive the session either
  state->cached_templates.push_back({});
  state->selected_agent = 3;
  state->selected_template = 2;
  state->current_run_id = "run";
  state->pending_task_id = "task";
  state->pending_run_id = "prun";
  state->pending_workflow_run_id = "wf";
  state->current_artifacts.push_back({});
  state->clear_tenant_data();
  EXPECT_FALSE(state->session.has_value());
  EXPECT_EQ(state->cached_agents.capacity(), 0u);
  EXPECT_EQ(state->cached_templates.capacity(), 0u);
  EXPECT_EQ(state->selected_agent, 0u);
  EXPECT_EQ(state->selected_template, 0u);
  EXPECT_TRUE(state->current_run_id.empty());
  EXPECT_TRUE(state->pending_task_id.empty());
  EXPECT_TRUE(state->pending_run_id.empty());
  EXPECT_TRUE(state->pending_workflow_run_id.empty());
  EXPECT_EQ(state->current_artifacts.capacity(), 0u);
}

} // namespace
} // namespace vestria
