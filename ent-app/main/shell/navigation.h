// Switching workspace pages by navigation entry id.
#pragma once

#include <QString>

namespace vestria {

class App;

// Page index of a navigation entry id ("nav-kb" -> 3); -1 when the id names no page.
// Exact comparison: case-sensitive, whole text, no trimming.
int page_index_for_entry(const QString &entry_id);

// Closes and clears the feature hub's search, then on a known id writes page_index and
// reloads that page through refresh_page. An unknown id only resets the hub. UI thread only.
void navigate_to_page(App &app, QString entry_id);

// Installs the handler of App's navigate_entry callback (holds a weak handle of the window).
void install_navigation_callbacks(App &app);

} // namespace vestria
