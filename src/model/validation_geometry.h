#pragma once
// Geometry limits of a project, worded for the user.
#include <set>
#include <string>

#include "base/json.h"
#include "model/geometry.h"
#include "model/validation_finding.h"

namespace tarvex::model {

using base::Json;

// Every geometry value beyond the model's limits, worded in display units.
// A missing block or field reads as empty or 0; throws WrongTypeError when a block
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

}  // namespace tarvex::model
