/*
 * Drives page navigation through a fresh App and checks the order of its effects: the hub's search
 * state is cleared first, page_index is written next, and the page load starts last. A LoaderSpy
 * stands where the page loaders would be and notes the slot of each load along with the page_index
 * and query at that moment, which is how the order becomes visible. Most cases first leave a
 * search behind, so that a reset has something to undo. The spy has to be set up before the
 * navigation it watches, and after install_callbacks where that is used.
 */
#include <gtest/gtest.h>

#include <QVariantList>

#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/shell/navigation.h"
#include "ent-app/main/app/refresh.h"
#include "tests/common/loader_spy.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

// The first `shown` entries are true and the rest false: some_visible(35, 3) gives three matches
// followed by 32 hidden rows.
QVariantList some_visible(int count, int shown) {
  QVariantList v;
  for (int i = 0; i < count; ++i) v.append(i < shown);
  return v;
}

// The state a search leaves behind: few matches, a highlighted row, the hub open.
void leave_search_state(App &app) {
  app.set_nav_query("知识");
  app.set_nav_visible(some_visible(35, 3));
  app.set_nav_match_count(3);
  app.set_hub_highlight(2);
  app.set_hub_expanded(true);
}

// Expects the full list of 35 visible entries, an empty query and no highlighted row (-1). The
// ASSERT on the size leaves only this helper, so the calling test goes on after it fails.
void expect_hub_reset(const App &app) {
  EXPECT_EQ(app.nav_query(), "");
  EXPECT_EQ(app.nav_match_count(), 35);
  EXPECT_EQ(app.hub_highlight(), -1);
  EXPECT_FALSE(app.hub_expanded());
  ASSERT_EQ(app.nav_visible().size(), 35);
  for (const QVariant &v : app.nav_visible()) {
    // toBool() also converts numbers and strings, so the stored type is checked separately.
    EXPECT_EQ(v.userType(), QMetaType::Bool);
    EXPECT_TRUE(v.toBool());
  }
}

TEST(Navigation, EveryPageIdOpensItsPageAndLoadsIt) {
  const struct {
    const char *id;
    int page;
  } cases[] = {
      {"nav-dashboard", 0}, {"nav-agents", 1},    {"nav-workflows", 2}, {"nav-kb", 3},       {"nav-health", 4},
      {"nav-perf", 5},      {"nav-decisions", 6}, {"nav-members", 8},   {"nav-settings", 9},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    App &app = test::fresh_app();
    test::LoaderSpy spy;
    // Start on a page other than the target, 5 for page 3 and 3 for the others, so that reaching
    // c.page proves a real change.
    app.set_page_index(c.page == 3 ? 5 : 3);
    leave_search_state(app);

    navigate_to_page(app, QString::fromUtf8(c.id));

    EXPECT_EQ(app.page_index(), c.page);
    expect_hub_reset(app);
    ASSERT_EQ(spy.loads.size(), 1u);
    EXPECT_EQ(spy.loads[0].slot, c.page);
    // page_index is written before the load starts, and the hub is reset before that.
    EXPECT_EQ(spy.loads[0].page_index, c.page);
    EXPECT_EQ(spy.loads[0].nav_query, "");
  }
}

TEST(Navigation, HubIsResetBeforePageIndexChanges) {
  App &app = test::fresh_app();
  test::LoaderSpy spy;
  leave_search_state(app);
  std::vector<QString> query_seen;
  std::vector<int> count_seen;
  // The slot runs inside the write of page_index, so it samples the hub as a binding on that
  // signal would find it. A reset done after the write would show the old query and a count of 3
  // here.
  QObject::connect(&app, &App::page_index_changed, [&] {
    query_seen.push_back(app.nav_query());
    count_seen.push_back(app.nav_match_count());
  });
  navigate_to_page(app, "nav-members");
  ASSERT_EQ(query_seen.size(), 1u);
  EXPECT_EQ(query_seen[0], "");
  EXPECT_EQ(count_seen[0], 35);
}

TEST(Navigation, SamePageReloadsWithoutChangingIndex) {
  App &app = test::fresh_app();
  test::LoaderSpy spy;
  // Set before the counter is connected, so that this first change is not counted.
  app.set_page_index(PageId::Knowledge);
  int index_changes = 0;
  QObject::connect(&app, &App::page_index_changed, [&] { ++index_changes; });
  navigate_to_page(app, "nav-kb");
  navigate_to_page(app, "nav-kb");
  EXPECT_EQ(app.page_index(), PageId::Knowledge);
  EXPECT_EQ(index_changes, 0);
  ASSERT_EQ(spy.loads.size(), 2u);
  EXPECT_EQ(spy.loads[0].slot, 3);
  EXPECT_EQ(spy.loads[1].slot, 3);
}

TEST(Navigation, UnknownIdsOnlyResetTheHub) {
  // Exact comparison: case, blanks around the id and near misses match nothing; no id leads to page 7.
  for (const char *id : {"NAV-KB", "Nav-kb", " nav-kb", "nav-kb ", "nav-kb\n", "", "nav-solutions", "nav-", "nav-kbx"}) {
    SCOPED_TRACE(id);
    App &app = test::fresh_app();
    test::LoaderSpy spy;
    app.set_page_index(PageId::Health);
    leave_search_state(app);

    navigate_to_page(app, QString::fromUtf8(id));

    EXPECT_EQ(app.page_index(), PageId::Health);
    expect_hub_reset(app);
    EXPECT_TRUE(spy.loads.empty());
  }
  // An id with an embedded NUL is not the id before it.
  App &app = test::fresh_app();
  test::LoaderSpy spy;
  app.set_page_index(PageId::Health);
  // The explicit length 7 takes in the six characters of "nav-kb" and the NUL; without it the
  // string would end at the NUL and match.
  navigate_to_page(app, QString::fromUtf8("nav-kb\0", 7));
  EXPECT_EQ(app.page_index(), PageId::Health);
  EXPECT_TRUE(spy.loads.empty());
}

TEST(Navigation, PageIndexForEntryTable) {
  EXPECT_EQ(page_index_for_entry("nav-dashboard"), 0);
  EXPECT_EQ(page_index_for_entry("nav-settings"), 9);
  EXPECT_EQ(page_index_for_entry("nav-members"), 8);
  EXPECT_EQ(page_index_for_entry("nav-solutions"), -1);
  EXPECT_EQ(page_index_for_entry(QString()), -1);
}

TEST(Navigation, WindowCallbackNavigateEntryIsWired) {
  App &app = test::fresh_app();
  install_callbacks(app);
  test::LoaderSpy spy;  // after install_callbacks, which may register the real loaders
  leave_search_state(app);
  app.navigate_entry("nav-perf");
  EXPECT_EQ(app.page_index(), PageId::Performance);
  expect_hub_reset(app);
  ASSERT_EQ(spy.loads.size(), 1u);
  EXPECT_EQ(spy.loads[0].slot, 5);

  app.navigate_entry("nav-unknown");
  EXPECT_EQ(app.page_index(), PageId::Performance);
  // Still the one load from "nav-perf": the unknown id added none.
  EXPECT_EQ(spy.loads.size(), 1u);
}

} // namespace
} // namespace vestria
