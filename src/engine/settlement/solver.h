#pragma once
// The nonlinear axial bar: elastic elements from the pile head to the toe,
// one shaft spring (t-z curve) at each element midpoint and a unilateral toe
// spring (Q-w curve). Solved bottom-up for a tip movement in closed form, and
// inverted by a bracketing root search for a head load.
//
// Signs: a positive movement is a settlement (down), a negative one an uplift;
// a positive axial force is compression; soil settlement is positive down.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/row_arrays.h"
#include "engine/profile/common.h"
#include "engine/profile/profile.h"
#include "engine/settlement/curves.h"

namespace tarvex::engine {

// Absolute tip-movement tolerance of the head-load root search, m: far below
// any physical movement, so the bracket closes relative to the root.
inline constexpr double TOE_MOVEMENT_FLOOR = 1e-18;

// One bar element with its midpoint spring. Distances along the axis (m),
// depth vertical below the ground (m, negative above it).
struct Element {
  double start = 0.0;
  double end = 0.0;
  double depth = 0.0;      // of the midpoint
  double ea = 0.0;         // kN, at the midpoint
  double perimeter = 0.0;  // m, at the midpoint
  Curve curve;             // unit shaft resistance (kPa) against relative movement (m)
  double soil = 0.0;       // m, soil movement along the axis at the midpoint
  double weight = 0.0;     // kN/m, axial effective self-weight per metre of axis
};

struct NodeRow {
  double distance = 0.0;
  double depth = 0.0;
  double movement = 0.0;
  double force = 0.0;
};

struct ElementRow {
  double distance = 0.0;  // midpoint
  double depth = 0.0;     // midpoint
  double movement = 0.0;  // pile movement at the midpoint
  double soil_movement = 0.0;
  double relative = 0.0;      // pile minus soil
  double shaft_stress = 0.0;  // kPa
  double shaft_force = 0.0;   // kN
  double weight = 0.0;        // kN
  double strain = 0.0;        // compression positive
};

// The state of the pile for one tip movement. The summary holds the first
// four values; with details the rows and totals are filled too.
struct Solution {
  double head_load = 0.0;      // kN
  double head_movement = 0.0;  // m
  double tip_load = 0.0;       // kN, never negative
  double tip_movement = 0.0;   // m
  bool details = false;
  std::vector<NodeRow> nodes;        // head to toe, one more than elements
  std::vector<ElementRow> elements;  // head to toe
  double balance_error = 0.0;
  double shaft_force = 0.0;
  double weight = 0.0;
  double max_force = 0.0;
  double max_abs_force = 0.0;
  std::vector<double> neutral_depths;   // m, from the head down
  std::optional<long long> iterations;  // set by the head-load search and the load cases

  // The solution record: the four summary keys, then with details the rows
  // and totals, then `iterations` when set.
  Json json() const;
  // The same record with the rows moved into kept: the record holds their
  // placeholders, and nodes and elements are left empty.
  Json take_json(base::RowArrays& kept);
};

// One load case: the full solution at the case's target.
struct CaseRecord : Solution {
  std::string name;
  std::string control;
  double target = 0.0;         // kN or m, signed
  double control_error = 0.0;  // achieved minus target

  Json json() const;
  Json take_json(base::RowArrays& kept);
};

// Depths where the relative pile-soil movement of the embedded element rows
// (head to toe) changes sign, from the head down.
std::vector<double> neutral_depths(const std::vector<ElementRow>& rows);

// The t-z curve of the shaft at a vertical depth (m, negative above ground).
using ShaftCurveFn = std::function<Curve(double depth)>;

class AxialSolver {
 public:
  // Builds the elements over the profile's mesh, taking each element's spring
  // from shaft at its midpoint depth, and keeps tip_curve as the toe spring;
  // the project's transfer curves supply both. Intervals whose spring is too
  // stiff for the midpoint solution are halved. The profile must outlive the
  // solver. Throws AnalysisError or AnalysisCancelled; then no solver exists.
  AxialSolver(const Profile& profile, const ShaftCurveFn& shaft, Curve tip_curve,
              CancelFn cancel = {});
  AxialSolver(const AxialSolver&) = delete;
  AxialSolver& operator=(const AxialSolver&) = delete;
  AxialSolver(AxialSolver&&) = default;

  const Profile& profile() const noexcept { return profile_; }
  const CancelFn& cancel() const noexcept { return cancel_; }
  const Curve& tip_curve() const noexcept { return tip_curve_; }
  const std::vector<Element>& elements() const noexcept { return elements_; }
  // True when some mesh interval was split by the stiffness rule.
  bool refined() const noexcept { return refined_; }

  // Equilibrium of the pile for a toe movement, shot from the toe up.
  Solution at_tip(double movement, bool details = true) const;
  // The full solution that carries a signed head load (kN), with `iterations`.
  Solution at_load(double target) const;
  // Every load case of the project, then the load-settlement curve rows.
  std::pair<std::vector<CaseRecord>, std::vector<Solution>> solve_cases(
      const ProgressFn& progress = {}) const;

  // A quantity in the project's display units for messages ("force", "movement").
  std::string shown(double value, std::string_view kind) const;

 private:
  // The head load as the user entered it ("head load 1200 kN",
  // "uplift head load 1200 kN").
  std::string load_text(double target) const;
  void add(double a, double b, const ShaftCurveFn& shaft);

  // The summaries of the tip movements one solve_cases call has solved, by
  // the bits of the movement: the bracket searches of its load cases walk the
  // same trial movements, and its load-settlement curve meets their roots.
  struct TipSummary {
    double head_load;
    double head_movement;
    double tip_load;
  };
  using KnownTips = std::unordered_map<std::uint64_t, TipSummary>;
  // The branches of the trial movements the searches have shot, by the bits
  // of the movement, so that a later search walks a known stretch unshot.
  struct Branches {
    std::vector<std::uint64_t> regimes;
    bool rising;
  };
  struct KnownBranches {
    std::unordered_map<std::uint64_t, Branches> shots;
    std::size_t kept = 0;  // regimes held in all
  };
  // at_tip(movement, false), read from `known` when it is there (and kept in it).
  Solution summary_at(double movement, KnownTips* known) const;
  Solution at_load(double target, KnownTips* known, KnownBranches* branches) const;

  // The per-element constants of the shooting pass, toe first, each computed
  // by the same expression as in the element equations and the curve's
  // closed-form midpoint solution, so the pass gives the very same numbers.
  struct Spring {
    double length;       // end - start
    double c;            // perimeter * L * L / (4 * ea)
    double two_ea;       // 2 * ea
    double weight_term;  // weight * L * L / (4 * ea)
    double perimeter;
    double weight;
    double soil;
    double beyond;  // x - c * y at the last point: past it the curve is flat
    double c_last;  // c * y at the last point
    std::size_t n;  // points of the curve
    const double* x;
    const double* y;
    const double* slope;
    const double* mapped;   // x - c * y at every point
    const double* offset;   // c * (y - slope * x) of every segment
    const double* divisor;  // 1 - c * slope of every segment
    const Curve* curve;
  };

  // The state of one shot after an element: the movement and force at its
  // top, with the element's relative movement, unit resistance and branches.
  struct Step {
    double w;
    double force;
    double rhs;
    double y;
    double t;
    std::size_t segment;  // of the midpoint solution; n - 1 past the last point
    bool searched;        // the resistance needed a search off that segment
  };
  // Carries a shot across one element, by the element equations.
  static void advance(const Spring& e, Step& s) noexcept;

  // The summaries of `Lanes` tip movements shot side by side, so that the
  // long chain of dependent operations of one shot overlaps the others'.
  // A shot that turns non-finite throws, or with `failed` is only marked.
  template <std::size_t Lanes>
  void summaries(const double* movements, TipSummary* out, bool* failed = nullptr) const;

  // One tip movement shot from the toe up. With `regimes`, also writes the
  // branch every formula took (toe first, one entry per element after the
  // toe's) and returns in `rising` whether every branch taken rises with
  // the movement.
  template <bool Details>
  Solution shoot(double movement, std::uint64_t* regimes = nullptr, bool* rising = nullptr) const;

  // The first of the trial movements `direction * candidates[k]` at which
  // the head-load residual meets the force tolerance or changes sign against
  // the previous trial (f0 at zero movement): the index the plain scan in
  // order would stop at, or nothing when it would pass them all.
  std::optional<std::size_t> first_crossing(const std::vector<double>& candidates, double direction,
                                            double target, double allowed, double f0,
                                            KnownTips* known, KnownBranches* branches) const;

  const Profile& profile_;
  CancelFn cancel_;
  Curve tip_curve_;
  std::vector<Element> elements_;
  std::vector<Spring> springs_;
  std::vector<double> spring_tables_;  // the arrays the springs point into
  // True when every spring's mapped points rise and every factor of the
  // shooting pass is positive: then the computed head load cannot fall
  // between two movements that take the same branches on rising segments.
  bool ordered_ = false;
  bool refined_ = false;
};

}  // namespace tarvex::engine
