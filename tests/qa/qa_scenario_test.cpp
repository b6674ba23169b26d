// What each scenario writes into the window at once (its delayed steps are left to the program runs).
#include <gtest/gtest.h>

#include <optional>

#include "ent-app/main/app/ui_thread.h"
#include "ent-app/main/qa/qa.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

// The starting numbers are ones no scenario writes (screens 0 and 1, pages 0 to 2, error fields 0
// to 2), so a write that fails to happen shows up as a difference.
struct WindowState {
  int screen = 2, page_index = 5, login_error_field = 3;
  bool hub_expanded = false, email_login_visible = false;
  QString run_query_id, access_code = QStringLiteral("CODE"), email_error, navigated;
  bool operator==(const WindowState &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WindowState. A field added to the struct needs a place here too, or a mismatch in it prints two
// equal-looking states.
void PrintTo(const WindowState &s, std::ostream *os) {
  *os << "screen=" << s.screen << " page=" << s.page_index << " field=" << s.login_error_field
      << " hub=" << s.hub_expanded << " email_login=" << s.email_login_visible << " run_query="
      << s.run_query_id.toStdString() << " code=" << s.access_code.toStdString() << " email_error="
      << s.email_error.toStdString() << " navigated=" << s.navigated.toStdString();
}

// Puts a new App into the start state, runs one scenario and reads the same properties back. No
// event loop runs in between, so timed steps cannot have contributed.
WindowState run_scenario(const QString &scenario, const WindowState &start) {
  App &app = test::fresh_app();
  WindowState seen = start;
  app.set_screen(start.screen);
  app.set_page_index(start.page_index);
  app.set_login_error_field(start.login_error_field);
  app.set_hub_expanded(start.hub_expanded);
  app.set_email_login_visible(start.email_login_visible);
  app.set_run_query_id(start.run_query_id);
  app.set_access_code(start.access_code);
  app.set_email_error(start.email_error);
  // Navigation is a callback, not a property, so the handler records its argument. It holds a
  // reference to the local result, which is sound because the App is deleted before this function
  // returns.
  app.on_navigate_entry([&seen](const QString &entry) { seen.navigated = entry; });
  qa_autorun(scenario, WeakWindow(app), nullptr);
  seen.screen = app.screen();
  seen.page_index = app.page_index();
  seen.login_error_field = app.login_error_field();
  seen.hub_expanded = app.hub_expanded();
  seen.email_login_visible = app.email_login_visible();
  seen.run_query_id = app.run_query_id();
  seen.access_code = app.access_code();
  seen.email_error = app.email_error();
  delete &app;  // the delayed steps find no window
  return seen;
}

// Each case lists only what differs from the start state, so a scenario that touches any other
// compared field fails as well.
TEST(QaScenario, ImmediateWindowWrites) {
  using Change = std::function<void(WindowState &)>;
  const QString hint = QStringLiteral("MISSING_INPUT: email is required（示例：把 hint 原文显示在字段下方）");
  const std::pair<const char *, Change> cases[] = {
      {"wf", [](WindowState &s) { s.page_index = 2, s.run_query_id = QStringLiteral("run_seed_wait01"); }},
      {"dl", [](WindowState &s) { s.page_index = 1; }},
      {"demo", [](WindowState &s) { s.page_index = 0; }},
      {"skins", [](WindowState &s) { s.navigated = QStringLiteral("nav-settings"), s.hub_expanded = false; }},
      {"login",
       [](WindowState &s) { s.screen = 0, s.email_login_visible = true, s.access_code.clear(), s.login_error_field = 1; }},
      {"drawer", [](WindowState &s) { s.page_index = 0, s.hub_expanded = true; }},
      {"result", [](WindowState &s) { s.page_index = 1; }},
      {"approve", [](WindowState &) {}},
      {"loginerr",
       [hint](WindowState &s) { s.screen = 0, s.email_login_visible = true, s.login_error_field = 2, s.email_error = hint; }},
      {"demo-hint", [](WindowState &s) { s.screen = 0, s.email_login_visible = false, s.login_error_field = 0; }},
      // Names are compared exactly: everything else is the default scenario.
      {"", [](WindowState &s) { s.page_index = 0; }},
      {"WF", [](WindowState &s) { s.page_index = 0; }},
      {"wf ", [](WindowState &s) { s.page_index = 0; }},
      {"login2", [](WindowState &s) { s.page_index = 0; }},
  };
  // Two start states with every flag flipped, so that a write of the value already there still shows.
  WindowState flipped;
  // From the default start, skins setting hub_expanded to false would go unnoticed; from this one
  // it shows. For drawer, which sets it to true, it is the other way round.
  flipped.hub_expanded = flipped.email_login_visible = true;
  for (const WindowState &start : {WindowState{}, flipped}) {
    for (const auto &[name, change] : cases) {
      WindowState expected = start;
      // Set before the case's own change, because the login scenarios override it with 0. For
      // approve, whose change is empty, the move from screen 2 to 1 is the whole expected effect.
      expected.screen = 1;
      change(expected);
      EXPECT_EQ(run_scenario(QString::fromUtf8(name), start), expected) << '"' << name << '"';
    }
  }
}

} // namespace
} // namespace vestria
