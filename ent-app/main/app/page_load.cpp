#include "ent-app/main/app/page_load.h"

#include <array>
#include <string>
#include <vector>

#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"

namespace vestria {
namespace {

// UI thread only: the number of the newest load of each page slot.
std::array<std::uint64_t, kPageCount> g_newest{};
// UI thread only: what waits for each slot's next shown outcome.
std::array<std::vector<std::function<void()>>, kPageCount> g_waiters{};

void set_named(App &app, std::string_view name, const QString &text) {
  if (name.empty()) return;
  const std::string key(name);
  app.setProperty(key.c_str(), text);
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
  if (app.page_answer_shown(s)) return;
  const Page &page = row_of(s);
  set_named(app, page.empty_property, to_qstring(page.loading_text));
  for (const std::string_view counter : page.counter_properties) set_named(app, counter, QStringLiteral("—"));
}

void show_page_answer(App &app, int slot) {
  const int s = loader_slot_for(slot);
  app.set_page_answer_shown(s, true);
  set_named(app, row_of(s).empty_property, to_qstring(row_of(s).empty_text));
}

void show_page_failure(App &app, int slot, const LoadFailure &failure) {
  const int s = loader_slot_for(slot);
  if (app.page_answer_shown(s)) return;
  set_named(app, row_of(s).empty_property, unavailable_text(failure));
}

void when_page_shown(int slot, std::function<void()> done) {
  g_waiters[static_cast<std::size_t>(loader_slot_for(slot))].push_back(std::move(done));
}

void page_shown(int slot) {
  for (int s = 0; s < kPageCount; ++s) {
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
  PageLoadTicket ticket{s, ++g_newest[static_cast<std::size_t>(s)], current_session()};
  show_loading(app, s);
  show_page_unanswered(app, s);
  return ticket;
}

bool page_load_is_current(const PageLoadTicket &ticket) {
  return ticket.number == g_newest[static_cast<std::size_t>(ticket.slot)] &&
         ticket.session == current_session();
}

} // namespace vestria
