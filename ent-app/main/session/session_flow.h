// The stored session after start-up, the entry into the workspace once a login or a restored session holds,
// the end of a session (logout, HTTP 401) and the removal of "session.json".
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>

#include "ent-app/api/api_client.h"
#include "ent-app/api/session.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {

class App;

// A platform that takes the connection but never answers must not hold the splash for long.
inline constexpr std::chrono::milliseconds kSessionCheckTimeout{15'000};

// Shown on the login screen when the stored login's token does not open.
inline constexpr const char *kStoredLoginUnreadable = "本机保存的登录无法读取，请重新登录";
// Shown instead while the desktop's keyring is locked: the stored login is kept and comes back once it opens.
inline constexpr const char *kStoredLoginLocked = "系统密钥环已锁定，本机保存的登录暂时无法读取；解锁后将自动恢复登录";
// Shown instead while no keyring answers at all (no session bus, the service gone): kept in the same way.
inline constexpr const char *kStoredLoginStoreAway =
    "系统密钥环暂时无法访问，本机保存的登录暂时无法读取；密钥环可用后将自动恢复登录";

// UI thread, from the start-up timer: reads "session.json" on a worker and, when it holds a token, checks it.
void restore_session(App &app, std::chrono::milliseconds check_timeout = kSessionCheckTimeout);
// UI thread: the stored session read by restore_session. A login kept behind a locked keyring is restored
// when the keyring answers later, unless a login was started meanwhile.
void apply_stored_session(App &app, const StoredSession &stored, std::chrono::milliseconds check_timeout);
// UI thread: the keyring answered after all; restores the stored login unless a login was started since
// `logins_then` (logins_started) or the login screen is no longer shown.
void apply_keyring_answer(App &app, std::uint64_t logins_then, std::chrono::milliseconds check_timeout);
// Worker: asks the platform whether the restored token still holds.
void check_session(const WeakWindow &window, std::chrono::milliseconds timeout = kSessionCheckTimeout);
void apply_session_ok(App &app);

// UI thread: a session holds (a login, or a restored token the platform took): the workspace opens on the
// cockpit, which loads.
void enter_workspace(App &app);
void apply_session_failed(App &app, const ApiError &error, const QString &user_text);

// True when `status` is 401: the session ends and the login screen says so.
bool handle_unauthorized(App &app, int status);

// Handler of the window callback "logout".
void logout(App &app);

} // namespace vestria
