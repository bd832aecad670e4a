#pragma once
// Levels and counts read from a file are reals; the rules use whole numbers.
#include <algorithm>
#include <cmath>

namespace game {

// The whole number at or below `v`, within lo..hi (lo for NaN).
inline double whole_within(double v, double lo, double hi) {
    if (!(v >= lo)) return lo;
    return std::min(std::floor(v), hi);
}

}  // namespace game
