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
#include "ent-app/main/app/ui_thread.h"

namespace vestria {

// What a page load shows when its first request failed: the api_error_message wording.
struct LoadFailure {
  std::string text;
};

// One row map per record, in order.
template <typename Row>
QVariantList rows_to_variant(const std::vector<Row> &rows) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(rows.size()));
  for (const Row &r : rows) list.append(r.to_variant());
  return list;
}

// Sends one GET per path, in order and with the session token, while holding the exchange lock; every path
// gets an answer (a request that throws, or a missing client, becomes a status-0 error). Worker threads only.
std::vector<ApiResult> fetch_get_answers(const std::vector<std::string_view> &paths);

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
    return make(fetch_get_answers(paths));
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

// Runs `load()` on a worker and `apply(app, outcome)` on the UI thread while the window lives. When no thread
// can be started, `no_thread(app, text)` runs at once with the wording of that failure.
template <typename Load, typename Apply, typename NoThread>
void start_page_load(App &app, Load load, Apply apply, NoThread no_thread) {
  const WeakWindow weak(app);
  try {
    start_worker([weak, load = std::move(load), apply = std::move(apply)] {
      auto outcome = std::make_shared<decltype(load())>(load());
      post_to_ui(weak, [outcome, apply](App &a) { apply(a, *outcome); });
    });
  } catch (const std::system_error &e) {
    no_thread(app, api_error_message(ApiError{e.what(), 0}));
  }
}

} // namespace vestria
