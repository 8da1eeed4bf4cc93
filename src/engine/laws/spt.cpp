#include "engine/laws/spt.h"

#include <algorithm>

#include "engine/laws/charts.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {

double spt_friction_angle(double n60, double stress) {
  const double p = std::min(std::max(0.0, stress), 40.0 * PSI) / PSI;
  const double aashto = lerp(n60, SPT_AASHTO.x, SPT_AASHTO.y) - 2.5 * p / 20.0;
  const double low = lerp(n60, SPT_GH_0.x, SPT_GH_0.y);
  const double mid = lerp(n60, SPT_GH_20.x, SPT_GH_20.y);
  double gibbs;
  if (p <= 20.0) {
    gibbs = low + (mid - low) * p / 20.0;
  } else {
    // Below its first knot the 40 psi curve is not held at 31 degrees: the
    // 20 psi value stands in for it.
    const double high = n60 < SPT_GH_40.x[0] ? mid : lerp(n60, SPT_GH_40.x, SPT_GH_40.y);
    gibbs = mid + (high - mid) * (p - 20.0) / 20.0;
  }
  return std::min(aashto, gibbs);
}

}  // namespace tarvex::engine
