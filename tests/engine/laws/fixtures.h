#pragma once
// Small projects for the FHWA and CPT law tests, and points of a law with
// chosen stress, angle and cone resistance.
#include <memory>
#include <optional>
#include <string>

#include "../support/project_builder.h"
#include "engine/laws/frame.h"
#include "engine/profile/profile.h"
#include "model/project.h"

namespace tarvex::engine::testing {

using base::Json;

// A point of a law at depth z of the profile, prepared by the frame (with the
// CPT quantities for the CPT methods); the caller then sets the stress, the
// angle or the cone resistance it wants. `soil` must outlive the point.
inline LawPoint point(LawRun& run, std::string_view method, double z, const SoilState& soil,
                      std::optional<double> length = std::nullopt) {
  UnitOptions options;
  options.soil = &soil;
  options.qc = 1.0;  // the CPT quantities are prepared whatever the family
  SoilState unused;
  LawPoint pt = prepare_point(run, method, z, length, options, unused);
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
