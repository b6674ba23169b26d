#include "ent-app/main/app/platform_call.h"

#include <exception>
#include <memory>

#include "ent-app/main/app/app_state.h"

namespace vestria {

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
