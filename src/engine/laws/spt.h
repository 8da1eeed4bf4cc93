#pragma once
// Friction angle of a granular soil from its SPT blow count.

namespace tarvex::engine {

// φ in degrees from N60 at the effective vertical stress `stress` (kPa): the
// smaller of the stress-reduced AASHTO correlation and a blend, by the stress
// in psi (0 to 40), of the 0, 20 and 40 psi curves.
double spt_friction_angle(double n60, double stress);

}  // namespace tarvex::engine
