// Texts as the window draws them: platform texts made one line, and the fonts that draw emoji and the rarer CJK
// ideographs instead of boxes.
#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>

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
      {"<b>续签</b> · 1…", "<b>续签</b> · 1…"},  // markup and punctuation stay as they are
      {"📄 \U00020000 合同", "📄 \U00020000 合同"},
      {"\n", " "},
  };
  for (const auto &c : cases) EXPECT_EQ(one_line(c.in), c.out) << c.in;
  EXPECT_EQ(one_line(std::string("a\0b", 3)), "ab");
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

} // namespace
} // namespace vestria
