// The members page (workspace page 8): member and organisation rows, the pure builder of the two platform
// answers, the loader and the closures that show the result.
#pragma once

#include <QVariantMap>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ent-app/api/api_client.h"
#include "ent-app/main/app/answer.h"
#include "ent-app/main/app/page_load.h"

namespace vestria {

class App;

inline constexpr std::string_view kMembersPath = "/api/ent/members";
inline constexpr std::string_view kOrgOverviewPath = "/api/ent/org/overview";
inline constexpr std::string_view kMembersStatus = "成员与组织来自企业端 /api/ent/members、/api/ent/org/overview";

struct MemberEntry {
  std::string placeholder, email, name, role_label, status;
  bool operator==(const MemberEntry &) const = default;
  QVariantMap to_variant() const;
};

struct OrgStat {
  std::string label, caption, value;
  bool operator==(const OrgStat &) const = default;
  QVariantMap to_variant() const;
};

struct MembersSnapshot {
  std::vector<MemberEntry> member_entries;
  std::vector<OrgStat> org_stats;  // none or three rows
  std::string org_error;           // "组织概况读取失败：…" when the overview request failed
};

using MembersOutcome = std::variant<MembersSnapshot, LoadFailure>;

// "owner" and "admin" exactly; everything else is an ordinary member.
std::string member_role_label(std::string_view code);
MemberEntry member_entry_from(const Answer &element);
// The three organisation rows of an overview answer, or none without a "departments" array.
std::vector<OrgStat> org_stats_from(const Answer &overview);
// Sum of signed 64-bit counts that stops at the type's ends instead of overflowing.
std::int64_t saturating_add(std::int64_t a, std::int64_t b);

// The members read row by row (OwnRows): a load streams them as the answer is parsed.
OwnRows<MemberEntry> member_rows();
MembersSnapshot build_members_snapshot(const Answer &members, const ApiResult &overview);
MembersSnapshot build_members_snapshot(const Answer &members, const ApiResult &overview, OwnRows<MemberEntry> &rows);
MembersOutcome members_outcome(const std::vector<ApiResult> &answers);
MembersOutcome members_outcome(const std::vector<ApiResult> &answers, OwnRows<MemberEntry> &rows);

// UI thread.
void apply_members_snapshot(App &app, MembersSnapshot snapshot);
void apply_members_outcome(App &app, MembersOutcome outcome);

// Worker: both requests, one after the other, then the build; never throws.
MembersOutcome load_members();
// The page's loader: starts the worker and returns at once.
void start_members_load(App &app);
void install_members_callbacks(App &app);

} // namespace vestria
