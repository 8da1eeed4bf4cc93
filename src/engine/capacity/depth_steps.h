#pragma once
// Look-ups in the ascending depth lists of the installation histories.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "base/numtext.h"

namespace tarvex::engine::depth_steps {

// A depth rounded to 12 decimals, as the histories store their steps:
// base::round_to(x, 12) bit for bit. That one prints and reads back; here the
// scaled value is rounded directly wherever its exact distance to the nearest
// integer is clearly below one half (r / 1e12 of an exact integer r is then
// the double the printed digits read back as), and only near a tie, for
// negative or huge values, does the printing decide.
inline double round12(double x) {
  constexpr double SCALE = 1e12;      // exact in binary
  constexpr double LARGEST = 0x1p52;  // integers below it are exact
  if (x > 0 && x * SCALE < LARGEST) {
    const double p = x * SCALE;
    const double error = std::fma(x, SCALE, -p);  // x * SCALE == p + error exactly
    const double r = std::nearbyint(p);
    const double distance = (p - r) + error;
    if (r > 0 && std::fabs(distance) < 0.4999999) return r / SCALE;
  }
  return base::round_to(x, 12);
}

// Index of the first element of v greater than x (the count of elements <= x).
inline std::size_t count_at_most(const std::vector<double>& v, double x) {
  return static_cast<std::size_t>(std::upper_bound(v.begin(), v.end(), x) - v.begin());
}
// The count of elements < x.
inline std::size_t count_below(const std::vector<double>& v, double x) {
  return static_cast<std::size_t>(std::lower_bound(v.begin(), v.end(), x) - v.begin());
}

}  // namespace tarvex::engine::depth_steps
