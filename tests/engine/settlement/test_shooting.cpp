/*
 * Checks AxialSolver, which finds a pile's loads and movements from a prescribed tip movement,
 * against results that can be worked out by hand. Each solver test turns a JSON project into a
 * Profile, joins it to a shaft curve and a toe curve, calls at_tip and reads the returned
 * Solution. Linear springs give exact references through closed_form and rigid-body sums, while
 * nonlinear laws test equilibrium and downdrag. neutral_depths is fed hand-made rows without a
 * solver, and the last test counts cancellation polls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/errors.h"
#include "solver_fixture.h"

namespace tarvex::engine {
namespace {

using namespace testing;

// Compressible pile, EA = 3e6 kN, perimeter 1 m, 20 m embedded, on linear
// shaft springs k_s (kPa/m) and a linear toe spring k_t (kN/m).
constexpr double LENGTH = 20.0;
// Area 0.1 m2 times 30000 MPa times 1000 kPa/MPa. The section in the convergence test is given the
// same 0.1 and 30000.0; change one without the other and closed_form describes a different pile.
constexpr double EA = 0.1 * 30000.0 * 1000.0;
constexpr double PERIMETER = 1.0;
constexpr double K_SHAFT = 1e4;
constexpr double K_TOE = 5e4;

struct Elastic {
  double head_stiffness;  // head load / head movement
  double movement_ratio;  // head movement / tip movement
};

// EA w'' = P k_s w with F = k_t w at the toe: w = w_t (cosh lz + b sinh lz)
// from the toe up, b = k_t / (EA l).
Elastic closed_form() {
  // With these constants lambda is about 0.0577 per metre, b about 0.289 and x about 1.155. The
  // ratio becomes about 2.157 and the head stiffness about 1.55e5 kN/m.
  const double lambda = std::sqrt(PERIMETER * K_SHAFT / EA);
  const double b = K_TOE / (EA * lambda);
  const double x = lambda * LENGTH;
  const double ratio = std::cosh(x) + b * std::sinh(x);
  // The axial force at the head, EA w', for a unit tip movement. ratio is the head movement for
  // the same unit, so dividing the two removes the unknown tip movement.
  const double force = EA * lambda * (std::sinh(x) + b * std::cosh(x));
  return {force / ratio, ratio};
}

TEST(Shooting, ConvergesToClosedFormElasticSolution) {
  const Elastic exact = closed_form();
  // Starting at 1.0 makes the coarsest mesh meet an error below one third. Each later pass doubles
  // the elements, which should cut a second-order error about fourfold; a first-order scheme would
  // only halve it and miss the factor of 3.
  double previous_error = 1.0;
  double previous_ratio_error = 1.0;
  for (int increments : {5, 10, 20, 40, 80}) {
    const Profile profile(pile_project(user_section(LENGTH, 0.1, PERIMETER, 30000.0), increments));
    const AxialSolver solver(profile, uniform(linear(K_SHAFT)), linear(K_TOE));
    // The error ratios mean something only if each pass really halves the element length, so the
    // solver must keep the requested count and not refine the mesh itself.
    ASSERT_EQ(solver.elements().size(), static_cast<std::size_t>(increments));
    ASSERT_FALSE(solver.refined());
    const Solution s = solver.at_tip(0.01);
    const double stiffness = s.head_load / s.head_movement;
    const double error = std::fabs(stiffness / exact.head_stiffness - 1.0);
    const double ratio_error = std::fabs(s.head_movement / 0.01 / exact.movement_ratio - 1.0);
    // Midpoint springs with trapezoid compatibility: second order in the element length.
    EXPECT_LT(error, previous_error / 3.0) << increments << " increments";
    EXPECT_LT(ratio_error, previous_ratio_error / 3.0) << increments << " increments";
    previous_error = error;
    previous_ratio_error = ratio_error;
  }
  EXPECT_LT(previous_error, 1e-4);
  EXPECT_LT(previous_ratio_error, 1e-4);
}

TEST(Shooting, RigidPileMovesAsOneBody) {
  const Profile profile(pile_project(user_section(LENGTH, 0.1, PERIMETER, 1e12), 10));
  const AxialSolver solver(profile, uniform(linear(K_SHAFT)), linear(K_TOE));
  for (double w : {0.002, 0.01}) {
    const Solution s = solver.at_tip(w);
    // EA = 1e14 kN: the elastic shortening is of the order of 1e-10 m.
    EXPECT_NEAR(s.head_movement, w, 1e-7 * w);
    // Toe plus shaft: 5e4 w + 20 x 1e4 w = 2.5e5 w, so 500 kN at 2 mm and 2500 kN at 10 mm.
    const double carried = K_TOE * w + PERIMETER * LENGTH * K_SHAFT * w;
    EXPECT_NEAR(s.head_load, carried, 1e-8 * carried);
    EXPECT_NEAR(s.shaft_force, PERIMETER * LENGTH * K_SHAFT * w, 1e-8 * carried);
    for (const NodeRow& n : s.nodes) EXPECT_NEAR(n.movement, w, 1e-7 * w);
  }
  // Upward: the toe carries no tension, the shaft is odd.
  const Solution up = solver.at_tip(-0.01);
  EXPECT_EQ(up.tip_load, 0.0);
  EXPECT_NEAR(up.head_load, -PERIMETER * LENGTH * K_SHAFT * 0.01, 1e-7 * 2000.0);
}

TEST(Shooting, RecordShapeAndNodes) {
  Json p = pile_project(user_section(12.0, 0.1, PERIMETER, 30000.0, 25.0), 6, 2.0);
  p["pile"]["batter"] = 20.0;
  p["capacity"]["include_weight"] = true;
  const Profile profile(p);
  const AxialSolver solver(profile, uniform(linear(K_SHAFT)), linear(K_TOE));

  const Solution summary = solver.at_tip(0.003, false);
  const Json brief = summary.json();
  std::vector<std::string> keys;
  // Comparing keys in iteration order pins the order of the record as well as its contents; the
  // full list further down is not alphabetical.
  for (auto it = brief.begin(); it != brief.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"head_load", "head_movement", "tip_load", "tip_movement"}));
  EXPECT_TRUE(summary.nodes.empty());

  const Solution full = solver.at_tip(0.003);
  const Json record = full.json();
  keys.clear();
  for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"head_load", "head_movement", "tip_load", "tip_movement",
                                      "nodes", "elements", "balance_error", "shaft_force", "weight",
                                      "max_force", "max_abs_force", "neutral_depths"}));
  EXPECT_EQ(full.head_load, summary.head_load);
  EXPECT_EQ(full.head_movement, summary.head_movement);
  ASSERT_EQ(full.nodes.size(), full.elements.size() + 1);
  EXPECT_EQ(full.nodes.front().distance, 0.0);
  // Distance runs along the pile and depth is vertical, so 2 m above ground on a 20 degree batter
  // gives -2 cos 20, about -1.879 m.
  EXPECT_DOUBLE_EQ(full.nodes.front().depth, -2.0 * std::cos(20.0 * std::numbers::pi / 180));
  EXPECT_EQ(full.nodes.back().distance, profile.length);
  EXPECT_EQ(full.nodes.back().depth, profile.depth);
  EXPECT_EQ(full.nodes.back().movement, 0.003);
  EXPECT_EQ(full.nodes.front().force, full.head_load);
  EXPECT_EQ(full.nodes.front().movement, full.head_movement);
  // Element rows agree with their nodes.
  for (std::size_t i = 0; i < full.elements.size(); ++i) {
    const ElementRow& e = full.elements[i];
    EXPECT_DOUBLE_EQ(e.movement, (full.nodes[i].movement + full.nodes[i + 1].movement) / 2);
    EXPECT_NEAR(e.relative, e.movement - e.soil_movement, 1e-15);
  }
  EXPECT_NEAR(full.balance_error, 0.0, 1e-9 * std::fabs(full.head_load));
  EXPECT_GT(full.weight, 0.0);
}

TEST(Shooting, WeightlessPileBalances) {
  const Profile profile(pile_project(user_section(LENGTH, 0.1, PERIMETER, 30000.0, 25.0), 40));
  const AxialSolver solver(profile, uniform(shaft_law("API", 0.6, 60.0, Json{{"family", "Clay"}})),
                           tip_law("API", 0.6, 900.0, Json::object()));
  for (double w : {-0.05, -0.001, 0.0, 0.0004, 0.004, 0.2}) {
    const Solution s = solver.at_tip(w);
    EXPECT_EQ(s.weight, 0.0);
    // The floor of 1.0 keeps an absolute tolerance near zero head load, where a purely relative
    // one would shrink to nothing.
    EXPECT_LE(std::fabs(s.balance_error), 1e-10 * std::max(1.0, std::fabs(s.head_load))) << w;
    EXPECT_GE(s.tip_load, 0.0);
    if (w <= 0.0) {
      EXPECT_EQ(s.tip_load, 0.0);
    }
  }
}

TEST(Shooting, MaxForceOfPileInTension) {
  const Profile profile(pile_project(user_section(LENGTH, 0.1, PERIMETER, 30000.0), 10));
  const AxialSolver solver(profile, uniform(linear(K_SHAFT)), linear(K_TOE));
  const Solution s = solver.at_tip(-0.01);
  // Tension grows from zero at the toe to the head.
  EXPECT_EQ(s.max_force, s.nodes.back().force);
  EXPECT_EQ(s.max_force, 0.0);
  // max_force is signed and so sits at the unloaded toe, while max_abs_force takes the size of the
  // largest tension, found at the head.
  EXPECT_EQ(s.max_abs_force, -s.head_load);
}

TEST(Shooting, NeutralDepths) {
  auto row = [](double depth, double relative) {
    ElementRow r;
    r.depth = depth;
    r.relative = relative;
    return r;
  };
  struct Case {
    const char* name;
    std::vector<ElementRow> rows;
    std::vector<double> expected;
  };
  // A crossing is placed by linear interpolation: 10 + 2 x 0.001 / 0.004 = 10.5, and 5 + 2 x 0.003
  // / 0.004 = 6.5. Zeros count only when the signs on either side differ, and a run of them yields
  // its midpoint, so +, 0, + gives nothing.
  const std::vector<Case> cases = {
      {"interpolated crossing", {row(10, 0.001), row(12, -0.003)}, {10.5}},
      {"middle of a zero run", {row(1, 0.002), row(2, 0.0), row(3, 0.0), row(4, -0.001)}, {2.5}},
      {"above-ground rows ignored", {row(-2, 0.004), row(-1, -0.001), row(1, -0.002)}, {}},
      {"no sign change", {row(1, 0.001), row(2, 0.0), row(3, 0.004)}, {}},
      {"two crossings", {row(1, -0.001), row(3, 0.001), row(5, 0.003), row(7, -0.001)}, {2.0, 6.5}},
      {"single zero between", {row(1, -0.002), row(2, 0.0), row(3, 0.001)}, {2.0}},
  };
  for (const auto& c : cases) {
    const std::vector<double> got = neutral_depths(c.rows);
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << c.name;
  }
}

TEST(Shooting, DowndragMakesNeutralPlane) {
  Json p = pile_project(user_section(LENGTH, 0.1, PERIMETER, 30000.0), 40);
  p["options"]["downdrag"] = true;
  // The ground settles 0.05 m at the surface and nothing at 10 m. Near the head the soil moves
  // down more than the pile, at 10 m less, so the relative movement changes sign once in between.
  p["settlement"] =
      Json::parse(R"([{"depth": 0, "movement": 0.05}, {"depth": 10, "movement": 0.0}])");
  const Profile profile(p);
  const AxialSolver solver(profile, uniform(shaft_law("API", 0.6, 40.0, Json{{"family", "Sand"}})),
                           linear(K_TOE));
  const Solution s = solver.at_tip(0.005);
  ASSERT_EQ(s.neutral_depths.size(), 1u);
  EXPECT_GT(s.neutral_depths[0], 0.0);
  EXPECT_LT(s.neutral_depths[0], 10.0);
  // Drag above the neutral plane: negative shaft stress; the largest axial
  // force lies below the head.
  EXPECT_LT(s.elements.front().shaft_stress, 0.0);
  EXPECT_GT(s.max_force, s.head_load);
}

TEST(Shooting, CancelPolledAtStartAndEvery128Elements) {
  const Profile profile(pile_project(user_section(LENGTH, 0.1, PERIMETER, 30000.0), 300));
  int polls = 0;
  int stop_at = 1000000;
  const AxialSolver solver(profile, uniform(linear(K_SHAFT)), linear(K_TOE),
                           [&] { return ++polls >= stop_at; });
  EXPECT_EQ(polls, 300);  // one poll per element built
  polls = 0;
  (void)solver.at_tip(0.01, false);
  // At the start, then at elements 0, 128 and 256 from the toe.
  EXPECT_EQ(polls, 4);
  polls = 0;
  // The third poll comes at element 128, after the start and element 0, so the exception leaves a
  // march already under way.
  stop_at = 3;
  EXPECT_THROW((void)solver.at_tip(0.01), AnalysisCancelled);
}

}  // namespace
}  // namespace tarvex::engine
