// UTF-8 text of the logic as Qt's text type, and the one Unicode-aware trim.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace vestria {

inline QString to_qstring(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Unicode white space (U+3000 included) trimmed at both ends.
inline std::string trim_text(std::string_view text) { return to_qstring(text).trimmed().toStdString(); }

} // namespace vestria
