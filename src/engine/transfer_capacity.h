#pragma once
// What the transfer curves take from the capacity stage, in one place.
#include <string_view>
#include <vector>

#include "engine/profile.h"

namespace tarvex::engine {

// Unit shaft friction (kPa) of a CPT method's grid at a depth.
double cpt_unit_friction(Profile& profile, std::string_view method, double depth);
// The API grid's node depths (m) and its nodal unit shaft friction (kPa).
void api_grid_nodes(Profile& profile, std::vector<double>& edges, std::vector<double>& units);
// The Revised Lambda shaft (kN) of the pile with its toe at `length`.
double lambda_shaft_at(Profile& profile, double length);
// The uplift shaft factor of a method.
double method_uplift_factor(Profile& profile, std::string_view method);
// The nominal toe force (kN) of a method for the whole pile.
double reference_toe_force(Profile& profile, std::string_view method);

}  // namespace tarvex::engine
