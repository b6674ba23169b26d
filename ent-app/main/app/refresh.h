// The one entry that (re)loads a workspace page.
#pragma once

#include <functional>

namespace vestria {

class App;

// A page loader: called on the UI thread; it starts its own worker and returns at once.
using PageLoader = std::function<void(App &)>;

// Slot 0..8 are the pages of the same index, slot 9 the settings page (every other index).
void register_page_loader(int slot, PageLoader loader);
int loader_slot_for(int page_index);

// Starts the loader of `page_index` (index 0 also sets page_loading first). Never waits for the load.
void refresh_page(App &app, int page_index);

// The cockpit's shortcut to the agent list; loads the agents only when none are cached.
void start_task_shortcut(App &app);

} // namespace vestria
