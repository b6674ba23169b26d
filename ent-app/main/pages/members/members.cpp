/*
 * Shows the company's members and three figures about its organisation, taken from two requests
 * made in one load. The members answer is required, and its failure is the outcome of the whole
 * load. The overview answer is optional: if it fails or lacks its departments, the members are
 * still shown and the snapshot carries an error text in place of the figures. The worker builds
 * the snapshot and the UI thread moves it into the app.
 */
#include "ent-app/main/pages/members/members.h"

#include <array>
#include <limits>
#include <optional>

#include "common/qtext.h"
#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/platform_call.h"
#include "ent-app/main/app/refresh.h"

namespace vestria {
QVariantMap MemberEntry::to_variant() const {
  return RowMap()
      .line(QStringLiteral("email"), email)
      .line(QStringLiteral("name"), name)
      .line(QStringLiteral("placeholder"), placeholder)
      .line(QStringLiteral("role_label"), role_label)
      .line(QStringLiteral("status"), status);
}

QVariantMap OrgStat::to_variant() const {
  return RowMap()
      .line(QStringLiteral("caption"), caption)
      .line(QStringLiteral("label"), label)
      .line(QStringLiteral("value"), value);
}

// Any other code, an empty one included, gets the plain member label, so an unknown role is never
// shown as an administrator.
std::string member_role_label(std::string_view code) {
  if (code == "owner") return "企业管理员";
  if (code == "admin") return "管理员";
  return "成员";
}

MemberEntry member_entry_from(const Answer &e) {
  MemberEntry m;
  m.placeholder = "—";
  m.email = e.line("email");
  m.name = e.line("name");
  m.role_label = member_role_label(e.raw_text("role"));
  m.status = e.line("status");
  return m;
}

// Adds without wrapping round: the largest value plus 1 stays the largest, the smallest plus -1
// the smallest. A sum can overflow only if both numbers have the same sign, so the sign of b alone
// tells which limit was passed.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// An empty result means there was no departments list; an empty list still gives three rows, with
// 0 departments and 0 members.
std::vector<OrgStat> org_stats_from(const Answer &overview) {
  const auto departments = overview.list("departments");
  if (!departments) return {};
  std::int64_t members = 0;
  // A member count of another type makes the sum unknown: a part of it is no total.
  bool members_known = true;
  for (const Answer &d : *departments) {
    // Counts of 3 and 4 give "7", but if a third department's count is of another type the row
    // shows kUnknownFigure. The loop still runs on; its sum is then ignored.
    if (d.figure_unknown("member_count", true)) members_known = false;
    members = saturating_add(members, d.integer("member_count").value_or(0));
  }
  // The role is that of the signed-in user, with the platform's own label; the default stays if
  // "me" or its label is missing.
  std::string role = "成员";
  const std::string label = overview.member("me").line("role_label");
  if (!label.empty()) role = label;
  return {
      {"部门数", "组织架构", std::to_string(departments->size())},
      {"成员数", "部门归属统计", members_known ? std::to_string(members) : std::string(kUnknownFigure)},
      {"当前角色", "登录身份", role},
  };
}

OwnRows<MemberEntry> member_rows() {
  return OwnRows<MemberEntry>("members", "成员列表", {"name", "email", "role", "status"}, member_entry_from);
}

// Fills either org_error or org_stats, never both. The departments list is checked here because
// org_stats_from would answer its absence with an empty vector, which would look like an
// organisation without figures.
MembersSnapshot build_members_snapshot(const Answer &members, const ApiResult &overview, OwnRows<MemberEntry> &rows) {
  MembersSnapshot s;
  (void)rows.read_from(members);
  s.member_entries = std::move(rows.rows);
  if (!overview.ok()) s.org_error = "组织概况读取失败：" + api_error_message(overview.error());
  else if (!Answer(overview.value()).list("departments"))
    s.org_error = "组织概况读取失败：" + missing_part_text("部门列表", "departments");
  else s.org_stats = org_stats_from(overview.value());
  return s;
}

MembersSnapshot build_members_snapshot(const Answer &members, const ApiResult &overview) {
  OwnRows<MemberEntry> rows = member_rows();
  return build_members_snapshot(members, overview, rows);
}

// An unreadable member list is caught here, as build_members_snapshot ignores it. The size test
// guards the indexing; with too few answers or a failed first one, first_answer_outcome settles
// the result.
MembersOutcome members_outcome(const std::vector<ApiResult> &answers, OwnRows<MemberEntry> &rows) {
  if (answers.size() >= 2 && answers[0].ok()) {
    if (std::optional<LoadFailure> failure = rows.read_from(answers[0].value())) return *failure;
  }
  return first_answer_outcome<MembersSnapshot>(
      answers, [&rows](const nlohmann::json &m, const ApiResult &o) { return build_members_snapshot(m, o, rows); });
}

MembersOutcome members_outcome(const std::vector<ApiResult> &answers) {
  OwnRows<MemberEntry> rows = member_rows();
  return members_outcome(answers, rows);
}

void apply_members_snapshot(App &app, MembersSnapshot s) {
  app.set_member_entries(std::move(s.member_entries));
  app.set_org_stats(std::move(s.org_stats));
  std::vector<PartFailure> failed;
  // Only the figures are marked as failed; the member rows set above stay on the page.
  if (!s.org_error.empty()) failed.push_back({"org_stats", s.org_error});
  show_page_answer(app, PageId::Members, failed);
  // A failed overview replaces the source line, which would claim the organisation came from the platform.
  app.set_members_status(to_qstring(s.org_error.empty() ? std::string(kMembersStatus) : s.org_error));
}

void apply_members_outcome(App &app, MembersOutcome outcome) {
  apply_outcome(app, std::move(outcome), apply_members_snapshot, page_failure(PageId::Members));
}

MembersOutcome load_members() {
  OwnRows<MemberEntry> rows = member_rows();
  // One reader for two paths: the members come first and are streamed into `rows`, while the
  // overview has no reader and is used as a whole. Changing the order of the paths would hand the
  // reader the wrong answer.
  const std::array<AnswerRead, 1> reads = {rows.streamed()};
  const std::array<std::string_view, 2> paths = {kMembersPath, kOrgOverviewPath};
  return fetch_outcome<MembersOutcome>(
      paths, [&rows](const std::vector<ApiResult> &a) { return members_outcome(a, rows); }, reads);
}

void start_members_load(App &app) {
  start_page_load(app, PageId::Members, [] { return load_members(); }, apply_members_outcome, page_failure(PageId::Members));
}

// Only registers the loader; no request is sent until the loader is called with an App.
void install_members_callbacks(App &) {
  register_page_loader(PageId::Members, [](App &a) { start_members_load(a); });
}

} // namespace vestria
