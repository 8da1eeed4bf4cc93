#pragma once
// Small projects for the FHWA and CPT law tests, and points of a law with
// chosen stress, angle and cone resistance.
#include <memory>
#include <optional>
#include <string>

#include "engine/laws.h"
#include "engine/profile.h"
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

  // A section row; `changes` overrides any field of the model's new row.
  Project& section(double length, double diameter, const Json& changes = Json::object()) {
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

  // A steel pipe of diameter 1.0 m and wall 0.025 m (bore 0.95 m).
  Project& pipe(double length) {
    return section(length, 1.0,
                   {{"shape", "Pipe"}, {"wall", 0.025}, {"material", "Steel"},
                    {"modulus", 210000.0}, {"unit_weight", 78.5}});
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
    m.update(changes, true);
    p_["materials"].push_back(std::move(m));
    return use(thickness, id);
  }

  // A further layer of an existing material.
  Project& use(double thickness, const std::string& id) {
    Json row = Json::object();
    row["thickness"] = thickness;
    row["material_id"] = id;
    p_["layers"].push_back(std::move(row));
    return *this;
  }

  // Sets p[group][key].
  Project& set(const char* group, const char* key, const Json& value) {
    p_[group][key] = value;
    return *this;
  }

  Json& json() { return p_; }
  std::unique_ptr<Profile> build() const { return std::make_unique<Profile>(p_); }

 private:
  Json p_;
};

// A point of a law at depth z of the profile, prepared by the frame (with the
// CPT quantities for the CPT methods); the caller then sets the stress, the
// angle or the cone resistance it wants. `soil` must outlive the point.
inline LawPoint point(Profile& profile, std::string_view method, double z,
                      const SoilState& soil, std::optional<double> length = std::nullopt) {
  UnitOptions options;
  options.soil = &soil;
  options.qc = 1.0;  // the CPT quantities are prepared whatever the family
  SoilState unused;
  LawPoint pt = prepare_point(profile, method, z, length, options, unused);
  prepare_cpt(pt, options);
  return pt;
}

// A soil state of a family with the fields of a new material.
inline SoilState state(SoilFamily family) {
  SoilState s;
  s.family = family;
  return s;
}

}  // namespace tarvex::engine::testing
