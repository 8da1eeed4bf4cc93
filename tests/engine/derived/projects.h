#pragma once
// Small projects for the derived outputs: a pile of given sections over given
// layers, every other setting as a new project has it.
#include <string>
#include <utility>

#include "base/json.h"
#include "model/project.h"

namespace tarvex::engine::testing {

using base::Json;

class Project {
 public:
  Project() : p_(model::new_project()) {
    p_["sections"] = Json::array();
    p_["materials"] = Json::array();
    p_["layers"] = Json::array();
  }

  // A circular section; `changes` overrides any field of the row.
  Project& section(double length, double diameter, const Json& changes = Json::object()) {
    Json row = model::section();
    row["shape"] = "Circular";
    row["length"] = length;
    row["diameter"] = diameter;
    row["modulus"] = 30000.0;
    row["unit_weight"] = 24.0;
    for (auto it = changes.begin(); it != changes.end(); ++it) row[it.key()] = it.value();
    p_["sections"].push_back(std::move(row));
    return *this;
  }

  // A layer of a new material of `family`; `changes` overrides its fields.
  Project& layer(double thickness, const std::string& family,
                 const Json& changes = Json::object()) {
    Json m = model::material();
    const std::string id = "m" + std::to_string(p_["materials"].size());
    m["id"] = id;
    m["name"] = family + " " + id;
    m["family"] = family;
    m["gamma"] = 18.0;
    m["gamma_sat"] = 20.0;
    for (auto it = changes.begin(); it != changes.end(); ++it) m[it.key()] = it.value();
    p_["materials"].push_back(std::move(m));
    p_["layers"].push_back({{"thickness", thickness}, {"material_id", id}});
    return *this;
  }

  // Sets p[group][key].
  Project& set(const char* group, const char* key, const Json& value) {
    p_[group][key] = value;
    return *this;
  }

  Json& json() { return p_; }

 private:
  Json p_;
};

}  // namespace tarvex::engine::testing
