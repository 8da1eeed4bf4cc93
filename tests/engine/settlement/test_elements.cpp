#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "base/errors.h"
#include "solver_fixture.h"

namespace tarvex::engine {
namespace {

using namespace testing;

constexpr double PI = std::numbers::pi;
const std::string TOO_STIFF = "Shaft spring is too stiff; review curve units and pile EA";

std::string build_error(const Profile& profile, const Curve& curve) {
  try {
    AxialSolver solver(profile, uniform(curve), zero_curve());
    return "";
  } catch (const AnalysisError& e) {
    return e.what();
  }
}

TEST(Elements, OnePerMeshIntervalTilingThePile) {
  const Profile profile(pile_project(user_section(10.0, 0.1, 1.0, 30000.0), 8, 1.5));
  const AxialSolver solver(profile, uniform(linear(1e4)), zero_curve());
  const std::vector<double> nodes = profile.mesh();
  ASSERT_EQ(solver.elements().size(), nodes.size() - 1);
  EXPECT_FALSE(solver.refined());
  for (std::size_t i = 0; i < solver.elements().size(); ++i) {
    const Element& e = solver.elements()[i];
    EXPECT_EQ(e.start, nodes[i]);
    EXPECT_EQ(e.end, nodes[i + 1]);
    EXPECT_EQ(e.depth, ((e.start + e.end) / 2 - 1.5) * 1.0);
    EXPECT_EQ(e.ea, 0.1 * 30000.0 * 1000.0);
    EXPECT_EQ(e.perimeter, 1.0);
    // Springs above the ground come from the shaft source at negative depths.
    EXPECT_EQ(e.curve.label(), e.depth < 0.0 ? "Free length" : "");
  }
}

// EA = 1 m2 x 1.024 MPa x 1000 = 1024 kN, perimeter 2 m, one 1 m element:
// coefficient 2 / 4096 = 2^-11, so a slope of 1024 kPa/m gives exactly 0.5.
TEST(Elements, StiffnessRuleSplitsAtOneHalf) {
  const Profile profile(pile_project(user_section(1.0, 1.0, 2.0, 1.024), 1));
  ASSERT_EQ(profile.section(0.5).ea_at(0.5), 1024.0);
  struct Case {
    double slope;
    std::size_t elements;
    bool refined;
  };
  const std::vector<Case> cases = {
      {1023.99, 1, false},  // just below 0.5
      {1024.0, 2, true},    // exactly 0.5 splits
      {4095.0, 2, true},    // halves: a quarter of the product each
      {4096.0, 4, true},
  };
  for (const auto& c : cases) {
    const AxialSolver solver(profile, uniform(Curve({0.0, 1.0}, {0.0, c.slope})), zero_curve());
    EXPECT_EQ(solver.elements().size(), c.elements) << c.slope;
    EXPECT_EQ(solver.refined(), c.refined) << c.slope;
    // Head-to-toe order, no gaps.
    double at = 0.0;
    for (const Element& e : solver.elements()) {
      EXPECT_EQ(e.start, at);
      at = e.end;
    }
    EXPECT_EQ(at, 1.0);
  }
  // Softening and flat curves never split, however long the element.
  const AxialSolver flat(profile, uniform(Curve({0.0, 1.0, 2.0}, {0.0, 0.0, 0.0})), zero_curve());
  EXPECT_EQ(flat.elements().size(), 1u);
}

// A pile 1e-6 m long: its one interval is exactly 1e-6 m.
TEST(Elements, SmallestIntervalStillSplitsShorterFails) {
  const Profile profile(pile_project(user_section(1e-6, 1.0, 2.0, 1.024), 1));
  // Coefficient 2 x 1e-12 / 4096; product 0.6 on the whole interval, 0.15 on halves.
  const double c = 2.0 * 1e-6 * 1e-6 / (4.0 * 1024.0);
  const AxialSolver split(profile, uniform(Curve({0.0, 1.0}, {0.0, 0.6 / c})), zero_curve());
  EXPECT_EQ(split.elements().size(), 2u);
  EXPECT_TRUE(split.refined());
  // Product 4: the halves (shorter than 1e-6 m) still fail.
  EXPECT_EQ(build_error(profile, Curve({0.0, 1.0}, {0.0, 4.0 / c})), TOO_STIFF);
}

TEST(Elements, RefinementStopsPast20000Elements) {
  // 10,000 intervals of 0.001 m; a spring that needs quarters everywhere.
  const Profile profile(pile_project(user_section(10.0, 1.0, 2.0, 1.024), 10000));
  const double c = 2.0 * 0.001 * 0.001 / (4.0 * 1024.0);
  EXPECT_EQ(build_error(profile, Curve({0.0, 1.0}, {0.0, 2.5 / c})), TOO_STIFF);
  // Halves everywhere: exactly 20,000 elements is allowed.
  const AxialSolver halves(profile, uniform(Curve({0.0, 1.0}, {0.0, 0.6 / c})), zero_curve());
  EXPECT_EQ(halves.elements().size(), 20000u);
}

TEST(Elements, WeightAndBuoyancyPerElement) {
  const double area = PI * 0.6 * 0.6 / 4;
  const double ring = PI * (0.6 * 0.6 - 0.5 * 0.5) / 4;
  struct Case {
    const char* name;
    Json section;
    bool include_weight;
    bool water;
    const char* tip;
    double dry;  // kN/m
    double wet;  // kN/m below the water table
  };
  const std::vector<Case> cases = {
      {"weight off", circular_section(10, 0.6, 30000, 24), false, true, "Closed end", 0, 0},
      {"no water table", circular_section(10, 0.6, 30000, 24), true, false, "Closed end", area * 24,
       area * 24},
      {"solid closed end displaces its material", circular_section(10, 0.6, 30000, 24), true, true,
       "Closed end", area * 24, area * 24 - area * WATER_WEIGHT},
      {"closed pipe displaces its gross area", pipe_section(10, 0.6, 0.05, 200000, 77), true, true,
       "Closed end", ring * 77, ring * 77 - area * WATER_WEIGHT},
      {"open pipe floods", pipe_section(10, 0.6, 0.05, 200000, 77), true, true,
       "Open \u00b7 plugged", ring * 77, ring * 77 - ring * WATER_WEIGHT},
  };
  for (const auto& c : cases) {
    Json p = pile_project(c.section, 10);
    p["capacity"]["include_weight"] = c.include_weight;
    p["water"]["enabled"] = c.water;
    p["water"]["depth"] = 4.0;
    p["pile"]["tip"] = c.tip;
    const Profile profile(p);
    const AxialSolver solver(profile, uniform(linear(1e4)), zero_curve());
    for (const Element& e : solver.elements()) {
      const double expected = c.water && e.depth >= 4.0 ? c.wet : c.dry;
      EXPECT_NEAR(e.weight, expected, 1e-12 * std::max(1.0, std::fabs(expected)))
          << c.name << " at depth " << e.depth;
    }
    // The total weight of the pile in a solution.
    const Solution s = solver.at_tip(0.0);
    const double total = c.water ? 4.0 * c.dry + 6.0 * c.wet : 10.0 * c.dry;
    EXPECT_NEAR(s.weight, total, 1e-9 * std::max(1.0, total)) << c.name;
  }
}

TEST(Elements, BatterScalesDepthSoilAndWeightNotDistances) {
  Json p = pile_project(circular_section(12, 0.6, 30000, 24), 12, 2.0);
  p["pile"]["batter"] = 60.0;
  p["capacity"]["include_weight"] = true;
  p["options"]["downdrag"] = true;
  p["settlement"] =
      Json::parse(R"([{"depth": 1, "movement": 0.04}, {"depth": 3, "movement": 0.02}])");
  const Profile profile(p);
  const double cos = profile.cos;
  ASSERT_NEAR(cos, 0.5, 1e-15);
  const AxialSolver solver(profile, uniform(linear(1e4)), zero_curve());
  const double area = PI * 0.6 * 0.6 / 4;
  for (const Element& e : solver.elements()) {
    const double mid = (e.start + e.end) / 2;
    EXPECT_EQ(e.depth, (mid - 2.0) * cos);
    double settlement = 0.0;
    if (e.depth >= 0.0)
      settlement = e.depth <= 1 ? 0.04 : (e.depth >= 3 ? 0.02 : 0.04 - 0.01 * (e.depth - 1));
    EXPECT_NEAR(e.soil, settlement * cos, 1e-15) << e.depth;
    EXPECT_NEAR(e.weight, area * 24 * cos, 1e-12);
  }
  // Elements in the free length get no soil movement even under downdrag.
  EXPECT_LT(solver.elements().front().depth, 0.0);
  EXPECT_EQ(solver.elements().front().soil, 0.0);
  // Below the last settlement row: the last movement.
  EXPECT_NEAR(solver.elements().back().soil, 0.02 * cos, 1e-15);
}

TEST(Elements, DowndragOffMeansNoSoilMovement) {
  Json p = pile_project(circular_section(12, 0.6, 30000, 24), 12);
  p["settlement"] = Json::parse(R"([{"depth": 1, "movement": 0.04}])");
  const Profile profile(p);
  const AxialSolver solver(profile, uniform(linear(1e4)), zero_curve());
  for (const Element& e : solver.elements()) EXPECT_EQ(e.soil, 0.0);
}

TEST(Elements, CancelAtAnElementAndCurveFailuresPassThrough) {
  const Profile profile(pile_project(user_section(10.0, 0.1, 1.0, 30000.0), 10));
  int polls = 0;
  EXPECT_THROW(
      AxialSolver(profile, uniform(linear(1e4)), zero_curve(), [&] { return ++polls == 5; }),
      AnalysisCancelled);
  EXPECT_EQ(polls, 5);
  try {
    AxialSolver solver(
        profile, [](double) -> Curve { throw AnalysisError("Unknown shaft transfer law: X"); },
        zero_curve());
    ADD_FAILURE() << "expected a failure";
  } catch (const AnalysisError& e) {
    EXPECT_STREQ(e.what(), "Unknown shaft transfer law: X");
  }
}

}  // namespace
}  // namespace tarvex::engine
