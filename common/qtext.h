// UTF-8 text of the logic as Qt's text type, the one Unicode-aware trim, and row records as the window's list
// type.
#pragma once

#include <QString>
#include <QVariantList>

#include <string>
#include <string_view>
#include <vector>

namespace vestria {

inline QString to_qstring(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Rows with a to_variant() (a map whose keys are the row's field names), in order.
template <typename Row>
QVariantList to_row_list(const std::vector<Row> &rows) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(rows.size()));
  for (const Row &r : rows) list.append(r.to_variant());
  return list;
}

// Unicode white space (U+3000 included) trimmed at both ends.
inline std::string trim_text(std::string_view text) { return to_qstring(text).trimmed().toStdString(); }

} // namespace vestria
