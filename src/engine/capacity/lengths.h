#pragma once
// The capacity settings of a project and the pile lengths of the capacity rows.
//
// A length (distance) is along the pile axis from the head, m; a depth is
// vertical below the ground surface, m: depth = (length - free) * cos.
#include <string>
#include <vector>

#include "engine/profile/profile.h"

namespace tarvex::engine {

// The project's capacity keys, read once per profile.
struct CapacitySettings {
  double increment = 0.0;    // m along the axis; 0: the solver mesh
  double shaft_start = 0.0;  // m below ground, as stored (may be negative)
  double tip_average = 0.0;  // toe diameters
  std::string design = "Nominal";
  double safety_factor = 2.5;
  double uplift_factor = 0.8;
  // max(0, shaft_start)
  double start() const { return shaft_start > 0 ? shaft_start : 0.0; }
};
const CapacitySettings& capacity_settings(Profile& profile);

// Pile lengths of the capacity rows, ascending, from the free length to the
// pile length; built once and kept on the profile.
const std::vector<double>& capacity_lengths(Profile& profile);
// The depth of every capacity length, in the same order.
std::vector<double> capacity_depths(Profile& profile);

}  // namespace tarvex::engine
