// Platform requests from workers: every request of a page or an action goes through platform_call (no
// exceptions, the shared wording of a missing client or an unknown error), and every job through
// start_platform_job or start_session_worker (the worker, the hand-back and the 401 that ends a session).
// An artifact download alone talks to the HTTP layer itself, as it streams into a file.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {

// The failure of a request made while the process has no platform client.
inline constexpr const char *kNoPlatformClient = "平台客户端不可用";

// Only inside a catch handler: the exception being handled as an ApiError with status 0 (its what(), or
// "未知错误" for one that is no std::exception).
ApiError current_exception_error();

// api_request on the process's platform client. Actions hold exchange_lock() around their requests. Every
// exception (no client, allocation, the HTTP layer) becomes an ApiError with status 0.
ApiResult platform_call(std::string_view method, std::string_view path,
                        const std::optional<nlohmann::ordered_json> &body = std::nullopt);

// The session number of the state now (UI thread).
std::uint64_t current_session();
// The end of a session whose token the platform no longer takes, installed by the session's code.
void set_session_expired_handler(void (*handler)(App &));
// UI thread: ends the session through that handler, unless `session` has ended or been replaced meanwhile.
void end_expired_session(App &app, std::uint64_t session);

// Runs `body` on a new worker (as start_worker does, and throws std::system_error like it). Any request of
// `body` answered 401 ends the session once what `body` posted has been shown, unless that session is over
// already: whatever page or action sent it.
void start_session_worker(App &app, std::function<void()> body);

// Runs `work` (no arguments) on a new worker and posts `apply(app, result)` to the UI thread: every page load
// (through start_page_load) and the task and agent actions start their worker so; the other actions start
// theirs with start_session_worker, the login and the update check with start_worker. When no thread can be
// started, or `work` throws, `fail(app, text)` reports it with the user's wording (a status-0 failure) instead.
template <typename Work, typename Apply, typename Fail>
void start_platform_job(App &app, Work work, Apply apply, Fail fail) {
  const WeakWindow weak(app);
  try {
    start_session_worker(app, [weak, work, apply, fail] {
      std::shared_ptr<decltype(work())> result;
      std::string failure;
      try {
        result = std::make_shared<decltype(work())>(work());
      } catch (...) {
        failure = api_error_message(current_exception_error());
      }
      post_to_ui(weak, [result, failure, apply, fail](App &a) {
        if (result) apply(a, *result);
        else fail(a, failure);
      });
    });
  } catch (const std::system_error &e) {
    fail(app, api_error_message(ApiError{e.what(), 0}));
  }
}

} // namespace vestria
