// Knowledge health: the builder's reading rules and score text, and the loader against the sample platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/page_load.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/app/pages.h"
#include "ent-app/main/pages/health/health.h"
#include "tests/common/platform_fixture.h"

namespace vestria {
namespace {

using nlohmann::json;

// Checks knowledge health from the JSON answer to the window. The builder tests cover the score
// text and the rows made from the scans array, and the apply test writes a snapshot and then a
// failure into the App. The loader test runs the whole path through a page refresh against the
// sample platform. A refresh finishes later than the call that starts it, so that test waits on
// the App's status or state before it reads anything, and the status has to be cleared where an
// old text could end the wait.
TEST(KbHealthBuilder, ScoreIsTheShortestPositionalNumber) {
  struct Case {
    const char *scan;
    const char *score;
  };
  // The number is written with the fewest digits that identify the double, and never with an
  // exponent, as 1e21 and 1e-7 show. 18446744073709551615 is 2^64 - 1, which a double cannot hold;
  // the nearest one is 2^64, hence the 616 at the end.
  const std::vector<Case> cases = {
      {R"({"score":92})", "92 分"},
      {R"({"score":92.0})", "92 分"},
      {R"({"score":87.5})", "87.5 分"},
      {R"({"score":0.1})", "0.1 分"},
      {R"({"score":-3})", "-3 分"},
      {R"({"score":1e21})", "1000000000000000000000 分"},
      {R"({"score":18446744073709551615})", "18446744073709551616 分"},
      {R"({"score":1e-7})", "0.0000001 分"},
      // a score of another type is unknown, not 0; a missing one keeps its default
      {R"({"score":"90"})", "— 分"},
      {R"({"score":null})", "— 分"},
      {R"({})", "0 分"},
  };
  for (const Case &c : cases) EXPECT_EQ(kb_health_score_text(json::parse(c.scan)), c.score) << c.scan;
}

TEST(KbHealthBuilder, RowsFollowTheArrayAndNonObjectsMakeNone) {
  const json answer = json::parse(R"({"scans":[
      {"title":"制度库","created_at":"2025-03-14T09:30:00Z","score":92,"summary":"ok"},
      {"title":7,"created_at":"2025-03-14","summary":null},
      "not an object"]})");
  const KbHealthSnapshot s = build_kb_health_snapshot(answer);
  // Three elements give two rows: the string is dropped, and the count follows the rows made, not
  // the array's length.
  ASSERT_EQ(s.count, 2u);
  EXPECT_EQ(s.rows[0], (KbHealthScan{"ok", "制度库", "92 分", "03-14T09:30"}));
  // A number as title and a null summary both read as empty text. The missing score takes its
  // default 0, and a date without a time is too short to cut and stays whole.
  EXPECT_EQ(s.rows[1], (KbHealthScan{"", "", "0 分", "2025-03-14"}));

  // In turn: no scans key, an object in its place, a list at the top level, null, and a bare
  // number. Each must give zero rows without throwing.
  for (const char *shape : {"{}", R"({"scans":{}})", "[1,2]", R"({"scans":null})", "3"}) {
    EXPECT_EQ(build_kb_health_snapshot(json::parse(shape)).count, 0u) << shape;
  }
}

TEST(KbHealthApply, AFailureAfterASnapshotLeavesNothingOfIt) {
  App &app = test::fresh_app();
  KbHealthSnapshot s;
  // The count is set by hand next to the rows, since no builder runs here to keep the two in step.
  s.rows = {KbHealthScan{"ok", "a", "1 分", ""}, KbHealthScan{}, KbHealthScan{}};
  s.count = 3;
  apply_kb_health_snapshot(app, s);
  EXPECT_EQ(app.kb_health_scans().size(), 3);
  EXPECT_EQ(app.kb_health_scans()[0].toMap()["score"].toString(), "1 分");
  EXPECT_EQ(app.kb_health_status(), "已执行知识体检 3 次；体检项来自企业端 /api/ent/kb/health/scans");
  // The failure goes through the function shared by the pages and chosen by PageId. It must
  // replace the status, empty the rows and put the same wording into the empty box. The error's
  // own text "x" does not show for a 401.
  show_page_failure(app, PageId::Health, failure_of(ApiError{"x", 401}));
  EXPECT_EQ(app.kb_health_status(), "接口不可用：登录已过期，请重新登录");
  EXPECT_TRUE(app.kb_health_scans().isEmpty());
  EXPECT_EQ(app.kb_health_empty_text(), "接口不可用：登录已过期，请重新登录");
}

class KbHealthLoader : public test::PlatformTest {};

TEST_F(KbHealthLoader, SuccessAndFailuresThroughThePageRefresh) {
  App &app = test::fresh_app();
  install_health_callbacks(app);
  refresh_page(app, PageId::Health);
  // An empty status means nothing has been written yet and a loading text means the answer is
  // still due, so both keep the wait going.
  ASSERT_TRUE(test::wait_until([&] { return !app.kb_health_status().isEmpty() && !test::loading_text(app.kb_health_status()); }));
  EXPECT_EQ(app.kb_health_status(), "已执行知识体检 4 次；体检项来自企业端 /api/ent/kb/health/scans");
  ASSERT_EQ(app.kb_health_scans().size(), 4);
  const QVariantMap first = app.kb_health_scans()[0].toMap();
  EXPECT_EQ(first["title"].toString(), "制度库全量体检");
  EXPECT_EQ(first["score"].toString(), "92 分");
  EXPECT_EQ(first["time"].toString(), "03-07T08:00");
  EXPECT_EQ(app.kb_health_scans()[1].toMap()["score"].toString(), "87.5 分");
  const auto requests = platform_->requests();
  // This page needs a single request; a second one would fail the test.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/api/ent/kb/health/scans");
  EXPECT_EQ(requests[0].header("Authorization").rfind("Bearer ", 0), 0u);

  struct Case {
    int status;
    const char *status_text;
  };
  for (const Case &c : {Case{401, "接口不可用：登录已过期，请重新登录"},
                        Case{500, "接口不可用：平台返回错误（HTTP 500）：boom"}}) {
    platform_->reset();
    fail_route("GET", "/api/ent/kb/health/scans", c.status);
    // Without this the 401 text of the first round could end the wait of the 500 round before its
    // answer arrives.
    app.set_kb_health_status({});
    refresh_page(app, PageId::Health);
    ASSERT_TRUE(test::wait_until([&] { return !app.kb_health_status().isEmpty() && !test::loading_text(app.kb_health_status()); }));
    EXPECT_EQ(app.kb_health_status(), c.status_text);
    EXPECT_TRUE(app.kb_health_scans().isEmpty());  // nothing of the earlier answer stays beside the failure
    EXPECT_EQ(app.kb_health_empty_text(), c.status_text);
  }

  platform_->reset();
  fail_route("GET", "/api/ent/kb/health/scans", 200, R"({"scans":[]})");
  refresh_page(app, PageId::Health);
  // The status was not cleared and may still hold the 500 text, so this wait watches the state,
  // which becomes Empty only for a good answer without rows.
  ASSERT_TRUE(test::wait_until([&] { return app.kb_health_state() == PartState::Empty; }));
  // An empty list is a success: the usual sentence with 0, not a failure text.
  EXPECT_EQ(app.kb_health_status(), "已执行知识体检 0 次；体检项来自企业端 /api/ent/kb/health/scans");
}

} // namespace
} // namespace vestria
