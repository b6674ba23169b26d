// The one entry that (re)loads a workspace page and the page loaders behind it (one per slot).
#pragma once

#include <functional>
#include <string>

#include "ent-app/main/app/pages.h"

namespace vestria {

class App;

// Slot 0..8 are the pages of the same index, slot 9 the settings page (every other index): the loader column
// of the page table. Installing again replaces the slot's loader; a slot outside 0..9 is ignored.
void register_page_loader(int slot, PageLoader loader);

// Starts the loader of `page_index` (the cockpit also sets page_loading first). Never waits for the load.
void refresh_page(App &app, int page_index);

} // namespace vestria
