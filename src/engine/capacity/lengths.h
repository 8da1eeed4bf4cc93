#pragma once
// The pile lengths of the capacity rows.
//
// A length (distance) is along the pile axis from the head, m; a depth is
// vertical below the ground surface, m: depth = (length - free) * cos.
#include <vector>

#include "engine/profile/profile.h"

namespace tarvex::engine {

class CapacityRun;

// Pile lengths of the capacity rows, ascending, from the free length to the
// pile length; built once and kept by the run.
const std::vector<double>& capacity_lengths(CapacityRun& run);
// The depth of every capacity length, in the same order.
std::vector<double> capacity_depths(CapacityRun& run);

}  // namespace tarvex::engine
