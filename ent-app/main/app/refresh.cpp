#include "ent-app/main/app/refresh.h"

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {

void register_page_loader(int slot, PageLoader loader) {
  if (slot < 0 || slot >= kPageCount) return;
  page_table()[static_cast<size_t>(slot)].loader = std::move(loader);
}

void refresh_page(App &app, int page_index) {
  if (page_index == 0) app.set_page_loading(true);
  const PageLoader loader = page_for(page_index).loader;
  if (loader) loader(app);
}

void start_task_shortcut(App &app) {
  bool empty;
  {
    auto state = app_state_lock();
    empty = state->cached_agents.empty();
  }
  app.set_quick_actions_expanded(false);
  app.set_page_index(PageId::Agents);
  app.set_agents_subpage(0);
  if (empty) refresh_page(app, PageId::Agents);
}

} // namespace vestria
