// The worker side shared by the page loaders: GET requests under the exchange lock, and the start of a load
// whose outcome is posted back to the UI thread.
#pragma once

#include <QVariantList>

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_fetch.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {

// What a page load shows when its first request failed: the api_error_message wording.
struct LoadFailure {
  std::string text;
};

// The outcome of a load whose first request alone decides failure: its error's wording, or
// build(first answer's value, second answer).
template <typename Snapshot, typename Build>
std::variant<Snapshot, LoadFailure> first_answer_outcome(const std::vector<ApiResult> &answers, Build build) {
  if (answers.size() < 2) return LoadFailure{api_error_message(ApiError{"没有收到应答", 0})};
  if (!answers[0].ok()) return LoadFailure{api_error_message(answers[0].error())};
  return build(answers[0].value(), answers[1]);
}

// Fetches `paths` and turns the answers into an outcome with `make`; an exception becomes a failure.
template <typename Outcome, typename Make>
Outcome fetch_outcome(const std::vector<std::string_view> &paths, Make make) {
  try {
    return make(fetch_in_order(paths));
  } catch (const std::exception &e) {
    return LoadFailure{api_error_message(ApiError{e.what(), 0})};
  }
}

// UI thread: shows a snapshot with `show`, a failure with `show_failure`.
template <typename Snapshot, typename Show, typename ShowFailure>
void apply_outcome(App &app, const std::variant<Snapshot, LoadFailure> &outcome, Show show, ShowFailure show_failure) {
  if (const auto *s = std::get_if<Snapshot>(&outcome)) show(app, *s);
  else show_failure(app, std::get<LoadFailure>(outcome).text);
}

} // namespace vestria
