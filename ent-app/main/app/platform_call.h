// Platform requests from workers: every request of a page or an action goes through platform_call (no
// exceptions, the shared wording of a missing client or an unknown error), and every job through
// start_platform_job or start_session_worker (the worker, the hand-back and the 401 that ends a session).
// Such a worker is bound to the session it started in: its requests go through the client of that moment,
// none is sent once the session has ended, and what it posts is shown only while the session lasts.
// An artifact download alone talks to the HTTP layer itself (through request_client), as it streams into a file.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/load_failure.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {
struct AppState;
}

namespace vestria {

// The failure of a request made while the process has no platform client.
inline constexpr const char *kNoPlatformClient = "平台客户端不可用";
// A request of a worker whose session has ended fails with kSessionEnded (api_client.h): it is not sent, and
// nobody sees the text.

// Only inside a catch handler: the exception being handled as an ApiError with status 0 (its what(), or
// "未知错误" for one that is no std::exception).
ApiError current_exception_error();

// api_request on request_client(), `timeout` replacing the client's total time-out. Requests of workers go
// out side by side, each on its session's client. Every exception (no client, allocation, the HTTP layer)
// becomes an ApiError with status 0.
ApiResult platform_call(std::string_view method, std::string_view path,
                        const std::optional<nlohmann::ordered_json> &body = std::nullopt,
                        std::optional<std::chrono::milliseconds> timeout = std::nullopt);

// The session number of the state now (UI thread).
std::uint64_t current_session();
// The end of a session whose token the platform no longer takes, installed by the session's code.
void set_session_expired_handler(void (*handler)(App &));
// UI thread: ends the session through that handler, unless `session` has ended or been replaced meanwhile.
void end_expired_session(App &app, std::uint64_t session);

// The session a worker belongs to: the session number, the client and the window of the moment it was bound.
struct SessionBinding {
  std::shared_ptr<ApiClient> client;
  std::uint64_t session = 0;
  WeakWindow window;
  bool bound = true;  // false: a worker of no session (a login, the update): it uses the process's client
};
// UI thread: the binding of now.
SessionBinding bind_session(App &app, bool bound = true);
// The binding's session is still the current one (any thread); always true for an unbound one.
bool binding_current(const SessionBinding &binding);
// Runs `body` on a new worker bound to `binding` (as start_worker does, and throws std::system_error like it).
// For a bound one, any request of `body` whose failure is of the kind session_expired (an authorised 401) ends
// the session once what `body` posted has been shown, unless that session is over already: whatever page or
// action sent it.
void start_bound_worker(const SessionBinding &binding, std::function<void()> body);
// start_bound_worker bound to the session of now.
void start_session_worker(App &app, std::function<void()> body);

// Worker: the client a request of the calling thread goes through: its binding's (null once that session has
// ended), or the process's client on a thread without one.
std::shared_ptr<ApiClient> request_client();
// Worker, under the state lock: the calling thread's session is still the one of `state` (always true on a thread
// without a binding). A worker checks it before it stores anything of its outcome in the state.
bool worker_session_is(const AppState &state);
// Worker: posts `closure` to the window of the calling thread's binding; it runs only while that session lasts.
// On a thread without a binding, nothing.
void post_in_session(std::function<void(App &)> closure);

// Worker: notes that a request of the calling thread's binding was refused as expired (one that did not go
// through platform_call: a download).
void note_session_expired();

// Runs `work` (no arguments) on a worker bound to `binding` (start_bound_worker, and throws like it), then posts
// `done(app, result, failure)` to the binding's window, whatever the session: `result` points to what `work`
// returned, or is null when it threw, and `failure` (a LoadFailure) is then what it threw.
template <typename Work, typename Done>
void start_bound_job(const SessionBinding &binding, Work work, Done done) {
  start_bound_worker(binding, [binding, work, done] {
    std::shared_ptr<decltype(work())> result;
    LoadFailure failure;
    try {
      result = std::make_shared<decltype(work())>(work());
    } catch (...) {
      failure = failure_of(current_exception_error());
    }
    // Runs once: `done` may take the result apart (a load hands its rows on to the lists).
    post_to_ui(binding.window, [result, failure, done](App &a) { done(a, result, failure); });
  });
}

// Runs `work` (no arguments) on a new worker and posts `apply(app, result)` to the UI thread: every page load
// starts its worker so (through start_page_load); presses start theirs through start_action (action.h). When no
// thread can be started, or `work` throws, `fail(app, text)` reports it with the user's wording (a status-0
// failure, a LoadFailure) instead. Neither runs once the session of the start has ended.
template <typename Work, typename Apply, typename Fail>
void start_platform_job(App &app, Work work, Apply apply, Fail fail) {
  const SessionBinding binding = bind_session(app);
  try {
    start_bound_job(binding, std::move(work), [binding, apply, fail](App &a, const auto &result, const LoadFailure &failure) {
      if (!binding_current(binding)) return;
      if (result) apply(a, std::move(*result));
      else fail(a, failure);
    });
  } catch (const std::system_error &e) {
    fail(app, failure_of(ApiError{e.what(), 0}));
  }
}

} // namespace vestria
