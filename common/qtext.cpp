#include "common/qtext.h"

#include <QTextBoundaryFinder>

namespace vestria {

namespace {

// Whether a byte can start a control character, a line or paragraph separator or a direction control: ASCII
// controls, DEL, the lead byte of U+0080..U+009F (0xC2), of U+061C (0xD8) and of U+200E..U+2069 (0xE2).
bool may_start_break(unsigned char b) { return b < 0x20 || b == 0x7F || b == 0xC2 || b == 0xD8 || b == 0xE2; }

// The embeddings, overrides, isolates and marks: each reorders the rest of the line it stands in, the
// program's own words around it included. The joiner U+200D and the variation selectors are no such thing.
bool is_direction_control(char16_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

// Both display cleanings: `keep_feeds` keeps line breaks as "\n" (wrapped texts), otherwise they become blanks.
std::string cleaned(std::string_view text, bool keep_feeds) {
  // Rows are built by the thousand: most texts hold nothing to replace and are copied as they are.
  bool plain = true;
  for (char ch : text) {
    if (may_start_break(static_cast<unsigned char>(ch))) {
      plain = false;
      break;
    }
  }
  if (plain) return std::string(text);
  const QString in = to_qstring(text);
  QString out;
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    const char16_t c = in.at(i).unicode();
    switch (c) {
      case u'\r':
        if (i + 1 < in.size() && in.at(i + 1) == u'\n') ++i;
        [[fallthrough]];
      case u'\n':
        out.append(keep_feeds ? u'\n' : u' ');
        break;
      case u'\t': case u'\v': case u'\f': case 0x0085: case 0x2028: case 0x2029:
        out.append(u' ');
        break;
      case 0xFE0F:
        // Emoji presentation inside a joined sequence (🏳️‍🌈): the emoji face has no glyph for the selector,
        // so the window's per-character fallback would split the sequence there; the face joins it without.
        if (i + 1 < in.size() && in.at(i + 1) == u'\u200D') break;
        out.append(in.at(i));
        break;
      default:
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) break;  // other control characters show as boxes
        if (is_direction_control(c)) break;
        out.append(in.at(i));
    }
  }
  return out.toStdString();
}

} // namespace

std::string one_line(std::string_view text) { return cleaned(text, false); }

std::string first_grapheme(std::string_view text) {
  const QString in = to_qstring(text);
  if (in.isEmpty()) return {};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, in);
  const qsizetype end = finder.toNextBoundary();
  return (end <= 0 ? in : in.left(end)).toStdString();
}

std::string wrapped_text(std::string_view text) { return cleaned(text, true); }

QString without_invisible(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text.at(i).unicode();
    qsizetype len = 1;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      len = 2;
    }
    const QChar::Category category = QChar::category(c);
    if (category != QChar::Other_Control && category != QChar::Other_Format) out.append(text.constData() + i, len);
    i += len - 1;
  }
  return out;
}

} // namespace vestria
