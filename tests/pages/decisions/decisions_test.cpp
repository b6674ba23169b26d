// The decision ledger: the builder's reading rules and counters, and the loader against the sample platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/decisions/decisions.h"
#include "tests/common/platform_fixture.h"

namespace vestria {
namespace {

using nlohmann::json;

// Checks the decision ledger at two levels. The builder tests hand parsed JSON, or an ApiError in
// place of an answer, straight to the snapshot functions and compare rows, counters and status
// text. The loader tests refresh the page against the sample platform and read the result from the
// App, where entries and approvals are lists of maps. The ledger request decides between success
// and failure, while a failed approvals request only adds to the status. This text is the status
// of a full success and also the prefix of that longer one.
const char *const kSource = "决策留痕可追溯 · 接口 /api/ent/decisions、/api/ent/decisions/pending-approvals";

TEST(DecisionsBuilder, CountersRoundToWholeNumbers) {
  struct Case {
    const char *counts;
    const char *text;
  };
  // Ties go to the even neighbour: 12.5 gives 12 and 13.5 gives 14, so rounding half up would fail
  // on the first. -0.4 rounds to negative zero and keeps its sign. A missing key, or counts that
  // are no object, reads 0, while a value that is there but is no number reads "—". 1e21 lies
  // beyond 64-bit integers and must still print without an exponent.
  const std::vector<Case> cases = {
      {R"({"total":12})", "12"},   {R"({"total":0})", "0"},      {R"({"total":7.6})", "8"},
      {R"({"total":12.5})", "12"}, {R"({"total":13.5})", "14"},  {R"({"total":-2})", "-2"},
      {R"({"total":-0.4})", "-0"}, {R"({"total":"12"})", "—"},   {R"({"total":null})", "—"},
      {R"({"total":[1]})", "—"},   {R"({})", "0"},               {"[]", "0"},
      {R"({"total":1e21})", "1000000000000000000000"},
      {R"({"total":-9223372036854775808})", "-9223372036854775808"},
  };
  for (const Case &c : cases) EXPECT_EQ(decision_counter_text(json::parse(c.counts), "total"), c.text) << c.counts;
}

TEST(DecisionsBuilder, EntriesApprovalsAndCounters) {
  const json ledger = json::parse(R"({
      "decisions":[{"title":"T","status":"待决策","created_at":"2025-03-14T09:30:00Z","reason":"R"}, 5],
      "counts":{"total":3,"pending":1,"reviewed":"2"},
      "reminders":{"overdue":4.5}})");
  const json items = json::parse(R"({"items":[
      {"run_id":"R","title":"审批","assignee_role":"经理","task_id":"t1","workflow_name":"wf","created_at":"2025-03-14T09:30:00Z"},
      {"name":"n","task_name":"tn","run_id":7},
      1]})");
  const DecisionsSnapshot s = build_decisions_snapshot(ledger, ApiResult(items));
  ASSERT_EQ(s.entries.size(), 1u);  // 5 makes no row
  // The fields stand in the order reason, status, time, title. The time is cut to month through
  // minute, so 2025-03-14T09:30:00Z becomes 03-14T09:30.
  EXPECT_EQ(s.entries[0], (DecisionEntry{"R", "待决策", "03-14T09:30", "T"}));
  // Nor does 1, nor the element whose own fields are none a text (a number is no run id).
  ASSERT_EQ(s.approvals.size(), 1u);
  // The item's one run_id "R" fills two of the fields, the third and the sixth.
  EXPECT_EQ(s.approvals[0], (PendingApproval{"审批", "经理", "R", "t1", "03-14T09:30", "R", "wf"}));
  EXPECT_EQ(s.total, "3");
  EXPECT_EQ(s.pending, "1");
  EXPECT_EQ(s.reviewed, "—");  // a number sent as text is unknown, not 0
  // 4.5 is a tie and goes to the even 4. The reminders object is read by the same rounding rule as
  // counts.
  EXPECT_EQ(s.overdue, "4");
  EXPECT_FALSE(s.approvals_failure);
  EXPECT_EQ(decisions_status_text(s), kSource);

  // A list for counts and a number for reminders are read as if they held nothing, so each of the
  // four counters falls back to 0 instead of "—" or an exception.
  const DecisionsSnapshot bare = build_decisions_snapshot(json::parse(R"({"counts":[],"reminders":3})"),
                                                          ApiResult(json::parse("[]")));
  EXPECT_TRUE(bare.entries.empty());
  EXPECT_TRUE(bare.approvals.empty());
  EXPECT_EQ(bare.total + bare.pending + bare.reviewed + bare.overdue, "0000");
}

TEST(DecisionsBuilder, AFailedSecondRequestIsSaidInTheStatus) {
  // The 404 gets fixed wording, so the error's own text "x" does not show. The plain status stays
  // in front of it, because the ledger itself did arrive.
  const DecisionsSnapshot s = build_decisions_snapshot(json::parse(R"({"decisions":[]})"), ApiError{"x", 404});
  EXPECT_TRUE(s.approvals.empty());
  EXPECT_EQ(decisions_status_text(s), std::string(kSource) + " · 待审批读取失败：接口未上线（404）");
  // The first request decides failure, whatever the second did.
  const auto out = decisions_outcome(ApiError{"boom", 500}, ApiResult(json::parse(R"({"items":[{}]})")));
  // std::get throws if the outcome holds a snapshot, so a good second answer hiding the first
  // failure also fails the test here.
  EXPECT_EQ(failure_text(std::get<LoadFailure>(out)), "平台返回错误（HTTP 500）：boom");
}

class DecisionsLoader : public test::PlatformTest {
 protected:
  // The status is cleared first so that the wait cannot end on the text of an earlier load. The
  // loading text is rejected too, which leaves only a finished success or failure to end it.
  void load(App &app) {
    app.set_decisions_status({});
    refresh_page(app, PageId::Decisions);
    ASSERT_TRUE(test::wait_until([&] { return !app.decisions_status().isEmpty() && !test::loading_text(app.decisions_status()); }));
  }
};

TEST_F(DecisionsLoader, BothRequestsFillTheWindow) {
  App &app = test::fresh_app();
  install_decisions_callbacks(app);
  load(app);
  EXPECT_EQ(app.decisions_status(), kSource);
  EXPECT_EQ(app.decisions_total(), "12");
  EXPECT_EQ(app.decisions_pending(), "3");
  EXPECT_EQ(app.decisions_reviewed(), "9");
  EXPECT_EQ(app.decisions_overdue(), "1");
  ASSERT_EQ(app.decision_entries().size(), 4);
  EXPECT_EQ(app.decision_entries()[0].toMap()["status"].toString(), "待决策");
  ASSERT_EQ(app.decision_pending_approvals().size(), 2);
  EXPECT_EQ(app.decision_pending_approvals()[0].toMap()["workflow_run_id"].toString(), "wfr-88");
  // The log must hold exactly these two requests, ledger first. A third request or a swapped order
  // fails the test.
  const auto requests = platform_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/api/ent/decisions");
  EXPECT_EQ(requests[1].target, "/api/ent/decisions/pending-approvals");
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // token itself open.
  for (const auto &r : requests) EXPECT_EQ(r.header("Authorization").rfind("Bearer ", 0), 0u);
}

TEST_F(DecisionsLoader, FailuresKeepWhatWasShown) {
  App &app = test::fresh_app();
  install_decisions_callbacks(app);
  // This good load fills counters and rows, so that the blanks expected below show that a failure
  // removed them.
  load(app);

  struct Case {
    int status;
    const char *text;
  };
  for (const Case &c : {Case{401, "接口不可用：登录已过期，请重新登录"}, Case{500, "接口不可用：平台返回错误（HTTP 500）：boom"}}) {
    // The count of two requests below relies on the log starting empty in each round.
    platform_->reset();
    // Only the ledger route is overridden. The 401 is reported in fixed words, while the 500
    // passes on the platform's own error text, here "boom".
    fail_route("GET", "/api/ent/decisions", c.status);
    load(app);
    EXPECT_EQ(app.decisions_status(), c.text);
    // Nothing of the earlier answer stays beside the failure.
    EXPECT_EQ(app.decisions_total(), "—");
    EXPECT_TRUE(app.decision_entries().isEmpty());
    EXPECT_TRUE(app.decision_pending_approvals().isEmpty());
    EXPECT_EQ(app.decisions_empty_text(), c.text);
    EXPECT_EQ(platform_->requests().size(), 2u);  // the second is sent all the same
  }

  // Second request failing after a good first: the ledger is shown and the status names the failure.
  platform_->reset();
  // Now the first request succeeds and only the approvals route fails, so the four entries stay
  // and the approvals list alone is empty.
  fail_route("GET", "/api/ent/decisions/pending-approvals", 500, R"({"error":"queue down"})");
  load(app);
  EXPECT_EQ(app.decisions_status().toStdString(), std::string(kSource) + " · 待审批读取失败：平台返回错误（HTTP 500）：queue down");
  EXPECT_EQ(app.decision_entries().size(), 4);
  EXPECT_TRUE(app.decision_pending_approvals().isEmpty());

  // An empty ledger.
  platform_->reset();
  // With status 200, fail_route serves a replacement body instead of an error.
  fail_route("GET", "/api/ent/decisions", 200,
             R"({"decisions":[],"counts":{"total":0,"pending":0,"reviewed":0},"reminders":{"overdue":0}})");
  fail_route("GET", "/api/ent/decisions/pending-approvals", 200, R"({"items":[]})");
  load(app);
  EXPECT_EQ(app.decisions_status(), kSource);
  EXPECT_TRUE(app.decision_entries().isEmpty());
  EXPECT_TRUE(app.decision_pending_approvals().isEmpty());
  // A ledger that is really empty shows "0", whereas the failed loads above showed "—".
  EXPECT_EQ(app.decisions_total(), "0");
}

} // namespace
} // namespace vestria
