#pragma once
// Toe resistance: the unit toe pressure with tip averaging, the toe force for
// the tip condition and the plug history of an open toe.
//
// A length (distance) is along the pile axis from the head, m; a depth is
// vertical below the ground surface, m: depth = (length - free) * cos.
#include <optional>
#include <string_view>

#include "engine/capacity/plug_history.h"
#include "engine/profile/method.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

class CapacityRun;

// Unit toe resistance at the tip of the pile of this length, kPa, averaged
// over the tip depth +- tip_average toe diameters when the project asks for it.
double toe_pressure(CapacityRun& run, Method method, double length);

// Nominal toe force of the pile of this length (the whole pile when absent), kN.
double toe_force(CapacityRun& run, Method method, std::optional<double> length = std::nullopt);
// The same for a method named by its text (a caller outside the typed input);
// the messages keep a text outside the list as it is.
double toe_force(CapacityRun& run, std::string_view method,
                 std::optional<double> length = std::nullopt);

// The plug history of USACE, FHWA or a CPT method, kept by the run.
PlugHistory& plug_history(CapacityRun& run, Method method);

}  // namespace tarvex::engine
