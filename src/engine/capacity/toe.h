#pragma once
// Toe resistance: the unit toe pressure with tip averaging, the toe force for
// the tip condition and the plug history of an open toe.
//
// A length (distance) is along the pile axis from the head, m; a depth is
// vertical below the ground surface, m: depth = (length - free) * cos.
#include <optional>
#include <string_view>

#include "engine/capacity/plug_history.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {

// Unit toe resistance at the tip of the pile of this length, kPa, averaged
// over the tip depth +- tip_average toe diameters when the project asks for it.
double toe_pressure(Profile& profile, std::string_view method, double length);

// Nominal toe force of the pile of this length (the whole pile when absent), kN.
double toe_force(Profile& profile, std::string_view method,
                 std::optional<double> length = std::nullopt);

// The plug history of USACE, FHWA or a CPT method, kept on the profile.
PlugHistory& plug_history(Profile& profile, std::string_view method);

}  // namespace tarvex::engine
