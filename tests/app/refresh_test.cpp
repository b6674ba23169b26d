#include <gtest/gtest.h>

#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/startup/callbacks.h"
#include "ent-app/main/app/refresh.h"
#include "tests/common/loader_spy.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

TEST(Refresh, IndexToLoaderTable) {
  struct Case { int index, slot; } cases[] = {
      {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 9}, {1000, 9}, {-1, 9},
      {-2147483647 - 1, 9}};
  for (const auto &c : cases) EXPECT_EQ(loader_slot_for(c.index), c.slot) << c.index;

  App &app = test::fresh_app();
  test::LoaderSpy spy;
  for (int i : {9, 10, 1000, -1, 3, 7}) refresh_page(app, i);
  EXPECT_EQ(spy.loaded_slots(), (std::vector<int>{9, 9, 9, 9, 3, 7}));
  EXPECT_FALSE(app.page_loading()) << "only the cockpit sets page_loading";
}

TEST(Refresh, CockpitSetsLoadingEveryTimeAndBothCallbacksReachTheArgumentPage) {
  App &app = test::fresh_app();
  install_callbacks(app);
  test::LoaderSpy spy;
  refresh_page(app, 0);
  EXPECT_TRUE(app.page_loading());
  app.set_page_loading(false);
  app.set_page_index(0);
  app.reload_page(2);  // the argument decides, not page_index
  app.refresh_current_page(0);
  EXPECT_TRUE(app.page_loading());
  EXPECT_EQ(spy.loaded_slots(), (std::vector<int>{0, 2, 0}));
}

TEST(Refresh, StartTaskShortcutLoadsAgentsOnlyWhenNoneAreCached) {
  App &app = test::fresh_app();
  install_callbacks(app);
  test::LoaderSpy spy;
  {
    auto state = app_state_lock();
    state->cached_agents.clear();
  }
  app.set_quick_actions_expanded(true);
  app.set_agents_subpage(3);
  app.start_task_shortcut();
  EXPECT_FALSE(app.quick_actions_expanded());
  EXPECT_EQ(app.page_index(), 1);
  EXPECT_EQ(app.agents_subpage(), 0);
  EXPECT_EQ(spy.loaded_slots(), (std::vector<int>{1}));

  {
    auto state = app_state_lock();
    state->cached_agents.push_back({"a1", "C1", "出纳", "财务部", "对账", "在岗"});
  }
  app.set_agents_subpage(2);
  app.start_task_shortcut();
  EXPECT_EQ(app.agents_subpage(), 0);
  EXPECT_EQ(spy.loaded_slots(), (std::vector<int>{1})) << "cached agents need no request";
  {
    auto state = app_state_lock();
    state->cached_agents.clear();
  }
}

} // namespace
} // namespace vestria
