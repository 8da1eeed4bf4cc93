#pragma once
// Small operations shared by the resistance laws, the capacity profiles and
// the analysis: chart look-up, tangent in degrees, notes, the friction angle
// of a sand state, layer index, per-layer LRFD factors, limits, open toe.
#include <cstddef>
#include <span>
#include <string_view>

#include "engine/laws/run.h"
#include "engine/profile/profile.h"
#include "engine/profile/section.h"

namespace tarvex::engine {

// One-point linear interpolation over ascending knots `xp` (at least one)
// with the end values held outside; NaN gives NaN. At repeated knots the last
// of them decides (a step). Allocates nothing.
double lerp(double x, std::span<const double> xp, std::span<const double> fp);

// Tangent of an angle in degrees. 90 degrees gives a large finite value.
double tan(double angle);
// The same, kept by the run for the next call with the same angle: a layer's
// angles are mostly the same from point to point.
double tan(LawRun& run, double angle);

// Records a domain-guard note of the run (once per key); the analysis turns
// each key into one warning.
void note(LawRun& run, std::string_view key);

// Friction angle of a soil state, degrees: its own `phi` when given, for clay
// and silt, or without a blow count; else the SPT correlation at `stress` (kPa).
double sand_phi(const SoilState& m, double stress);

// Index into the profile's layers of the layer holding depth z (a boundary
// belongs to the upper layer); the last layer below the profile.
std::size_t layer_index(const Profile& profile, double z);

// The resistance an LRFD factor applies to.
enum class ResistanceKind : unsigned char { shaft, tip };

// LRFD resistance factor of the shaft increment whose lower node lies at
// `depth` (kind shaft) or of the toe at `depth` (kind tip): the layer's own
// factor when set, else the project's global one.
double lrfd_factor(const Profile& profile, double depth, ResistanceKind kind);

// True when some layer's material sets its own shaft or tip factor.
bool layer_factors(const Profile& profile);

// `value` capped by `maximum` when the maximum is positive; a limit of 0
// (blank) or below means no limit.
double limited(double value, double maximum);

// The pile is open-ended: the last span has a bore and the tip is not "Closed end".
bool is_open(const Profile& profile);

// Nordlund pile kind of a section: its named pile type, else "h" for an H
// section, "concrete" or "timber" by material, "monotube taper" when tapered,
// else "pipe".
std::string_view nordlund_kind(const Section& section);

// A blank (zero) soil coefficient takes the fallback; NaN stays NaN.
inline double or_default(double value, double fallback) { return value != 0 ? value : fallback; }

}  // namespace tarvex::engine
