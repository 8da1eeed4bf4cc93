#include "engine/laws/spt.h"

#include <algorithm>
#include <vector>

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

std::vector<double> sand_angles(const Profile& profile, double top, double bottom) {
  const double middle = (top + bottom) / 2;
  std::vector<double> depths{top, bottom};
  if (profile.soil(middle).gradient) {
    for (int i = 1; i < 200; ++i) depths.push_back(top + (bottom - top) * i / 200);
  }
  // The SPT angle depends on the stress alone and changes slope at 20 psi and
  // stops changing at 40 psi; stress does not fall with depth, so the ends
  // and these two knots hold the extremes.
  for (const double knot : {20 * PSI, 40 * PSI}) {
    double a = top, b = bottom;
    if (profile.stress(a) < knot && knot < profile.stress(b)) {
      for (int k = 0; k < 60; ++k) {
        const double c = (a + b) / 2;
        if (profile.stress(c) < knot) a = c;
        else b = c;
      }
      depths.push_back(a);
      depths.push_back(b);
    }
  }
  std::sort(depths.begin(), depths.end());
  depths.erase(std::unique(depths.begin(), depths.end()), depths.end());

  std::vector<double> angles;
  angles.reserve(depths.size());
  // layer_at = middle: at the layer's top the depth alone would pick the layer above.
  for (const double z : depths)
    angles.push_back(sand_phi(profile.soil(z, middle), profile.stress(z)));
  return angles;
}

}  // namespace tarvex::engine
