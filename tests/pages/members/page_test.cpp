// The members page in QML: the member rows and their columns, the organisation rows, and the refresh button.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ent-app/main/app/app.h"
#include "ent-app/main/app/refresh.h"
#include "ent-app/main/pages/members/members.h"
#include "tests/common/platform_fixture.h"
#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

// Checks the members page twice over: first its QML alone, with lists set by hand, then inside the
// real window with the sample platform behind it. The first group measures rows and columns in
// pixels, so it fixes the window size and runs pending events before it reads any geometry. The
// last test loads through the App and follows the status line and the empty-list box through a
// failure and a partial failure. In this source the two state properties are bound to list
// lengths, so setting a list is enough to switch a part between rows and its empty text.
constexpr const char *kPage = R"(import Vestria
MembersPage { member_entries: []; org_stats: []; members_status: ""; members_state: member_entries.length > 0 ? PartState.Rows : PartState.Empty; members_text: "企业端暂无成员（可在网页端「成员权限」邀请）"; org_stats_state: org_stats.length > 0 ? PartState.Rows : PartState.Empty; org_stats_text: "企业端暂无组织概况" })";

// Only name and email vary between rows; the other columns hold fixed texts, so their positions
// can be compared.
QVariantMap member(const QString &name, const QString &email) {
  return {{"placeholder", "—"}, {"email", email}, {"name", name}, {"role_label", "管理员"}, {"status", "正常"}};
}

TEST(MembersPage, MemberColumnsAndOrganisationRows) {
  test::QmlItem page(QString::fromUtf8(kPage), true, QSize(1404, 822));
  ASSERT_NE(page.item(), nullptr) << page.errors().toStdString();
  ASSERT_NE(page.window(), nullptr);
  QQuickItem *list = page.find("memberList");
  QQuickItem *org = page.find("orgList");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(org, nullptr);
  EXPECT_EQ(org->height(), 130);
  EXPECT_TRUE(test::list_rows(list).isEmpty());

  QVariantList members;
  members.append(member("欧阳·长名字测试成员（华东大区销售运营与渠道合作部）", "a@x.cn"));
  // With the long name above this makes 300 members, enough to tell a list that builds only the
  // rows near its view from one that builds them all.
  for (int i = 0; i < 299; ++i) members.append(member("成员" + QString::number(i), "u" + QString::number(i) + "@x.cn"));
  page.set("member_entries", members);
  page.set("org_stats", QVariantList{QVariantMap{{"label", "部门数"}, {"caption", "组织架构"}, {"value", "6"}},
                                     QVariantMap{{"label", "成员数"}, {"caption", "部门归属统计"}, {"value", "252"}},
                                     QVariantMap{{"label", "当前角色"}, {"caption", "登录身份"}, {"value", "成员"}}});
  page.set("members_status", "成员与组织来自企业端 /api/ent/members、/api/ent/org/overview");
  // Lets the page take in the new lists before rows are counted and measured.
  QCoreApplication::processEvents();

  // The content height covers all 300 rows at 44 px each, 13200 px, although fewer than 40 row
  // items exist.
  EXPECT_EQ(list->property("contentHeight").toReal(), 300 * 44);
  const auto rows = test::list_rows(list);
  ASSERT_GT(rows.size(), 3);
  EXPECT_LT(rows.size(), 40);
  const qreal w = list->width() - 14;  // the rows keep clear of the vertical bar
  EXPECT_EQ(rows[0]->width(), w);
  QQuickItem *row = rows[0];
  EXPECT_EQ(row->height(), 44);
  // Cell names repeat in every row, so the lookup starts at one row and not at the page.
  auto cell = [&](const char *name) { return test::find_item(row, name); };
  EXPECT_EQ(cell("memberName")->width(), 90);
  // A long name is cut at 90 px and ends in "…"; a name that fits is whole.
  EXPECT_TRUE(cell("memberName")->property("truncated").toBool());
  // Half a pixel is allowed above the column's 90, as text widths are fractional.
  EXPECT_LE(cell("memberName")->property("contentWidth").toReal(), 90.5);
  EXPECT_FALSE(test::find_item(rows[1], "memberName")->property("truncated").toBool());
  EXPECT_EQ(cell("memberEmail")->x(), 107);
  // The email column takes what the others leave. It starts at 107 and ends at w - 267, which is
  // 10 px before the placeholder column at w - 257.
  EXPECT_EQ(cell("memberEmail")->width(), w - 374);
  EXPECT_EQ(cell("memberPlaceholder")->x(), w - 257);
  EXPECT_EQ(cell("memberRole")->x(), w - 147);
  EXPECT_EQ(cell("memberStatus")->x(), w - 67);
  EXPECT_EQ(cell("memberPlaceholder")->property("text").toString(), "—");

  const auto stats = test::list_rows(org);
  ASSERT_EQ(stats.size(), 3);
  // The third row starts at 68, so the organisation rows are 34 px apart.
  EXPECT_EQ(stats[2]->y(), 68);
  EXPECT_EQ(test::find_item(stats[1], "statValue")->x(), 148);
  QQuickItem *caption = test::find_item(stats[1], "statCaption");
  // The caption is held by its right edge, 8 px inside the list, whatever the length of its text.
  EXPECT_EQ(caption->x() + caption->width(), org->width() - 8);
  test::save_shot(page.grab(), "members_page");
}

TEST(MembersPage, LongAddressScrollsSideways) {
  test::QmlItem page(QString::fromUtf8(kPage), true, QSize(700, 600));
  ASSERT_NE(page.window(), nullptr);
  // Eight times 18 characters plus the ending make 149, too wide for the email column of a 700 px
  // window.
  const QString email = QString("very.long.address.").repeated(8) + "@x.cn";
  page.set("member_entries", QVariantList{member("王静", email)});
  QCoreApplication::processEvents();
  QQuickItem *list = page.find("memberList");
  QQuickItem *row = test::list_rows(list).value(0);
  ASSERT_NE(row, nullptr);
  QQuickItem *cell = test::find_item(row, "memberEmail");
  // The cell grows to the full width of its text here; it is not cut like a long name.
  EXPECT_EQ(cell->width(), cell->implicitWidth());
  // The same 374 px for everything but the email as in the wide layout, now added to the text's
  // own width.
  EXPECT_EQ(list->property("contentWidth").toReal(), 374 + cell->implicitWidth());
  EXPECT_EQ(row->width(), list->width());
  EXPECT_TRUE(test::find_item(list, "listScrollH")->isVisible());
}

TEST(MembersPage, RefreshRaisesPageEight) {
  test::QmlItem page(QString::fromUtf8(kPage), true, QSize(1404, 822));
  ASSERT_NE(page.window(), nullptr);
  QSignalSpy spy(page.item(), SIGNAL(refresh_current_page(int)));
  QQuickItem *button = page.find("membersRefreshButton");
  ASSERT_NE(button, nullptr);
  // The click position belongs to the window, so the point is mapped from the button: half its
  // width across and 12 px down.
  QTest::mouseClick(page.window(), Qt::LeftButton, {},
                    button->mapToScene(QPointF(button->width() / 2, 12)).toPoint());
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][0].toInt(), 8);
}

// Adds nothing to the platform fixture; it gives the window test a suite name of its own.
class MembersWindow : public test::PlatformTest {};

// Page 8 of the real window: the platform's data, then the wording of a failed load.
TEST_F(MembersWindow, ShowsThePlatformThenAFailure) {
  test::RootWindow root(QSize(1600, 1000));
  ASSERT_NE(root.window(), nullptr);
  App &app = root.app();
  // The callbacks are installed before the first refresh, as in the loader tests.
  install_members_callbacks(app);
  app.set_logged_in(true);
  app.set_screen(ScreenId::Workspace);
  app.set_page_index(PageId::Members);
  refresh_page(app, PageId::Members);
  ASSERT_TRUE(test::wait_until([&] { return app.member_entries().size() == 252; }));
  QCoreApplication::processEvents();
  test::save_shot(root.window()->grabWindow(), "members_window");

  // The body's error text is expected at the end of the message, both in the status line and in
  // the list's box.
  fail("/api/ent/members", 500, R"({"error":"db down"})");
  refresh_page(app, PageId::Members);
  // This pointer is read again after the second failure, so the status item has to live through
  // the reloads.
  QQuickItem *status = root.find("membersStatus");
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(test::wait_until([&] { return status->property("text").toString().startsWith("接口不可用："); }));
  EXPECT_EQ(status->property("text").toString(), "接口不可用：平台返回错误（HTTP 500）：db down");
  // No member of the earlier answer stays: the list's box says the failure.
  EXPECT_TRUE(app.member_entries().isEmpty());
  QQuickItem *box = root.find("memberListEmpty");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(test::find_item(box, "emptyStateText")->property("text").toString(), "接口不可用：平台返回错误（HTTP 500）：db down");
  test::save_shot(root.window()->grabWindow(), "members_window_failed");

  // The members come, the organisation does not: the status line says so instead of naming both sources.
  platform_->reset();
  // After the reset the members request succeeds again and only the organisation fails.
  fail("/api/ent/org/overview", 500, R"({"error":"org down"})");
  refresh_page(app, PageId::Members);
  // The status still holds the earlier failure when the refresh starts, so the wait rules out that
  // text as well as the loading text.
  ASSERT_TRUE(test::wait_until([&] {
    const QString text = status->property("text").toString();
    return !text.startsWith("接口不可用：") && !test::loading_text(text);
  }));
  EXPECT_EQ(status->property("text").toString(), "组织概况读取失败：平台返回错误（HTTP 500）：org down");
  EXPECT_TRUE(status->isVisible());
  EXPECT_GT(status->property("paintedWidth").toDouble(), 0);
  EXPECT_TRUE(app.org_stats().isEmpty());
}

} // namespace
} // namespace vestria
