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

// Fetches `paths` (of answer i what `reads[i]` keeps, where given) and turns the answers into an outcome with `make`,
// which carries the session's end of any of them (with_session_end); an exception becomes a failure.
template <typename Outcome, typename Make>
Outcome fetch_outcome(std::span<const std::string_view> paths, Make make, std::span<const AnswerRead> reads = {}) {
  try {
    const std::vector<ApiResult> answers = fetch_in_order(paths, reads);
    return with_session_end<Outcome>(make(answers), answers);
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

// The one place that decides what each part of a page shows (pages.h: parts, answer_properties) and what a
// failed load leaves. Until a load of the session has shown an answer every part says the page's loading text
// and what only an answer says holds its initial value ("—" for a counter). An answer puts each part on its rows,
// or on its no-records sentence when it has none, or on its own request's failure; a part the load does not ask
// for (asked_while) is Unasked, whatever the outcome. A failed load leaves nothing of an earlier answer: the rows
// and figures go back to their initial values, every part and the status line say the failure, and the next load
// starts from the loading text again. Loaders never write these themselves.
//
// UI thread: the page has no answer of this session yet (a load begins, the session ended).
void show_page_unanswered(App &app, int slot);
// A part whose own request failed although the page's answer came: its rows property and its failure's text.
struct PartFailure {
  std::string_view rows_property;
  std::string text;
};
// UI thread: a load of `slot` has shown the platform's answer; call it after the loader's rows and figures are
// set. The parts in `failed` show their failure instead of their rows.
void show_page_answer(App &app, int slot, const std::vector<PartFailure> &failed = {});
// UI thread: a load of `slot` failed with `failure`: the status line, every part and the page's
// failure copies say it, and the earlier answer goes.
void show_page_failure(App &app, int slot, const LoadFailure &failure);
// UI thread: the page's answer goes as after a failure, and it shows its loading text until the next answer.
void forget_page_answer(App &app, int slot);
// UI thread: the parts kept by their kept_while property show the rows they hold (rows of a view of their own).
void show_kept_parts(App &app, int slot);
// The failure closure of a page load that shows nothing but the above.
inline auto page_failure(int slot) {
  return [slot](App &app, const LoadFailure &failure) { show_page_failure(app, slot, failure); };
}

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
