// Logging in: the three login callbacks, the login worker and its two outcomes on the window.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ent-app/api/login.h"
#include "ent-app/main/app/ui_thread.h"

namespace vestria {

// The window's login_error_field as QML reads it: LoginField.AccessCode and so on.
namespace LoginField {
Q_NAMESPACE
QML_ELEMENT
enum Value : int {
  None = kNoErrorField,
  AccessCode = kAccessCodeField,
  Email = kEmailField,
  Password = kPasswordField,
};
Q_ENUM_NS(Value)
} // namespace LoginField

class App;

// Shown on the cockpit after a login whose files could not be written.
inline constexpr const char *kLoginNotStored = "本次登录未能保存到本机，下次启动需要重新登录";
// Shown instead when an earlier login's files could not be removed either (a read-only configuration folder):
// the next start restores that login. The folder follows.
inline constexpr const char *kLoginNotStoredEarlierKept =
    "本次登录未能保存到本机；配置目录中仍留有之前的登录凭据，下次启动将恢复之前的登录，请检查配置目录的写入权限：";

// What the login worker receives.
struct LoginRequest {
  std::string access_code;  // trimmed
  std::string email;        // trimmed
  std::string password;     // as typed
  bool email_mode = false;
  WeakWindow window;
};

// UI thread: how many logins the user has started in this run.
std::uint64_t logins_started();

// UI thread; returns at once. Refuses a blank access code without a request; ignored while a login runs.
void start_login(App &app, const QString &access_code, const QString &email, const QString &password);
// The login with the session stored on disk and in the state; returns the window update to run.
std::function<void(App &)> login_and_store_session(const LoginRequest &request);

void apply_login_success(App &app, const QString &tenant_name, const QString &role_label);
void apply_login_failure(App &app, const QString &raw_message, const QString &user_text, std::uint16_t status,
                         bool email_mode);

// login_with_code, login_with_email, login_demo and logout.
void install_login_callbacks(App &app);

} // namespace vestria
