// The members builder: member rows, roles, the organisation figures and their sum.
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "ent-app/main/pages/members/members.h"

namespace vestria {
namespace {

using nlohmann::json;

// Feeds hand-written JSON to the members builder and compares the rows and texts it returns, with
// no App and no network. Member entries come from the first answer and organisation figures from
// the second; the outcome function joins the two results and decides whether the load failed as a
// whole. Most cases are tables of odd input, since the builder has to tell a missing value from
// one of the wrong type. This helper reduces the figures to their values, so a table row can state
// them as a plain list.
std::vector<std::string> values(const std::vector<OrgStat> &rows) {
  std::vector<std::string> out;
  for (const OrgStat &r : rows) out.push_back(r.value);
  return out;
}

TEST(MembersBuilder, RolesMapOnlyTheExactCodes) {
  const struct {
    // Held as JSON so that the table can carry a number and a null beside the texts. Codes match
    // whole, with case and spaces: "Owner" and " admin" both get the ordinary member's label.
    json role;
    const char *label;
  } cases[] = {{"owner", "企业管理员"}, {"admin", "管理员"}, {"Owner", "成员"},  {"ADMIN", "成员"},
               {"manager", "成员"},    {"member", "成员"},  {"", "成员"},       {7, "成员"},
               {nullptr, "成员"},      {" admin", "成员"}};
  for (const auto &c : cases) {
    EXPECT_EQ(member_entry_from(json{{"role", c.role}}).role_label, c.label) << c.role.dump();
  }
  // An entry without a role gets the same label as one with an unknown role.
  EXPECT_EQ(member_entry_from(json{{"name", "王静"}}).role_label, "成员");
}

TEST(MembersBuilder, RowsKeepOrderAndMissingFieldsReadEmpty) {
  json members = json::array();
  members.push_back({{"name", "王静"}, {"email", "w@x.cn"}, {"role", "owner"}, {"status", "正常"}, {"extra", 1}});
  members.push_back({{"name", "李"}});
  members.push_back(nullptr);
  members.push_back({{"name", 5}, {"email", true}, {"status", json::array()}});
  // Of the 300 elements 298 become rows, the two named above and these 296, so "m0" lands at index
  // 2 and "m295" at 297.
  for (int i = 0; i < 296; ++i) members.push_back({{"name", "m" + std::to_string(i)}});
  const MembersSnapshot s = build_members_snapshot(json{{"members", members}}, json::object());
  // Neither the null element nor the one none of whose fields is a text makes a row.
  ASSERT_EQ(s.member_entries.size(), 298u);
  // The fields stand in the order placeholder, email, name, role label, status. The status text is
  // passed through as it came.
  EXPECT_EQ(s.member_entries[0], (MemberEntry{"—", "w@x.cn", "王静", "企业管理员", "正常"}));
  EXPECT_EQ(s.member_entries[1], (MemberEntry{"—", "", "李", "成员", ""}));
  EXPECT_EQ(s.member_entries[2].name, "m0");
  EXPECT_EQ(s.member_entries[297].name, "m295");

  // An answer without a proper member list gives no rows; the builder does not throw on it.
  for (const json &answer : {json::array(), json::object(), json{{"members", "x"}}, json{{"members", json::object()}}}) {
    EXPECT_TRUE(build_members_snapshot(answer, json::object()).member_entries.empty()) << answer.dump();
  }
}

TEST(MembersBuilder, OrganisationFigures) {
  const struct {
    const char *overview;
    // The values are department count, member sum and role. In the first case 3 + 5 + 2 gives 10
    // and the department without a count adds nothing, though it is still one of the 4. An empty
    // expected list means that the answer had no department list, which differs from the zeros of
    // an empty one.
    std::vector<std::string> values;
  } cases[] = {
      {R"({"departments":[{"member_count":3},{"member_count":5},{"member_count":2.0},{}],"me":{"role_label":"部门经理"}})",
       {"4", "10", "部门经理"}},  // 2.0 is 2
      {R"({"departments":[{"member_count":3},{"member_count":2.5}],"me":{"role_label":"部门经理"}})",
       {"2", "—", "部门经理"}},  // a count with a fraction part makes the sum unknown
      {R"({"departments":[{"member_count":3},{"member_count":5},{}],"me":{"role_label":"部门经理"}})",
       {"3", "8", "部门经理"}},
      {R"({"departments":[],"me":{"role_label":""}})", {"0", "0", "成员"}},
      // Elements that are no objects are no departments; a count of another type makes the sum unknown.
      {R"({"departments":[null,7,{"member_count":"3"},{"member_count":-2}],"me":{}})", {"2", "—", "成员"}},
      {R"({"departments":[null,7,{},{"member_count":-2}],"me":{}})", {"2", "-2", "成员"}},
      {R"({"departments":[{"member_count":1}],"me":"admin"})", {"1", "1", "成员"}},
      {R"({"departments":[{"member_count":1}],"me":{"role_label":5}})", {"1", "1", "成员"}},
      // Counts beyond the signed 64-bit range are unknown; sums beyond it stop at its ends.
      {R"({"departments":[{"member_count":9223372036854775808},{"member_count":4}]})", {"2", "—", "成员"}},
      {R"({"departments":[{"member_count":9223372036854775807},{"member_count":9223372036854775807}]})",
       {"2", "9223372036854775807", "成员"}},
      {R"({"departments":[{"member_count":-9223372036854775808},{"member_count":-1},{"member_count":5}]})",
       {"3", "-9223372036854775803", "成员"}},
      {R"({"me":{"role_label":"部门经理"}})", {}},
      {R"({"departments":{"a":1}})", {}},
      {R"([1])", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.overview);
    const std::vector<OrgStat> rows = org_stats_from(json::parse(c.overview));
    EXPECT_EQ(values(rows), c.values);
    // Labels and captions are fixed, so they are checked whenever there are figures at all.
    if (rows.size() == 3) {
      EXPECT_EQ(rows[0].label + rows[0].caption, "部门数组织架构");
      EXPECT_EQ(rows[1].label + rows[1].caption, "成员数部门归属统计");
      EXPECT_EQ(rows[2].label + rows[2].caption, "当前角色登录身份");
    }
  }
}

TEST(MembersBuilder, SaturatingSum) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  // At either end the sum stays at the limit, where a plain signed addition would overflow, which
  // is undefined in C++. The total is limited step by step: in the table above the minimum, -1 and
  // 5 end in ...803, because the -1 is lost before the 5 is added.
  EXPECT_EQ(saturating_add(kMax, 1), kMax);
  EXPECT_EQ(saturating_add(kMin, -1), kMin);
  // The two limits together do not overflow, so the exact -1 comes back.
  EXPECT_EQ(saturating_add(kMax, kMin), -1);
  EXPECT_EQ(saturating_add(2, 3), 5);
}

TEST(MembersBuilder, OnlyTheFirstRequestDecidesFailure) {
  const json members = json{{"members", json::array({json{{"name", "王静"}}})}};
  // The pair holds the members result first and the organisation result second. A 403 in the first
  // place fails the whole load, even though the second answer is good.
  const MembersOutcome failed = members_outcome({ApiError{"x", 403}, json{{"departments", json::array()}}});
  ASSERT_TRUE(std::holds_alternative<LoadFailure>(failed));
  EXPECT_EQ(failure_text(std::get<LoadFailure>(failed)), "无权限访问该资源（企业角色限制）");
  const MembersOutcome ok = members_outcome({members, ApiError{"down", 503}});
  ASSERT_TRUE(std::holds_alternative<MembersSnapshot>(ok));
  EXPECT_EQ(std::get<MembersSnapshot>(ok).member_entries.size(), 1u);
  // An error in the second place costs only the organisation figures; the member row is kept.
  EXPECT_TRUE(std::get<MembersSnapshot>(ok).org_stats.empty());
}

} // namespace
} // namespace vestria
