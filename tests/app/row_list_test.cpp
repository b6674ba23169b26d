/*
 * Checks that rows handed to the App become QML-readable maps only as a view needs them, and that
 * the model object changes only when the rows differ. Each row conversion bumps a shared counter,
 * which the first test reads after showing a short window onto ten thousand rows and again after
 * scrolling to the end. The second test watches the change signal and the model pointer through a
 * chain of sets, each starting from the rows the previous one left.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

#include "tests/common/qml_fixture.h"
#include "tests/common/test_support.h"

namespace vestria {
namespace {

int g_conversions = 0;

// A row that counts how often it is turned into the map a view reads.
struct CountedRow {
  int n = 0;
  bool operator==(const CountedRow &) const = default;
  QVariantMap to_variant() const {
    ++g_conversions;
    return {{QStringLiteral("name"), QStringLiteral("第 %1 行").arg(n)}};
  }
};

// Numbers the rows from first: counted(3) holds 0, 1, 2 and counted(3, 1) holds 1, 2, 3.
std::vector<CountedRow> counted(int count, int first = 0) {
  std::vector<CountedRow> rows(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) rows[static_cast<std::size_t>(i)].n = first + i;
  return rows;
}

TEST(RowLists, AViewMakesMapsOnlyOfTheRowsItShows) {
  App &app = test::fresh_app();
  app.set_perf_ranking(counted(10000));
  // Zeroed after the rows are set, so the limits below count only conversions made for the view.
  g_conversions = 0;
  test::QmlItem list(QStringLiteral("import QtQuick\nimport Vestria\n"
                                    "ReadOnlyList { rows: App.perf_ranking; row_height: 40\n"
                                    "  delegate: Text { required property var modelData; required property int index\n"
                                    "    property real min_width: 0; height: 40; text: modelData.name } }"),
                     true, QSize(300, 200));
  ASSERT_NE(list.window(), nullptr) << list.errors().toStdString();
  QCoreApplication::processEvents();
  QList<QQuickItem *> rows = test::list_rows(list.item());
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.front()->property("text").toString(), QStringLiteral("第 0 行"));
  // Five rows of 40 fit in the 200-high window; the limit leaves room for rows prepared past the
  // edge and for repeated reads.
  EXPECT_LT(g_conversions, 50) << "rows out of view were converted";

  // The end of the list is there to scroll to, and its last row shows.
  list.item()->setProperty("contentY", 10000 * 40 - 200);
  QCoreApplication::processEvents();
  rows = test::list_rows(list.item());
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows.back()->property("text").toString(), QStringLiteral("第 9999 行"));
  // The counter was not zeroed before scrolling, so this limit covers both positions together.
  EXPECT_LT(g_conversions, 100);
}

TEST(RowLists, OnlyOtherRowsReplaceTheModel) {
  App &app = test::fresh_app();
  QSignalSpy changed(&app, &App::perf_ranking_changed);
  app.set_perf_ranking(counted(3));
  ASSERT_EQ(changed.count(), 1);
  RowList *model = app.perf_ranking_model();
  EXPECT_EQ(model->length(), 3);

  struct Case {
    const char *what;
    std::function<void()> set;
    bool replaces;
  };
  // Order matters: counted(2, 1) is the start of the preceding 1, 2, 3, so only the length
  // differs, and the second reset meets an already empty list.
  const std::vector<Case> cases = {
      {"the same rows again", [&] { app.set_perf_ranking(counted(3)); }, false},
      {"the same rows as maps", [&] { app.set_perf_ranking(app.perf_ranking()); }, false},
      {"one row different", [&] { app.set_perf_ranking(counted(3, 1)); }, true},
      {"one row fewer", [&] { app.set_perf_ranking(counted(2, 1)); }, true},
      {"reset", [&] { app.reset_perf_ranking(); }, true},
      {"reset again", [&] { app.reset_perf_ranking(); }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    changed.clear();
    RowList *before = app.perf_ranking_model();
    c.set();
    EXPECT_EQ(changed.count(), c.replaces ? 1 : 0);
    EXPECT_EQ(app.perf_ranking_model() != before, c.replaces);
  }
  EXPECT_EQ(app.perf_ranking_model()->length(), 0);

  // Read through the meta-object, as the window's interface is, a row list is its rows.
  app.set_perf_ranking(counted(2));
  const QVariantList read = app.property("perf_ranking").toList();
  ASSERT_EQ(read.size(), 2);
  EXPECT_EQ(read[1].toMap().value("name").toString(), QStringLiteral("第 1 行"));
}

} // namespace
} // namespace vestria
