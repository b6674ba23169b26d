// The feature hub's search, key codes and expansion on plain state, and its handlers on the window.
#include <gtest/gtest.h>

#include <QString>

#include <thread>
#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/catalog.h"
#include "ent-app/main/shell/hub.h"
#include "ent-app/main/shell/navigation.h"
#include "ent-app/main/app/pages.h"

using namespace vestria;

namespace {

// Lists the indices of the set flags in ascending order, so a failed comparison prints row numbers
// instead of a run of booleans; {false, true, true} gives {1, 2}.
std::vector<int> matching_rows(const std::vector<bool> &flags) {
  std::vector<int> rows;
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) rows.push_back(static_cast<int>(i));
  return rows;
}

// Takes its length from kNavEntryCount, while the cases below write 35 out. Adding or removing a
// catalogue entry therefore needs those numbers changed too.
std::vector<int> all_rows() {
  std::vector<int> rows;
  for (int i = 0; i < kNavEntryCount; ++i) rows.push_back(i);
  return rows;
}

// Starts from a fresh state and sets the expansion before searching, so a test can tell whether
// the search touched it. The highlight returned is the one the search left: 0 with matches, -1
// without.
HubState searched(const QString &text, bool expanded = false) {
  HubState s = hub_initial_state();
  s.hub_expanded = expanded;
  hub_search(s, text);
  return s;
}

// --- search -------------------------------------------------------------------------------------------

struct SearchCase {
  const char *name;
  QString text;
  // Expected catalogue indices in ascending order, the order in which matching_rows() returns
  // them.
  std::vector<int> rows;
  int count;
};

TEST(HubSearch, MatchesTitlesAndSubtitlesOnly) {
  const std::vector<SearchCase> cases = {
      {"empty", QString(), all_rows(), 35},
      {"blanks only", QStringLiteral("  "), all_rows(), 35},
      {"ideographic space and tab only", QStringLiteral("\u3000\t"), all_rows(), 35},
      {"trimmed both sides", QStringLiteral(" 知识 "), {3, 23, 24, 25}, 4},
      {"trimmed unicode white space", QStringLiteral("\u3000知识\t\n"), {3, 23, 24, 25}, 4},
      {"inner blank kept", QStringLiteral("知 识"), {}, 0},
      {"upper case title", QStringLiteral("ROI"), {8}, 1},
      {"lower case title", QStringLiteral("roi"), {8}, 1},
      {"mixed case via subtitle", QStringLiteral("Ai"), {27}, 1},
      {"subtitle before title rows", QStringLiteral("审批"), {2, 10, 19}, 3},
      {"upper case subtitle", QStringLiteral("MD /"), {17}, 1},
      {"id is not searched", QStringLiteral("nav-kb"), {}, 0},
      {"portal path is not searched", QStringLiteral("/enterprise"), {}, 0},
      {"icon is not searched", QStringLiteral("权"), {}, 0},
      {"no match", QStringLiteral("不存在的功能"), {}, 0},
  };
  for (const SearchCase &c : cases) {
    SCOPED_TRACE(c.name);
    const HubState s = searched(c.text);
    EXPECT_EQ(s.nav_query, c.text);  // kept exactly as typed
    // matching_rows() reports only set flags, so a list cut off after row 25 would still give {3,
    // 23, 24, 25}; the length has to be checked by itself.
    ASSERT_EQ(s.nav_visible.size(), 35u);
    EXPECT_EQ(matching_rows(s.nav_visible), c.rows);
    EXPECT_EQ(s.nav_match_count, c.count);
    // With matches the highlight is plain 0, not the first matching row: "知识" leaves 0 although
    // row 0 is hidden, and the next Down moves on to 3.
    EXPECT_EQ(s.hub_highlight, c.count > 0 ? 0 : -1);
  }
}

TEST(HubSearch, LeavesExpansionAlone) {
  EXPECT_TRUE(searched(QStringLiteral("知识"), true).hub_expanded);
  EXPECT_FALSE(searched(QStringLiteral("知识"), false).hub_expanded);
  EXPECT_TRUE(searched(QString(), true).hub_expanded);
}

// --- keys ---------------------------------------------------------------------------------------------

struct StepCase {
  const char *name;
  // Empty text makes the arrows walk the 9 quick entries when folded and all 35 rows when
  // expanded; text with matches makes them walk the visible rows in either state.
  QString query;
  bool expanded;
  int from;
  int key;
  int to;
};

TEST(HubSelect, ArrowKeysWrapOverTheShownList) {
  const std::vector<StepCase> cases = {
      {"quick: down from none", {}, false, -1, NavKey::Down, 0},
      {"quick: up from none", {}, false, -1, NavKey::Up, 8},
      {"quick: down from last", {}, false, 8, NavKey::Down, 0},
      {"quick: up from first", {}, false, 0, NavKey::Up, 8},
      {"quick: left-over full-list index", {}, false, 12, NavKey::Down, 0},
      {"full: up from first", {}, true, 0, NavKey::Up, 34},
      {"full: down from last", {}, true, 34, NavKey::Down, 0},
      {"full: down from none", {}, true, -1, NavKey::Down, 0},
      {"search: next visible row", QStringLiteral("审批"), false, 0, NavKey::Down, 2},
      {"search: skips hidden rows", QStringLiteral("审批"), false, 2, NavKey::Down, 10},
      {"search: wraps to first visible", QStringLiteral("审批"), false, 19, NavKey::Down, 2},
      {"search: up wraps to last visible", QStringLiteral("审批"), true, 2, NavKey::Up, 19},
      {"search of blanks walks the full list", QStringLiteral("  "), false, 34, NavKey::Down, 0},
      // Nothing visible: the walk stops after 41 positions (0..34, then 0..5).
      {"search without match", QStringLiteral("nav-kb"), false, -1, NavKey::Down, 5},
  };
  for (const StepCase &c : cases) {
    SCOPED_TRACE(c.name);
    HubState s = searched(c.query, c.expanded);
    // Set after the search, which writes the highlight itself and would overwrite the starting
    // position.
    s.hub_highlight = c.from;
    const HubState before = s;
    EXPECT_TRUE(hub_select(s, c.key).isEmpty());
    EXPECT_EQ(s.hub_highlight, c.to);
    // Puts back the one field an arrow key may change, so that whole states can be compared.
    s.hub_highlight = before.hub_highlight;
    EXPECT_EQ(s, before);  // only the highlight moves
  }
}

// One state carries over from key to key. The search leaves 0, so four Downs give 3, 23, 24 and
// 25, and two Ups lead back to 23.
TEST(HubSelect, SequenceThroughASearch) {
  HubState s = searched(QStringLiteral("知识"));
  std::vector<int> seen;
  for (int key : {NavKey::Down, NavKey::Down, NavKey::Down, NavKey::Down, NavKey::Up, NavKey::Up}) {
    hub_select(s, key);
    seen.push_back(s.hub_highlight);
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 23, 24, 25, 24, 23}));
  // Rows 3 and 23 both name "nav-kb", so this id alone would not show which of them was
  // highlighted; the sequence above does.
  EXPECT_EQ(hub_select(s, NavKey::Enter), QStringLiteral("nav-kb"));
}

TEST(HubSelect, ShortVisibilityListStopsTheWalk) {
  HubState s = hub_initial_state();
  // Written straight into the state, because hub_search() would rebuild the flags to 35 entries.
  // The text makes the walk use the flags: from 0 it passes the hidden rows 1 and 2 and reaches 3,
  // one past the end.
  s.nav_query = QStringLiteral("x");
  s.nav_visible = {false, false, false};
  s.hub_highlight = 0;
  hub_select(s, NavKey::Down);
  EXPECT_EQ(s.hub_highlight, 3);  // beyond the list: taken as the stop
}

// A negative highlight gives an empty id, while one past the last row, 34, falls back to the first
// entry's page.
TEST(HubSelect, EnterNamesTheHighlightedEntrysPage) {
  struct Case {
    int highlight;
    QString id;
  };
  const std::vector<Case> cases = {
      {-1, QString()},
      {-7, QString()},
      {0, QStringLiteral("nav-dashboard")},
      {3, QStringLiteral("nav-kb")},
      {6, QStringLiteral("nav-dashboard")},  // has a portal path: Enter still names the page
      {34, QStringLiteral("nav-settings")},
      {35, QStringLiteral("nav-dashboard")},
      {400, QStringLiteral("nav-dashboard")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.highlight);
    // The search shows only rows 2, 10 and 19, yet rows 0, 3, 6 and 34 still give their pages:
    // Enter does not check that the highlighted row is visible.
    HubState s = searched(QStringLiteral("审批"), true);
    s.hub_highlight = c.highlight;
    const HubState before = s;
    EXPECT_EQ(hub_select(s, NavKey::Enter), c.id);
    // Enter changes nothing in the state itself; the hub is reset by the window's handlers when
    // they navigate.
    EXPECT_EQ(s, before);
  }
}

TEST(HubSelect, EscapeClearsTheSearchThenFoldsThenDoesNothing) {
  HubState s = searched(QStringLiteral("知识"), true);
  // Neither 0 nor -1, so a highlight reset by the first Escape would show. Searching for empty
  // text, by contrast, sets it to 0.
  s.hub_highlight = 24;
  hub_select(s, NavKey::Escape);
  EXPECT_EQ(s.nav_query, QString());
  EXPECT_EQ(s.nav_visible, std::vector<bool>(35, true));
  EXPECT_EQ(s.nav_match_count, 35);
  EXPECT_EQ(s.hub_highlight, 24);
  EXPECT_TRUE(s.hub_expanded);

  hub_select(s, NavKey::Escape);
  EXPECT_FALSE(s.hub_expanded);
  EXPECT_EQ(s.hub_highlight, -1);

  const HubState folded = s;
  hub_select(s, NavKey::Escape);
  EXPECT_EQ(s, folded);
}

TEST(HubSelect, UnusedCodesDoNothing) {
  for (int key : {2, 3, 6, -1, 99}) {
    SCOPED_TRACE(key);
    HubState s = searched(QStringLiteral("审批"), true);
    // A visible row with matches on both sides (2 and 19): a code wrongly taken for an arrow would
    // move the highlight, and one taken for Enter would return an id.
    s.hub_highlight = 10;
    const HubState before = s;
    EXPECT_TRUE(hub_select(s, key).isEmpty());
    EXPECT_EQ(s, before);
  }
}

TEST(HubToggle, ExpandHighlightsFirstCollapseClears) {
  HubState s = hub_initial_state();
  s.hub_highlight = 7;
  hub_toggle_expanded(s);
  EXPECT_TRUE(s.hub_expanded);
  EXPECT_EQ(s.hub_highlight, 0);
  // Beyond the 9 quick entries: folding must not leave an index that only the full list has.
  s.hub_highlight = 30;
  hub_toggle_expanded(s);
  EXPECT_FALSE(s.hub_expanded);
  EXPECT_EQ(s.hub_highlight, -1);

  HubState q = searched(QStringLiteral("知识"));
  hub_toggle_expanded(q);
  EXPECT_EQ(q.nav_query, QStringLiteral("知识"));  // the search is left alone
  EXPECT_EQ(q.nav_match_count, 4);
}

// --- handlers on the window ---------------------------------------------------------------------------

class HubHandlers : public ::testing::Test {
 protected:
  // Drops any App left by an earlier test, then lets instance() make a new one, so no state or
  // handler carries over. The initial hub state is applied before the tests trigger any handler.
  void SetUp() override {
    if (App::current() != nullptr) delete &App::instance();
    app = &App::instance();
    apply_hub_state(*app, hub_initial_state());
    install_navigation_callbacks(*app);
    install_hub_callbacks(*app);
    app->on_open_portal_path([this](QString path) { portal_paths.push_back(path); });
  }
  // The portal handler holds a pointer to this fixture, so the App goes here, while the fixture's
  // members still exist.
  void TearDown() override { delete &App::instance(); }

  // The hub as it must be after a navigation: no search, all 35 rows visible, folded, nothing
  // highlighted.
  void expect_reset() const {
    EXPECT_EQ(app->nav_query(), QString());
    EXPECT_EQ(app->nav_visible(), hub_visible_list(std::vector<bool>(35, true)));
    EXPECT_EQ(app->nav_match_count(), 35);
    EXPECT_FALSE(app->hub_expanded());
    EXPECT_EQ(app->hub_highlight(), -1);
  }

  App *app = nullptr;
  std::vector<QString> portal_paths;
};

TEST_F(HubHandlers, SearchWritesTheWindow) {
  app->nav_search(QStringLiteral(" 知识 "));
  EXPECT_EQ(app->nav_query(), QStringLiteral(" 知识 "));
  std::vector<bool> expected(35, false);
  for (int i : {3, 23, 24, 25}) expected[static_cast<size_t>(i)] = true;
  EXPECT_EQ(app->nav_visible(), hub_visible_list(expected));
  EXPECT_EQ(app->nav_match_count(), 4);
  EXPECT_EQ(app->hub_highlight(), 0);
}

TEST_F(HubHandlers, DownDownEnterOpensTheHighlightedPageAndResetsTheHub) {
  // Starts on a page other than the expected one, so that the switch is visible.
  app->set_page_index(PageId::Performance);
  app->toggle_hub_expanded();
  app->nav_search(QStringLiteral("知识"));
  app->nav_select(NavKey::Down);
  app->nav_select(NavKey::Down);
  EXPECT_EQ(app->hub_highlight(), 23);
  app->nav_select(NavKey::Enter);
  EXPECT_EQ(app->page_index(), PageId::Knowledge);
  expect_reset();
  EXPECT_TRUE(portal_paths.empty());
}

TEST_F(HubHandlers, EnterOnAPortalEntrySwitchesThePageNotThePortal) {
  app->set_page_index(PageId::Settings);
  app->toggle_hub_expanded();
  // Expanding put the highlight on 0, so six Downs end on 6; from the folded hub's -1 they would
  // end on 5.
  for (int i = 0; i < 6; ++i) app->nav_select(NavKey::Down);
  EXPECT_EQ(app->hub_highlight(), 6);  // 今日产能
  app->nav_select(NavKey::Enter);
  EXPECT_EQ(app->page_index(), PageId::Cockpit);
  expect_reset();
  EXPECT_TRUE(portal_paths.empty());
}

TEST_F(HubHandlers, EnterWithoutHighlightChangesNothing) {
  app->set_page_index(PageId::Performance);
  // An id matches no row, which leaves the highlight at -1 and makes Enter return an empty id. The
  // handler must then skip navigating, since even an unknown id would reset the hub and lose the
  // query.
  app->nav_search(QStringLiteral("nav-kb"));
  app->nav_select(NavKey::Enter);
  EXPECT_EQ(app->page_index(), PageId::Performance);
  EXPECT_EQ(app->nav_query(), QStringLiteral("nav-kb"));
  EXPECT_EQ(app->nav_match_count(), 0);
}

TEST_F(HubHandlers, NavigationByEntryResetsTheHub) {
  app->toggle_hub_expanded();
  app->nav_search(QStringLiteral("审批"));
  app->navigate_entry(QStringLiteral("nav-members"));
  EXPECT_EQ(app->page_index(), PageId::Members);
  expect_reset();

  // An unknown id switches nothing but still resets.
  app->toggle_hub_expanded();
  app->nav_search(QStringLiteral("审批"));
  app->navigate_entry(QStringLiteral("nav-solutions"));
  EXPECT_EQ(app->page_index(), PageId::Members);
  expect_reset();
}

TEST_F(HubHandlers, EscapeAndToggleThroughTheWindow) {
  app->toggle_hub_expanded();
  app->nav_search(QStringLiteral("知识"));
  app->nav_select(NavKey::Down);
  app->nav_select(NavKey::Escape);
  EXPECT_EQ(app->nav_query(), QString());
  EXPECT_EQ(app->nav_match_count(), 35);
  // The highlight outlives the cleared search; the second Escape folds the hub and removes it.
  EXPECT_EQ(app->hub_highlight(), 3);
  EXPECT_TRUE(app->hub_expanded());
  app->nav_select(NavKey::Escape);
  EXPECT_FALSE(app->hub_expanded());
  EXPECT_EQ(app->hub_highlight(), -1);
}

TEST_F(HubHandlers, CallsFromAnotherThreadDoNothing) {
  std::thread worker([a = app] {
    a->nav_search(QStringLiteral("知识"));
    a->toggle_hub_expanded();
    a->nav_select(NavKey::Down);
  });
  // Joined before the window is read, so the checks see the outcome of all three calls and do not
  // race with them.
  worker.join();
  EXPECT_EQ(app->nav_query(), QString());
  EXPECT_FALSE(app->hub_expanded());
  EXPECT_EQ(app->hub_highlight(), -1);
}

} // namespace
