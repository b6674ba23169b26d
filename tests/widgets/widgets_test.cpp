/*
 * Loads QML widgets of the Vestria module into test::QmlItem and checks the colours, sizes,
 * positions and text they end up with. An item is built either from a component's file name or
 * from inline QML source, the latter when a layout, a scroll area or helper functions are needed
 * around the widget. Inner elements are looked up by objectName and read through Qt properties,
 * since the parts under test are declared in QML. Tests first assert that the root item exists and
 * then change properties on the live item, so later expectations often depend on values set
 * earlier in the same test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QFont>
#include <QQuickItem>
#include <QTest>

#include "tests/common/qml_fixture.h"
#include "tests/common/tooltip.h"

namespace vestria {
namespace {

using test::QmlItem;

// The font comes back as a copy, so it shows the state at the time of the call. If the item had no
// "font" property, the result would be a default QFont and not an error. The pointer itself must
// not be null.
QFont font_of(QQuickItem *text) { return text->property("font").value<QFont>(); }

// The match is on the whole string: a leading or trailing space, a newline, a missing or an extra
// character, or the English word all fall through to the default colours.
TEST(StatusChip, ColoursForExactWordsOnly) {
  struct Case {
    const char *text;
    const char *bg, *border, *fg;
  };
  const Case failed{"失败", "#2A1412", "#6D2B22", "#C0573F"};
  const Case waiting{"等审", "#241D12", "#8A6F3D", "#D9A85C"};
  const Case running{"在跑", "#12202A", "#2C5B74", "#7FC2DF"};
  // The default palette, shared by "已完成", the empty string and every near miss in the list.
  auto other = [](const char *t) { return Case{t, "#152014", "#33502C", "#6F9E6A"}; };
  // One chip goes through all the cases in turn. Ending on the failed case again shows that the
  // colours come back after default ones and do not depend on what was shown before.
  const Case cases[] = {failed,         waiting,         running,       other("已完成"), other(" 失败"),
                        other("失败 "), other("失败了"), other("等"),   other("在跑\n"), other(""),
                        other("FAILED"), failed};
  QmlItem chip("StatusChip.qml", false, QSize());
  ASSERT_NE(chip.item(), nullptr) << chip.errors().toStdString();
  QQuickItem *label = chip.find("statusChipText");
  ASSERT_NE(label, nullptr);
  for (const Case &c : cases) {
    chip.set("text", QString::fromUtf8(c.text));
    EXPECT_EQ(chip.get("color").value<QColor>(), QColor(c.bg)) << c.text;
    // The border of a QML Rectangle is a grouped property, so it is fetched as an object first and
    // its colour is read from that.
    EXPECT_EQ(chip.item()->property("border").value<QObject *>()->property("color").value<QColor>(), QColor(c.border))
        << c.text;
    EXPECT_EQ(label->property("color").value<QColor>(), QColor(c.fg)) << c.text;
    // The label shows the text as given; spaces and newlines that decide the colour are not
    // trimmed away.
    EXPECT_EQ(label->property("text").toString(), QString::fromUtf8(c.text));
  }
}

TEST(StatusChip, DefaultAndShape) {
  // Placed as a layout cell: the pill is exactly as wide as its text, never widened.
  QmlItem row("import QtQuick\nimport QtQuick.Layouts\nimport Vestria\n"
              "RowLayout { width: 400; StatusChip { objectName: \"chip\"; Layout.fillWidth: true }\n"
              "StatusChip { objectName: \"small\"; text: \"在跑\"; Layout.preferredHeight: 18 } }",
              false, QSize());
  ASSERT_NE(row.item(), nullptr) << row.errors().toStdString();
  QQuickItem *chip = row.find("chip");
  ASSERT_NE(chip, nullptr);
  QQuickItem *label = test::find_item(chip, "statusChipText");
  // The first chip sets no text, so this is the component's default word, with the default
  // palette.
  EXPECT_EQ(chip->property("text").toString(), "已完成");
  EXPECT_EQ(chip->property("color").value<QColor>(), QColor("#152014"));
  EXPECT_DOUBLE_EQ(chip->height(), 20);
  EXPECT_DOUBLE_EQ(chip->property("radius").toDouble(), 10);
  // Without this, an empty label would let the width check below pass as 0 equals 0.
  EXPECT_GT(label->width(), 0);
  // The width is rounded up to a whole pixel: a text 29.3 wide gives a pill of 30, although the
  // cell asks to fill a row of 400.
  EXPECT_DOUBLE_EQ(chip->width(), std::ceil(label->property("implicitWidth").toDouble()));
  EXPECT_DOUBLE_EQ(label->x(), (chip->width() - label->width()) / 2);
  EXPECT_DOUBLE_EQ(label->y(), (chip->height() - label->height()) / 2);
  EXPECT_EQ(font_of(label).pixelSize(), 10);
  // A preferred height from the layout overrides the default of 20.
  QQuickItem *small = row.find("small");
  EXPECT_DOUBLE_EQ(small->height(), 18);
}

TEST(StatTile, DefaultsLargeAndAlert) {
  QmlItem tile("StatTile.qml", false, QSize());
  ASSERT_NE(tile.item(), nullptr) << tile.errors().toStdString();
  // The tile is loaded without a layout, so its width is set by hand; the text widths below derive
  // from 220.
  tile.item()->setWidth(220);
  QQuickItem *value = tile.find("statTileValue");
  QQuickItem *hint = tile.find("statTileHint");
  QQuickItem *label = tile.find("statTileLabel");
  QQuickItem *accent = tile.find("statTileAccent");
  ASSERT_TRUE(value && hint && label && accent);
  EXPECT_EQ(value->property("text").toString(), "—");
  EXPECT_DOUBLE_EQ(tile.item()->height(), 104);
  EXPECT_EQ(tile.get("color").value<QColor>(), QColor("#101014"));
  EXPECT_DOUBLE_EQ(tile.get("radius").toDouble(), 10);
  EXPECT_DOUBLE_EQ(accent->y(), 14);
  EXPECT_DOUBLE_EQ(accent->width(), 3);
  // The accent bar keeps 14 px free above and below: 104 - 2 * 14 = 76, and 124 - 28 = 96 for the
  // large tile.
  EXPECT_DOUBLE_EQ(accent->height(), 76);
  EXPECT_EQ(accent->property("color").value<QColor>(), QColor("#D9A85C"));
  EXPECT_EQ(font_of(value).pixelSize(), 26);
  EXPECT_EQ(font_of(value).weight(), QFont::Bold);
  EXPECT_EQ(font_of(label).pixelSize(), 12);
  EXPECT_EQ(font_of(hint).pixelSize(), 11);
  // Mapped into the tile because x() and y() are relative to the label's direct parent, which need
  // not be the tile.
  EXPECT_DOUBLE_EQ(label->mapToItem(tile.item(), QPointF(0, 0)).x(), 18);
  EXPECT_DOUBLE_EQ(label->mapToItem(tile.item(), QPointF(0, 0)).y(), 14);
  // Text starts at 18 and is 188 wide, so it ends at 206 and leaves 14 px on the right.
  EXPECT_DOUBLE_EQ(label->width(), 220 - 32);
  EXPECT_DOUBLE_EQ(hint->width(), 220 - 32);

  tile.set("hint", "较上周 +3");
  EXPECT_EQ(hint->property("text").toString(), "较上周 +3");
  tile.set("large", true);
  EXPECT_DOUBLE_EQ(tile.item()->height(), 124);
  EXPECT_DOUBLE_EQ(accent->height(), 96);
  EXPECT_EQ(font_of(value).pixelSize(), 36);
  EXPECT_EQ(hint->property("text").toString(), "") << "the tall tile shows no hint";
  tile.set("alert", true);
  EXPECT_EQ(accent->property("color").value<QColor>(), QColor("#962620"));
  // Going back to the normal size brings the hint back without setting it again: the large form
  // blanks only the displayed text, while the tile's own property keeps its value.
  tile.set("large", false);
  EXPECT_EQ(hint->property("text").toString(), "较上周 +3");
  EXPECT_EQ(hint->property("elide").toInt(), 1);  // Text.ElideRight
}

// Tile "a" asks to fill the height, and the two tiles need only 228 of the column's 600 px, so
// there is spare room it could be stretched into. Width does follow the layout, height does not.
TEST(StatTile, KeepsItsHeightInALayout) {
  QmlItem col("import QtQuick\nimport QtQuick.Layouts\nimport Vestria\n"
              "ColumnLayout { width: 300; height: 600\n"
              "StatTile { objectName: \"a\"; Layout.fillWidth: true; Layout.fillHeight: true }\n"
              "StatTile { objectName: \"b\"; large: true; Layout.fillWidth: true } }");
  ASSERT_NE(col.item(), nullptr) << col.errors().toStdString();
  col.item()->setSize(QSizeF(300, 600));
  // Handles pending events so that queued layout work is done before sizes are read.
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(col.find("a")->height(), 104);
  EXPECT_DOUBLE_EQ(col.find("b")->height(), 124);
  EXPECT_DOUBLE_EQ(col.find("a")->width(), 300);
}

TEST(EmptyState, BoxAndCentredMessage) {
  QmlItem box("EmptyState.qml", false, QSize());
  ASSERT_NE(box.item(), nullptr) << box.errors().toStdString();
  box.item()->setWidth(500);
  QQuickItem *text = box.find("emptyStateText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->property("text").toString(), "暂无数据");
  EXPECT_DOUBLE_EQ(box.item()->height(), 54);
  EXPECT_DOUBLE_EQ(box.get("radius").toDouble(), 8);
  EXPECT_EQ(box.get("color").value<QColor>(), QColor("#101014"));
  EXPECT_EQ(text->property("color").value<QColor>(), QColor("#615A51"));
  EXPECT_EQ(font_of(text).pixelSize(), 12);
  EXPECT_DOUBLE_EQ(text->x(), (500 - text->width()) / 2);
  EXPECT_DOUBLE_EQ(text->y(), (54 - text->height()) / 2);
  // A message wider than the box (a platform's failure) wraps inside it, two lines at most, then "…"; the box
  // asks for no more width than a short message would.
  const QString unbroken = QString("华东区域供应商年度框架合同续签与付款周期调整").repeated(20);
  // Three kinds of long text: Chinese without spaces, 5000 Latin letters with no word boundary to
  // break at, and phrases separated by spaces. Wrapping at spaces alone would let the second run
  // out of the box.
  for (const QString &message : {QString("接口不可用：") + unbroken, QString(5000, 'A'),
                                 QString("企业端服务暂时不可用 ").repeated(40)}) {
    SCOPED_TRACE(message.left(12).toStdString());
    box.item()->setWidth(300);
    box.set("text", message);
    EXPECT_DOUBLE_EQ(text->x(), 12);
    // 300 less 12 px on either side.
    EXPECT_DOUBLE_EQ(text->width(), 276);
    EXPECT_EQ(text->property("lineCount").toInt(), 2);
    EXPECT_TRUE(text->property("truncated").toBool());
    // Half a pixel is allowed for fractional text measurements.
    EXPECT_LE(text->property("contentWidth").toReal(), text->width() + 0.5);
    EXPECT_GE(text->y(), 0);
    EXPECT_LE(text->y() + text->property("contentHeight").toReal(), 54);
    EXPECT_LE(box.item()->implicitWidth(), 320);
  }
  // An empty message does not collapse the box.
  box.set("text", "");
  EXPECT_DOUBLE_EQ(box.item()->height(), 54);
}

// A text cut to its box shows the whole of it in a tooltip while the pointer rests on it, in a box of at most
// 480 px and eight lines inside the window, however long the text.
TEST(TextTip, CappedInWidthAndLinesAndInsideTheWindow) {
  const QString unbroken = QString("华东区域供应商年度框架合同续签").repeated(200);
  // The message is spliced into the QML source as a string literal, so it must hold no quotes,
  // backslashes or line breaks. A new view is built for every message.
  for (const QString &message : {QString(5000, 'A'), unbroken, QString("企业端服务暂时不可用 ").repeated(300)}) {
    SCOPED_TRACE(message.left(12).toStdString());
    // The line starts at 700 in a window 1032 wide, which leaves 332 px to the right edge. A
    // tooltip 480 wide therefore cannot open from the line's left edge without being moved or
    // narrowed.
    QmlItem view("import QtQuick\nimport Vestria\nItem { StatusLine { objectName: \"line\"; x: 700; y: 300; "
                 "width: 200; text: \"" + message + "\" } }",
                 true, QSize(1032, 728));
    ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
    ASSERT_NE(view.window(), nullptr);
    QQuickItem *line = view.find("line");
    // The precondition for the tooltip: the line has to be cut.
    ASSERT_TRUE(line->property("truncated").toBool());
    QQuickItem *tip_text = test::expect_capped_tooltip(view.window(), line, QSize(1032, 728));
    ASSERT_NE(tip_text, nullptr);
    // The tooltip is cut as well. Eight lines of 480 px make 3840 px of text, and the shortest
    // message has 3000 characters, so none can fit.
    EXPECT_TRUE(tip_text->property("truncated").toBool());
    EXPECT_LE(tip_text->property("contentWidth").toReal(), tip_text->width() + 0.5);
    // The first character picks the name, so the three messages save to different shots.
    test::save_shot(view.window(), QString("tooltip-%1").arg(message.left(1) == "A" ? "latin" : message.left(1) == "华" ? "cjk" : "words"));
  }
}

TEST(BrandMark, DefaultAndSplashSizes) {
  QmlItem mark("BrandMark.qml", false, QSize());
  ASSERT_NE(mark.item(), nullptr) << mark.errors().toStdString();
  QQuickItem *glyph = mark.find("brandMarkGlyph");
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(glyph->property("text").toString(), "翎");
  struct Case {
    double size, radius;
    int glyph_px;
  };
  // The radius is 0.26 of the size and the glyph half of it: 36 gives 9.36 and 18. The same item
  // is resized, so this also covers the bindings following a change.
  for (const Case c : {Case{36, 9.36, 18}, Case{26, 6.76, 13}, Case{46, 11.96, 23}}) {
    mark.set("size", c.size);
    EXPECT_DOUBLE_EQ(mark.item()->width(), c.size);
    EXPECT_DOUBLE_EQ(mark.item()->height(), c.size);
    // Compared with a tolerance because the product with a fraction may not be exact in floating
    // point.
    EXPECT_NEAR(mark.get("radius").toDouble(), c.radius, 1e-9);
    EXPECT_EQ(font_of(glyph).pixelSize(), c.glyph_px);
    EXPECT_DOUBLE_EQ(glyph->x(), (c.size - glyph->width()) / 2);
    EXPECT_DOUBLE_EQ(glyph->y(), (c.size - glyph->height()) / 2);
  }
  EXPECT_EQ(mark.get("color").value<QColor>(), QColor("#141116"));
  EXPECT_EQ(mark.item()->property("border").value<QObject *>()->property("color").value<QColor>(), QColor("#8A6F3D"));
  EXPECT_EQ(glyph->property("color").value<QColor>(), QColor("#D9A85C"));
}

TEST(PageHeader, TwoLines) {
  QmlItem header("PageHeader.qml", false, QSize());
  ASSERT_NE(header.item(), nullptr) << header.errors().toStdString();
  header.set("title", "驾驶舱");
  header.set("subtitle", QString("很长的说明").repeated(40));
  // Both texts are set before this, as the implicit height is read once here and would not follow
  // later changes. The subtitle's 200 characters at 12 px are far wider than 600.
  header.item()->setSize(QSizeF(600, header.get("implicitHeight").toDouble()));
  QCoreApplication::processEvents();
  QQuickItem *title = header.find("pageHeaderTitle");
  QQuickItem *subtitle = header.find("pageHeaderSubtitle");
  ASSERT_TRUE(title && subtitle);
  EXPECT_EQ(font_of(title).pixelSize(), 20);
  EXPECT_EQ(font_of(title).weight(), QFont::Bold);
  EXPECT_EQ(title->property("color").value<QColor>(), QColor("#ECE5D5"));
  EXPECT_EQ(font_of(subtitle).pixelSize(), 12);
  EXPECT_EQ(subtitle->property("color").value<QColor>(), QColor("#948C7F"));
  EXPECT_DOUBLE_EQ(title->width(), 600);
  EXPECT_DOUBLE_EQ(subtitle->width(), 600);
  // The subtitle sits 3 px below the title, measured from the title's actual height.
  EXPECT_DOUBLE_EQ(subtitle->y(), title->height() + 3);
  EXPECT_TRUE(subtitle->property("truncated").toBool()) << "a long subtitle ends in an ellipsis";
  EXPECT_TRUE(title->clip());
}

// The shared expressions the pages use.
TEST(SharedExpressions, CardFillFieldEditAndNaturalText) {
  // The handler copies "text" into "seen" when the signal fires. field_edit gets the property
  // name, the new value and the signal, so "seen" tells whether the value was written before the
  // signal: in the reverse order it would stay empty.
  QmlItem probe(
      "import QtQuick\nimport Vestria\n"
      "Item {\n"
      "  id: owner\n"
      "  property string text: \"\"\n"
      "  property string seen: \"\"\n"
      "  signal changed()\n"
      "  onChanged: seen = text\n"
      "  function edit(t) { Ui.field_edit(owner, \"text\", t, owner.changed) }\n"
      "  property color idle: Ui.card_fill(false)\n"
      "  property color hover: Ui.card_fill(true)\n"
      "  NaturalText { objectName: \"natural\"; text: \"搜索智能体\"; font.pixelSize: 12 }\n"
      "}");
  ASSERT_NE(probe.item(), nullptr) << probe.errors().toStdString();
  EXPECT_EQ(probe.get("idle").value<QColor>(), QColor("#101014"));
  EXPECT_EQ(probe.get("hover").value<QColor>(), QColor("#17161C"));
  // Untyped parameters of a QML function are QVariant to the meta-object system, so the string has
  // to be wrapped for the call to find the method.
  QMetaObject::invokeMethod(probe.item(), "edit", Q_ARG(QVariant, QVariant(QString("新文本"))));
  EXPECT_EQ(probe.get("seen").toString(), "新文本") << "the change handler sees the edited text";

  QQuickItem *natural = probe.find("natural");
  ASSERT_NE(natural, nullptr);
  const double w = natural->width();
  EXPECT_GT(w, 0);
  // No width is set on the element; it takes its natural width from the text.
  EXPECT_DOUBLE_EQ(w, natural->property("implicitWidth").toDouble());
  natural->setProperty("text", "搜索智能体与模板");
  EXPECT_GT(natural->width(), w) << "a longer text makes the element wider";
}

TEST(SharedExpressions, ScrollStepStopsAtBothEnds) {
  // Content of 125 in a view of 100 gives a largest scroll distance of 25, which is deliberately
  // not a multiple of the step of 10.
  QmlItem view(
      "import QtQuick\nimport Vestria\n"
      "Item { width: 200; height: 100\n"
      "  Flickable { id: f; objectName: \"flick\"; width: 200; height: 100; contentHeight: 125 }\n"
      "  StepScrollBar { objectName: \"bar\"; flickable: f; x: 188; height: 100 }\n"
      "  function up() { Ui.scroll_up(f) }\n"
      "  function down() { Ui.scroll_down(f) }\n"
      "}",
      true, QSize(200, 100));
  ASSERT_NE(view.item(), nullptr) << view.errors().toStdString();
  QQuickItem *f = view.find("flick");
  ASSERT_NE(f, nullptr);
  // Reads the position anew on every call, as it changes between steps.
  auto y = [&] { return f->property("contentY").toDouble(); };
  QMetaObject::invokeMethod(view.item(), "up");
  EXPECT_DOUBLE_EQ(y(), 0) << "at the top the upper step changes nothing";
  // A full step from 4 would reach -6.
  f->setProperty("contentY", 4);
  QMetaObject::invokeMethod(view.item(), "up");
  EXPECT_DOUBLE_EQ(y(), 0) << "a step up from 4 ends at the top, not beyond";
  QMetaObject::invokeMethod(view.item(), "down");
  EXPECT_DOUBLE_EQ(y(), 10);
  QMetaObject::invokeMethod(view.item(), "down");
  // From 10 the two steps go to 20 and then to 25, where a full step would give 30.
  QMetaObject::invokeMethod(view.item(), "down");
  EXPECT_DOUBLE_EQ(y(), 25) << "the lower step stops at the largest scroll distance";

  // The bar's own buttons do the same steps.
  QQuickItem *bar = view.find("bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  QQuickItem *up = test::find_item(bar, "scrollStepUp");
  ASSERT_NE(up, nullptr);
  // Mouse events take window coordinates, so the button's centre is mapped out of the bar first.
  const QPointF p = up->mapToScene(QPointF(up->width() / 2, up->height() / 2));
  QTest::mouseClick(view.window(), Qt::LeftButton, {}, p.toPoint());
  // One step up from 25, where the calls above left the view.
  EXPECT_DOUBLE_EQ(y(), 15);
  // 80 is less than the view's height of 100, so nothing is left to scroll.
  f->setProperty("contentHeight", 80);
  EXPECT_FALSE(bar->isVisible()) << "no bar while everything fits";
}

} // namespace
} // namespace vestria
