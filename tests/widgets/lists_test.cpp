// The shared lists: the vertical bar shows whenever rows are hidden, rows keep clear of it, and sideways
// scrolling lasts only while a row that needs it exists. Every view of the module that makes delegates goes
// through the shared ones, which let their delegates go with their context.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <string>
#include <vector>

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

// Scrolled by a row, the wide row's instance goes into the pool and stays there, with nothing yet to reuse it
// for: waiting out of view, it no longer widens the list.
TEST(Lists, ARowWaitingInThePoolNoLongerWidensTheList) {
  QmlItem view(list_qml("ReadOnlyList", 300, 900), true, QSize(400, 300));
  ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
  view.grab();
  QQuickItem *list = view.find("list");
  QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
  ASSERT_NE(content, nullptr);
  auto wide_row = [content]() -> QQuickItem * {
    for (QQuickItem *row : content->childItems())
      if (row->property("min_width").toReal() == 900) return row;
    return nullptr;
  };
  const QPointer<QQuickItem> pooled = wide_row();
  ASSERT_NE(pooled, nullptr);
  ASSERT_EQ(list->property("contentWidth").toReal(), 914);

  list->setProperty("contentY", 41);
  view.grab();
  EXPECT_TRUE(test::wait_until([&] { return list->property("contentWidth").toReal() == 400; }, 60000));
  // The same instance, pooled rather than destroyed or reused for another row.
  ASSERT_FALSE(pooled.isNull());
  EXPECT_EQ(wide_row(), pooled.data());
  EXPECT_LE(pooled->y() + pooled->height(), list->property("contentY").toReal()) << "out of view";
  view.grab();
  EXPECT_FALSE(test::find_item(list, "listScrollH")->isVisible());
}

// The list's width follows its widest row through every change: the widest row growing, shrinking in place
// (below another row or below the view), or leaving while another row as wide remains.
TEST(Lists, TheWidthFollowsTheWidestRowAsRowsChangeAndLeave) {
  struct Case {
    const char *name;
    int w0, w1;    // the first two rows' widths (the others need 100 px)
    const char *property;  // what changes: "w0" (row 0's width) or "contentY" (scrolled by a row)
    int value;
    qreal content_width;
  };
  const Case cases[] = {
      {"widest grows", 900, 100, "w0", 1200, 1214},
      {"widest shrinks below the view", 900, 100, "w0", 300, 400},
      {"widest shrinks below the next", 900, 700, "w0", 500, 714},
      {"a second widest stays", 900, 900, "contentY", 41, 914},
      {"the next widest takes over", 900, 700, "contentY", 41, 714},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QmlItem view(QString("import QtQuick\nimport Vestria\n"
                         "Item { id: root; width: 400; height: 300; property real w0: %1; property real w1: %2\n"
                         "  ReadOnlyList { objectName: \"list\"; anchors.fill: parent; row_height: 40\n"
                         "    rows: { var r = []; for (var i = 0; i < 300; ++i) r.push({}); return r }\n"
                         "    delegate: ListRow { height: 40\n"
                         "      min_width: index === 0 ? root.w0 : index === 1 ? root.w1 : 100 } } }")
                     .arg(c.w0)
                     .arg(c.w1),
                 true, QSize(400, 300));
    ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
    view.grab();
    QQuickItem *list = view.find("list");
    ASSERT_EQ(list->property("contentWidth").toReal(), std::max(c.w0, c.w1) + 14);
    (std::string(c.property) == "w0" ? static_cast<QObject *>(view.item()) : list)->setProperty(c.property, c.value);
    view.grab();
    EXPECT_TRUE(test::wait_until([&] { return list->property("contentWidth").toReal() == c.content_width; }, 60000))
        << list->property("contentWidth").toReal();
  }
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

// The shared view each kind of delegate-making view goes through; a kind without one has no place in the module.
const std::map<QString, QString> &shared_views() {
  static const std::map<QString, QString> views{{"ListView", "ModelList.qml"},
                                                {"Repeater", "ModelRepeater.qml"},
                                                {"Instantiator", "ModelInstantiator.qml"},
                                                {"GridView", ""},
                                                {"PathView", ""},
                                                {"TableView", ""},
                                                {"TreeView", ""}};
  return views;
}

// The views of `qml` (a file named `file`) made straight from Qt's types rather than through their shared view,
// each as "file: Type". Comments and strings are left out first, so a comment naming a view is none.
std::vector<std::string> bare_views(const QString &file, QString qml) {
  static const QRegularExpression noise(R"(//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')",
                                        QRegularExpression::DotMatchesEverythingOption);
  qml.replace(noise, " ");
  // `Type {` as an object, an inline component's base or a file's root, also through a named import (`QQ.Type`).
  static const QRegularExpression object(R"((?:^|[^\w.])(?:\w+\.)?([A-Z]\w*)\s*\{)");
  std::vector<std::string> bare;
  for (auto m = object.globalMatch(qml); m.hasNext();) {
    const QString type = m.next().captured(1);
    const auto shared = shared_views().find(type);
    if (shared != shared_views().end() && shared->second != file) bare.push_back((file + ": " + type).toStdString());
  }
  return bare;
}

// A view left bare keeps making delegates after its page or screen let it go, in a context already gone (the
// JS heap then meets freed objects): the module's every file goes through the shared views.
TEST(Lists, EveryViewThatMakesDelegatesGoesThroughASharedView) {
  std::vector<std::string> bare;
  std::vector<QString> files;
  for (QDirIterator it(":/Vestria", {"*.qml"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    files.push_back(it.fileName());
    for (const std::string &b : bare_views(it.fileName(), QString::fromUtf8(f.readAll()))) bare.push_back(b);
  }
  for (const auto &[type, file] : shared_views())
    if (!file.isEmpty()) EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << file.toStdString();
  EXPECT_GT(files.size(), 100u) << "the module's QML files";
  EXPECT_EQ(bare, std::vector<std::string>{});

  // What the check sees and what it lets pass.
  struct Planted {
    const char *qml;
    std::vector<std::string> bare;
  };
  const Planted planted[] = {
      {"Item { ListView { model: 3 } }", {"Planted.qml: ListView"}},
      {"Item { component Rows: Repeater { }\n Rows { } }", {"Planted.qml: Repeater"}},
      {"import QtQuick as QQ\nQQ.GridView {\n}", {"Planted.qml: GridView"}},
      {"Item { Instantiator{ } PathView { } }", {"Planted.qml: Instantiator", "Planted.qml: PathView"}},
      {"Item {\n  // a ListView { } once stood here\n  property string s: \"Repeater { }\"\n"
       "  ModelList { orientation: ListView.Horizontal }\n  ModelRepeater { }\n}",
       {}},
  };
  for (const Planted &p : planted) {
    SCOPED_TRACE(p.qml);
    EXPECT_EQ(bare_views("Planted.qml", QString::fromUtf8(p.qml)), p.bare);
  }
}

// The module's QML files, by file name, with their text.
std::vector<std::pair<QString, QString>> module_files() {
  std::vector<std::pair<QString, QString>> files;
  for (QDirIterator it(":/Vestria", {"*.qml"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) files.emplace_back(it.fileName(), QString::fromUtf8(f.readAll()));
  }
  return files;
}

// A row made ahead of the view, in the background, is dropped half made when the rows change under it: its
// children go first while its own bindings already run, and a binding reading a child then meets null (a QML
// TypeError, which fails the test). Each shared list makes a row only as it comes into view, whole, so nothing is
// ever being made between two steps, however the rows change and scroll.
TEST(Lists, AListMakesEachRowWholeAsItComesIntoView) {
  const char *row = "Rectangle { id: row; required property int index; width: 400; height: 40\n"
                    "  property real need: 30 + first.implicitWidth + second.implicitWidth + cells.count\n"
                    "  Text { id: first; text: \"第\" + row.index + \"行\" + root.round }\n"
                    "  Text { id: second; x: first.x + first.width; text: first.text + \"…\" }\n"
                    "  ModelRepeater { id: cells; model: 8\n"
                    "    Text { x: 60 + index * 16; text: second.text; font.pixelSize: 10 + index % 5 } } }";
  struct Case {
    const char *kind;
    const char *model;
  };
  const Case cases[] = {{"ModelList", "model: 1000 + root.round % 2"},
                        {"RecordList", "model: 1000 + root.round % 2"},
                        {"ReadOnlyList", "row_height: 40; rows: { var r = []; for (var i = 0; i < 1000; ++i)"
                                         " r.push({round: root.round}); return r }"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    QmlItem view(QString("import QtQuick\nimport Vestria\n"
                         "Item { id: root; width: 400; height: 300; property int round: 0\n"
                         "  %1 { objectName: \"view\"; anchors.fill: parent; %2\n  delegate: %3 } }")
                     .arg(c.kind, c.model, row),
                 true, QSize(400, 300));
    ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
    // The window makes background work in the idle time between frames, as the program's does.
    QQmlEngine *engine = qmlEngine(view.item());
    engine->setIncubationController(view.item()->window()->incubationController());
    QQmlIncubationController *incubation = engine->incubationController();
    ASSERT_NE(incubation, nullptr);
    view.settle();
    QQuickItem *list = test::find_item(view.item(), "view");
    ASSERT_NE(list, nullptr);
    for (int round = 1; round <= 40; ++round) {
      view.item()->setProperty("round", round);
      list->setProperty("contentY", (round * 997) % 36000);
      ASSERT_EQ(incubation->incubatingObjectCount(), 0) << "round " << round;
      QTest::qWait(round % 7);
      ASSERT_EQ(incubation->incubatingObjectCount(), 0) << "round " << round;
    }
    view.settle();
    EXPECT_GT(list->property("count").toInt(), 0);
  }

  // No list of the module makes rows ahead of the view, or makes or reuses its rows otherwise, on its own.
  std::vector<std::string> ahead;
  for (const auto &[file, qml] : module_files()) {
    const bool own_rows = qml.contains(QLatin1String("cacheBuffer")) || qml.contains(QLatin1String("reuseItems"));
    if (file != "ModelList.qml" && own_rows) ahead.push_back(file.toStdString());
  }
  EXPECT_EQ(ahead, std::vector<std::string>{});
}

// The object named `name` among the items under `root` and the objects they hold (an Instantiator is no item).
QObject *find_object(QQuickItem *root, const QString &name) {
  for (QObject *o : root->children())
    if (o->objectName() == name) return o;
  for (QQuickItem *child : root->childItems())
    if (QObject *o = find_object(child, name)) return o;
  return nullptr;
}

// A page slot ending a page's context lets the page's views go only a turn later: each shared view has let its
// delegates go by then, while the view itself still exists.
TEST(Lists, ASharedViewLetsItsDelegatesGoWithItsContext) {
  struct Case {
    const char *kind;
    const char *view;
  };
  const Case cases[] = {
      {"ModelList", "ModelList { objectName: \"view\"; anchors.fill: parent; model: 40\n"
                    "  delegate: Rectangle { width: 400; height: 40 } }"},
      {"ReadOnlyList", "ReadOnlyList { objectName: \"view\"; anchors.fill: parent; row_height: 40\n"
                       "  rows: { var r = []; for (var i = 0; i < 40; ++i) r.push({}); return r }\n"
                       "  delegate: ListRow { height: 40 } }"},
      {"RecordList", "RecordList { objectName: \"view\"; anchors.fill: parent; model: 40\n"
                     "  delegate: Rectangle { width: 400; height: 40 } }"},
      {"ModelRepeater", "Column { ModelRepeater { objectName: \"view\"; model: 5\n"
                        "  delegate: Rectangle { width: 400; height: 40 } } }"},
      {"ItemSlot", "ItemSlot { objectName: \"view\"; delegate: Rectangle { width: 400; height: 40 } }"},
      {"ModelInstantiator", "Item { ModelInstantiator { objectName: \"view\"; model: 5\n"
                            "  delegate: QtObject { } } }"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    QmlItem view(QString("import QtQuick\nimport Vestria\n"
                         "Item { id: root; width: 400; height: 300; property bool shown: true\n"
                         "  ItemSlot { active: root.shown; delegate: Item { width: 400; height: 300\n  %1 } } }")
                     .arg(c.view),
                 true, QSize(400, 300));
    ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
    view.settle();
    QPointer<QObject> found(find_object(view.item(), "view"));
    ASSERT_FALSE(found.isNull());
    ASSERT_GT(found->property("count").toInt(), 0);

    view.item()->setProperty("shown", false);
    // The page's objects are freed once deferred deletions run; until then the view is there, and empty.
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(found->property("count").toInt(), 0);
  }
}

} // namespace
} // namespace vestria
