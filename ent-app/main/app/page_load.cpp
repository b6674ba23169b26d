#include "ent-app/main/app/page_load.h"

#include <array>

#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/pages.h"

namespace vestria {
namespace {

// UI thread only: the number of the newest load of each page slot.
std::array<std::uint64_t, kPageCount> g_newest{};

std::uint64_t current_session_number() {
  auto state = app_state_lock();
  return state->session_number;
}

QString reading(const char *path) { return QStringLiteral("正在读取 ") + QString::fromUtf8(path) + QStringLiteral(" …"); }

// The page's status line while its load waits or runs. The agents page says it in its list, the settings page
// has no status line.
void show_loading(App &app, int slot) {
  switch (slot) {
    case 0:
      // The demo view's watermark line stays; its rows never come from the platform.
      if (!app.demo_view()) app.set_cockpit_source(QStringLiteral("正在读取企业端接口…"));
      break;
    case 2: app.set_workflow_status(reading("/api/ent/workflows")); break;
    case 3: app.set_kb_status(reading("/api/ent/kb/list")); break;
    case 4: app.set_kb_health_status(reading("/api/ent/kb/health/scans")); break;
    case 5: app.set_perf_status(reading("/api/ent/agents/performance")); break;
    case 6: app.set_decisions_status(reading("/api/ent/decisions")); break;
    case 7: app.set_solutions_status(reading("/api/ent/solutions/")); break;
    case 8: app.set_members_status(reading("/api/ent/members")); break;
    default: break;
  }
}

} // namespace

PageLoadTicket begin_page_load(App &app, int slot) {
  const int s = slot >= 0 && slot < kPageCount ? slot : kSettingsPage;
  PageLoadTicket ticket{s, ++g_newest[static_cast<std::size_t>(s)], current_session_number()};
  show_loading(app, s);
  return ticket;
}

bool page_load_is_current(const PageLoadTicket &ticket) {
  return ticket.number == g_newest[static_cast<std::size_t>(ticket.slot)] &&
         ticket.session == current_session_number();
}

} // namespace vestria
