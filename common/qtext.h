// UTF-8 text of the logic as the window's text type.
#pragma once

#include <QString>

#include <string_view>

namespace vestria {

inline QString to_qstring(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace vestria
