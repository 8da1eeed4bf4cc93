#pragma once
// Small projects for the capacity tests: a pile of given sections over given
// layers, every other setting as a new project has it.
#include <memory>
#include <string>

#include "engine/profile.h"
#include "model/project.h"

namespace tarvex::engine::capacity_testing {

using base::Json;

class ProjectBuilder {
 public:
  ProjectBuilder() : p_(model::new_project()) {
    p_["sections"] = Json::array();
    p_["materials"] = Json::array();
    p_["layers"] = Json::array();
  }

  // A section row; `changes` overrides any field of the model's new row.
  ProjectBuilder& section(double length, double diameter, const Json& changes = Json::object()) {
    Json row = model::section();
    row["shape"] = "Circular";
    row["length"] = length;
    row["diameter"] = diameter;
    row["modulus"] = 30000.0;
    row["unit_weight"] = 24.0;
    row.update(changes);
    p_["sections"].push_back(std::move(row));
    return *this;
  }

  // A layer of a new material of `family`; `changes` overrides its fields.
  ProjectBuilder& layer(double thickness, const std::string& family,
                        const Json& changes = Json::object()) {
    Json m = model::material();
    const std::string id = "m" + std::to_string(p_["materials"].size());
    m["id"] = id;
    m["name"] = family + " " + id;
    m["family"] = family;
    m["gamma"] = 18.0;
    m["gamma_sat"] = 20.0;
    m.update(changes, true);
    p_["materials"].push_back(std::move(m));
    Json row = Json::object();
    row["thickness"] = thickness;
    row["material_id"] = id;
    p_["layers"].push_back(std::move(row));
    return *this;
  }

  // Sets p[group][key].
  ProjectBuilder& set(const char* group, const char* key, const Json& value) {
    p_[group][key] = value;
    return *this;
  }

  Json& json() { return p_; }
  std::unique_ptr<Profile> build() const { return std::make_unique<Profile>(p_); }

 private:
  Json p_;
};

}  // namespace tarvex::engine::capacity_testing
