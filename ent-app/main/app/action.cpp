/*
 * Tracks which actions are under way as a list of held keys in the App, and decides when a press
 * gives its keys back. claim adds the keys and creates one Press that copies of the hold share;
 * part raises its count of open parts, and finish or a part's own end lowers it. The end that
 * brings the count to zero removes the keys, at once or after a timer for what remains of the
 * shortest hold. A process-wide generation number ties each press to its session, so
 * release_all_actions can cut off older presses. Counts and globals are unlocked, so everything
 * stays on the UI thread.
 */
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/action_hold.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <utility>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {

struct ActionHold::Press {
  QPointer<App> app;
  std::vector<QString> keys;
  QElapsedTimer since;
  int open = 1;  // parts still running; the starter's own is the first
  // Copied from g_generation at the claim. After release_all_actions the two differ, so a late end
  // of an old press cannot free the same key claimed again by a newer one.
  std::uint64_t generation = 0;
};

namespace {

// Longest a reload may take to report before its press lets its keys go anyway.
constexpr int kLongestReloadMs = 120'000;

std::uint64_t g_generation = 0;  // UI thread only; release_all_actions starts a new one
int g_hold_floor_ms = kActionHoldMs;

void let_go(const std::shared_ptr<ActionHold::Press> &press) {
  App *app = press->app.data();
  if (app == nullptr || press->generation != g_generation) return;
  // Read afresh rather than remembered from the claim, since other presses may have added or
  // removed keys in the meantime.
  QStringList busy = app->busy_actions();
  for (const QString &key : press->keys) busy.removeAll(key);
  app->set_busy_actions(busy);
}

void end_part(const std::shared_ptr<ActionHold::Press> &press) {
  if (--press->open > 0) return;
  // With a floor of 1000 ms, work that ends 300 ms after the press leaves 700 ms to wait; work
  // that took 1500 ms leaves -500, and the keys go at once.
  const qint64 left = g_hold_floor_ms - press->since.elapsed();
  if (left <= 0 || press->app.isNull()) {
    let_go(press);
    return;
  }
  // The App is the timer's context object, so the callback is dropped if the App is destroyed
  // first.
  QTimer::singleShot(static_cast<int>(left), press->app.data(), [press] { let_go(press); });
}

} // namespace

int action_hold_floor_ms() { return g_hold_floor_ms; }
void set_action_hold_floor_ms(int ms) { g_hold_floor_ms = ms; }

const std::vector<ActionCallback> &action_callbacks() {
  static const std::vector<ActionCallback> list = {
      {"login_demo", "login", -1},
      {"login_with_code", "login", -1},
      {"login_with_email", "login", -1},
      {"reload_page", "refresh", 0},
      {"refresh_current_page", "refresh", 0},
      {"start_update_download", "start_update_download", -1},
      {"open_portal_path", "open_portal_path", 0},
      {"open_portal_home", "open_portal_home", -1},
      {"guide_try_task", "guide", -1},
      {"dismiss_guide", "guide", -1},
      {"close_guide", "guide", -1},
      {"retry_task_run_clicked", "retry_task_run_clicked", 2},
      {"select_agent", "select_agent", 0},
      {"run_task_clicked", "run_task_clicked", -1},
      {"result_action", "result_action", 0},
      {"export_result_clicked", "export_result_clicked", 0},
      {"hand_on_result", "hand_on_result", -1},
      {"query_run", "query_run", 0},
      {"search_kb", "search_kb", 0},
      {"solution_category", "solution_category", 0},
      {"select_skin", "select_skin", 0},
      {"toggle_motion", "toggle_motion", -1},
      {"reset_appearance", "reset_appearance", -1},
      {"choose_portal_theme", "choose_portal_theme", 0},
      {"reset_portal_theme", "reset_portal_theme", -1},
  };
  return list;
}

QString action_key(std::string_view key, const QString &target) {
  QString k = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
  // A null target gives the bare key, while an empty but non-null one still adds the bar:
  // "query_run" against "query_run|". The two are different keys and do not hold each other off.
  if (!target.isNull()) k += u'|' + target;
  return k;
}

// The count goes up here, not when the returned function runs, so ask for a part while another is
// still open. The shared flag makes a second call of the end, or of a copy of it, do nothing;
// otherwise one part could be counted down twice and free the keys early.
std::function<void()> ActionHold::part() const {
  if (!press_) return [] {};
  ++press_->open;
  auto once = std::make_shared<bool>(false);
  return [press = press_, once] {
    if (*once) return;
    *once = true;
    end_part(press);
  };
}

void ActionHold::until_page_shown(int slot) const {
  if (!press_) return;
  std::function<void()> done = part();
  // The time limit and the page's report share one end: whichever comes first counts, and the
  // other finds the flag set.
  if (App *app = press_->app.data()) QTimer::singleShot(kLongestReloadMs, app, done);
  when_page_shown(slot, done);
}

const std::vector<std::string_view> &action_notice_properties() {
  static const std::vector<std::string_view> list = {"approval_status", "approval_passed", "approval_failed",
                                                     "result_status"};
  return list;
}

void clear_action_notices(App &app) {
  for (const std::string_view name : action_notice_properties()) app.reset_property(name);
}

bool action_held(const App &app, const std::vector<QString> &keys) {
  const QStringList busy = app.busy_actions();
  for (const QString &key : keys) {
    if (busy.contains(key)) return true;
  }
  return false;
}

ActionHold ActionStart::claim(App &app, const std::vector<QString> &keys) {
  // Every key is checked before one is added, so a refused press leaves the list untouched.
  if (action_held(app, keys)) return {};
  QStringList busy = app.busy_actions();
  for (const QString &key : keys) busy.append(key);
  app.set_busy_actions(busy);
  ActionHold hold;
  hold.press_ = std::make_shared<ActionHold::Press>();
  hold.press_->app = &app;
  hold.press_->keys = keys;
  hold.press_->since.start();
  hold.press_->generation = g_generation;
  return hold;
}

void ActionStart::finish(const ActionHold &hold) {
  if (hold.press_) end_part(hold.press_);
}

void release_all_actions(App &app) {
  // Raised along with emptying the list, so presses still running find another generation in
  // let_go and leave the new session's keys alone.
  ++g_generation;
  app.set_busy_actions({});
}

bool start_page_action(App &app, const std::vector<QString> &keys, int slot, const std::function<void(App &)> &start) {
  const ActionHold hold = ActionStart::claim(app, keys);
  if (!ActionStart::held(hold)) return false;
  // Registered before the load starts, so a load that reports immediately is still noticed. The
  // count is then 2, and the starter's own part keeps the keys held until finish even if the page
  // has already reported.
  hold.until_page_shown(slot);
  start(app);
  ActionStart::finish(hold);
  return true;
}

bool run_action_now(App &app, const std::vector<QString> &keys, const std::function<void(App &)> &body,
                    int hold_ms) {
  const ActionHold hold = ActionStart::claim(app, keys);
  if (!ActionStart::held(hold)) return false;
  clear_action_notices(app);
  body(app);
  // This timer starts after `body` returns: with 3000 ms and a body of 200 ms, the keys go about
  // 3200 ms after the press. Its part is taken before finish, or the count would reach zero first.
  if (hold_ms > kActionHoldMs) QTimer::singleShot(hold_ms, &app, hold.part());  // a portal window on its way
  ActionStart::finish(hold);
  return true;
}


} // namespace vestria
