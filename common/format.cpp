#include "common/format.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace vestria {
namespace {

// Positional text of `v`: with `decimals` digits after the point, or the shortest one that reads back.
std::string positional(double v, std::optional<int> decimals) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[400];  // the longest positional double (5e-324) needs 327
  auto res = decimals ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, *decimals)
                      : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

} // namespace

std::string fmt_fixed(double v, int decimals) { return positional(v, decimals < 0 ? 0 : decimals); }

std::string fmt_shortest(double v) {
  if (v == 0) return "0";  // -0 is not a negative value
  return positional(v, std::nullopt);
}

} // namespace vestria
