/*
 * Lists the lengths at which capacity rows are computed: equal increments from the free length,
 * closed by the pile length, or the profile's mesh when the increment is zero. The list is built
 * on the first request and stored in the run, and the vertical depths are derived from it.
 */
#include "engine/capacity/lengths.h"

#include <algorithm>
#include <cmath>

#include "engine/capacity/run.h"
#include "engine/profile/common.h"

namespace tarvex::engine {

const std::vector<double>& capacity_lengths(CapacityRun& run) {
  std::optional<std::vector<double>>& kept_lengths = run.capacity.lengths;
  if (kept_lengths) return *kept_lengths;
  const Profile& profile = run.profile;
  const double increment = profile.options.capacity.increment;
  const double free = profile.free, total = profile.length;
  std::vector<double> xs;
  if (increment != 0) {
    // The analysis refuses these first; never loop without end on them.
    if (!(increment > 0)) throw AnalysisError("Capacity increment cannot be negative.");
    // The negated comparison also refuses a NaN quotient.
    if (!(total / increment <= 10000))
      throw AnalysisError("Capacity increment produces more than 10000 pile intervals.");
    // A round-off image of the pile length is not a row of its own.
    const double last = total - SAME_VALUE * std::max(1.0, std::fabs(total));
    // Each length comes from k, not from a running sum, so round-off does not build up. A free
    // length of 1, a total of 4.5 and an increment of 1 give 1, 2, 3, 4 and then 4.5.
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
  // Nodes above the ground, which a mesh may hold, are dropped here.
  for (double x : xs)
    if (x >= free) kept.push_back(x);
  kept_lengths = std::move(kept);
  return *kept_lengths;
}

std::vector<double> capacity_depths(CapacityRun& run) {
  const Profile& profile = run.profile;
  const std::vector<double>& lengths = capacity_lengths(run);
  std::vector<double> depths;
  depths.reserve(lengths.size());
  for (double x : lengths) depths.push_back((x - profile.free) * profile.cos);
  return depths;
}

}  // namespace tarvex::engine
