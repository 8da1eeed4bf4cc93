/*
 * Gives the unit shaft resistance of a method at a depth. CPT methods and the plain laws are
 * evaluated directly, while API and Revised Lambda are interpolated in a nodal table that the
 * first request builds and later ones reuse. The API table copies the grid's values; the Revised
 * Lambda one differences the total shaft force between the same grid's edges.
 */
#include "engine/capacity/unit_shaft.h"

#include <algorithm>
#include <memory>
#include <span>

#include "engine/capacity/api_grid.h"
#include "engine/capacity/cpt_grid.h"
#include "engine/capacity/lambda_history.h"
#include "engine/capacity/run.h"
#include "engine/laws/frame.h"

namespace tarvex::engine {

namespace {

// kPa: a nodal unit shaft this far below 0 is round-off of the history's
// differences, not a falling capacity.
constexpr double UNIT_SHAFT_ROUND_OFF = 1e-9;

}  // namespace

UnitShaft::UnitShaft(CapacityRun& run) : run_(run) {}

double UnitShaft::at(double depth, Method method) {
  if (is_cpt(method)) return cpt_grid(run_, method).unit_friction(depth);
  if (method != Method::api && method != Method::revised_lambda)
    return unit_resistance(run_, method, depth).fs;
  const Nodes& n = nodes(method == Method::revised_lambda);
  // Below the profile's bottom the value at the bottom is returned.
  const double d = std::min(depth, run_.profile.depth);
  return interp(std::span<const double>(n.x), std::span<const double>(n.y), d);
}

const UnitShaft::Nodes& UnitShaft::nodes(bool lambda) {
  std::optional<Nodes>& kept = lambda ? lambda_nodes_ : api_nodes_;
  if (!kept) kept = lambda ? lambda_nodes() : api_nodes();
  return *kept;
}

UnitShaft::Nodes UnitShaft::api_nodes() {
  const ApiGrid& grid = api_grid(run_);
  Nodes n;
  n.x = grid.edges;
  n.y.reserve(n.x.size());
  for (std::size_t i = 0; i < n.x.size(); ++i) n.y.push_back(grid.unit_friction(i));
  return n;
}

UnitShaft::Nodes UnitShaft::lambda_nodes() {
  const Profile& profile = run_.profile;
  const std::vector<double>& edges = api_grid(run_).edges;
  // The modifiers act once, on the curve: the nodes come from a profile
  // without them, in a run of its own.
  std::unique_ptr<Profile> plain;
  // Declared after the profile it is built from, so it is destroyed first.
  std::unique_ptr<CapacityRun> plain_run;
  if (!profile.modifiers.empty()) {
    plain = profile.without_modifiers();
    plain_run = std::make_unique<CapacityRun>(*plain, run_.cancel);
  }
  CapacityRun& work_run = plain_run ? *plain_run : run_;
  const Profile& work = work_run.profile;
  Nodes n;
  // The edges come from the original run's grid, so those deeper than the working profile are
  // dropped.
  const double limit = work.depth + ON_BOUNDARY;
  for (double e : edges)
    if (e <= limit) n.x.push_back(e);
  n.y.reserve(n.x.size());
  // The head node is 0; each later value belongs to the lower end of its interval, which keeps y
  // as long as x.
  n.y.push_back(0.0);
  double previous = 0.0;
  for (std::size_t i = 0; i + 1 < n.x.size(); ++i) {
    const double a = n.x[i], b = n.x[i + 1];
    check_cancel(run_.cancel);
    const double current = lambda_shaft(work_run, work.free + b / work.cos);
    const Section sec = work.section(work.free + (a + b) / 2 / work.cos);
    // Force gained over the interval divided by its shaft area: 100 to 160 kN over 2 m of vertical
    // pile with a 1.5 m perimeter gives 60 / 3 = 20 kPa.
    const double value = (current - previous) / ((b - a) / work.cos * sec.perimeter);
    if (value < -UNIT_SHAFT_ROUND_OFF)
      throw AnalysisError(
          "Revised Lambda capacity decreases with penetration; use manual transfer curves or "
          "another reference method for this profile.");
    n.y.push_back(std::max(0.0, value));
    previous = current;
  }
  return n;
}

}  // namespace tarvex::engine
