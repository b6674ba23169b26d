// UTF-8 text of the logic as Qt's text type, the one Unicode-aware trim, one-line display texts, code-point
// prefixes, and the window's row records (one map per row; line_items for the lists of plain lines).
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vestria {

inline QString to_qstring(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A text for a place that shows one line: every line or paragraph break and every tab becomes one blank ("\r\n"
// counts as one break), and the other control characters and the direction controls (U+202A..U+202E,
// U+2066..U+2069, U+200E, U+200F, U+061C) are dropped. Qt's text layout starts a new line at a
// break even without wrapping, and draws a box for BEL and the like. An emoji presentation selector right
// before a joiner is dropped too, so the emoji face draws the joined sequence as one.
std::string one_line(std::string_view text);

// `text` without its control characters (category Cc) and format characters (Cf: U+202E and the other direction
// marks and isolates, U+200B, U+FEFF ...): these draw nothing, or reorder what follows them.
QString without_invisible(const QString &text);

// A text for a place that wraps it: line feeds stay ("\r\n" and a lone "\r" become one), the other line and
// paragraph breaks and every tab become one blank, and the other control characters, the direction controls
// (and a selector before a joiner) are dropped.
std::string wrapped_text(std::string_view text);

// One row record of the window, filled field by field. A row list's model builds one each time a view asks for
// a row, so the map is filled in place (one node per field, no copies of an initializer list); keys given in
// ascending order go in at the end without a search. Keys are best QStringLiteral, which costs no allocation.
class RowMap {
 public:
  RowMap &&add(QString key, std::string_view text) && { return std::move(*this).add(std::move(key), QVariant(to_qstring(text))); }
  RowMap &&add(QString key, const std::string &text) && { return std::move(*this).add(std::move(key), std::string_view(text)); }
  RowMap &&add(QString key, const char *text) && { return std::move(*this).add(std::move(key), std::string_view(text)); }
  // A display field shown on one line (see one_line).
  RowMap &&line(QString key, std::string_view text) && { return std::move(*this).add(std::move(key), one_line(text)); }
  RowMap &&add(QString key, bool value) && { return std::move(*this).add(std::move(key), QVariant(value)); }
  RowMap &&add(QString key, QVariant value) && {
    fields_.insert_or_assign(fields_.end(), std::move(key), std::move(value));
    return std::move(*this);
  }
  operator QVariantMap() && { return QVariantMap(std::move(fields_)); }  // NOLINT: implicit by design

 private:
  std::map<QString, QVariant> fields_;
};

// Rows of result_lines and run_query_lines: one {"text": line} each, every line made one line (see one_line).
inline QVariantList line_items(const std::vector<std::string> &lines) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string &line : lines) list.append(QVariantMap(RowMap().line(QStringLiteral("text"), line)));
  return list;
}

// The first user-perceived character of UTF-8 `text` (a whole emoji sequence, a letter with its marks); empty
// for an empty text.
std::string first_grapheme(std::string_view text);

// The first `count` characters (code points) of UTF-8 `text`; all of it when it is shorter.
inline std::string utf8_prefix(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lead byte starts the next character; continuation bytes belong to the one before.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == count) return std::string(text.substr(0, i));
      ++seen;
    }
  }
  return std::string(text);
}

// Unicode white space (U+3000 included) trimmed at both ends.
inline std::string trim_text(std::string_view text) { return to_qstring(text).trimmed().toStdString(); }

} // namespace vestria
