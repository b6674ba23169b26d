// Platform requests from workers: one call without exceptions, and the worker-and-hand-back of one job.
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
      } catch (const std::exception &e) {
        failure = api_error_message(ApiError{e.what(), 0});
      } catch (...) {
        failure = api_error_message(ApiError{"未知错误", 0});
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
