#include "ent-app/main/app/page_load.h"

#include <array>
#include <string>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/pages.h"

namespace vestria {
namespace {

// UI thread only: the number of the newest load of each page slot.
std::array<std::uint64_t, kPageCount> g_newest{};

// The page's status line while its load waits or runs.
void show_loading(App &app, int slot) {
  const Page &page = page_table()[static_cast<std::size_t>(slot)];
  if (page.status_property.empty()) return;
  // The demo view's watermark line stays; its rows never come from the platform.
  if (slot == 0 && app.demo_view()) return;
  const std::string name(page.status_property);
  app.setProperty(name.c_str(), QString::fromUtf8(page.loading_text.data(),
                                                  static_cast<qsizetype>(page.loading_text.size())));
}

} // namespace

PageLoadTicket begin_page_load(App &app, int slot) {
  const int s = slot >= 0 && slot < kPageCount ? slot : kSettingsPage;
  PageLoadTicket ticket{s, ++g_newest[static_cast<std::size_t>(s)], current_session()};
  show_loading(app, s);
  return ticket;
}

bool page_load_is_current(const PageLoadTicket &ticket) {
  return ticket.number == g_newest[static_cast<std::size_t>(ticket.slot)] &&
         ticket.session == current_session();
}

} // namespace vestria
