// The pure parts of the login: mode, request body, answer to session, failure view.
#include <gtest/gtest.h>

#include "ent-app/api/login.h"

namespace vestria {
namespace {

// Checks the login rules as plain function calls, without a server or a file. The typed fields go
// through login_fields, whose result sets the mode, tells login_refused whether to stop, and is
// what login_request_body turns into JSON. An accepted answer becomes a Session, and a failed one
// becomes a view chosen by marker, status and mode. The tables name or trace the row that fails.
TEST(LoginFields, ModeAndTrimming) {
  struct Case {
    const char *code, *email, *password;
    // E-mail mode needs an e-mail or a password that is not blank, and then it wins over a code.
    // In these rows only access-code mode with a blank code is refused; an e-mail left empty is
    // still sent.
    bool email_mode, refused;
    // Code and e-mail are expected trimmed, the password as typed. A password of blanks stays as
    // it is, yet it does not select e-mail mode.
    const char *sent_code, *sent_email, *sent_password;
  };
  const Case cases[] = {
      {"  QARTEMO-BZK-7315 ", "", "", false, false, "QARTEMO-BZK-7315", "", ""},
      {"   ", "", "", false, true, "", "", ""},
      {"\u3000\t", "", "", false, true, "", "", ""},                           // ideographic space is blank
      {"", " \u3000", "\u3000 ", false, true, "", "", "\u3000 "},              // blank e-mail and password
      {"CODE", "", " pw ", true, false, "CODE", "", " pw "},                    // empty e-mail, password kept as typed
      {"CODE", " a@b.cn\u3000", "", true, false, "CODE", "a@b.cn", ""},         // e-mail alone wins over the code
      {"", "a@b.cn", "p", true, false, "", "a@b.cn", "p"},
  };
  for (const auto &c : cases) {
    const LoginFields f = login_fields(c.code, c.email, c.password);
    SCOPED_TRACE(std::string("code=[") + c.code + "] email=[" + c.email + "] password=[" + c.password + "]");
    EXPECT_EQ(f.email_mode, c.email_mode);
    EXPECT_EQ(login_refused(f), c.refused);
    EXPECT_EQ(f.access_code, c.sent_code);
    EXPECT_EQ(f.email, c.sent_email);
    EXPECT_EQ(f.password, c.sent_password);
  }
}

TEST(LoginFields, RequestBody) {
  EXPECT_EQ(login_request_body(login_fields(" C-1 ", "", "")).dump(), R"({"access_code":"C-1"})");
  // The code "C-1" must be missing here, since the body carries only the members of its mode. The
  // blanks around the password stay, while those around the e-mail go.
  EXPECT_EQ(login_request_body(login_fields("C-1", " 张@例子.cn ", " 密 码 ")).dump(-1, ' ', false),
            R"({"email":"张@例子.cn","password":" 密 码 "})");
}

TEST(LoginAnswer, ToSession) {
  const auto answer = nlohmann::json::parse(R"({"token":"t","tenant_id":"id","tenant_name":"名","plan":7,
      "role":"owner","permissions":["a",1,null,"b"],"extra":true})");
  // Members of a wrong type do not fail the login: the number 7 as plan gives an empty text, and 1
  // and null drop out of the permissions, leaving "a" and "b".
  const Session s = session_from_login_answer(answer, 42);
  EXPECT_EQ(s.token, "t");
  EXPECT_EQ(s.tenant_id, "id");
  EXPECT_EQ(s.tenant_name, "名");
  EXPECT_EQ(s.plan, "");
  EXPECT_EQ(s.role, "owner");
  EXPECT_EQ(s.permissions, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s.saved_at, 42u);
  // A text in place of the permission list gives an empty list, not a list of one.
  const Session p = session_from_login_answer(nlohmann::json::parse(R"({"token":"t","permissions":"a"})"), 0);
  EXPECT_TRUE(p.permissions.empty());
  EXPECT_EQ(p.tenant_name, "");
  EXPECT_GT(unix_seconds_now(), 1700000000u);
}

TEST(LoginFailure, RuleTable) {
  struct Case {
    const char *name;
    const char *raw;
    std::uint16_t status;
    bool email_mode;
    // The first number is 1 for the access code, 2 for the e-mail, 3 for the password and 0 for
    // none of them. The three texts are the general message, the e-mail hint and the password
    // hint.
    LoginFailureView view;
  };
  const std::string other = "平台返回错误（HTTP 500）：boom";
  const Case cases[] = {
      {"missing code", "MISSING_CODE", 400, false, {1, "", "", ""}},
      {"missing code wins in e-mail mode", "MISSING_CODE MISSING_INPUT", 400, true, {1, "", "", ""}},
      {"missing input, password hint", "MISSING_INPUT 请填写 Password", 400, true, {3, "", "", "请填写 Password"}},
      {"missing input, e-mail hint", "MISSING_INPUT  请填写邮箱\u3000", 400, true, {2, "", "请填写邮箱", ""}},
      {"missing input alone", "MISSING_INPUT", 400, true, {2, "", "请把必填项补齐", ""}},
      {"missing input, blank hint", "MISSING_INPUT \u3000 ", 400, true, {2, "", "请把必填项补齐", ""}},
      {"hint ends at a second marker", "x MISSING_INPUT 邮箱 MISSING_INPUT password", 400, true,
       {2, "", "邮箱", ""}},
      {"password found lower-cased", "MISSING_INPUT PASSWORD 为空", 400, true, {3, "", "", "PASSWORD 为空"}},
      {"missing input, access-code mode", "MISSING_INPUT password", 400, false, {1, "", "", ""}},
      {"marker is case-sensitive", "missing_input", 400, true, {0, other, "", ""}},
      {"wrong e-mail or password", "EMAIL_OR_PASSWORD_WRONG", 400, true, {2, "邮箱或密码不正确", "", ""}},
      {"wrong marker in access-code mode", "EMAIL_OR_PASSWORD_WRONG", 400, false, {1, "企业访问码不正确", "", ""}},
      {"401 in e-mail mode", "令牌失效", 401, true, {2, "邮箱或密码不正确", "", ""}},
      {"401 in access-code mode", "企业访问码无效", 401, false, {1, "企业访问码不正确", "", ""}},
      {"any other failure", "boom", 500, true, {0, other, "", ""}},
      {"network", "Couldn't connect", 0, false, {0, other, "", ""}},
  };
  for (const auto &c : cases) {
    // The hint runs from the first marker to the next one. In "x MISSING_INPUT 邮箱 MISSING_INPUT
    // password" it is "邮箱", so the later "password" does not move the view from 2 to 3.
    EXPECT_EQ(login_failure_view(c.raw, other, c.status, c.email_mode), c.view) << c.name;
  }
}

TEST(Trim, UnicodeWhiteSpace) {
  EXPECT_EQ(trim_text("\u3000 \t\n码\u3000码 \r"), "码\u3000码");
  EXPECT_EQ(trim_text(""), "");
}

} // namespace
} // namespace vestria
