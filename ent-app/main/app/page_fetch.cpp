#include "ent-app/main/app/page_fetch.h"

#include <exception>
#include <memory>
#include <optional>
#include <thread>

#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/platform_call.h"

namespace vestria {

std::vector<ApiResult> fetch_in_order(std::span<const std::string_view> paths) {
  std::vector<std::optional<ApiResult>> held(paths.size());
  // The requests do not depend on each other: all but the first go out on threads of their own, on the client's
  // pooled connections, while this thread sends the first.
  std::vector<std::thread> others;
  std::size_t started = 1;
  try {
    others.reserve(paths.size());
    for (; started < paths.size(); ++started)
      others.emplace_back([&held, &paths, i = started] {
        try {
          held[i].emplace(platform_call("GET", paths[i]));
        } catch (...) {
          held[i].emplace(ApiError{"未知错误", 0});
        }
      });
  } catch (...) {
    // No thread to be had: the rest go out from here, one after another.
  }
  if (!paths.empty()) held[0].emplace(platform_call("GET", paths[0]));
  for (std::size_t i = started; i < paths.size(); ++i) held[i].emplace(platform_call("GET", paths[i]));
  for (std::thread &t : others) t.join();
  std::vector<ApiResult> answers;
  answers.reserve(paths.size());
  for (auto &answer : held) answers.push_back(std::move(*answer));
  return answers;
}

} // namespace vestria
