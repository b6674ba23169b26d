#include "ent-app/main/app/platform_call.h"

#include <exception>
#include <memory>

#include "ent-app/main/app/app_state.h"

namespace vestria {
namespace {

void (*g_session_expired)(App &) = nullptr;  // UI thread only

} // namespace

std::uint64_t current_session() {
  auto state = app_state_lock();
  return state->session_number;
}

void set_session_expired_handler(void (*handler)(App &)) { g_session_expired = handler; }

void end_expired_session(App &app, std::uint64_t session) {
  if (g_session_expired != nullptr && session == current_session()) g_session_expired(app);
}

void start_session_worker(App &app, std::function<void()> body) {
  const WeakWindow weak(app);
  const std::uint64_t session = current_session();
  start_worker([weak, session, body = std::move(body)] {
    (void)take_unauthorized_answer();  // the thread is new, but be sure no earlier answer counts
    try {
      body();
    } catch (...) {
    }
    if (take_unauthorized_answer()) post_to_ui(weak, [session](App &a) { end_expired_session(a, session); });
  });
}

ApiError current_exception_error() {
  try {
    throw;
  } catch (const std::exception &e) {
    return ApiError{e.what(), 0};
  } catch (...) {
    return ApiError{"未知错误", 0};
  }
}

ApiResult platform_call(std::string_view method, std::string_view path,
                        const std::optional<nlohmann::ordered_json> &body) {
  try {
    const std::shared_ptr<ApiClient> client = state_client();
    if (!client) return ApiError{kNoPlatformClient, 0};
    return api_request(*client, method, path, body, true);
  } catch (...) {
    return current_exception_error();
  }
}

} // namespace vestria
