// The knowledge-health page in QML: empty state, rows, status line and the refresh button.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>

#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

// Shows the knowledge-health page on its own from inline QML, with no App or loader behind it, and
// drives it by setting properties. The state is bound to the length of the scans list, so setting
// the list is enough to switch between rows and the empty box. The one test goes from empty to two
// rows, clicks refresh twice and empties the list again, each step building on the one before.
constexpr const char *kPage = R"(import Vestria
KbHealthPage { kb_health_scans: []; kb_health_status: ""; kb_health_empty_text: "还没有体检记录。桌面包面只读：在网页端 /enterprise/kb-health/ 发起一次体检后这里会显示结果。"; kb_health_state: kb_health_scans.length > 0 ? PartState.Rows : PartState.Empty })";

TEST(KbHealthPageTest, EmptyStateRowsAndRefresh) {
  test::QmlItem page(QString::fromUtf8(kPage), true, QSize(1200, 700));
  ASSERT_NE(page.item(), nullptr) << page.errors().toStdString();
  ASSERT_NE(page.window(), nullptr);
  // The signal is declared in QML and has no C++ member to point at, so it is named by a string.
  // The spy must exist before the clicks, as it records only later emissions.
  QSignalSpy refresh(page.item(), SIGNAL(refresh_current_page(int)));

  QQuickItem *empty = page.find("kbHealthEmpty");
  ASSERT_NE(empty, nullptr);
  EXPECT_DOUBLE_EQ(empty->height(), 54);
  EXPECT_EQ(test::find_item(empty, "emptyStateText")->property("text").toString(),
            "还没有体检记录。桌面包面只读：在网页端 /enterprise/kb-health/ 发起一次体检后这里会显示结果。");

  // The second row is an empty map, so the page also has to cope with a row that has none of its
  // keys.
  page.set("kb_health_scans",
           QVariantList{QVariantMap{{"summary", "ok"}, {"title", "<b>制度库</b>"}, {"score", "92 分"}, {"time", "03-14T09:30"}},
                        QVariantMap{}});
  page.set("kb_health_status", "已执行知识体检 2 次；体检项来自企业端 /api/ent/kb/health/scans");
  QCoreApplication::processEvents();
  // A null pointer means the empty box is gone from the item tree, not merely hidden.
  EXPECT_EQ(page.find("kbHealthEmpty"), nullptr);
  QQuickItem *title = page.find("kbHealthTitle");
  ASSERT_NE(title, nullptr);
  // Drawn as typed, tags included: rich text would draw only the three bold characters.
  const QFontMetricsF metrics(title->property("font").value<QFont>());
  EXPECT_NEAR(title->property("contentWidth").toDouble(), metrics.horizontalAdvance("<b>制度库</b>"), 2.0);
  EXPECT_GT(title->property("contentWidth").toDouble(), 2 * metrics.horizontalAdvance("制度库"));
  EXPECT_EQ(page.find("kbHealthMeta")->property("text").toString(), "得分 92 分 · ok · 03-14T09:30");
  EXPECT_DOUBLE_EQ(title->parentItem()->parentItem()->height(), 52);

  test::save_shot(page.window(), "health", 50);

  QQuickItem *button = page.find("kbHealthRefresh");
  ASSERT_NE(button, nullptr);
  // The click point below uses y = 12, the middle of a button 24 high, so the layout has to reach
  // that height first.
  EXPECT_TRUE(test::wait_until([&] { return button->height() == 24; }, 60000));
  const QPointF c = button->mapToScene(QPointF(button->width() / 2, 12));
  QTest::mouseClick(page.window(), Qt::LeftButton, Qt::NoModifier, c.toPoint());
  // The second click follows at once at the same point and must still count, giving two signals in
  // all.
  QTest::mouseClick(page.window(), Qt::LeftButton, Qt::NoModifier, c.toPoint());
  ASSERT_EQ(refresh.count(), 2);
  EXPECT_EQ(refresh[0][0].toInt(), 4);

  // Only the list is set, never the state, so the state's binding is still alive and brings the
  // empty box back.
  page.set("kb_health_scans", QVariantList{});
  QCoreApplication::processEvents();
  EXPECT_NE(page.find("kbHealthEmpty"), nullptr);
}

} // namespace
} // namespace vestria
