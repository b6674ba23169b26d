// Platform requests from workers: one call without exceptions, and the worker-and-hand-back of one job.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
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

// Runs `work` (no arguments) on a new worker and posts `apply(app, result)` to the UI thread: every page load
// (through start_page_load) and the task and agent actions start their worker so; the other actions, the login
// and the update check still call start_worker themselves. When no thread can be started, or `work` throws,
// `fail(app, text)` reports it with the user's wording (a status-0 failure) instead. Any request of `work`
// answered 401 ends the session afterwards (whatever page or action sent it), unless that session is over already.
template <typename Work, typename Apply, typename Fail>
void start_platform_job(App &app, Work work, Apply apply, Fail fail) {
  const WeakWindow weak(app);
  const std::uint64_t session = current_session();
  try {
    start_worker([weak, work, apply, fail, session] {
      std::shared_ptr<decltype(work())> result;
      std::string failure;
      bool unauthorized = false;
      try {
        (void)take_unauthorized_answer();
        result = std::make_shared<decltype(work())>(work());
      } catch (const std::exception &e) {
        failure = api_error_message(ApiError{e.what(), 0});
      } catch (...) {
        failure = api_error_message(ApiError{"未知错误", 0});
      }
      unauthorized = take_unauthorized_answer();
      post_to_ui(weak, [result, failure, apply, fail, unauthorized, session](App &a) {
        if (result) apply(a, *result);
        else fail(a, failure);
        if (unauthorized) end_expired_session(a, session);
      });
    });
  } catch (const std::system_error &e) {
    fail(app, api_error_message(ApiError{e.what(), 0}));
  }
}

} // namespace vestria
