#include "ent-app/main/session/session_flow.h"

#include "common/qtext.h"

#include "ent-app/api/session.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/session/login.h"
#include "platform/known_folders.h"
#include "platform/secret_store.h"
#include "portal/launch/portal_launch.h"
#include "portal/launch/single_instance.h"

namespace vestria {
namespace {

// The session and the token end, and with them everything cached or shown of that tenant, so the next login
// (maybe another tenant's) starts from the pages' first state.
void end_session(App &app) {
  reset_page_views(app);
  release_all_actions(app);
  auto state = app_state_lock();
  if (state.abandoned()) return;
  state->end_session();
}

// The keyring's late answer (its unlock prompt answered after the read gave up) restores the login kept behind
// it, while the login screen still waits for one.
void wait_for_the_keyring(App &app, std::chrono::milliseconds check_timeout) {
  const WeakWindow weak(app);
  const std::uint64_t logins = logins_started();
  platform::set_late_secret_handler([weak, logins, check_timeout] {
    post_to_ui(weak, [logins, check_timeout](App &a) {
      platform::set_late_secret_handler(nullptr);
      apply_keyring_answer(a, logins, check_timeout);
    });
  });
}

} // namespace

void apply_keyring_answer(App &app, std::uint64_t logins_then, std::chrono::milliseconds check_timeout) {
  if (logins_then != logins_started() || app.logged_in() || app.screen() != ScreenId::Login) return;
  app.set_login_message(QString());
  restore_session(app, check_timeout);
}

void restore_session(App &app, std::chrono::milliseconds check_timeout) {
  // Opening the stored token may ask the desktop's keyring: never on the UI thread.
  const WeakWindow weak(app);
  start_worker([weak, check_timeout] {
    StoredSession stored = read_stored_session(app_config_dir());
    post_to_ui(weak, [stored = std::move(stored), check_timeout](App &a) { apply_stored_session(a, stored, check_timeout); });
  });
}

void apply_stored_session(App &app, const StoredSession &stored, std::chrono::milliseconds check_timeout) {
  if (!stored.session || stored.session->token.empty()) {
    app.set_screen(ScreenId::Login);
    if (stored.locked) {
      app.set_login_message(QString::fromUtf8(stored.store_away ? kStoredLoginStoreAway : kStoredLoginLocked));
      wait_for_the_keyring(app, check_timeout);
    } else if (stored.unreadable) {
      app.set_login_message(QString::fromUtf8(kStoredLoginUnreadable));
    }
    return;
  }
  {
    auto state = app_state_lock();
    if (!state.abandoned()) state->start_session(*stored.session);
  }
  app.set_tenant_label(to_qstring(one_line(stored.session->tenant_name)));
  app.set_role_label(to_qstring(role_label_for(stored.session->role)));
  const WeakWindow weak(app);
  // Bound to the restored session: a logout meanwhile stops the check before it leaves.
  try {
    start_session_worker(app, [weak, check_timeout] { check_session(weak, check_timeout); });
  } catch (const std::system_error &e) {
    apply_session_failed(app, ApiError{e.what(), 0}, to_qstring(api_error_message(ApiError{e.what(), 0})));
  }
}

void check_session(const WeakWindow &window, std::chrono::milliseconds timeout) {
  const ApiResult answer = platform_call("GET", "/api/ent/auth/me", std::nullopt, timeout);
  if (answer.ok() && answer.value().is_object()) {
    post_to_ui(window, [](App &app) { apply_session_ok(app); });
    return;
  }
  // A 2xx answer that is no member record is no confirmation of the token.
  const ApiError error = answer.ok() ? ApiError{kAnswerNotAnObject, 0, FailureKind::wrong_shape} : answer.error();
  const QString text = to_qstring(api_error_message(error));
  // A 401 of the token ends the session through the hand-over, as it does for any page or action.
  hand_over(window, error, [error, text](App &app) { apply_session_failed(app, error, text); });
}

void apply_session_ok(App &app) { enter_workspace(app); }

void enter_workspace(App &app) {
  app.set_logged_in(true);
  app.set_screen(ScreenId::Workspace);
  app.set_page_index(PageId::Cockpit);
  refresh_page(app, PageId::Cockpit);
}

void apply_session_failed(App &app, const ApiError &error, const QString &user_text) {
  // The hand-over ends the session right after (session_expired).
  if (session_expired_in(error)) return;
  app.set_screen(ScreenId::Login);
  app.set_login_message(QStringLiteral("本地登录已失效：") + user_text);
}

namespace {

// What logout and an expired login share: both files go (even when one of them cannot), the session ends, a
// running portal drops the login, and the portal's stored login goes. False when a file stays.
bool end_session_everywhere(App &app) {
  const auto dir = app_config_dir();
  const bool removed = vestria::delete_session_file(dir) & delete_portal_session_file(dir);
  end_session(app);
  // A running portal drops the login from its windows and its profile; one that is not running has it removed
  // from its profile folder before it starts again. One started later finds no hand-over file.
  start_worker([] {
    bool told = false;
    if (const auto run = platform::temp_folder())
      told = portal::request_session_end(portal::webview_data_dir(), *run);
    if (!told) portal::clear_stored_login(portal::webview_data_dir());
  });
  app.set_screen(ScreenId::Login);
  app.set_tenant_label(QStringLiteral("未登录"));
  app.set_role_label(QStringLiteral("—"));
  app.set_logged_in(false);
  return removed;
}

QString files_left_text(const std::filesystem::path &dir) {
  return QStringLiteral("本地登录凭据未能删除，请检查配置目录的写入权限：") + to_qstring(dir.string());
}

} // namespace

bool handle_unauthorized(App &app, int status) {
  if (status != 401) return false;
  const bool removed = end_session_everywhere(app);
  app.set_login_message(removed ? QStringLiteral("登录已过期，请重新登录") : files_left_text(app_config_dir()));
  return true;
}

void logout(App &app) {
  const bool removed = end_session_everywhere(app);
  app.set_access_code(QString());
  app.set_login_message(removed ? QString() : files_left_text(app_config_dir()));
}

} // namespace vestria
