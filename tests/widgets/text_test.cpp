// Texts as the window draws them: platform texts made one line, and the fonts that draw emoji and the rarer CJK
// ideographs instead of boxes.
#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>

#include <functional>
#include <string>

#include "common/qtext.h"
#include "tests/common/qml_fixture.h"

namespace vestria {
namespace {

TEST(OneLine, BreaksAndTabsBecomeBlanksOtherControlsGo) {
  const struct {
    const char *in, *out;
  } cases[] = {
      {"", ""},
      {"付款周期 60 天", "付款周期 60 天"},
      {"## 关键条款\n付款周期 60 天", "## 关键条款 付款周期 60 天"},
      {"a\r\nb", "a b"},            // one break, one blank
      {"a\rb\n\nc", "a b  c"},       // each further break its own blank
      {"列1\t列2", "列1 列2"},
      {"a\u2028b\u2029c", "a b c"},  // line and paragraph separators
      {"a\vb\fc\u0085d", "a b c d"},  // vertical tab, form feed, next line
      {"响铃\a结束\x1b[0m", "响铃结束[0m"},
      {"\x7f\u0080\u009f删", "删"},    // DEL and the C1 controls
      {"名\x7f称", "名称"},              // DEL alone: nothing else leaves the fast path
      // C1 controls alone: nothing else in the text leaves the fast path
      {"名\u0080称\u009f", "名称"},
      {"甲\u0085乙", "甲 乙"},  // next line
      {"\u0090\u009b31m红\u009c", "31m红"},
      {"<b>续签</b> · 1…", "<b>续签</b> · 1…"},  // markup and punctuation stay as they are
      {"📄 \U00020000 合同", "📄 \U00020000 合同"},
      {"\U0001F3F3\uFE0F\u200D\U0001F308 \u2764\uFE0F", "\U0001F3F3\u200D\U0001F308 \u2764\uFE0F"},  // the selector goes in a sequence only
      {"\n", " "},
      // direction controls reorder the rest of the line: embeddings, overrides, isolates and marks go, the
      // joiner of an emoji family stays
      {"\u202E03-06T15:40\u202C 审批", "03-06T15:40 审批"},
      {"\u202A\u202B\u202D甲\u2066\u2067\u2068乙\u2069\u200E\u200F\u061C丙", "甲乙丙"},
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467 家", "\U0001F468\u200D\U0001F469\u200D\U0001F467 家"},
      {"\u263A\uFE0E \u0627\u0644", "\u263A\uFE0E \u0627\u0644"},  // a text selector and Arabic letters stay
  };
  for (const auto &c : cases) EXPECT_EQ(one_line(c.in), c.out) << c.in;
  EXPECT_EQ(one_line(std::string("a\0b", 3)), "ab");
}

TEST(WrappedText, LineFeedsStayTabsBecomeBlanksOtherControlsGo) {
  const struct {
    const char *in, *out;
  } cases[] = {
      {"", ""},
      {"合规声明 · 数据位置：华东", "合规声明 · 数据位置：华东"},
      {"第一行\n第二行", "第一行\n第二行"},
      {"a\r\nb\rc", "a\nb\nc"},
      {"列1\t列2", "列1 列2"},
      {"a\u2028b\u2029c\u0085d", "a b c d"},
      {"响铃\a结束\x1b[0m\x7f", "响铃结束[0m"},
      {"名\u0080称\u009f", "名称"},
      {"📄 \U00020000 合同", "📄 \U00020000 合同"},
      {"第一行\u202E倒\n\u2067第二行\u200F", "第一行倒\n第二行"},
  };
  for (const auto &c : cases) EXPECT_EQ(wrapped_text(c.in), c.out) << c.in;
}

TEST(FirstGrapheme, TakesAWholeUserPerceivedCharacter) {
  const struct {
    const char *in, *out;
  } cases[] = {
      {"", ""},
      {"张三", "张"},
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467家", "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
      {"e\u0301cole", "e\u0301"},
      {"\U0001F1E8\U0001F1F3 中国", "\U0001F1E8\U0001F1F3"},
      {"\U00020000x", "\U00020000"},
  };
  for (const auto &c : cases) EXPECT_EQ(first_grapheme(c.in), c.out) << c.in;
}

// The part of a window frame that `item` covers.
QImage drawn(test::QmlItem &view, QQuickItem *item) {
  const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  return view.grab().copy(r.toAlignedRect());
}

bool has_colour(const QImage &image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.hsvSaturation() > 120 && c.value() > 120) return true;
    }
  }
  return false;
}

// A decision title with an emoji and a CJK extension-B ideograph draws both as glyphs, not as the box of a
// character no font has.
TEST(Fonts, EmojiAndExtensionBIdeographsDraw) {
  const auto title_image = [](const QString &title) {
    test::QmlItem row("DecisionRow.qml", true, QSize(600, 46),
                      {{"index", 0}, {"modelData", QVariantMap{{"title", title}, {"status", "已复盘"}}}});
    EXPECT_NE(row.item(), nullptr) << row.errors().toStdString();
    if (row.item() == nullptr) return QImage();
    QQuickItem *text = row.find("decisionTitle");
    EXPECT_FALSE(text->property("truncated").toBool());
    return drawn(row, text);
  };
  const QImage missing = title_image(QString::fromUcs4(U"\U0002FFFD"));  // unassigned: no font has it
  const QImage also_missing = title_image(QString::fromUcs4(U"\U0002FFFC"));
  ASSERT_FALSE(missing.isNull());
  ASSERT_EQ(missing, also_missing);  // the comparison below is meaningful: missing glyphs look alike
  const QImage emoji = title_image(QString::fromUcs4(U"\U0001F4C4"));
  EXPECT_NE(emoji, missing);
  EXPECT_TRUE(has_colour(emoji));
  for (const char32_t *ideograph : {U"\U00020000", U"\U00020BB7", U"\U0002A6D6"}) {
    EXPECT_NE(title_image(QString::fromUcs4(ideograph)), missing) << std::hex << static_cast<unsigned>(ideograph[0]);
  }
  const QImage both = title_image(QString::fromUcs4(U"\U0001F4C4\U00020000 合同"));
  EXPECT_TRUE(has_colour(both));
  test::save_shot(both, "emoji-ext-b-title");
}

// Joined emoji sequences, flags and the rainbow flag (made one line as the rows are) draw in colour as one
// emoji each, as wide as a single emoji: not as boxed regional letters or a monochrome flag beside a rainbow.
TEST(Fonts, EmojiSequencesDrawAsOneEmoji) {
  const auto title = [](const QString &text, const std::function<void(test::QmlItem &, QQuickItem *)> &check) {
    test::QmlItem row("DecisionRow.qml", true, QSize(600, 46),
                      {{"index", 0},
                       {"modelData", QVariantMap{{"title", to_qstring(one_line(text.toStdString()))}, {"status", "已复盘"}}}});
    ASSERT_NE(row.item(), nullptr) << row.errors().toStdString();
    check(row, row.find("decisionTitle"));
  };
  qreal single = 0;
  title(QString::fromUcs4(U"\U0001F4C4"), [&](test::QmlItem &, QQuickItem *t) { single = t->implicitWidth(); });
  ASSERT_GT(single, 8);
  const struct {
    const char32_t *sequence;
    bool coloured;  // the emoji face draws its family sequences in greys
  } sequences[] = {
      {U"\U0001F468\u200D\U0001F469\u200D\U0001F467", false},  // family
      {U"\U0001F1E8\U0001F1F3", true},                         // flag
      {U"\U0001F1EF\U0001F1F5", true},                         // flag
      {U"\U0001F3F3\uFE0F\u200D\U0001F308", true},             // rainbow flag
      {U"\U0001F469\u200D\U0001F4BB", true},                   // woman technologist
  };
  for (const auto &s : sequences) {
    const QString text = QString::fromUcs4(s.sequence);
    SCOPED_TRACE(text.toStdString());
    title(text, [&](test::QmlItem &row, QQuickItem *t) {
      EXPECT_NEAR(t->implicitWidth(), single, 1.0);
      if (s.coloured) {
        EXPECT_TRUE(has_colour(drawn(row, t)));
      }
    });
  }
}

} // namespace
} // namespace vestria
