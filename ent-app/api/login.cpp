/*
 * Carries a login from form text to request, from answer to token and Session, and from failure to
 * what the form shows. The form's mode, fixed once from the trimmed input, decides which
 * credentials the body holds and later which field a failure marks. Both login calls meet in one
 * helper, which puts the token on the client; building the Session from the answer is a separate
 * step that leaves the client untouched.
 */
#include "ent-app/api/login.h"

#include "common/qtext.h"

#include <QString>

#include <chrono>

#include "common/json_util.h"

namespace vestria {
namespace {


// A token that could not go into a header is no login at all.
bool has_token(const nlohmann::json &answer) { return valid_token(json_string(answer, "token")); }

// Sent without authorisation, since the token is what this request obtains. An answer lacking a
// usable token becomes a 401 error, so login_failure_view treats it like a refusal by the
// platform. The client's token is replaced only after that check, so a failed login leaves the
// earlier one in place.
ApiResult login_request(ApiClient &client, const nlohmann::ordered_json &body, const char *refusal) {
  ApiResult r = api_request(client, "POST", "/api/ent/auth/login", body, false);
  if (!r.ok()) return r;
  if (!has_token(r.value())) return ApiError{refusal, 401};
  set_token(client, r.value()["token"].get<std::string>());
  return r;
}

} // namespace

LoginFields login_fields(std::string_view access_code, std::string_view email, std::string_view password) {
  LoginFields f;
  f.access_code = trim_text(access_code);
  f.email = trim_text(email);
  f.password = std::string(password);
  // A password of blanks alone does not switch the mode: with no e-mail and "  " as password, the
  // access code is still used. The stored password keeps its spaces either way.
  f.email_mode = !f.email.empty() || !trim_text(password).empty();
  return f;
}

bool login_refused(const LoginFields &fields) { return !fields.email_mode && fields.access_code.empty(); }

nlohmann::ordered_json login_request_body(const LoginFields &fields) {
  if (fields.email_mode) return nlohmann::ordered_json{{"email", fields.email}, {"password", fields.password}};
  return nlohmann::ordered_json{{"access_code", fields.access_code}};
}

ApiResult access_code_login(ApiClient &client, const std::string &code) {
  const LoginFields fields{.access_code = code, .email = {}, .password = {}, .email_mode = false};
  return login_request(client, login_request_body(fields), "企业访问码不正确");
}

ApiResult email_login(ApiClient &client, const std::string &email, const std::string &password) {
  const LoginFields fields{.access_code = {}, .email = email, .password = password, .email_mode = true};
  return login_request(client, login_request_body(fields), "邮箱或密码不正确");
}

Session session_from_login_answer(const nlohmann::json &answer, std::uint64_t saved_at) {
  Session s;
  s.token = json_string(answer, "token");
  s.tenant_id = json_string(answer, "tenant_id");
  s.tenant_name = json_string(answer, "tenant_name");
  s.plan = json_string(answer, "plan");
  s.role = json_string(answer, "role");
  if (answer.is_object()) {
    auto it = answer.find("permissions");
    if (it != answer.end() && it->is_array()) {
      // Entries that are not strings are skipped one by one: ["a", 5, "b"] gives two permissions.
      for (const auto &p : *it) {
        if (p.is_string()) s.permissions.push_back(p.get<std::string>());
      }
    }
  }
  s.saved_at = saved_at;
  return s;
}

std::uint64_t unix_seconds_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  // A negative count cast to unsigned would become a huge time, hence 0.
  return secs < 0 ? 0 : static_cast<std::uint64_t>(secs);
}

LoginFailureView login_failure_view(std::string_view raw, std::string_view user_text, std::uint16_t status,
                                    bool email_mode) {
  LoginFailureView v;
  constexpr std::string_view kMissingInput = "MISSING_INPUT";
  if (raw.find("MISSING_CODE") != std::string_view::npos) {
    v.error_field = kAccessCodeField;
    return v;
  }
  if (const auto first = raw.find(kMissingInput); first != std::string_view::npos) {
    if (!email_mode) {
      v.error_field = kAccessCodeField;
      return v;
    }
    // The hint is the text between the first marker and the next, if there is one: "MISSING_INPUT
    // password MISSING_INPUT email" gives "password" and marks the password field. A hint that
    // doesn't mention a password, the default one included, goes to the e-mail field.
    std::string_view rest = raw.substr(first + kMissingInput.size());
    if (const auto second = rest.find(kMissingInput); second != std::string_view::npos) rest = rest.substr(0, second);
    std::string hint = trim_text(rest);
    if (hint.empty()) hint = "请把必填项补齐";
    if (to_qstring(hint).toLower().contains(QStringLiteral("password"))) {
      v.error_field = kPasswordField;
      v.password_error = hint;
    } else {
      v.error_field = kEmailField;
      v.email_error = hint;
    }
    return v;
  }
  if (raw.find("EMAIL_OR_PASSWORD_WRONG") != std::string_view::npos || status == 401) {
    v.error_field = email_mode ? kEmailField : kAccessCodeField;
    v.login_message = email_mode ? "邮箱或密码不正确" : "企业访问码不正确";
    return v;
  }
  v.login_message = std::string(user_text);
  return v;
}

} // namespace vestria
