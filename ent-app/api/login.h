// The platform side of the login: what is sent, how an answer becomes a session, how a failure is shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/qtext.h"
#include "ent-app/api/api_client.h"
#include "ent-app/api/session.h"

namespace vestria {

// What the login form gave, ready to send: code and e-mail trimmed of Unicode white space (U+3000 included),
// the password as typed. E-mail mode when the trimmed e-mail or the trimmed password is not empty.
struct LoginFields {
  std::string access_code;
  std::string email;
  std::string password;
  bool email_mode = false;
};
LoginFields login_fields(std::string_view access_code, std::string_view email, std::string_view password);
// Access-code mode with a blank code: refused before any request.
bool login_refused(const LoginFields &fields);
// {"access_code": …} or {"email": …, "password": …}.
nlohmann::ordered_json login_request_body(const LoginFields &fields);

// POST /api/ent/auth/login with the access code; sets the client's token on success. An answer without a
// non-empty "token" string is {401, "企业访问码不正确"} and leaves the token as it was.
ApiResult access_code_login(ApiClient &client, const std::string &code);
// The same by e-mail and password; without a token the result is {401, "邮箱或密码不正确"}.
ApiResult email_login(ApiClient &client, const std::string &email, const std::string &password);

// The session of a successful login answer (members of other types read empty).
Session session_from_login_answer(const nlohmann::json &answer, std::uint64_t saved_at);
// Whole seconds since 1970-01-01 UTC, 0 when the clock stands before it.
std::uint64_t unix_seconds_now();

// The field a failed login marks (the window's login_error_field; QML reads them as LoginField.AccessCode …).
enum LoginErrorField : int { kNoErrorField = 0, kAccessCodeField = 1, kEmailField = 2, kPasswordField = 3 };

// What the login form shows after a failed login.
struct LoginFailureView {
  int error_field = kNoErrorField;
  std::string login_message;
  std::string email_error;
  std::string password_error;
  bool operator==(const LoginFailureView &) const = default;
};
LoginFailureView login_failure_view(std::string_view raw_message, std::string_view user_text, std::uint16_t status,
                                    bool email_mode);

} // namespace vestria
