#include "ent-app/main/app/page_fetch.h"

#include <exception>
#include <memory>
#include <optional>

#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/platform_call.h"

namespace vestria {

std::vector<ApiResult> fetch_in_order(std::span<const std::string_view> paths) {
  std::vector<ApiResult> answers;
  answers.reserve(paths.size());
  for (std::string_view path : paths) answers.push_back(platform_call("GET", path));
  return answers;
}

} // namespace vestria
