// The one way a press that sends a request or writes a file starts: start_action. A press names the keys of its
// target (the run, task, file, query or page); while one of them is held a press of it is ignored. A key is held
// from the press until the action and what it started (a reload, a follow-up) have ended, and for at least
// kActionHoldMs from the press, so the second click of a double click is never taken for a new press, however
// quickly the platform answers. The window lists the held keys in App::busy_actions; the shared button shows
// itself busy while its key is there.
//
// An action belongs to the session it was pressed in (platform_call.h, SessionBinding): its requests go through
// the client of that moment, none is sent once that session has ended (logout, 401, another login), and its
// outcome is shown only while the session lasts.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <type_traits>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {

class App;

// The shortest time a key stays held after its press.
inline constexpr int kActionHoldMs = 1000;

// One callback of the window whose handler starts actions: its key's name, shared by callbacks that act on one
// target (the three logins), and which argument names the target (-1: the callback has one target).
struct ActionCallback {
  std::string_view callback;
  std::string_view key;
  int target_argument;
};
// Every callback of the window that sends a request or writes a file.
const std::vector<ActionCallback> &action_callbacks();
// The key of a press: "<key>" or "<key>|<target>", as the window's buttons name it too.
QString action_key(std::string_view key, const QString &target = {});

// A started press. Copies share it; the keys go once every part of the action has ended (finish) and
// kActionHoldMs have passed since the press. UI thread only.
class ActionHold {
 public:
  ActionHold() = default;
  // One more part of the action that must end before the keys go (a reload it started); returns its end.
  std::function<void()> part() const;
  // Until the next load of page slot `slot` has shown its outcome (or the views are reset). Call it before
  // the load starts.
  void until_page_shown(int slot) const;

  struct Press;

 private:
  friend class ActionStart;
  std::shared_ptr<Press> press_;
};

// The starter's own side of a hold. UI thread.
class ActionStart {
 public:
  // A hold of `keys` for a press, or an empty one when one of them is held already.
  static ActionHold claim(App &app, const std::vector<QString> &keys);
  static bool held(const ActionHold &hold) { return static_cast<bool>(hold.press_); }
  // The part the starter itself owns (the work and its outcome) has ended.
  static void finish(const ActionHold &hold);
};

// The notices that say how an action went (the approval notice and its colour flags, the result page's status
// line): a notice belongs to the action that wrote it, and the next action's outcome replaces it, so none
// stays beside a later outcome it does not describe. The starters below clear them before an outcome is shown;
// the outcome then writes its own.
const std::vector<std::string_view> &action_notice_properties();
// UI thread: every action notice back to its initial value.
void clear_action_notices(App &app);

// UI thread: one of `keys` is held (a press of them now would be ignored).
bool action_held(const App &app, const std::vector<QString> &keys);

// Every held key goes (the session ended: its actions show nothing more, and the next session's buttons are
// free). UI thread.
void release_all_actions(App &app);

// How an action relates to the session: bound to the one of the press, or to none (a login, which starts one,
// and the update, which is no tenant's).
enum class ActionScope { Session, Process };

// Hands an action's failure to `fail`: the failure itself when it takes one, else its wording.
template <typename Fail>
void fail_action(App &app, const Fail &fail, const LoadFailure &failure) {
  if constexpr (std::is_invocable_v<const Fail &, App &, const LoadFailure &>) fail(app, failure);
  else fail(app, failure_text(failure));
}

// Starts a press of `keys`: false (nothing done) when one is held. `work` runs on a worker bound to the session
// of now; `apply(app, result, hold)` or `fail(app, text)` runs on the UI thread while that session lasts, and the
// keys go once it has returned and kActionHoldMs have passed, or later when `apply` added a part to `hold`.
// When no thread can be started, `fail` reports it at once.
template <typename Work, typename Apply, typename Fail>
bool start_action(App &app, const std::vector<QString> &keys, Work work, Apply apply, Fail fail,
                  ActionScope scope = ActionScope::Session) {
  const ActionHold hold = ActionStart::claim(app, keys);
  if (!ActionStart::held(hold)) return false;
  const SessionBinding binding = bind_session(app, scope == ActionScope::Session);
  try {
    start_bound_job(binding, std::move(work),
                    [binding, hold, apply, fail](App &a, const auto &result, const LoadFailure &failure) {
                      if (binding_current(binding)) {
                        clear_action_notices(a);
                        if (result) apply(a, *result, hold);
                        else fail_action(a, fail, failure);
                      }
                      ActionStart::finish(hold);
                    });
  } catch (const std::system_error &e) {
    clear_action_notices(app);
    fail_action(app, fail, failure_of(ApiError{e.what(), 0}));
    ActionStart::finish(hold);
  }
  return true;
}

// A press whose work is a page load: `start` starts the load of page slot `slot`, and `keys` are held until that
// load has shown its outcome and kActionHoldMs have passed. False (nothing started) when one is held.
bool start_page_action(App &app, const std::vector<QString> &keys, int slot, const std::function<void(App &)> &start);

// A press whose work is done on the UI thread at once (a local file, a program started): `keys` are held
// `hold_ms` (at least kActionHoldMs); `body` runs unless one of them was held.
bool run_action_now(App &app, const std::vector<QString> &keys, const std::function<void(App &)> &body,
                    int hold_ms = kActionHoldMs);

} // namespace vestria
