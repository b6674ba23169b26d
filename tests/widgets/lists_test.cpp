// The shared lists: the vertical bar shows whenever rows are hidden, rows keep clear of it, and sideways
// scrolling lasts only while a row that needs it exists.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

using test::QmlItem;

// A list of `count` 40-px rows in a 400 x 300 view; each row ends in a right-aligned "审批通过". Row 0 needs
// `wide` px (ReadOnlyList only).
QString list_qml(const QString &kind, int count, int wide = 0) {
  const QString row = kind == "ReadOnlyList"
                          ? QString("ListRow { id: row; height: 40; min_width: index === 0 ? %1 : 100\n").arg(wide)
                          : QString("Rectangle { id: row; required property int index; height: 40;"
                                    " width: Ui.row_width(ListView.view)\n");
  return QString("import QtQuick\nimport Vestria\n"
                 "Item { width: 400; height: 300\n"
                 "  %1 { objectName: \"list\"; anchors.fill: parent; %2\n"
                 "    delegate: %3"
                 "      Text { objectName: \"rowEnd\"; x: row.width - width - 4; text: \"审批通过\" } }\n"
                 "  } }")
      .arg(kind,
           kind == "ReadOnlyList"
               ? QString("row_height: 40; rows: { var r = []; for (var i = 0; i < %1; ++i) r.push({}); return r }")
                     .arg(count)
               : QString("model: %1").arg(count),
           row);
}

QQuickItem *vertical_bar(QQuickItem *list, const QString &kind) {
  return test::find_item(list, kind == "ReadOnlyList" ? "listScrollV" : "recordScrollV");
}

TEST(Lists, BarShowsAtRestWhenRowsAreHiddenAndRowsKeepClearOfIt) {
  struct Case {
    const char *kind;
    int count;
    bool overflows;
  };
  const Case cases[] = {{"ReadOnlyList", 3, false}, {"ReadOnlyList", 40, true},
                        {"RecordList", 3, false},   {"RecordList", 40, true},
                        {"ReadOnlyList", 7, false}, {"ReadOnlyList", 8, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.count));
    QmlItem view(list_qml(c.kind, c.count), true, QSize(400, 300));
    ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
    view.grab();
    QQuickItem *list = view.find("list");
    QQuickItem *bar = vertical_bar(list, c.kind);
    ASSERT_NE(bar, nullptr);
    // Not scrolled: the bar is drawn at rest exactly when rows are hidden.
    EXPECT_EQ(bar->isVisible(), c.overflows);
    if (QString(c.kind) == "ReadOnlyList") {
      EXPECT_EQ(bar->width(), 14);
      auto *thumb = bar->property("contentItem").value<QQuickItem *>();
      ASSERT_NE(thumb, nullptr);
      if (c.overflows) {
        EXPECT_GT(thumb->opacity(), 0);
      }
    }
    const qreal free_right = c.overflows ? bar->mapToItem(list, QPointF(0, 0)).x() : list->width();
    QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
    int rows = 0;
    for (QQuickItem *row : content->childItems()) {
      QQuickItem *end = test::find_item(row, "rowEnd");
      if (end == nullptr || !row->isVisible()) continue;
      ++rows;
      EXPECT_EQ(row->width(), free_right);
      EXPECT_LE(end->mapToItem(list, QPointF(end->width(), 0)).x(), free_right);
    }
    EXPECT_GT(rows, 0);
  }
}

TEST(Lists, SidewaysScrollFollowsTheWidestRowThatExists) {
  QmlItem view(list_qml("ReadOnlyList", 300, 900), true, QSize(400, 300));
  ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
  view.grab();
  QQuickItem *list = view.find("list");
  QQuickItem *sideways = test::find_item(list, "listScrollH");
  ASSERT_NE(sideways, nullptr);
  // Row 0 needs 900 px; the content leaves room for the vertical bar beside it.
  EXPECT_EQ(list->property("contentWidth").toReal(), 914);
  EXPECT_TRUE(sideways->isVisible());
  list->setProperty("contentX", 300);

  // Far down, row 0 has no instance any more: the list is as wide as its view again, scrolled back.
  list->setProperty("contentY", 6000);
  EXPECT_TRUE(test::wait_until([&] { return list->property("contentWidth").toReal() == 400; }, 2000));
  EXPECT_EQ(list->property("contentX").toReal(), 0);
  view.grab();
  EXPECT_FALSE(sideways->isVisible());

  // Back at the top the wide row exists again.
  list->setProperty("contentY", 0);
  EXPECT_TRUE(test::wait_until([&] { return list->property("contentWidth").toReal() == 914; }, 2000));
}

// A bar that stops showing (its rows gone) hides its handle at once: the style's fade ran only on the hidden
// handle, and the window went on drawing frames that changed no pixel for the fade's 0.65 s.
TEST(Lists, ABarThatStopsShowingAsksForNoMoreFrames) {
  QmlItem view(list_qml("ReadOnlyList", 40), true, QSize(400, 300));
  ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
  view.grab();
  QQuickItem *list = view.find("list");
  QQuickItem *bar = vertical_bar(list, "ReadOnlyList");
  ASSERT_NE(bar, nullptr);
  auto *thumb = bar->property("contentItem").value<QQuickItem *>();
  ASSERT_NE(thumb, nullptr);
  ASSERT_TRUE(bar->isVisible());
  EXPECT_DOUBLE_EQ(thumb->opacity(), 0.75);

  list->setProperty("rows", QVariantList{});
  EXPECT_FALSE(bar->isVisible());
  EXPECT_DOUBLE_EQ(thumb->opacity(), 0);
  view.grab();
  int frames = 0;
  QObject::connect(view.window(), &QQuickWindow::frameSwapped, view.window(), [&frames] { ++frames; });
  QTest::qWait(700);
  EXPECT_LE(frames, 2) << "nothing moves, so no frame is drawn";
}

// The test programs' guard: a binding loop anywhere fails the test that caused it, as these lists once did.
TEST(Lists, ABindingLoopFailsTheTest) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    QmlItem looping(
        "import QtQuick\nItem { property int planted_a: planted_b + 1; property int planted_b: planted_a + 1 }");
    ASSERT_NE(looping.item(), nullptr) << looping.errors().toStdString();
    QmlItem list(list_qml("ReadOnlyList", 30, 900), true, QSize(400, 300));
    ASSERT_NE(list.item(), nullptr) << list.errors().toStdString();
    QTest::qWait(50);
  }
  std::vector<std::string> planted, ours;
  for (int i = 0; i < results.size(); ++i) {
    const std::string message = results.GetTestPartResult(i).message();
    if (message.find("Binding loop detected") == std::string::npos) continue;
    (message.find("\"planted_") != std::string::npos ? planted : ours).push_back(message);
  }
  EXPECT_FALSE(planted.empty()) << "the planted loop fails the test";
  EXPECT_EQ(ours, std::vector<std::string>{}) << "the list with a bar and a wide row has none";
}

} // namespace
} // namespace vestria
