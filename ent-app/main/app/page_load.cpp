/*
 * Puts a page's loading text, rows, empty sentences and failures on screen by writing the window
 * properties that the page table names. begin_page_load numbers a load and shows it as waiting;
 * its outcome goes through show_page_answer or show_page_failure while page_load_is_current still
 * holds, and page_shown then runs the callbacks queued by when_page_shown. Load numbers and
 * callbacks are unlocked globals with one element per slot, which is why the functions that use
 * them belong to the UI thread.
 */
#include "ent-app/main/app/page_load.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/row_list.h"

namespace vestria {
namespace {

// UI thread only: the number of the newest load of each page slot.
std::array<std::uint64_t, kPageCount> g_newest{};
// UI thread only: what waits for each slot's next shown outcome.
std::array<std::vector<std::function<void()>>, kPageCount> g_waiters{};

// An empty name means the page has no such property, so nothing is written. The copy into a
// std::string supplies the terminating null that setProperty needs and a string_view does not
// promise.
void set_named(App &app, std::string_view name, const QString &text) {
  if (name.empty()) return;
  const std::string key(name);
  app.setProperty(key.c_str(), text);
}

void set_flag(App &app, std::string_view name, bool on) {
  if (name.empty()) return;
  app.setProperty(std::string(name).c_str(), on);
}

// A property that is missing or holds no RowList yields a null pointer and counts as 0 rows.
int row_count(const App &app, std::string_view rows_property) {
  const auto *rows = app.property(std::string(rows_property).c_str()).value<RowList *>();
  return rows != nullptr ? rows->length() : 0;
}

// Without a kept_while name a part is never kept. The flag is read afresh on each call, so the
// cockpit's recent_runs is kept just as long as demo_view is true.
bool kept(const App &app, const PagePart &part) {
  return !part.kept_while.empty() && app.property(std::string(part.kept_while).c_str()).toBool();
}

// The default is the opposite of kept: without an asked_while name a part belongs to every load.
// kb_hits is unasked while kb_searching is false.
bool unasked(const App &app, const PagePart &part) {
  return !part.asked_while.empty() && !app.property(std::string(part.asked_while).c_str()).toBool();
}

void drop_part(App &app, const PagePart &part) {
  app.reset_property(part.rows_property);
  for (const std::string_view figure : part.figures) app.reset_property(figure);
}

// A part the load does not ask for says nothing, whatever the load's outcome.
void show_part(App &app, const PagePart &part, int state, const QString &text) {
  if (unasked(app, part)) {
    drop_part(app, part);
    app.setProperty(std::string(part.state_property).c_str(), static_cast<int>(PartState::Unasked));
    set_named(app, part.text_property, QString());
    return;
  }
  app.setProperty(std::string(part.state_property).c_str(), state);
  set_named(app, part.text_property, text);
}

void show_rows_or_empty(App &app, const PagePart &part) {
  // The empty sentence is written in both cases and the state tells them apart: 3 rows give Rows,
  // 0 rows give Empty.
  show_part(app, part, row_count(app, part.rows_property) > 0 ? PartState::Rows : PartState::Empty,
            to_qstring(part.empty_text));
}

// What only an answer says goes back to its initial value; a kept part keeps its rows.
void drop_answer(App &app, const Page &page) {
  for (const std::string_view name : page.answer_properties) app.reset_property(name);
  for (const PagePart &part : page.parts) {
    if (!kept(app, part)) drop_part(app, part);
  }
}

const Page &row_of(int slot) { return page_table()[static_cast<std::size_t>(loader_slot_for(slot))]; }

// The page's status line while its load waits or runs.
void show_loading(App &app, int slot) {
  const Page &page = page_table()[static_cast<std::size_t>(slot)];
  if (page.status_property.empty()) return;
  if (!page.status_kept_while.empty() && app.property(std::string(page.status_kept_while).c_str()).toBool()) return;
  const std::string name(page.status_property);
  app.setProperty(name.c_str(), QString::fromUtf8(page.loading_text.data(),
                                                  static_cast<qsizetype>(page.loading_text.size())));
}

} // namespace

QString unavailable_text(const LoadFailure &failure) {
  return to_qstring(std::string(kUnavailablePrefix) + one_line(failure_text(failure)));
}

void show_page_unanswered(App &app, int slot) {
  const int s = loader_slot_for(slot);
  // Once this session's answer is on screen, a reload leaves its rows standing until the new
  // outcome arrives; just the status line, set by show_loading, changes meanwhile.
  if (app.page_answer_shown(s)) return;
  const Page &page = row_of(s);
  drop_answer(app, page);
  for (const PagePart &part : page.parts) {
    // A kept part's own rows (the demo's samples) stay; without them it waits like the others.
    if (kept(app, part) && row_count(app, part.rows_property) > 0) show_rows_or_empty(app, part);
    else show_part(app, part, PartState::Loading, to_qstring(page.loading_text));
  }
}

void show_page_answer(App &app, int slot, const std::vector<PartFailure> &failed) {
  const int s = loader_slot_for(slot);
  const Page &page = row_of(s);
  app.set_page_answer_shown(s, true);
  set_flag(app, page.busy_property, false);
  for (const PagePart &part : page.parts) {
    // Failures are matched to parts by rows_property, so a name that fits no part is ignored.
    const auto failure = std::find_if(failed.begin(), failed.end(),
                                      [&part](const PartFailure &f) { return f.rows_property == part.rows_property; });
    // A kept part ignores its own request's failure, because its rows did not come from that
    // request.
    if (failure != failed.end() && !kept(app, part)) {
      drop_part(app, part);
      show_part(app, part, PartState::Failed, to_qstring(one_line(failure->text)));
    } else {
      show_rows_or_empty(app, part);
    }
  }
}

void show_page_failure(App &app, int slot, const LoadFailure &failure) {
  const int s = loader_slot_for(slot);
  const Page &page = row_of(s);
  // With the flag down, the next load starts from the loading text instead of treating the failure
  // as an answer to keep.
  app.set_page_answer_shown(s, false);
  set_flag(app, page.busy_property, false);
  const QString text = unavailable_text(failure);
  set_named(app, page.status_property, text + to_qstring(page.failure_note));
  for (const std::string_view copy : page.failure_copies) set_named(app, copy, text);
  // Runs after the texts above are set: a failure copy that was also listed in answer_properties
  // would be reset here and lose its message.
  drop_answer(app, page);
  for (const PagePart &part : page.parts) {
    if (kept(app, part)) show_rows_or_empty(app, part);
    else show_part(app, part, PartState::Failed, text);
  }
}

void forget_page_answer(App &app, int slot) {
  const int s = loader_slot_for(slot);
  // Must come before show_page_unanswered, which returns at once while the flag is set.
  app.set_page_answer_shown(s, false);
  const Page &page = row_of(s);
  set_named(app, page.status_property, to_qstring(page.loading_text));
  show_page_unanswered(app, s);
}

void show_kept_parts(App &app, int slot) {
  for (const PagePart &part : row_of(slot).parts) {
    if (kept(app, part)) show_rows_or_empty(app, part);
  }
}

void when_page_shown(int slot, std::function<void()> done) {
  g_waiters[static_cast<std::size_t>(loader_slot_for(slot))].push_back(std::move(done));
}

void page_shown(int slot) {
  for (int s = 0; s < kPageCount; ++s) {
    // kEverySlot is tested before the mapping, since loader_slot_for would turn -1 into the
    // Settings slot.
    if (slot != kEverySlot && s != loader_slot_for(slot)) continue;
    // Taken out first: a waiter may add the next one.
    std::vector<std::function<void()>> waiting;
    waiting.swap(g_waiters[static_cast<std::size_t>(s)]);
    for (const auto &done : waiting) {
      if (done) done();
    }
  }
}

PageLoadTicket begin_page_load(App &app, int slot) {
  const int s = loader_slot_for(slot);
  // If load 4 begins while load 3 is running, load 3 later compares its 3 with 4 and is dropped.
  PageLoadTicket ticket{s, ++g_newest[static_cast<std::size_t>(s)], current_session()};
  show_loading(app, s);
  show_page_unanswered(app, s);
  return ticket;
}

bool page_load_is_current(const PageLoadTicket &ticket) {
  // The number catches a newer load of the page; the session catches a sign-out after which no
  // newer load began.
  return ticket.number == g_newest[static_cast<std::size_t>(ticket.slot)] &&
         ticket.session == current_session();
}

} // namespace vestria
