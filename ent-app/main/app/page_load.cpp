#include "ent-app/main/app/page_load.h"

#include <exception>
#include <optional>

#include "ent-app/main/app/app_state.h"

namespace vestria {

std::vector<ApiResult> fetch_get_answers(const std::vector<std::string_view> &paths) {
  std::vector<ApiResult> answers;
  answers.reserve(paths.size());
  auto exchange = exchange_lock();
  const std::shared_ptr<ApiClient> client = state_client();
  for (std::string_view path : paths) {
    if (!client) {
      answers.emplace_back(ApiError{"平台客户端不可用", 0});
      continue;
    }
    try {
      answers.push_back(api_request(*client, "GET", path, std::nullopt, true));
    } catch (const std::exception &e) {
      answers.emplace_back(ApiError{e.what(), 0});
    }
  }
  return answers;
}

} // namespace vestria
