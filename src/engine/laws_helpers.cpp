#include "engine/laws_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvex::engine {

double lerp(double x, std::span<const double> xp, std::span<const double> fp) {
  if (std::isnan(x)) return x;
  if (x <= xp.front()) return fp.front();
  if (x >= xp.back()) return fp.back();
  // Last knot <= x; at repeated knots the last of them.
  const std::size_t j =
      static_cast<std::size_t>(std::upper_bound(xp.begin(), xp.end(), x) - xp.begin()) - 1;
  const double slope = (fp[j + 1] - fp[j]) / (xp[j + 1] - xp[j]);
  double value = slope * (x - xp[j]) + fp[j];
  if (std::isnan(value)) {
    value = slope * (x - xp[j + 1]) + fp[j + 1];
    if (std::isnan(value) && fp[j] == fp[j + 1]) value = fp[j];
  }
  return value;
}

double tan(double angle) {
  constexpr double to_radians = std::numbers::pi / 180.0;
  return std::tan(angle * to_radians);
}

double limited(double value, double maximum) {
  return maximum > 0 ? std::min(value, maximum) : value;
}

}  // namespace tarvex::engine
