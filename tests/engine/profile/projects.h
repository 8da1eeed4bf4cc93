/*
 * Builds project documents as plain JSON, without the model's own defaults, so a test sees exactly
 * the fields written here. A test starts from the blank project, appends sections, soils and
 * layers, and hands the result to a Profile. Layers refer to soils by id, so the two must match.
 */
#pragma once
// Small project documents for the profile tests.
#include <initializer_list>
#include <string>
#include <utility>

#include "base/json.h"

namespace tarvex::engine::fixtures {

using base::Json;

inline Json blank_project() {
  return Json::parse(R"({
    "pile": {"batter": 0.0, "free_length": 0.0, "tip": "Closed end"},
    "sections": [], "materials": [], "layers": [],
    "water": {"enabled": false, "depth": 0.0},
    "solver": {"increments": 100, "align_boundaries": false},
    "capacity": {"include_weight": false, "phi_shaft": 0.55, "phi_tip": 0.5},
    "loading": {"direction": "Compression"},
    "options": {"cpt": false, "mode": "combined", "downdrag": false, "modifiers": false},
    "settlement": [], "modifiers": [], "cpt": []
  })");
}

// Sizes the shape does not use are written as 0. A modulus_bottom or diameter_bottom of 0 stands
// beside the top value.
inline Json circular(double length, double diameter, double modulus = 30000.0) {
  return {{"length", length},
          {"shape", "Circular"},
          {"diameter", diameter},
          {"width", 0.0},
          {"wall", 0.0},
          {"area", 0.0},
          {"perimeter", 0.0},
          {"base_area", 0.0},
          {"modulus", modulus},
          {"modulus_bottom", 0.0},
          {"unit_weight", 24.0},
          {"material", "Concrete"},
          {"diameter_bottom", 0.0},
          {"nordlund_type", "Automatic"}};
}

// Starts from the circular row and overrides what differs, so a field added there reaches pipes
// too.
inline Json pipe(double length, double diameter, double wall, double modulus = 200000.0) {
  Json s = circular(length, diameter, modulus);
  s["shape"] = "Pipe";
  s["wall"] = wall;
  s["material"] = "Steel";
  s["unit_weight"] = 78.5;
  return s;
}

// A material with the given id; fields as given, the rest left to the engine's defaults.
inline Json soil(const std::string& id, Json fields = Json::object()) {
  // Given fields are written last and replace these defaults, the family and even the id included.
  Json m = {{"id", id}, {"name", id}, {"family", "Clay"}, {"gamma", 18.0}, {"gamma_sat", 20.0}};
  for (auto it = fields.begin(); it != fields.end(); ++it) m[it.key()] = it.value();
  return m;
}

inline Json layer(double thickness, const std::string& material_id) {
  return {{"thickness", thickness}, {"material_id", material_id}};
}

}  // namespace tarvex::engine::fixtures
