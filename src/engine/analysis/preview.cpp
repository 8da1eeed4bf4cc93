/*
 * Answers single questions about a project without running a whole analysis. The constructor
 * builds the profile at once, while the capacity run is made by the first call that needs it and
 * then shared by the shaft curves and the neutral plane.
 */
#include "engine/analysis/preview.h"

#include "engine/capacity/run.h"
#include "engine/profile/profile.h"
#include "engine/profile/section.h"
#include "engine/settlement/transfer.h"

namespace tarvex::engine {

SectionOutline section_outline(const base::Json& section) {
  const Section effective = section_properties(section);
  return SectionOutline{effective.perimeter, effective.base};
}

ProjectPreview::ProjectPreview(const base::Json& project)
    : profile_(std::make_unique<Profile>(project)) {}

// Defaulted here because unique_ptr needs the complete Profile and CapacityRun types to delete
// them.
ProjectPreview::~ProjectPreview() = default;

double ProjectPreview::depth() const { return profile_->depth; }

CapacityRun& ProjectPreview::run() {
  if (!run_) run_ = std::make_unique<CapacityRun>(*profile_);
  return *run_;
}

CurvePoints ProjectPreview::shaft_curve(double depth) {
  // The generator is local, so the points are copied into vectors the caller owns.
  Transfer curves(run());
  const Curve curve = curves.shaft(depth);
  CurvePoints points;
  points.movement.assign(curve.x().begin(), curve.x().end());
  points.stress.assign(curve.y().begin(), curve.y().end());
  points.label = curve.label();
  return points;
}

NeutralPlane ProjectPreview::neutral_plane(std::optional<double> toe_length, double permanent,
                                           Method method, const CapacitySource& source) {
  // The qualifier is needed: the unqualified name would find this member and hide the free
  // function.
  return engine::neutral_plane(run(), toe_length, permanent, method, source);
}

}  // namespace tarvex::engine
