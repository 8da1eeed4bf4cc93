#pragma once
// Look-ups in the ascending depth lists of the installation histories.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/numtext.h"

namespace tarvex::engine::depth_steps {

// A depth rounded to 12 decimals, as the histories store their steps.
inline double round12(double x) { return base::round_to(x, 12); }

// Index of the first element of v greater than x (the count of elements <= x).
inline std::size_t count_at_most(const std::vector<double>& v, double x) {
  return static_cast<std::size_t>(std::upper_bound(v.begin(), v.end(), x) - v.begin());
}
// The count of elements < x.
inline std::size_t count_below(const std::vector<double>& v, double x) {
  return static_cast<std::size_t>(std::lower_bound(v.begin(), v.end(), x) - v.begin());
}

}  // namespace tarvex::engine::depth_steps
