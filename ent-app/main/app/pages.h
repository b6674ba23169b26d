// The workspace pages, one row per page slot. The refresh dispatcher, navigation, the header title and the
// workspace slots (QML through UiCatalog) all read this table: a new page adds its row here.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vestria {

// The page_index of each workspace page; QML reads them as PageId.Cockpit and so on. The window keeps page_index
// an integer, so these are plain numbers.
namespace PageId {
Q_NAMESPACE
QML_ELEMENT
enum Value : int {
  Cockpit = 0,
  Agents = 1,
  Workflows = 2,
  Knowledge = 3,
  Health = 4,
  Performance = 5,
  Decisions = 6,
  Solutions = 7,
  Members = 8,
  Settings = 9,
  Last = Settings,  // the last page; a new page moves it
};
Q_ENUM_NS(Value)
} // namespace PageId

// What a page part (below) shows in its box; QML reads them as PartState.Loading and so on.
namespace PartState {
Q_NAMESPACE
QML_ELEMENT
enum Value : int {
  Loading = 0,  // no answer of this session yet: the page's loading text
  Failed = 1,   // the load, or the part's own request, failed: the failure's text, no rows
  Empty = 2,    // an answer with no records: the part's no-records sentence
  Rows = 3,     // the answer's rows
  Unasked = 4,  // the newest load does not ask for the part (a search without a query): no box, no rows
};
Q_ENUM_NS(Value)
} // namespace PartState

// The window's `screen`; QML reads them as ScreenId.Login and so on (QtQuick already has a type named Screen).
namespace ScreenId {
Q_NAMESPACE
QML_ELEMENT
enum Value : int {
  Login = 0,
  Workspace = 1,
  Splash = 2,
};
Q_ENUM_NS(Value)
} // namespace ScreenId

// The window's agents_subpage: which view the agents page shows; QML reads them as AgentsSubpage.List and so on.
namespace AgentsSubpage {
Q_NAMESPACE
QML_ELEMENT
enum Value : int {
  List = 0,       // the agent list
  Templates = 1,  // the chosen agent's task templates
  RunForm = 2,    // the chosen template's run form
  Result = 3,     // a task run's result
};
Q_ENUM_NS(Value)
} // namespace AgentsSubpage

class App;

// A page loader: called on the UI thread; it starts its own worker and returns at once.
using PageLoader = std::function<void(App &)>;

// A part of a page with a list of its own: its box shows its rows, or its state's sentence in their place.
// page_load.h decides both properties for every part; loaders only hand over rows and the parts that failed.
struct PagePart {
  std::string_view rows_property;   // its row list
  std::string_view state_property;  // int: a PartState
  std::string_view text_property;   // what its box says without rows (loading, failure or no-records text)
  std::string_view empty_text;      // its no-records sentence
  // Figures that belong to the part alone (its chips): they go with its rows when it fails.
  std::vector<std::string_view> figures = {};
  // A bool property that, while true, keeps the rows and figures (sample rows that never come from the
  // platform); empty: none.
  std::string_view kept_while = {};
  // A bool property that says whether the newest load asks for the part at all; while false the part is
  // Unasked whatever the load's outcome. Empty: every load asks for it.
  std::string_view asked_while = {};
};

struct Page {
  int index;                  // the page_index that shows this page
  std::string_view entry_id;  // navigation entry that opens it; empty when no entry does
  std::string_view title;     // header title
  PageLoader loader;          // set by register_page_loader (refresh.h) at start-up
  // The App properties that hold what the page shows of a tenant: its rows, figures, status lines, counters
  // and the state of its subpages. They go back to their initial values when a session ends.
  std::vector<std::string_view> tenant_properties;
  // The status line (one of the tenant properties) that says a load is waiting or running, and what it says
  // then; empty for a page without one (settings).
  std::string_view status_property = {};
  std::string_view loading_text = {};
  // A bool property set true whenever the page is refreshed (the window's busy flag), before its loader runs;
  // empty: none.
  std::string_view busy_property = {};
  // A bool property that, while true, keeps the status line as it is during a load (a view whose rows never come
  // from the platform); empty: none.
  std::string_view status_kept_while = {};
  // Said after the failure's wording in the status line; empty: nothing.
  std::string_view failure_note = {};
  // Further properties that show a failed load's text (a subpage's own line); empty: none.
  std::vector<std::string_view> failure_copies = {};
  // The parts with a list of their own (tenant properties all).
  std::vector<PagePart> parts = {};
  // What only an answer says, besides the parts' rows and figures: the page's counters, figures and further
  // rows. They hold their initial values ("—" for a counter) until the page's first answer of the session and
  // go back to them when a load fails. See page_load.h.
  std::vector<std::string_view> answer_properties = {};
};

inline constexpr int kPageCount = PageId::Last + 1;

// The table, in slot order (row i has index i). UI thread only.
std::array<Page, kPageCount> &page_table();

// Settings is the fallback row: refresh_page, the page loads and the header title have no "no page" of their
// own, so an index they do not know (negative ones, kPageCount and beyond) reloads, counts as and titles the
// settings page. Only the workspace slots show no page for it.
bool is_settings_index(int page_index);
// Slot of `page_index` for the loader and the header: a page's own index its own row, an index of no page the
// settings row.
int loader_slot_for(int page_index);
const Page &page_for(int page_index);

// Every page's tenant properties back to their initial values (logout, an expired login). UI thread only.
void reset_page_views(App &app);

// Page index of a navigation entry id; -1 when the id names no page. Exact comparison: case-sensitive, whole
// text, no trimming.
int page_index_of_entry(std::string_view entry_id);

} // namespace vestria
