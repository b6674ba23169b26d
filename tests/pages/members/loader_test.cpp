// The members loader against the in-process sample platform, through the refresh dispatcher.
#include <gtest/gtest.h>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/members/members.h"
#include "tests/common/platform_fixture.h"

namespace vestria {
namespace {

// Runs the members page's load from the refresh dispatcher to the sample platform and back into an
// App, without any QML. A test takes a fresh App with the callbacks installed, overrides platform
// routes where it needs a failure, loads, and reads the App's properties. The status text is the
// signal that a load has finished, so each load first replaces it with a marker.
class MembersLoader : public test::PlatformTest {
 protected:
  // Runs one page-8 load and waits for its closure.
  static void load(App &app) {
    // Two loads in a row can end in the same status. Without the marker the wait would be met by
    // the old text before the new answer arrived.
    app.set_members_status("（旧）");
    refresh_page(app, PageId::Members);
    EXPECT_TRUE(test::wait_until([&] { return app.members_status() != "（旧）" && !test::loading_text(app.members_status()); }));
  }
  App &fresh() {
    App &app = test::fresh_app();
    install_members_callbacks(app);
    return app;
  }
};

TEST_F(MembersLoader, BothRequestsInOrderFillThePage) {
  App &app = fresh();
  load(app);
  const auto requests = platform_->requests();
  // The exact count also shows that one load sends no request beyond these two.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, kMembersPath);
  EXPECT_EQ(requests[1].target, kOrgOverviewPath);
  // A reverse search limited to position 0 is a test for a prefix: it returns 0 only if the header
  // starts with it.
  for (const auto &r : requests) EXPECT_EQ(r.header("Authorization").rfind("Bearer ", 0), 0u);

  EXPECT_EQ(app.members_status(), "成员与组织来自企业端 /api/ent/members、/api/ent/org/overview");
  const QVariantList members = app.member_entries();
  ASSERT_EQ(members.size(), 252);
  EXPECT_EQ(members[0].toMap()["role_label"], "企业管理员");
  EXPECT_EQ(members[1].toMap()["role_label"], "管理员");
  EXPECT_EQ(members[2].toMap()["placeholder"], "—");
  const QVariantList org = app.org_stats();
  ASSERT_EQ(org.size(), 3);
  EXPECT_EQ(org[0].toMap(), (QVariantMap{{"label", "部门数"}, {"caption", "组织架构"}, {"value", "6"}}));
  // The sum of the departments' member counts, which here equals the length of the member list.
  EXPECT_EQ(org[1].toMap()["value"], "252");
  EXPECT_EQ(org[2].toMap()["value"], "成员");  // the token is a member's
}

TEST_F(MembersLoader, SecondRequestFailingClearsOnlyTheOrganisation) {
  App &app = fresh();
  load(app);
  // Makes sure that there are figures to lose; otherwise the empty list below would prove nothing.
  ASSERT_EQ(app.org_stats().size(), 3);
  fail("/api/ent/org/overview", 503);
  load(app);
  EXPECT_EQ(app.member_entries().size(), 252);
  EXPECT_TRUE(app.org_stats().isEmpty());
  EXPECT_EQ(app.members_status(), "组织概况读取失败：平台服务暂不可用（HTTP 503）");
}

TEST_F(MembersLoader, FirstRequestFailingLeavesNothingOfTheEarlierAnswer) {
  const struct {
    int status;
    const char *shown;
  } cases[] = {{401, "接口不可用：登录已过期，请重新登录"},
               {403, "接口不可用：无权限访问该资源（企业角色限制）"},
               {500, "接口不可用：平台返回错误（HTTP 500）：boom"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.status);
    // Removes the failure set by the previous case, so the first load of this one succeeds and
    // fills the lists.
    platform_->reset();
    App &app = fresh();
    app.set_screen(ScreenId::Workspace);
    load(app);
    fail("/api/ent/members", c.status);
    load(app);
    EXPECT_EQ(app.members_status(), c.shown);
    // Nothing of the earlier answer stays beside the failure.
    EXPECT_TRUE(app.member_entries().isEmpty());
    EXPECT_TRUE(app.org_stats().isEmpty());
    EXPECT_EQ(app.members_text(), c.shown);
    // The workspace stays open after each of these failures, the expired login of the 401
    // included.
    EXPECT_EQ(app.screen(), ScreenId::Workspace);
  }
}

// An empty member list is the platform's; an overview without its departments is no organisation of none.
TEST_F(MembersLoader, EmptyAnswersGiveEmptyLists) {
  fail("/api/ent/members", 200, R"({"members":[]})");
  // The role is present but the department list is not, so the status reports the organisation as
  // failed even though the platform answered 200.
  fail("/api/ent/org/overview", 200, R"({"me":{"role_label":"管理员"}})");
  App &app = fresh();
  load(app);
  EXPECT_TRUE(app.member_entries().isEmpty());
  EXPECT_TRUE(app.org_stats().isEmpty());
  EXPECT_EQ(app.members_status(), "组织概况读取失败：企业端应答里没有部门列表（departments）");
}

} // namespace
} // namespace vestria
