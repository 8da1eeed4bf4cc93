#pragma once
// Small projects for the CPT grid tests, and a stand-in resistance law that
// records what the grid hands it, so the tests see which depth, soil, cone
// resistance and friction fatigue each evaluation used.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/capacity_cpt.h"
#include "engine/profile.h"
#include "model/project.h"

namespace tarvex::engine::cpt_testing {

using base::Json;

class ProjectBuilder {
 public:
  ProjectBuilder() : p_(model::new_project()) {
    p_["sections"] = Json::array();
    p_["materials"] = Json::array();
    p_["layers"] = Json::array();
    p_["capacity"]["increment"] = 1.0;
  }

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

  ProjectBuilder& pipe(double length, double diameter, double wall) {
    return section(length, diameter, {{"shape", "Pipe"}, {"wall", wall}, {"material", "Steel"}});
  }

  ProjectBuilder& layer(double thickness, const std::string& family,
                        const Json& changes = Json::object()) {
    Json m = model::material();
    std::string id = "m";
    id += std::to_string(p_["materials"].size());
    m["id"] = id;
    std::string name = family;
    name += ' ';
    name += id;
    m["name"] = name;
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

  // CPT readings (depth m, qc MPa), in use.
  ProjectBuilder& cpt(const std::vector<std::pair<double, double>>& rows) {
    Json out = Json::array();
    for (const auto& [d, q] : rows) out.push_back({{"depth", d}, {"qc", q}, {"fs", 0.0}});
    p_["cpt"] = out;
    p_["options"]["cpt"] = true;
    return *this;
  }

  ProjectBuilder& set(const char* group, const char* key, const Json& value) {
    p_[group][key] = value;
    return *this;
  }

  Json& json() { return p_; }
  std::unique_ptr<Profile> build() const { return std::make_unique<Profile>(p_); }

 private:
  Json p_;
};

// One evaluation of the stand-in law.
struct Call {
  std::string method;
  double z = 0.0;
  double length = 0.0;
  double qc = 0.0;  // kPa, given or the profile's at z
  double su = 0.0;  // kPa, of the soil state given or the profile's at z
  bool given_soil = false;
  std::optional<double> h;
  std::optional<double> z_ratio;
};

// fs = fs_per_qc qc + z_term z; qb = qb_per_qc qc + z_term z, or qb_const when set.
struct Fake {
  std::vector<Call> calls;
  double fs_per_qc = 0.01;
  double qb_per_qc = 0.1;
  double z_term = 1.0;
  std::optional<double> qb_const;
};

inline Fake& fake() {
  static Fake f;
  return f;
}

inline void reset_fake() { fake() = Fake{}; }

inline Resistance fake_law(Profile& p, std::string_view method, double z,
                           std::optional<double> length, const UnitOptions& o) {
  Fake& f = fake();
  const SoilState s = o.soil ? *o.soil : p.soil(z);
  const double qc = o.qc ? *o.qc : p.qc(z);
  f.calls.push_back(Call{std::string(method), z, length ? *length : p.length, qc, s.su,
                         o.soil != nullptr, o.h, o.z_ratio});
  Resistance r;
  r.fs = f.fs_per_qc * qc + f.z_term * z;
  r.qb = f.qb_const ? *f.qb_const : f.qb_per_qc * qc + f.z_term * z;
  return r;
}

}  // namespace tarvex::engine::cpt_testing
