#include "engine/capacity/lengths.h"

#include <algorithm>
#include <cmath>

#include "engine/profile/common.h"

namespace tarvex::engine {

using base::number_or;

const CapacitySettings& capacity_settings(Profile& profile) {
  auto& slot = profile.slot<std::optional<CapacitySettings>>("_capacity_settings");
  if (slot) return *slot;
  const base::Json& c = base::child(profile.p, "capacity");
  CapacitySettings s;
  s.increment = number_or(c, "increment", 0.0);
  s.shaft_start = number_or(c, "shaft_start", 0.0);
  s.tip_average = number_or(c, "tip_average", 0.0);
  const base::Json& design = base::child(c, "design");
  if (design.is_string()) s.design = design.get<std::string>();
  s.safety_factor = number_or(c, "safety_factor", 2.5);
  s.uplift_factor = number_or(c, "uplift_factor", 0.8);
  slot = s;
  return *slot;
}

// ---- capacity lengths ----

const std::vector<double>& capacity_lengths(Profile& profile) {
  auto& slot = profile.slot<std::optional<std::vector<double>>>("_capacity_lengths");
  if (slot) return *slot;
  const double increment = capacity_settings(profile).increment;
  const double free = profile.free, total = profile.length;
  std::vector<double> xs;
  if (increment != 0) {
    // The analysis refuses these first; never loop without end on them.
    if (!(increment > 0)) throw AnalysisError("Capacity increment cannot be negative.");
    if (!(total / increment <= 10000))
      throw AnalysisError("Capacity increment produces more than 10000 pile intervals.");
    // A round-off image of the pile length is not a row of its own.
    const double last = total - 1e-9 * std::max(1.0, std::fabs(total));
    for (long k = 0;; ++k) {
      const double x = free + static_cast<double>(k) * increment;
      if (!(x < total)) break;
      if (x < last) xs.push_back(x);
    }
    xs.push_back(total);
    sort_unique(xs);
  } else {
    xs = profile.mesh();
  }
  std::vector<double> kept;
  kept.reserve(xs.size());
  for (double x : xs)
    if (x >= free) kept.push_back(x);
  slot = std::move(kept);
  return *slot;
}

std::vector<double> capacity_depths(Profile& profile) {
  const std::vector<double>& lengths = capacity_lengths(profile);
  std::vector<double> depths;
  depths.reserve(lengths.size());
  for (double x : lengths) depths.push_back((x - profile.free) * profile.cos);
  return depths;
}

}  // namespace tarvex::engine
