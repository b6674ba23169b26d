// The one entry that (re)loads a workspace page, the page loaders behind it (one per slot), and the cockpit's task
// shortcut.
#pragma once

#include <functional>
#include <string>

#include "ent-app/main/app/pages.h"

namespace vestria {

class App;

// Slot 0..8 are the pages of the same index, slot 9 the settings page (every other index): the loader column
// of the page table. Installing again replaces the slot's loader; a slot outside 0..9 is ignored.
void register_page_loader(int slot, PageLoader loader);

// Starts the loader of `page_index` (index 0 also sets page_loading first). Never waits for the load.
void refresh_page(App &app, int page_index);

// The cockpit's shortcut to the agent list; loads the agents only when none are cached.
void start_task_shortcut(App &app);

} // namespace vestria
