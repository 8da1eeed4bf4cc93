#pragma once
// Small operations shared by the resistance laws, the capacity profiles and
// the analysis: chart look-up, tangent in degrees, notes, the friction angle
// of a sand state, layer index, per-layer LRFD factors, limits, open toe.
#include <span>
#include <string_view>

namespace tarvex::engine {

// One-point linear interpolation over ascending knots `xp` (at least one)
// with the end values held outside; NaN gives NaN. At repeated knots the last
// of them decides (a step). Allocates nothing.
double lerp(double x, std::span<const double> xp, std::span<const double> fp);

// Tangent of an angle in degrees. 90 degrees gives a large finite value.
double tan(double angle);

// `value` capped by `maximum` when the maximum is positive; a limit of 0
// (blank) or below means no limit.
double limited(double value, double maximum);

}  // namespace tarvex::engine
