#include "ent-app/main/app/refresh.h"

#include <array>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"

namespace vestria {
namespace {

std::array<PageLoader, 10> &loaders() {
  static std::array<PageLoader, 10> table;
  return table;
}

} // namespace

void register_page_loader(int slot, PageLoader loader) {
  if (slot < 0 || slot > 9) return;
  loaders()[static_cast<size_t>(slot)] = std::move(loader);
}

int loader_slot_for(int page_index) {
  // Compared as unsigned: negative indices take the settings row too.
  return static_cast<unsigned>(page_index) <= 8u ? page_index : 9;
}

void refresh_page(App &app, int page_index) {
  if (page_index == 0) app.set_page_loading(true);
  const PageLoader loader = loaders()[static_cast<size_t>(loader_slot_for(page_index))];
  if (loader) loader(app);
}

void start_task_shortcut(App &app) {
  bool empty;
  {
    auto state = app_state_lock();
    empty = state->cached_agents.empty();
  }
  app.set_quick_actions_expanded(false);
  app.set_page_index(1);
  app.set_agents_subpage(0);
  if (empty) refresh_page(app, 1);
}

} // namespace vestria
