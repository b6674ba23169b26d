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

ApiResult platform_call(std::string_view method, std::string_view path,
                        const std::optional<nlohmann::ordered_json> &body) {
  try {
    const std::shared_ptr<ApiClient> client = state_client();
    if (!client) return ApiError{"平台客户端不可用", 0};
    return api_request(*client, method, path, body, true);
  } catch (const std::exception &e) {
    return ApiError{e.what(), 0};
  } catch (...) {
    return ApiError{"未知错误", 0};
  }
}

} // namespace vestria
