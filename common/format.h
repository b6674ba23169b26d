// The one number formatter for platform texts: exact value, correct rounding, no locale.
#pragma once

#include <string>

namespace vestria {

// `v` with exactly `decimals` digits after the point ("{:.1}", "{:.0}", "{:.4}" of the platform texts).
std::string fmt_fixed(double v, int decimals);

} // namespace vestria
