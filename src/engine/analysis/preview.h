#pragma once
// The engine's door for the previews of the dialogs, views and reports, which
// need a part of an analysis, not the whole of one: the shaft transfer curve
// of the soil at one depth (the soil editor), the neutral plane of the pile
// (the results' neutral plane page) and a section's outline (the report). A preview is built once
// on a project, in stored units, and keeps its profile and the capacity rows it fetched for its
// later calls; it never changes the project.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "engine/capacity/neutral_plane.h"

namespace tarvex::engine {

// A transfer curve's points and its law's label; movement in m, unit shaft
// resistance in kPa.
struct CurvePoints {
  std::vector<double> movement;
  std::vector<double> stress;
  std::string label;
};

// The contact perimeter (m) and the gross toe area (m2) of one pile section
// in stored units, as the analysis takes them (an open pipe's plugged toe).
struct SectionOutline {
  double perimeter = 0.0;
  double base = 0.0;
};
SectionOutline section_outline(const base::Json& section);

class ProjectPreview {
 public:
  // Builds the project's profile; its failures (AnalysisError and the
  // reader's) pass to the caller.
  explicit ProjectPreview(const base::Json& project);
  ~ProjectPreview();
  ProjectPreview(const ProjectPreview&) = delete;
  ProjectPreview& operator=(const ProjectPreview&) = delete;

  // The depth of the soil profile below the ground, m.
  double depth() const;

  // The shaft transfer curve at depth (m below the ground).
  CurvePoints shaft_curve(double depth);

  // The neutral plane (see engine::neutral_plane) on the capacity rows of
  // method, fetched once and kept between calls.
  NeutralPlane neutral_plane(std::optional<double> toe_length, double permanent,
                             Method method = Method::fhwa, const CapacitySource& source = {});

 private:
  std::unique_ptr<Profile> profile_;
  std::unique_ptr<CapacityRun> run_;
  CapacityRun& run();
};

}  // namespace tarvex::engine
