#pragma once
#include <string_view>

#include "model/project.h"

namespace tarvex::model {

// "driven" (and any other text), "drilled" or "downdrag": a new example project.
Json example_project(std::string_view kind = "driven");

// Vertical depth of the pile tip below the ground surface, m.
double embedded_depth(const Json& p);

}  // namespace tarvex::model
