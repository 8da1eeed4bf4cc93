#pragma once
// Shaft resistance of a pile with its tip at any length: integration between
// break depths, the USACE break depths and the kinks where a law meets its
// layer's shaft limit.
//
// A length (distance) is along the pile axis from the head, m; a depth is
// vertical below the ground surface, m: depth = (length - free) * cos.
#include <optional>
#include <span>
#include <vector>

#include "engine/profile/method.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

class CapacityRun;

// Depths where the USACE law can kink or jump for a tip at `length`:
// critical depths and friction-angle class crossings, unsorted.
std::vector<double> usace_breaks(CapacityRun& run, double length);

// Depths where a law crosses its layer's shaft limit, at most one per piece of `edges`.
std::vector<double> shaft_limit_kinks(CapacityRun& run, Method method, double length,
                                      std::span<const double> edges);

// Shaft resistance of the pile with its tip at `length` (the whole pile when
// absent), kN, without the uplift factor. `internal`: on the inner wall.
// `design`: each increment weighted by its per-layer LRFD shaft factor.
double integrate_shaft(CapacityRun& run, Method method, std::optional<double> length = std::nullopt,
                       bool internal = false, bool design = false);

}  // namespace tarvex::engine
