#pragma once
#include <string_view>

#include "model/project.h"

namespace tarvex::model {

// "driven" (and any other text), "drilled" or "downdrag": a new example project.
Json example_project(std::string_view kind = "driven");

}  // namespace tarvex::model
