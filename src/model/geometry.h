#pragma once
#include "model/project.h"

namespace tarvex::model {

// Equivalent diameter of one section row, m (top unless bottom is set).
double effective_diameter(const Json& section, bool bottom = false);

// Vertical height of the pile head above the ground surface, m (signed).
double head_elevation_above_ground(const Json& project);

}  // namespace tarvex::model
