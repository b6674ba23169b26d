// Platform requests from workers: one call without exceptions, and the worker-and-hand-back of one job.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {

// api_request on the process's platform client. The caller holds exchange_lock() around its requests. Every
// exception (no client, allocation, the HTTP layer) becomes an ApiError with status 0.
ApiResult platform_call(std::string_view method, std::string_view path,
                        const std::optional<nlohmann::ordered_json> &body = std::nullopt);

// Runs `work` (no arguments, never throws) on a new worker and posts `apply(app, result)` to the UI thread.
// When no thread can be started, `no_thread(app, text)` reports it at once with the user's wording.
template <typename Work, typename Apply, typename NoThread>
void start_platform_job(App &app, Work work, Apply apply, NoThread no_thread) {
  const WeakWindow weak(app);
  try {
    start_worker([weak, work, apply] {
      auto result = std::make_shared<decltype(work())>(work());
      post_to_ui(weak, [result, apply](App &a) { apply(a, *result); });
    });
  } catch (const std::system_error &e) {
    no_thread(app, api_error_message(ApiError{e.what(), 0}));
  }
}

} // namespace vestria
