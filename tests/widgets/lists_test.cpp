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
  EXPECT_TRUE(test::wait_until([&] { return list->property("contentWidth").toReal() == 400; }, 60000));
  EXPECT_EQ(list->property("contentX").toReal(), 0);
  view.grab();
  EXPECT_FALSE(sideways->isVisible());

  // Back at the top the wide row exists again.
  list->setProperty("contentY", 0);
  EXPECT_TRUE(test::wait_until([&] { return list->property("contentWidth").toReal() == 914; }, 60000));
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

// The test programs' guard: a binding loop or a handler that throws anywhere fails the test that caused it, as
// these lists once did; a list with a bar and a wide row, made and torn down, causes none.
TEST(Lists, AQmlWarningOrErrorFailsTheTest) {
  struct Planted {
    const char *kind;
    const char *qml;
  };
  const Planted planted[] = {
      {"Binding loop detected",
       "import QtQuick\nItem { property int planted_a: planted_b + 1; property int planted_b: planted_a + 1 }"},
      {"TypeError", "import QtQuick\nItem { property var planted: null; Component.onCompleted: planted.go() }"},
      {"ReferenceError", "import QtQuick\nItem { Component.onCompleted: planted_nowhere.go() }"},
      {"Cannot read property", "import QtQuick\nItem { property var planted: null; width: planted.width }"},
      {"planted warning", "import QtQuick\nItem { Component.onCompleted: console.warn(\"planted warning\") }"},
  };
  for (const Planted &p : planted) {
    SCOPED_TRACE(p.kind);
    ::testing::TestPartResultArray results;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      QmlItem item(QString::fromUtf8(p.qml));
      ASSERT_NE(item.item(), nullptr) << item.errors().toStdString();
    }
    bool failed = false;
    for (int i = 0; i < results.size(); ++i)
      failed = failed || std::string(results.GetTestPartResult(i).message()).find(p.kind) != std::string::npos;
    EXPECT_TRUE(failed) << "the planted fault fails the test";
  }

  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    QmlItem list(list_qml("ReadOnlyList", 30, 900), true, QSize(400, 300));
    ASSERT_NE(list.item(), nullptr) << list.errors().toStdString();
    list.settle();
  }
  std::vector<std::string> ours;
  for (int i = 0; i < results.size(); ++i) ours.push_back(results.GetTestPartResult(i).message());
  EXPECT_EQ(ours, std::vector<std::string>{}) << "the list with a bar and a wide row has none";
}

} // namespace
} // namespace vestria
