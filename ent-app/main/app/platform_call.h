// Platform requests from workers: every request of a page or an action goes through platform_call (no
// exceptions, the shared wording of a missing client or an unknown error), and every job through
// start_platform_job or start_session_worker (the worker and the hand-back).
// Such a worker is bound to the session it started in: its requests go through the client of that moment,
// none is sent once the session has ended, and what it posts is shown only while the session lasts.
// An artifact download alone talks to the HTTP layer itself (through request_client), as it streams into a file.
//
// The session's end travels with the failure: an outcome a worker hands to the UI thread keeps the failure of
// kind session_expired (an authorised 401) of any of its requests, and post_outcome, the one hand-over of an
// outcome, ends the worker's session once the outcome has been shown.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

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

// api_request on request_client(), `timeout` replacing the client's total time-out, of the answer what `read` keeps. Requests of workers go
// out side by side, each on its session's client. Every exception (no client, allocation, the HTTP layer)
// becomes an ApiError with status 0.
ApiResult platform_call(std::string_view method, std::string_view path,
                        const std::optional<nlohmann::ordered_json> &body = std::nullopt,
                        std::optional<std::chrono::milliseconds> timeout = std::nullopt, const AnswerRead &read = {});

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

// ---- the session's end, carried by the outcome ----

// The failure of kind session_expired of a request whose failure an outcome does not show: a later request of a
// worker whose answer stands without it (the artifacts of a run, a side list of a page). The hand-over ends the
// session from it as from a failure shown.
struct SessionEnd {
  std::optional<LoadFailure> failure;
  // Keeps the failure of `answer` when it is of kind session_expired and none is kept yet.
  void note(const ApiResult &answer);
};

// Whether an outcome holds a failure of kind session_expired: a failure, a request's answer, an alternative of
// a variant, the value of an optional, or the `session_end` member of a result. Any other value holds none.
bool session_expired_in(const LoadFailure &failure);
bool session_expired_in(const ApiError &error);
bool session_expired_in(const ApiResult &answer);
bool session_expired_in(const SessionEnd &end);
template <typename T>
bool session_expired_in(const T &outcome);
template <typename... T>
bool session_expired_in(const std::variant<T...> &outcome);
template <typename T>
bool session_expired_in(const std::optional<T> &outcome);

template <typename T>
bool session_expired_in(const T &outcome) {
  if constexpr (requires { outcome.session_end; }) return session_expired_in(outcome.session_end);
  else return false;
}
template <typename... T>
bool session_expired_in(const std::variant<T...> &outcome) {
  return std::visit([](const auto &held) { return session_expired_in(held); }, outcome);
}
template <typename T>
bool session_expired_in(const std::optional<T> &outcome) {
  return outcome && session_expired_in(*outcome);
}

// `outcome`, made of `answers`, carrying the session's end of any of them: as it is when it holds one already,
// in the held result's `session_end` where it has one, else that failure becomes the outcome (the session ends
// right after it is shown, and its end resets the page).
template <typename Outcome>
Outcome with_session_end(Outcome outcome, std::span<const ApiResult> answers) {
  if (session_expired_in(outcome)) return outcome;
  for (const ApiResult &answer : answers) {
    if (!session_expired_in(answer)) continue;
    bool kept = false;
    std::visit(
        [&](auto &held) {
          if constexpr (requires { held.session_end.note(answer); }) {
            held.session_end.note(answer);
            kept = true;
          }
        },
        outcome);
    if (!kept) return Outcome(failure_of(answer.error()));
    break;
  }
  return outcome;
}

// Worker: the one hand-over of an outcome to the UI thread. Posts `show` to `window` and, when `expired` (the
// outcome holds a failure of kind session_expired), ends the calling worker's session right after it, unless
// that session is over by then. A worker bound to no session (a login, the update) ends none; on a thread
// without a binding the session is the one of the moment of the hand-over.
void post_outcome(const WeakWindow &window, bool expired, std::function<void(App &)> show);
// post_outcome of `show`, for `outcome`.
template <typename Outcome>
void hand_over(const WeakWindow &window, const Outcome &outcome, std::function<void(App &)> show) {
  post_outcome(window, session_expired_in(outcome), std::move(show));
}

// Runs `work` (no arguments) on a worker bound to `binding` (start_bound_worker, and throws like it), then hands
// `done(app, result, failure)` over to the binding's window (post_outcome), whatever the session: `result` points
// to what `work` returned, or is null when it threw, and `failure` (a LoadFailure) is then what it threw.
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
    const bool expired = result ? session_expired_in(*result) : session_expired_in(failure);
    // Runs once: `done` may take the result apart (a load hands its rows on to the lists).
    post_outcome(binding.window, expired, [result, failure, done](App &a) { done(a, result, failure); });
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
