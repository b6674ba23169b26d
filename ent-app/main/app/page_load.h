// What the page loaders share: the one failure type of a load and the way an outcome is fetched and shown,
// the start of a load on a worker whose outcome is posted back to the UI thread, and the guard that shows only
// the newest load of a page within the session it began in.
#pragma once

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <span>
#include <functional>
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
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {

// LoadFailure (platform_call.h): what a page load or an action shows when it failed, of its kind.

// How a page's status line begins when its load failed.
inline constexpr std::string_view kUnavailablePrefix = "接口不可用：";
// The status text of a failed load: the prefix and the failure's wording (failure_text) on one line.
QString unavailable_text(const LoadFailure &failure);

// The outcome of a load whose first request alone decides failure: its error's wording, or
// build(first answer's value, second answer).
template <typename Snapshot, typename Build>
std::variant<Snapshot, LoadFailure> first_answer_outcome(const std::vector<ApiResult> &answers, Build build) {
  if (answers.size() < 2) return failure_of(ApiError{"没有收到应答", 0});
  if (!answers[0].ok()) return failure_of(answers[0].error());
  return build(answers[0].value(), answers[1]);
}

// Fetches `paths` and turns the answers into an outcome with `make`; an exception becomes a failure.
template <typename Outcome, typename Make>
Outcome fetch_outcome(std::span<const std::string_view> paths, Make make) {
  try {
    return make(fetch_in_order(paths));
  } catch (...) {
    return failure_of(current_exception_error());
  }
}
template <typename Outcome, typename Make>
Outcome fetch_outcome(std::initializer_list<std::string_view> paths, Make make) {
  return fetch_outcome<Outcome>(std::span<const std::string_view>(paths.begin(), paths.size()), std::move(make));
}

// UI thread: shows a snapshot with `show`, a failure with `show_failure`. The snapshot is handed on, not
// copied: its rows become the lists' rows as they are.
template <typename Snapshot, typename Show, typename ShowFailure>
void apply_outcome(App &app, std::variant<Snapshot, LoadFailure> outcome, Show show, ShowFailure show_failure) {
  if (auto *s = std::get_if<Snapshot>(&outcome)) show(app, std::move(*s));
  else show_failure(app, std::get<LoadFailure>(outcome));
}
// The same for an outcome with one more alternative, shown with `show_other`.
template <typename Snapshot, typename Other, typename Show, typename ShowFailure, typename ShowOther>
void apply_outcome(App &app, std::variant<Snapshot, LoadFailure, Other> outcome, Show show,
                   ShowFailure show_failure, ShowOther show_other) {
  if (const auto *o = std::get_if<Other>(&outcome)) show_other(app, *o);
  else if (auto *s = std::get_if<Snapshot>(&outcome)) show(app, std::move(*s));
  else show_failure(app, std::get<LoadFailure>(outcome));
}

// One load of a page: its loader slot (see pages.h), its number among that page's loads, and the session it
// began in.
struct PageLoadTicket {
  int slot = 0;
  std::uint64_t number = 0;
  std::uint64_t session = 0;
};

// UI thread: numbers a new load of `slot`, which supersedes every earlier load of that page, and puts the
// page's status line on its loading text.
PageLoadTicket begin_page_load(App &app, int slot);

// UI thread: the load is still its page's newest and its session has neither ended nor been replaced.
bool page_load_is_current(const PageLoadTicket &ticket);

// The one place that decides what a page's empty state and counters say (pages.h: empty_property,
// counter_properties). Until a load of the session has shown an answer the empty state says the page's loading
// text, or a failed load's text, and every counter reads "—"; once an answer is shown, the empty state says the
// page's no-records sentence and the counters are the loader's. Loaders never write these themselves.
//
// UI thread: the page has no answer of this session yet (a load begins, the session ended).
void show_page_unanswered(App &app, int slot);
// UI thread: a load of `slot` has shown the platform's answer; call it after the loader's own figures are set.
void show_page_answer(App &app, int slot);
// UI thread: a load of `slot` failed with `failure`. While no load of the page has shown an answer in this
// session, its unavailable_text also stands in the page's empty state (the counters stay "—").
void show_page_failure(App &app, int slot, const LoadFailure &failure);

// UI thread: `done` runs once the newest load of `slot` has shown its outcome (data or failure), or when the
// page views are reset (the session ended). Start the load after this call.
void when_page_shown(int slot, std::function<void()> done);
// The slot of page_shown that stands for every slot.
inline constexpr int kEverySlot = -1;
// UI thread: runs what waits for `slot` (every slot for kEverySlot).
void page_shown(int slot);

// The one way a page load starts: `work` on a worker, then apply(app, result) or fail(app, failure) on the UI
// thread, each only while page_load_is_current holds. A stale answer is dropped whole: it neither shows data
// nor ends the session on its 401.
template <typename Work, typename Apply, typename Fail>
void start_page_load(App &app, int slot, Work work, Apply apply, Fail fail) {
  const PageLoadTicket ticket = begin_page_load(app, slot);
  start_platform_job(
      app, std::move(work),
      [ticket, apply](App &a, auto &&result) {
        if (!page_load_is_current(ticket)) return;
        apply(a, std::forward<decltype(result)>(result));
        page_shown(ticket.slot);
      },
      [ticket, fail](App &a, const LoadFailure &failure) {
        if (!page_load_is_current(ticket)) return;
        fail(a, failure);
        page_shown(ticket.slot);
      });
}

} // namespace vestria
