// The one number formatter for platform texts: exact value, correct rounding, no locale.
#pragma once

#include <string>

namespace vestria {

// `v` with exactly `decimals` digits after the point ("{:.1}", "{:.0}", "{:.4}" of the platform texts).
std::string fmt_fixed(double v, int decimals);

// The shortest digits that read back as `v`, always positional (no exponent), a fraction only when `v` is not
// whole: 0.875 -> "0.875", 1 -> "1", 1e-7 -> "0.0000001", 1e21 -> "1000000000000000000000".
std::string fmt_shortest(double v);

} // namespace vestria
