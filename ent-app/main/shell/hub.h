// The feature hub of the navigation column: search over the catalogue, keyboard highlight, expansion.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "ent-app/main/app/catalog.h"

namespace vestria {

class App;

// Key codes of App's nav_select (2 and 3 are unused); QML reads them as NavKey.Up and so on.
namespace NavKey {
Q_NAMESPACE
QML_ELEMENT
enum Value : int { Up = 0, Down = 1, Enter = 4, Escape = 5 };
Q_ENUM_NS(Value)
} // namespace NavKey

// The hub's five window properties, as plain values.
struct HubState {
  QString nav_query;               // exactly as typed
  std::vector<bool> nav_visible;   // one flag per catalogue row
  int nav_match_count = kNavEntryCount;
  bool hub_expanded = false;
  int hub_highlight = -1;          // catalogue row, -1 = none

  bool operator==(const HubState &) const = default;
};

// Which rows match `text`: trimmed of Unicode white space and lower-cased, then a substring of the
// lower-cased title or subtitle. A blank text matches every row.
struct HubMatch {
  std::vector<bool> visible;
  int count = 0;
};
HubMatch hub_match(const QString &text);

// The state of an empty search: every row visible, nothing highlighted, folded.
HubState hub_initial_state();

void hub_search(HubState &s, const QString &text);
// Applies one key. Returns the entry id that Enter chose (the caller switches the page), else empty.
QString hub_select(HubState &s, int key);
void hub_toggle_expanded(HubState &s);

HubState hub_state_of(const App &app);
// Writes the state into the window (query, visibility, count, expansion, highlight, in that order).
void apply_hub_state(App &app, const HubState &s);
QVariantList hub_visible_list(const std::vector<bool> &flags);

// The handlers of nav_search, nav_select and toggle_hub_expanded (each holds a weak handle of the window).
void install_hub_callbacks(App &app);

} // namespace vestria
