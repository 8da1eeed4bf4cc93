#pragma once
// Small projects for the engine tests: a pile of given sections over given
// layers, every other setting as a new project has it. Each call changes the
// project and hands the builder back, so the calls chain.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "engine/profile/profile.h"
#include "model/project.h"
#include "profile_run.h"

namespace tarvex::engine::testing {

using base::Json;

class ProjectBuilder {
 public:
  ProjectBuilder() : p_(model::new_project()) {
    p_["sections"] = Json::array();
    p_["materials"] = Json::array();
    p_["layers"] = Json::array();
  }

  // A circular section; `changes` overrides any field of the model's new row.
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

  // A pipe section of the builder's concrete stiffness and weight.
  ProjectBuilder& pipe(double length, double diameter, double wall) {
    return section(length, diameter, {{"shape", "Pipe"}, {"wall", wall}, {"material", "Steel"}});
  }

  // A steel pipe of diameter 1.0 m and wall 0.025 m (bore 0.95 m), with the
  // stiffness and weight of steel.
  ProjectBuilder& steel_pipe(double length) {
    return section(length, 1.0,
                   {{"shape", "Pipe"},
                    {"wall", 0.025},
                    {"material", "Steel"},
                    {"modulus", 210000.0},
                    {"unit_weight", 78.5}});
  }

  // A layer of a new material of `family`; `changes` is merged into its fields
  // (a partial `bottom` block keeps the other bottom values).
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
    return use(thickness, id);
  }

  // A further layer of an existing material.
  ProjectBuilder& use(double thickness, const std::string& id) {
    p_["layers"].push_back({{"thickness", thickness}, {"material_id", id}});
    return *this;
  }

  // CPT readings (depth m, qc MPa), in use.
  ProjectBuilder& cpt(const std::vector<std::pair<double, double>>& rows) {
    Json out = Json::array();
    for (const auto& [d, q] : rows) out.push_back({{"depth", d}, {"qc", q}, {"fs", 0.0}});
    p_["cpt"] = out;
    p_["options"]["cpt"] = true;
    return *this;
  }

  // Sets p[group][key].
  ProjectBuilder& set(const char* group, const char* key, const Json& value) {
    p_[group][key] = value;
    return *this;
  }

  Json& json() { return p_; }
  const Json& json() const { return p_; }
  // The project's profile with a run of its own.
  std::unique_ptr<ProfileRun> build() const { return std::make_unique<ProfileRun>(p_); }

 private:
  Json p_;
};

}  // namespace tarvex::engine::testing
