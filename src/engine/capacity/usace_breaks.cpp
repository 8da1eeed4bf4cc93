// The depths where the USACE law can kink or jump.
#include <array>
#include <map>

#include "engine/capacity/run.h"
#include "engine/capacity/shaft.h"
#include "engine/laws/helpers.h"
#include "engine/laws/usace.h"

namespace tarvex::engine {

// The depths come back layer by layer, unsorted and possibly repeated. The run remembers class
// crossings by layer index; the multiples of the width are worked out anew on each call because
// the toe section depends on the length.
std::vector<double> usace_breaks(CapacityRun& run, double length) {
  const Profile& profile = run.profile;
  const double width = profile.toe_section(length).diameter;
  std::vector<double> out;
  auto& memo = run.capacity.usace_class_breaks;
  for (std::size_t index = 0; index < profile.layers.size(); ++index) {
    const Layer& layer = profile.layers[index];
    const SoilState& m = layer.material->top;
    if (m.family == SoilFamily::clay) continue;
    const double explicit_dc = usace_explicit_dc(run, m);
    if (explicit_dc != 0) {
      // A fixed critical depth: class crossings do not matter.
      out.push_back(explicit_dc);
      continue;
    }
    // A toe 0.5 m wide gives 5, 7.5 and 10 m, measured from the surface and not from the layer
    // top.
    out.push_back(10.0 * width);
    out.push_back(15.0 * width);
    out.push_back(20.0 * width);
    if (const auto it = memo.find(index); it != memo.end()) {
      out.insert(out.end(), it->second.begin(), it->second.end());
      continue;
    }
    const double top = layer.top, bottom = layer.bottom;
    const double own = (top + bottom) / 2;
    const auto bucket = [&profile, own](double z) {
      const SoilState soil = profile.soil(z, own);
      return usace_dc_class(sand_phi(soil, profile.stress(z)));
    };
    std::array<double, 49> z{};
    std::array<double, 49> c{};
    // 49 samples bound 48 equal slices, so a 12 m layer is probed every 0.25 m.
    for (int i = 0; i <= 48; ++i) {
      z[i] = top + (bottom - top) * i / 48;
      c[i] = bucket(z[i]);
    }
    std::vector<double> crossings;
    for (int i = 0; i < 48; ++i) {
      if (c[i] == c[i + 1]) continue;
      double a = z[i], b = z[i + 1];
      // Bisection keeps a in the class of the slice's top and b outside it, closing on the depth
      // where the class changes.
      for (int k = 0; k < 60; ++k) {
        const double mid = (a + b) / 2;
        if (bucket(mid) == c[i]) a = mid;
        else b = mid;
      }
      crossings.push_back((a + b) / 2);
    }
    // Copied out before the move below empties the vector.
    out.insert(out.end(), crossings.begin(), crossings.end());
    memo.emplace(index, std::move(crossings));
  }
  return out;
}

}  // namespace tarvex::engine
