#pragma once
// Small projects for the engine tests: a pile of given sections over given
// layers, every other setting as a new project has it. Areas that need more
// (pipes, CPT readings) derive from BasicProjectBuilder and keep chaining.
#include <memory>
#include <string>
#include <utility>

#include "base/json.h"
#include "engine/profile/profile.h"
#include "model/project.h"
#include "profile_run.h"

namespace tarvex::engine::testing {

using base::Json;

template <class Self>
class BasicProjectBuilder {
 public:
  BasicProjectBuilder() : p_(model::new_project()) {
    p_["sections"] = Json::array();
    p_["materials"] = Json::array();
    p_["layers"] = Json::array();
  }

  // A circular section; `changes` overrides any field of the model's new row.
  Self& section(double length, double diameter, const Json& changes = Json::object()) {
    Json row = model::section();
    row["shape"] = "Circular";
    row["length"] = length;
    row["diameter"] = diameter;
    row["modulus"] = 30000.0;
    row["unit_weight"] = 24.0;
    row.update(changes);
    p_["sections"].push_back(std::move(row));
    return self();
  }

  // A layer of a new material of `family`; `changes` is merged into its fields
  // (a partial `bottom` block keeps the other bottom values).
  Self& layer(double thickness, const std::string& family, const Json& changes = Json::object()) {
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
  Self& use(double thickness, const std::string& id) {
    p_["layers"].push_back({{"thickness", thickness}, {"material_id", id}});
    return self();
  }

  // Sets p[group][key].
  Self& set(const char* group, const char* key, const Json& value) {
    p_[group][key] = value;
    return self();
  }

  Json& json() { return p_; }
  const Json& json() const { return p_; }
  // The project's profile with a run of its own.
  std::unique_ptr<ProfileRun> build() const { return std::make_unique<ProfileRun>(p_); }

 protected:
  Json p_;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class ProjectBuilder : public BasicProjectBuilder<ProjectBuilder> {};

}  // namespace tarvex::engine::testing
