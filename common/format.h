// The one number formatter for platform texts: exact value, correct rounding, no locale.
#pragma once

#include <string>

namespace vestria {

// `v` with exactly `decimals` digits after the point ("{:.1}", "{:.0}", "{:.4}" of the platform texts).
std::string fmt_fixed(double v, int decimals);

// The shortest text that reads back as `v`, always positional (1e21 gives 1 and 21 zeros, 92.0 gives 92).
std::string fmt_shortest(double v);

} // namespace vestria
