#pragma once
// Geometry limits of a project and the depth to which the analysis reads the soil.
#include <set>
#include <string>

#include "base/json.h"
#include "model/validation_finding.h"

namespace tarvex::model {

using base::Json;

// How far the pile tip may lie below the bottom of the soil profile, m. The
// validation, the soil reach and the engine's soil look-up share it, so a
// project without findings never fails its analysis for want of soil.
inline constexpr double SOIL_REACH_TOLERANCE = 1e-9;

// Every geometry value beyond the model's limits, worded in display units.
// A missing block or field reads as empty or 0; throws TypeError when a block
// or row is not an object or a table is not an array.
Findings geometry_issues(const Json& p);

// The first message of geometry_issues, or "" when there is none or when the
// document cannot be read (the guard of every model drawing).
std::string geometry_issue(const Json& p);

// "depth 0 to {tip} {unit}" or "elevation {tip} to {surface} {unit}": the
// accepted depths of an embedded pile, bounds rounded towards the inside.
std::string curve_depth_range(const Json& p, double depth);

// "elevation {surface} {unit}" in display units.
std::string surface_label(const Json& p);

// Toe width the engine uses, m (bottom equivalent diameter of the last section).
double toe_diameter(const Json& p);

// Deepest soil a toe averaging window reads, m.
double averaging_reach(const Json& p);

// Deepest soil the analysis reads, m.
double reach_depth(const Json& p);

// Identifiers of the materials of the layers that intersect 0 .. reach_depth.
std::set<std::string> materials_in_reach(const Json& p);

}  // namespace tarvex::model
