#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/errors.h"
#include "model/messages.h"
#include "solver_fixture.h"

namespace tarvex::engine {
namespace {

using namespace testing;

std::string load_error(const AxialSolver& solver, double target) {
  try {
    (void)solver.at_load(target);
    return "";
  } catch (const AnalysisError& e) {
    return e.what();
  }
}

bool starts_with(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

// A pile with nonlinear springs, downdrag, its own weight and a water table.
Json loaded_project(double tolerance) {
  Json p = pile_project(circular_section(18.0, 0.6, 30000.0, 24.0), 36, 1.0);
  p["capacity"]["include_weight"] = true;
  p["water"]["enabled"] = true;
  p["water"]["depth"] = 3.0;
  p["options"]["downdrag"] = true;
  p["settlement"] =
      Json::parse(R"([{"depth": 0, "movement": 0.004}, {"depth": 8, "movement": 0.0}])");
  p["solver"]["tolerance"] = tolerance;
  return p;
}

ShaftCurveFn sand_with_depth() {
  return [](double depth) {
    if (depth < 0.0) return zero_curve();
    return shaft_law("API", 0.6, 10.0 + 4.0 * depth, Json{{"family", "Sand"}});
  };
}

TEST(HeadLoad, RoundTripOverMovements) {
  const Profile profile(loaded_project(1e-10));
  const AxialSolver solver(profile, sand_with_depth(),
                           tip_law("USACE", 0.6, 800.0, Json{{"family", "Sand"}}));
  // In tension the toe carries nothing and the sand shaft is flat beyond its
  // 2.54 mm peak, so the tip movements in tension stay short of it.
  for (double w : {-0.002, -0.0008, -0.0001, 0.00005, 0.0006, 0.002, 0.005, 0.012}) {
    const double load = solver.at_tip(w, false).head_load;
    const Solution s = solver.at_load(load);
    const double allowed = 1e-10 * std::max(1.0, std::fabs(load));
    EXPECT_LE(std::fabs(s.head_load - load), allowed) << w;
    EXPECT_NEAR(s.tip_movement, w, 1e-9) << w;
    ASSERT_TRUE(s.iterations.has_value());
    EXPECT_GE(*s.iterations, 0);
    // The returned record is the full solution at its tip movement.
    EXPECT_EQ(s.head_load, solver.at_tip(s.tip_movement).head_load);
    EXPECT_FALSE(s.nodes.empty());
    const Json record = s.json();
    EXPECT_EQ((--record.end()).key(), "iterations");
  }
}

TEST(HeadLoad, ZeroMovementAnswersWithoutSearch) {
  Json p = pile_project(user_section(10.0, 0.1, 1.0, 30000.0, 25.0), 10);
  p["solver"]["tolerance"] = 1e-6;
  const Profile profile(p);
  const AxialSolver solver(profile, uniform(linear(1e4)), linear(5e4));
  // A weightless pile carries 0 at zero movement: 0 kN within 1e-6 x 1 kN.
  for (double target : {0.0, 5e-7, -5e-7}) {
    const Solution s = solver.at_load(target);
    EXPECT_EQ(s.tip_movement, 0.0) << target;
    EXPECT_EQ(*s.iterations, 0) << target;
  }
  const Solution s = solver.at_load(2e-6);
  EXPECT_GT(s.tip_movement, 0.0);
}

TEST(HeadLoad, UpwardSearchWhenZeroMovementCarriesTooMuch) {
  // Weight on, no water: at zero tip movement the head holds the pile up
  // (a negative head load); a smaller pull needs a downward tip movement,
  // a larger one an upward movement.
  Json p = pile_project(user_section(10.0, 0.1, 1.0, 30000.0, 25.0), 10);
  p["capacity"]["include_weight"] = true;
  p["solver"]["tolerance"] = 1e-9;
  const Profile profile(p);
  const AxialSolver solver(profile, uniform(linear(1e4)), linear(5e4));
  const double hang = solver.at_tip(0.0, false).head_load;
  ASSERT_LT(hang, 0.0);
  EXPECT_LT(solver.at_load(hang - 15.0).tip_movement, 0.0);
  EXPECT_GT(solver.at_load(hang + 15.0).tip_movement, 0.0);
}

// Capacity: shaft plateau 50 kPa x 2 m x 10 m = 1000 kN, toe plateau 200 kN.
Json capped_project(const char* units, const char* direction) {
  Json p = pile_project(user_section(10.0, 0.25, 2.0, 30000.0), 10);
  p["options"]["units"] = units;
  p["loading"]["direction"] = direction;
  return p;
}

TEST(HeadLoad, FailureSentencesSiAndUs) {
  const Curve shaft({0.0, 0.005, 0.02}, {0.0, 50.0, 50.0});
  const Curve toe({0.0, 0.01, 0.03}, {0.0, 200.0, 200.0});
  struct Case {
    const char* units;
    const char* direction;
    double target;
    std::string head;
    std::string tail;
  };
  const std::string exceeds = "), so the load exceeds its axial resistance.";
  const std::vector<Case> cases = {
      {"SI", "Compression", 1500.0,
       "No equilibrium found for head load 1500 kN on the first loading branch: the computed "
       "response of the pile reaches at most 1200 kN (tip movement ",
       " mm" + exceeds},
      {"US", "Compression", 1500.0,
       "No equilibrium found for head load 337.213 kip on the first loading branch: the "
       "computed response of the pile reaches at most 269.771 kip (tip movement ",
       " in" + exceeds},
      {"SI", "Uplift", -1200.0,
       "No equilibrium found for uplift head load 1200 kN on the first loading branch: the "
       "computed response of the pile reaches at most 1000 kN (tip movement ",
       " mm" + exceeds},
      {"SI", "Signed", -1200.0,
       "No equilibrium found for head load -1200 kN on the first loading branch: the computed "
       "response of the pile reaches at most 1000 kN (tip movement ",
       " mm" + exceeds},
  };
  for (const auto& c : cases) {
    const Profile profile(capped_project(c.units, c.direction));
    const AxialSolver solver(profile, uniform(shaft), toe);
    const std::string message = load_error(solver, c.target);
    EXPECT_TRUE(starts_with(message, c.head)) << message;
    ASSERT_GE(message.size(), c.tail.size());
    EXPECT_EQ(message.substr(message.size() - c.tail.size()), c.tail) << message;
  }
}

TEST(HeadLoad, MessagesUseTheDisplayDecimalPoint) {
  const Profile profile(capped_project("US", "Compression"));
  const AxialSolver solver(profile, uniform(Curve({0.0, 0.005, 0.02}, {0.0, 50.0, 50.0})),
                           Curve({0.0, 0.01, 0.03}, {0.0, 200.0, 200.0}));
  model::set_decimal_point_provider([] { return std::string(","); });
  const std::string message = load_error(solver, 1500.0);
  const std::string shown = solver.shown(0.0254, "movement");
  model::set_decimal_point_provider({});
  EXPECT_TRUE(starts_with(message,
                          "No equilibrium found for head load 337,213 kip on the first "
                          "loading branch: the computed response of the pile reaches "
                          "at most 269,771 kip (tip movement "))
      << message;
  EXPECT_EQ(shown, "1 in");
  EXPECT_EQ(solver.shown(-0.0, "force"), "0 kip");
  EXPECT_EQ(solver.shown(1234567.891 / 0.2248089430997105, "force"), "1.23457e+06 kip");
}

TEST(HeadLoad, ShortSentenceWhenNothingInTheTargetSense) {
  // Weightless pile on springs that carry nothing: the head load stays 0.
  const Profile profile(capped_project("SI", "Uplift"));
  const AxialSolver solver(profile, uniform(zero_curve()), zero_curve());
  EXPECT_EQ(load_error(solver, -1200.0),
            "No equilibrium found for uplift head load 1200 kN on the first loading branch");
}

TEST(HeadLoad, ToleranceAndIterationFailures) {
  // A toe that jumps 1000 kN over about 1e-9 m: adjacent tip movements differ
  // by about 1e-6 kN near 500 kN, far beyond the force tolerance.
  const Curve toe({0.0, 0.01, 0.01 + 1.2345678e-9}, {0.0, 0.0, 1000.3});
  Json p = capped_project("SI", "Compression");
  p["solver"]["tolerance"] = 1e-12;
  {
    const Profile profile(p);
    const AxialSolver solver(profile, uniform(zero_curve()), toe);
    const std::string message = load_error(solver, 500.0);
    EXPECT_TRUE(starts_with(message, "Head-load force tolerance was not met: |P - target| = "))
        << message;
    EXPECT_NE(message.find(" kN > 5e-10 kN at tip movement 10 mm (head load 500 kN)."),
              std::string::npos)
        << message;
    const std::string tail =
        " mm (head load 500 kN). The load-movement response is too steep to resolve at this "
        "load; review very stiff transfer curves or a very low pile modulus.";
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail) << message;
  }
  p["solver"]["max_iterations"] = 1;
  {
    const Profile profile(p);
    const AxialSolver solver(profile, uniform(zero_curve()), toe);
    const std::string message = load_error(solver, 500.0);
    EXPECT_TRUE(starts_with(message, "Head-load solution did not converge within 1 iterations: "))
        << message;
  }
}

TEST(HeadLoad, IterationsCountRootFinderCalls) {
  Json p = capped_project("SI", "Compression");
  p["solver"]["tolerance"] = 1e-12;
  const Profile profile(p);
  int calls = 0;
  const AxialSolver solver(profile, uniform(Curve({0.0, 0.005, 0.02}, {0.0, 50.0, 50.0})),
                           Curve({0.0, 0.01, 0.03}, {0.0, 200.0, 200.0}), [&] {
                             ++calls;
                             return false;
                           });
  // On this 10-element pile every at_tip polls the cancel query twice (at its
  // start and at the first element), so the polls count the evaluations.
  calls = 0;
  const Solution s = solver.at_load(700.0);
  EXPECT_NEAR(s.head_load, 700.0, 700.0 * 1e-12);
  EXPECT_GT(*s.iterations, 0);
  ASSERT_EQ(calls % 2, 0);
  // Evaluations: zero, the scan, the root search (its iterations + 2), the final full solution.
  EXPECT_GE(calls / 2, 1 + 1 + (*s.iterations + 2) + 1);
}

// Springs that soften past a peak and stiffen again far beyond it: the search
// must stop at the first trial movement past the target, on the first rising
// branch, never skip over the peak to the later one.
TEST(HeadLoad, RisingBranchRootBeforeAPeak) {
  const Curve soft_shaft({0.0, 0.004, 0.005, 0.05}, {0.0, 50.0, 10.0, 100.0});
  const Curve soft_toe({0.0, 0.01, 0.011, 0.05}, {0.0, 1000.0, 100.0, 2000.0});
  const Curve stiff_toe({0.0, 0.002, 0.05}, {0.0, 300.0, 300.0});
  struct Case {
    const char* name;
    const Curve& shaft;
    const Curve& toe;
    const char* direction;
    double fraction;  // of the peak head load
  };
  const Curve none = zero_curve();
  const std::vector<Case> cases = {
      {"toe peak", none, soft_toe, "Compression", 0.5},
      {"toe peak, near it", none, soft_toe, "Compression", 0.99},
      {"shaft peak", soft_shaft, none, "Compression", 0.9},
      {"shaft peak, near it", soft_shaft, none, "Compression", 0.995},
      {"both", soft_shaft, stiff_toe, "Compression", 0.97},
      {"shaft peak pulled", soft_shaft, none, "Signed", 0.97},
  };
  for (const Case& c : cases) {
    Json p = capped_project("SI", c.direction);
    p["solver"]["increments"] = 40;
    p["solver"]["tolerance"] = 1e-9;
    const Profile profile(p);
    const AxialSolver solver(profile, uniform(c.shaft), c.toe);
    const double sense = std::string(c.direction) == "Signed" ? -1.0 : 1.0;
    // The first peak: the largest load before it falls by a tenth.
    double peak = 0.0;
    double peak_w = 0.0;
    for (int i = 1; i <= 5000; ++i) {
      const double w = sense * 0.05 * i / 5000;
      const double load = sense * solver.at_tip(w, false).head_load;
      if (load < 0.9 * peak) break;
      if (load > peak) {
        peak = load;
        peak_w = w;
      }
    }
    const double target = sense * c.fraction * peak;
    const Solution s = solver.at_load(target);
    EXPECT_LE(std::fabs(s.head_load - target), 1e-9 * std::fabs(target)) << c.name;
    EXPECT_LT(sense * s.tip_movement, sense * peak_w) << c.name;
    EXPECT_GT(sense * s.tip_movement, 0.0) << c.name;
  }
}

}  // namespace
}  // namespace tarvex::engine
