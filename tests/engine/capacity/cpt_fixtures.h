#pragma once
// Small projects for the CPT grid tests, and a stand-in resistance law that
// records what the grid hands it, so the tests see which depth, soil, cone
// resistance and friction fatigue each evaluation used.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../support/project_builder.h"
#include "engine/capacity/cpt_grid.h"
#include "engine/profile/profile.h"
#include "model/project.h"

namespace tarvex::engine::cpt_testing {

using base::Json;

using testing::ProjectBuilder;

// A project with capacity rows every metre, as the grid tests count on.
inline ProjectBuilder cpt_project() {
  ProjectBuilder b;
  b.set("capacity", "increment", 1.0);
  return b;
}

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

inline Resistance fake_law(LawRun& run, Method method, double z, std::optional<double> length,
                           const UnitOptions& o) {
  Fake& f = fake();
  const Profile& p = run.profile;
  const SoilState s = o.soil ? *o.soil : p.soil(z);
  const double qc = o.qc ? *o.qc : p.qc(z);
  f.calls.push_back(Call{std::string(method_name(method)), z, length ? *length : p.length, qc, s.su,
                         o.soil != nullptr, o.h, o.z_ratio});
  Resistance r;
  r.fs = f.fs_per_qc * qc + f.z_term * z;
  r.qb = f.qb_const ? *f.qb_const : f.qb_per_qc * qc + f.z_term * z;
  return r;
}

}  // namespace tarvex::engine::cpt_testing
