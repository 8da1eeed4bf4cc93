#pragma once
// The pile's reach into the soil: embedded depth, toe width, and the depth
// and materials the analysis reads.
#include <set>
#include <string>

#include "base/tolerances.h"
#include "model/project.h"

namespace tarvex::model {

// Equivalent diameter of one section row, m (top unless bottom is set).
double effective_diameter(const Json& section, bool bottom = false);

// Vertical height of the pile head above the ground surface, m (signed).
double head_elevation_above_ground(const Json& project);

// How far the pile tip may lie below the bottom of the soil profile, m. The
// validation, the soil reach and the engine's soil look-up share it, so a
// project without findings never fails its analysis for want of soil.
inline constexpr double SOIL_REACH_TOLERANCE = base::SAME_PLACE;

// Vertical depth of the pile tip below the ground surface, m.
double embedded_depth(const Json& p);

// Toe width the engine uses, m (bottom equivalent diameter of the last section).
double toe_diameter(const Json& p);

// Deepest soil a toe averaging window reads, m.
double averaging_reach(const Json& p);

// Deepest soil the analysis reads, m.
double reach_depth(const Json& p);

// Identifiers of the materials of the layers that intersect 0 .. reach_depth.
std::set<std::string> materials_in_reach(const Json& p);

}  // namespace tarvex::model
