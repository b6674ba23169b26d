#include "common/format.h"

#include <charconv>
#include <cmath>

namespace vestria {

std::string fmt_fixed(double v, int decimals) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

} // namespace vestria
