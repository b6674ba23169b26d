/*
 * Carries a login from the button press to its result and binds the login screen's callbacks.
 * start_login checks the fields and marks the screen busy, login_and_store_session sends the
 * request and stores the session, and the closure it returns updates the app on the UI thread
 * through apply_login_success or apply_login_failure. The busy mark goes up before the request and
 * is taken down on refusal, failure and success alike.
 */
#include "ent-app/main/session/login.h"

#include "common/qtext.h"

#include <vestria/settings.h>

#include "ent-app/api/api_client.h"
#include "ent-app/api/login.h"
#include "ent-app/api/session.h"
#include "ent-app/main/app/action.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/app_state.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/prefs.h"
#include "ent-app/main/session/session_flow.h"

namespace vestria {
namespace {

std::uint64_t g_logins_started = 0;  // UI thread only

} // namespace

std::uint64_t logins_started() { return g_logins_started; }

void start_login(App &app, const QString &access_code, const QString &email, const QString &password) {
  // One login at a time, whichever of the three buttons or Enter asks for it.
  const std::vector<QString> keys = {action_key("login")};
  if (action_held(app, keys)) return;
  // Counted after the held-key check and before the fields are judged: an ignored press does not
  // count, a refused form does.
  ++g_logins_started;
  const LoginFields fields = login_fields(access_code.toStdString(), email.toStdString(), password.toStdString());
  app.set_login_busy(true);
  app.set_login_message(QString());
  app.set_email_error(QString());
  app.set_password_error(QString());
  app.set_login_error_field(kNoErrorField);
  // Refused fields send no request. The busy mark has to come down here, as no result will arrive
  // to do it.
  if (login_refused(fields)) {
    app.set_login_busy(false);
    app.set_login_error_field(kAccessCodeField);
    return;
  }
  LoginRequest request{fields.access_code, fields.email, fields.password, fields.email_mode, WeakWindow(app)};
  // Copied out because the failure handler needs it after the request has moved into the work
  // closure.
  const bool email_mode = fields.email_mode;
  start_action(
      app, keys, [request = std::move(request)] { return login_and_store_session(request); },
      [](App &a, const std::function<void(App &)> &update, const ActionHold &) { update(a); },
      [email_mode](App &a, const std::string &text) {
        // There is no platform answer on this path: one text serves as both raw and user message,
        // and the status is 0.
        apply_login_failure(a, to_qstring(text), to_qstring(text), 0, email_mode);
      },
      ActionScope::Process);
}

// Does not touch the app itself. What the screen must show goes into the returned closure, which
// start_login's result handler calls with the app.
std::function<void(App &)> login_and_store_session(const LoginRequest &request) {
  ApiResult answer = [&]() -> ApiResult {
    const std::shared_ptr<ApiClient> client = login_client();
    // A missing client becomes an ordinary failed answer and takes the same path as a refused
    // login.
    if (!client) return ApiError{kNoPlatformClient, 0};
    return request.email_mode ? email_login(*client, request.email, request.password)
                              : access_code_login(*client, request.access_code);
  }();
  if (!answer.ok()) {
    const ApiError error = answer.error();
    const bool email_mode = request.email_mode;
    // Captures copies, since the answer is gone by the time the closure runs. The raw message goes
    // along with the readable one because login_failure_view takes both.
    return [error, email_mode](App &app) {
      apply_login_failure(app, to_qstring(error.message), to_qstring(api_error_message(error)), error.status, email_mode);
    };
  }

  const Session session = session_from_login_answer(answer.value(), unix_seconds_now());
  // A login that cannot be kept still works for this run; the user learns that the next start asks again.
  const bool stored = store_login_files(app_config_dir(), session, request.email);
  // True only if storing failed and a stored login is still present; the notice then names the
  // directory. With nothing present, the plain notice is shown.
  const bool earlier_kept = !stored && stored_login_present(app_config_dir());
  {
    auto state = app_state_lock();
    // An abandoned state starts no session. The lock covers just this block and is released before
    // the labels are built.
    if (!state.abandoned()) state->start_session(session);
  }
  const QString tenant = to_qstring(one_line(session.tenant_name));
  const QString role = to_qstring(role_label_for(session.role));
  return [tenant, role, stored, earlier_kept](App &app) {
    apply_login_success(app, tenant, role);
    if (earlier_kept)
      app.set_cockpit_notice(QString::fromUtf8(kLoginNotStoredEarlierKept) + to_qstring(app_config_dir().string()));
    else if (!stored)
      app.set_cockpit_notice(QString::fromUtf8(kLoginNotStored));
  };
}

void apply_login_success(App &app, const QString &tenant_name, const QString &role_label) {
  app.set_tenant_label(tenant_name.isEmpty() ? QStringLiteral("企业租户") : tenant_name);
  app.set_role_label(role_label);
  // Busy until the workspace shows: the workspace built while the request was out stays.
  enter_workspace(app);
  app.set_login_busy(false);
}

void apply_login_failure(App &app, const QString &raw_message, const QString &user_text, std::uint16_t status,
                         bool email_mode) {
  app.set_login_busy(false);
  const LoginFailureView view =
      login_failure_view(raw_message.toStdString(), user_text.toStdString(), status, email_mode);
  app.set_login_error_field(view.error_field);
  app.set_login_message(to_qstring(view.login_message));
  // Only errors with text are written, so this function does not clear old ones; start_login does
  // that before each request.
  if (!view.email_error.empty()) app.set_email_error(to_qstring(view.email_error));
  if (!view.password_error.empty()) app.set_password_error(to_qstring(view.password_error));
}

void install_login_callbacks(App &app) {
  const WeakWindow weak(app);
  // Receives the e-mail form's two fields and reads the access code from the app.
  // on_login_with_email is the mirror image: it receives the code and reads the other two.
  app.on_login_with_code(guarded<QString, QString>(weak, [](App &a, const QString &email, const QString &password) {
    // The e-mail form left blank asks for its fields; it never falls back to the access code.
    if (email.trimmed().isEmpty() && password.trimmed().isEmpty()) {
      // Cleared here because this path skips start_login, and an empty password error would leave
      // the old one standing.
      a.set_password_error(QString());
      // Shown as if the platform had answered 400, so the blank form goes through the same failure
      // view without a request.
      apply_login_failure(a, QStringLiteral("MISSING_INPUT"), QString(), 400, true);
      return;
    }
    start_login(a, a.access_code(), email, password);
  }));
  app.on_login_with_email(guarded<QString>(weak, [](App &a, const QString &code) {
    start_login(a, code, a.login_email(), a.login_password());
  }));
  app.on_login_demo(guarded<>(weak, [](App &a) {
    start_login(a, QString::fromUtf8(settings::kDemoAccessCode), QString(), QString());
  }));
  app.on_logout(guarded<>(weak, [](App &a) { logout(a); }));
  // A 401 to any page or action ends the session as the expired login it is.
  set_session_expired_handler([](App &a) { handle_unauthorized(a, 401); });
}

} // namespace vestria
