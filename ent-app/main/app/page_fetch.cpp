/*
 * Sends a page's GET requests one by one and collects the answers in path order.
 */
#include "ent-app/main/app/page_fetch.h"

#include <exception>
#include <memory>
#include <optional>

#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/platform_call.h"

namespace vestria {

std::vector<ApiResult> fetch_in_order(std::span<const std::string_view> paths, std::span<const AnswerRead> reads) {
  std::vector<ApiResult> answers;
  answers.reserve(paths.size());
  // reads may be shorter than paths: with three paths and one read, answers 1 and 2 get a default
  // AnswerRead.
  for (std::size_t i = 0; i < paths.size(); ++i)
    answers.push_back(platform_call("GET", paths[i], std::nullopt, std::nullopt, i < reads.size() ? reads[i] : AnswerRead{}));
  return answers;
}

} // namespace vestria
