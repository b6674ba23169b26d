// The tenant's members (a few hundred, some with long names and addresses) and the organisation overview.
#include "tests/sample_platform/sample_platform.h"

#include <string>

namespace vestria::sample {
namespace {

// Produces the member list and the organisation overview. Two members are written by hand and 250
// more are generated by index arithmetic over these small tables, so each request yields the same
// people. The overview joins the fixed departments with the caller's own role and email, looked up
// from the bearer token.
constexpr const char *kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙"};
constexpr const char *kGiven[] = {"晓明", "静", "海涛", "雪梅", "建国", "思远", "子涵", "一鸣", "若溪", "浩然"};
// Repeated entries act as weights: four of every seven generated members get the role member.
constexpr const char *kRoles[] = {"member", "member", "manager", "member", "admin", "member", "viewer"};
constexpr const char *kStatuses[] = {"正常", "正常", "正常", "已停用", "待激活"};

struct Department {
  const char *id, *name;
  int member_count;
};
// The counts add up to 252, the same as kMemberCount; change them together.
constexpr Department kDepartments[] = {
    {"d-sales", "销售部", 86}, {"d-service", "客服中心", 64}, {"d-finance", "财务部", 23},
    {"d-legal", "法务部", 9},  {"d-rd", "研发中心", 58},      {"d-hr", "人力资源部", 12},
};

constexpr int kMemberCount = 252;

} // namespace

void register_members_routes(SamplePlatform &p) {
  p.route("GET", "/api/ent/members", [&p](const httplib::Request &, httplib::Response &res) {
    Json members = Json::array();
    // Shows the tenant's configured email, or a fixed address if none is set.
    members.push_back(Json{{"id", "u-0001"},
                           {"name", "岚序示范管理员"},
                           {"email", p.tenant().email.empty() ? "admin@lanxu-demo.cn" : p.tenant().email},
                           {"role", "owner"},
                           {"status", "正常"}});
    members.push_back(Json{{"id", "u-0002"},
                           {"name", "欧阳·长名字测试成员（华东大区销售运营与渠道合作部）"},
                           {"email", "ouyang.very.long.address.for.layout.checks@east-region.lanxu-demo.cn"},
                           {"role", "admin"},
                           {"status", "正常"}});
    for (int i = 3; i <= kMemberCount; ++i) {
      // The moduli 12 and 10 are the table lengths and must follow them. For i=27, 27 % 12 = 3
      // picks 刘 and 27 / 12 = 2 picks 海涛. Names repeat after 120 members, but ids do not.
      const std::string name = std::string(kSurnames[i % 12]) + kGiven[(i / 12) % 10];
      const std::string number = std::to_string(i);
      // Pads to four digits, so 37 becomes u-0037. A number of five digits would make the unsigned
      // subtraction wrap.
      members.push_back(Json{{"id", "u-" + std::string(4 - number.size(), '0') + number},
                             {"name", name},
                             {"email", "user" + number + "@lanxu-demo.cn"},
                             {"role", kRoles[i % 7]},
                             {"status", kStatuses[i % 5]}});
    }
    SamplePlatform::reply(res, 200, Json{{"total", kMemberCount}, {"members", std::move(members)}});
  });

  p.route("GET", "/api/ent/org/overview", [&p](const httplib::Request &req, httplib::Response &res) {
    Json departments = Json::array();
    for (const Department &d : kDepartments) {
      departments.push_back(Json{{"id", d.id}, {"name", d.name}, {"member_count", d.member_count}});
    }
    const auto [role, email] = p.token_owner(SamplePlatform::bearer_of(req));
    // Roles other than owner and admin, such as manager or viewer, share the last label.
    const char *label = role == "owner" ? "企业管理员" : role == "admin" ? "管理员" : "成员";
    SamplePlatform::reply(res, 200,
                          Json{{"tenant_id", p.tenant().tenant_id},
                               {"departments", std::move(departments)},
                               {"me", {{"email", email}, {"role", role}, {"role_label", label}}}});
  });
}

} // namespace vestria::sample
