/*
 * Checks which loader a page index starts and which page owns each property of App. The refresh
 * tests replace no App logic: they call the functions or the installed callbacks and compare the
 * slots that LoaderSpy recorded, in order. The page table tests walk App's Qt meta-object instead
 * of a fixed list, so a newly added property fails them until it is put in a page row or in
 * window_properties(). The last test then writes the writable properties and checks what
 * reset_page_views restores.
 */
#include <QColor>
#include <QMetaProperty>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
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
  // Indexes 0 to 8 are their own slots and any other lands on 9, the settings page, down to the
  // smallest int. That value is written as a subtraction because 2147483648 does not fit an int.
  struct Case { int index, slot; } cases[] = {
      {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 9}, {1000, 9}, {-1, 9},
      {-2147483647 - 1, 9}};
  for (const auto &c : cases) {
    EXPECT_EQ(loader_slot_for(c.index), c.slot) << c.index;
    EXPECT_EQ(is_settings_index(c.index), c.slot == PageId::Settings) << c.index;
  }

  App &app = test::fresh_app();
  test::LoaderSpy spy;
  // The spy sees the mapped slot and not the index: 10, 1000 and -1 are all recorded as 9.
  for (int i : {9, 10, 1000, -1, 3, 7}) refresh_page(app, i);
  EXPECT_EQ(spy.loaded_slots(), (std::vector<int>{9, 9, 9, 9, 3, 7}));
  EXPECT_FALSE(app.page_loading()) << "only the cockpit sets page_loading";
}

TEST(Refresh, CockpitSetsLoadingEveryTimeAndBothCallbacksReachTheArgumentPage) {
  App &app = test::fresh_app();
  install_callbacks(app);
  test::LoaderSpy spy;
  refresh_page(app, PageId::Cockpit);
  EXPECT_TRUE(app.page_loading());
  // Cleared by hand, so that the true seen further down can only come from a later refresh.
  app.set_page_loading(false);
  app.set_page_index(PageId::Cockpit);
  app.reload_page(PageId::Workflows);  // the argument decides, not page_index
  app.refresh_current_page(PageId::Cockpit);
  EXPECT_TRUE(app.page_loading());
  // The first 0 is the direct call, the 2 is reload_page and the last 0 is refresh_current_page.
  EXPECT_EQ(spy.loaded_slots(), (std::vector<int>{0, 2, 0}));
}

TEST(Refresh, StartTaskShortcutLoadsAgentsOnlyWhenNoneAreCached) {
  App &app = test::fresh_app();
  install_callbacks(app);
  test::LoaderSpy spy;
  {
    // The block gives the state lock back before the shortcut runs, which has to look at the same
    // cached agents.
    auto state = app_state_lock();
    state->cached_agents.clear();
  }
  app.set_quick_actions_expanded(true);
  // A subpage other than 0, so that the return to 0 is visible.
  app.set_agents_subpage(3);
  app.start_task_shortcut();
  EXPECT_FALSE(app.quick_actions_expanded());
  EXPECT_EQ(app.page_index(), PageId::Agents);
  EXPECT_EQ(app.agents_subpage(), 0);
  EXPECT_EQ(spy.loaded_slots(), (std::vector<int>{1}));

  {
    auto state = app_state_lock();
    state->cached_agents.push_back({"a1", "C1", "出纳", "财务部", "对账", "在岗"});
  }
  app.set_agents_subpage(2);
  app.start_task_shortcut();
  EXPECT_EQ(app.agents_subpage(), 0);
  // The spy keeps its record from the first call, so an unchanged list means that the second call
  // loaded nothing.
  EXPECT_EQ(spy.loaded_slots(), (std::vector<int>{1})) << "cached agents need no request";
  {
    // The state outlives this test, so the cached agent is taken out again.
    auto state = app_state_lock();
    state->cached_agents.clear();
  }
}

// Properties of the window itself (session, login screen, navigation, appearance, busy flags of work still
// running): a session's end leaves them to its own steps. Every other property belongs to one page row.
const std::set<std::string> &window_properties() {
  static const std::set<std::string> names = {
      "screen", "page_index", "logged_in", "tenant_label", "role_label", "sidebar_status", "demo_view",
      "update_banner_text", "update_banner_visible", "endpoint_text", "version_text", "skin_index",
      "motion_enabled", "portal_theme_index", "access_code", "login_email", "login_password", "login_busy",
      "login_message", "login_error_field", "email_error", "password_error", "email_login_visible", "nav_query",
      "nav_visible", "nav_match_count", "hub_expanded", "hub_highlight", "page_loading", "quick_actions_expanded",
      "guide_visible", "demo_code_entered", "portal_status", "portal_failed", "prefs_notice", "busy_actions"};
  return names;
}

// A value unlike any initial one, of the property's type.
QVariant changed_value(const QMetaProperty &p) {
  switch (p.metaType().id()) {
    case QMetaType::Int: return 7;
    // No fixed bool can differ from both initial values, so the current one is read and turned
    // round. That makes the result depend on when this is called: before the property is written.
    case QMetaType::Bool: return !p.read(&App::instance()).toBool();  // the other of its current value
    case QMetaType::QString: return QStringLiteral("上一租户的文字");
    case QMetaType::QColor: return QColor(1, 2, 3);
    case QMetaType::QStringList: return QStringList{QStringLiteral("refresh|0")};
    default: {
      const QVariantList rows{QVariantMap{{"name", "上一租户的行"}}};
      if (p.metaType() != QMetaType::fromType<RowList *>()) return rows;
      // A RowList property carries only a pointer, so the models are kept for the life of the
      // process. A local one would be gone while App still pointed to it.
      static std::vector<std::unique_ptr<RowList>> models;
      models.push_back(rows_of(rows));
      return QVariant::fromValue(models.back().get());
    }
  }
}

TEST(PageTable, EveryPropertyBelongsToThePageTableOrToTheWindow) {
  const QMetaObject *mo = &App::staticMetaObject;
  std::map<std::string, int> owner;
  for (const Page &page : page_table()) {
    for (const std::string_view name : page.tenant_properties) {
      SCOPED_TRACE(std::string(name));
      // An unknown name gives index -1 and so an invalid property, which the next check reports.
      // The name is copied into a std::string because a string_view need not end in a null
      // character.
      const QMetaProperty p = mo->property(mo->indexOfProperty(std::string(name).c_str()));
      EXPECT_TRUE(p.isValid()) << "no such property";
      EXPECT_TRUE(p.isResettable());
      EXPECT_FALSE(window_properties().count(std::string(name))) << "also a window property";
      // emplace refuses a key that is already there, so second is false when an earlier row has
      // claimed the name.
      EXPECT_TRUE(owner.emplace(std::string(name), page.index).second) << "in two rows";
    }
    if (!page.status_property.empty()) {
      const auto &props = page.tenant_properties;
      EXPECT_NE(std::find(props.begin(), props.end(), page.status_property), props.end())
          << "status line of page " << page.index << " is not one of its own properties";
      EXPECT_FALSE(page.loading_text.empty());
    }
    // What each part and the answer say is decided for the page's own properties only.
    const auto &props = page.tenant_properties;
    // Checks that a name is among this page's own properties and has the given type; UnknownType
    // accepts any type.
    const auto own = [&](std::string_view name, int type) {
      EXPECT_NE(std::find(props.begin(), props.end(), name), props.end()) << name << " of page " << page.index;
      const QMetaProperty p = mo->property(mo->indexOfProperty(std::string(name).c_str()));
      if (type != QMetaType::UnknownType) EXPECT_EQ(p.metaType().id(), type) << name;
    };
    for (const std::string_view name : page.answer_properties) own(name, QMetaType::UnknownType);
    for (const PagePart &part : page.parts) {
      own(part.rows_property, QMetaType::fromType<RowList *>().id());
      own(part.state_property, QMetaType::Int);
      own(part.text_property, QMetaType::QString);
      for (const std::string_view figure : part.figures) own(figure, QMetaType::QString);
      if (!part.asked_while.empty()) own(part.asked_while, QMetaType::Bool);
      EXPECT_FALSE(part.empty_text.empty()) << part.rows_property << " has an empty state but no sentence";
    }
  }
  // Starting at propertyOffset() leaves out what App inherits, such as QObject's objectName. This
  // is the reverse of the loop above: there each listed name must exist, here each existing
  // property must be listed.
  for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
    const std::string name = mo->property(i).name();
    EXPECT_TRUE(owner.count(name) || window_properties().count(name))
        << "property of no page row and not the window's: " << name;
  }
}

TEST(PageTable, ResetPageViewsRestoresEveryPageAndLeavesTheWindow) {
  App &app = test::fresh_app();
  const QMetaObject *mo = app.metaObject();
  std::map<std::string, QVariant> initial, written;
  for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
    const QMetaProperty p = mo->property(i);
    if (!p.isWritable()) continue;
    // The initial value has to be read before the write below replaces it.
    initial[p.name()] = test::plain(p.read(&app));
    const QVariant value = changed_value(p);
    ASSERT_TRUE(p.write(&app, value)) << p.name();
    written[p.name()] = test::plain(value);
  }

  reset_page_views(app);
  // A page of the new session has no answer yet: each part's box says its loading text, but for a part that no
  // load has asked for yet, which keeps its initial values.
  std::map<std::string, QVariant> unanswered;
  for (const Page &page : page_table()) {
    for (const PagePart &part : page.parts) {
      // These parts wait for a load that is asked for separately, so they are expected back at
      // their initial values and not at the loading text.
      if (!part.asked_while.empty()) continue;
      unanswered[std::string(part.text_property)] = QString::fromUtf8(page.loading_text.data(), page.loading_text.size());
    }
  }
  for (const auto &[name, value] : written) {
    SCOPED_TRACE(name);
    // The order matters: a window property keeps what was written, a part's text shows its page's
    // loading text, and the rest return to their initial values. An int written as 7 therefore
    // stays 7 if it is the window's and goes back if it is a page's.
    const QVariant expected = window_properties().count(name) ? value
                              : unanswered.count(name)        ? unanswered[name]
                                                              : initial[name];
    EXPECT_EQ(test::plain(app.property(name.c_str())), test::plain(expected));
  }
}

} // namespace
} // namespace vestria
