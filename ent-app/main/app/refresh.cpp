/*
 * Keeps one loader for each slot of the page table and runs the one behind a page index, raising
 * the page's busy property first where it names one.
 */
#include "ent-app/main/app/refresh.h"

#include "ent-app/main/app/app.h"

#include <string>

namespace vestria {

void register_page_loader(int slot, PageLoader loader) {
  if (slot < 0 || slot >= kPageCount) return;
  page_table()[static_cast<size_t>(slot)].loader = std::move(loader);
}

void refresh_page(App &app, int page_index) {
  const Page &page = page_for(page_index);
  if (!page.busy_property.empty()) app.setProperty(std::string(page.busy_property).c_str(), true);
  const PageLoader loader = page.loader;
  if (loader) loader(app);
}

} // namespace vestria
