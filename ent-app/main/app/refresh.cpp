#include "ent-app/main/app/refresh.h"

#include "ent-app/main/app/app.h"

namespace vestria {

void register_page_loader(int slot, PageLoader loader) {
  if (slot < 0 || slot >= kPageCount) return;
  page_table()[static_cast<size_t>(slot)].loader = std::move(loader);
}

void refresh_page(App &app, int page_index) {
  if (page_index == PageId::Cockpit) app.set_page_loading(true);
  const PageLoader loader = page_for(page_index).loader;
  if (loader) loader(app);
}

} // namespace vestria
