/*
 * Tests how worker threads and the UI thread share the window and the application state. Workers
 * hand closures back through a weak window handle, and the tests cover delivery, a window deleted
 * first, an upgrade on the wrong thread, thread priority and workers that throw. The lock tests
 * cover UI handlers running during an unanswered request, a lock released by a failing thread, and
 * the clearing of session data. Since the state behind the lock is shared by the whole process,
 * tests that change it tidy up after themselves where leftovers could matter.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/platform_call.h"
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
    // The flag lives on the test's stack, so the test waits for this last write as well as for the
    // closure's effect.
    posted = true;
  });
  // The worker may still be between its post and its flag when the closure has run.
  ASSERT_TRUE(test::wait_until([&] { return app.kb_status() == "from worker" && posted; }));
}

// A worker yields to the UI and render threads: with few cores a large parse must not hold frames back.
TEST(HandBack, AWorkerRunsBelowTheUiThreadsPriority) {
  // On Linux, getpriority given a thread id reports the nice value of that one thread, and a
  // higher value means a lower priority.
  const auto nice_of_this_thread = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); };
  const int ui = nice_of_this_thread();
  std::atomic<int> worker{ui};
  std::atomic<bool> done{false};
  start_worker([&] {
    // Stored before done is set, so whoever sees done also sees the measured value.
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
  // Deleted before the event loop runs again, so the closure is still queued when its window goes.
  delete app;
  // The condition never holds, so this waits the full 200 ms, giving a wrongly kept closure time
  // to run.
  test::wait_until([] { return false; }, 200);
  EXPECT_FALSE(ran);
}

TEST(HandBack, WeakHandleYieldsNothingOffTheUiThread) {
  App &app = test::fresh_app();
  const WeakWindow weak(app);
  // Starts non-null, so the null seen below can only come from upgrade; join orders that write
  // before the read.
  App *seen = &app;
  std::thread([&] { seen = weak.upgrade(); }).join();
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(weak.upgrade(), &app);
}

TEST(Locks, UiHandlerDoesNotWaitWhileAWorkersRequestWaitsForItsAnswer) {
  App &app = test::fresh_app();
  install_callbacks(app);
  // A platform that takes the connection and never answers.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t at_size = sizeof at;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
  // The system completes connections to a listening socket without accept, so the client connects
  // and then waits for a reply.
  ASSERT_EQ(::listen(listener, 8), 0);
  // The port was left at zero, so bind picked a free one; it is read back here for the URL.
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&at), &at_size), 0);
  test::use_state_client("http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)), "tok");
  // Shared with the worker, so the flag stays valid even if a failed assertion ends the test
  // first.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  start_session_worker(app, [ended] {
    (void)platform_call("GET", "/api/ent/roi");
    *ended = true;
  });
  // The request's connection waits to be taken: the request is on its way.
  ASSERT_TRUE(test::wait_until([listener] {
    // A listening socket polls readable once a connection is pending; the zero timeout makes this
    // a plain check.
    pollfd p{listener, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  }, 60000));
  ASSERT_FALSE(*ended);
  // Handlers that touch the session and the state: none may wait for the exchange.
  ASSERT_TRUE(write_session_file(app_config_dir(), Session{"ent_t", "t", "企业", "p", "admin", {}, 1}));
  QElapsedTimer t;
  t.start();
  app.logout();
  // Written again so that restore_session has a file to read, whatever logout did with the first.
  ASSERT_TRUE(write_session_file(app_config_dir(), Session{"ent_t", "t", "企业", "p", "admin", {}, 1}));
  app.set_screen(ScreenId::Splash);
  restore_session(app);
  start_task_shortcut(app);
  // The request is still unanswered here, so a handler waiting on it would overrun this limit.
  EXPECT_LT(t.elapsed(), 500);
  EXPECT_EQ(app.page_index(), PageId::Agents);
  ::close(listener);  // the waiting request fails now
  EXPECT_TRUE(test::wait_until([ended] { return ended->load(); }, 60000));
  delete_session_file(app_config_dir());
}

TEST(HandBack, AFailedWorkerWritesNothingToStandardError) {
  ::testing::internal::CaptureStderr();
  std::atomic<int> step{0};
  start_worker([&step] {
    // Set just before the throw, so the wait below shows that this worker got that far.
    step = 1;
    throw std::runtime_error("boom");
  });
  // An int is not a std::exception, so only a catch-all handler stops it; escaping the thread
  // would terminate the process.
  start_worker([] { throw 42; });
  ASSERT_TRUE(test::wait_until([&step] { return step == 1; }));
  // The second worker has no flag, so a fixed wait gives late output time to appear.
  test::wait_until([] { return false; }, 300);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(Locks, LockLeftByAFailedThreadIsStillUsableAndMarked) {
  std::thread([] {
    try {
      auto state = app_state_lock();
      state->pending_task_id = "half";
      // Unwinding destroys the lock object before the catch body runs, leaving the half-made
      // change in place. The catch stays inside the thread because an escaping exception would end
      // the process.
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
  // Capacity is checked, not size: a vector's clear() alone would leave room for the 1000 agents
  // allocated.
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
