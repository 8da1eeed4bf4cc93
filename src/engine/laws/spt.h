#pragma once
// Friction angle of a granular soil from its SPT blow count.
#include <vector>

#include "engine/profile/profile.h"

namespace tarvex::engine {

// φ in degrees from N60 at the effective vertical stress `stress` (kPa): the
// smaller of the stress-reduced AASHTO correlation and a blend, by the stress
// in psi (0 to 40), of the 0, 20 and 40 psi curves.
double spt_friction_angle(double n60, double stress);

// The friction angles the engine applies through the layer from top to
// bottom (m), at the depths that hold their extremes: both ends, the depths
// where the effective stress passes 20 and 40 psi, and in a graded layer 199
// inner points. Ordered by depth.
std::vector<double> sand_angles(const Profile& profile, double top, double bottom);

}  // namespace tarvex::engine
