// Login and the session check of the demo tenant.
#include "tests/sample_platform/sample_platform.h"

namespace vestria::sample {
namespace {

// Answers login and session queries for the single demo tenant. Login has two paths: a matching
// email and password give an admin session, a matching access code gives a member session. Each
// issues a token, and the session route later asks the platform for the role and email behind the
// bearer token it receives. Both answers derive permissions from the role through the same helper.
const nlohmann::json *member(const nlohmann::json &obj, const char *key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// A missing key, a null and a value of another type all come back empty, so login needs one check
// for each field: an email sent as the number 5 is reported as missing.
std::string text_member(const nlohmann::json &obj, const char *key) {
  const nlohmann::json *v = member(obj, key);
  return v != nullptr && v->is_string() ? v->get<std::string>() : std::string();
}

// Every role gets the three basic rights, including one not known here; admin and owner get two
// more, five in all.
Json permissions_for(const std::string &role) {
  Json p = Json::array({"agents.run", "kb.read", "reports.view"});
  if (role == "admin" || role == "owner") {
    p.push_back("workflow.approve");
    p.push_back("members.manage");
  }
  return p;
}

Json session_answer(const SamplePlatform &p, const std::string &token, const std::string &role,
                    const std::string &email) {
  const DemoTenant &t = p.tenant();
  return Json{{"token", token},           {"token_type", "tenant"}, {"tenant_id", t.tenant_id},
              {"tenant_name", t.tenant_name}, {"plan", t.plan},          {"role", role},
              {"email", email},           {"permissions", permissions_for(role)}};
}

} // namespace

// The handlers capture p by reference, so the platform has to outlive its routes.
void register_auth_routes(SamplePlatform &p) {
  p.route(
      "POST", "/api/ent/auth/login",
      [&p](const httplib::Request &req, httplib::Response &res) {
        auto body = SamplePlatform::json_object_body(req);
        if (!body) {
          SamplePlatform::reply_error(res, 400, "BAD_REQUEST", "请求体需要是 JSON 对象");
          return;
        }
        const DemoTenant &t = p.tenant();
        // The mere presence of either key selects this path, even with a null value. A body
        // holding both an email and an access_code is therefore judged by email and password, and
        // its code is not tried.
        if (member(*body, "email") != nullptr || member(*body, "password") != nullptr) {
          const std::string email = text_member(*body, "email");
          const std::string password = text_member(*body, "password");
          if (email.empty()) {
            SamplePlatform::reply_error(res, 400, "MISSING_INPUT", "MISSING_INPUT 请填写企业邮箱");
          } else if (password.empty()) {
            SamplePlatform::reply_error(res, 400, "MISSING_INPUT", "MISSING_INPUT 请填写登录密码（password）");
          } else if (email != t.email || password != t.password) {
            SamplePlatform::reply_error(res, 401, "EMAIL_OR_PASSWORD_WRONG");
          } else {
            const std::string token = p.issue_token("admin", email);
            SamplePlatform::reply(res, 200, session_answer(p, token, "admin", email));
          }
          return;
        }
        const std::string code = text_member(*body, "access_code");
        if (code.empty()) {
          SamplePlatform::reply_error(res, 400, "MISSING_CODE");
        } else if (code != t.access_code) {
          SamplePlatform::reply_error(res, 401, "ACCESS_CODE_INVALID", "企业访问码无效或已停用");
        } else {
          // An access code identifies no person, so this session carries no email.
          const std::string token = p.issue_token("member", "");
          SamplePlatform::reply(res, 200, session_answer(p, token, "member", ""));
        }
      },
      SamplePlatform::Access::Public);

  p.route("GET", "/api/ent/auth/me", [&p](const httplib::Request &req, httplib::Response &res) {
    // Role and email come from the token's record, not from anything else the client sends.
    const auto [role, email] = p.token_owner(SamplePlatform::bearer_of(req));
    const DemoTenant &t = p.tenant();
    SamplePlatform::reply(res, 200,
                          Json{{"tenant_id", t.tenant_id},
                               {"tenant_name", t.tenant_name},
                               {"plan", t.plan},
                               {"role", role},
                               {"email", email},
                               {"permissions", permissions_for(role)}});
  });
}

} // namespace vestria::sample
