/*
 * Checks the capacity row that capacity_at puts together for one pile length and one method: shaft
 * and toe forces, the pile's weight, their nominal and design sums, and the optional plug values.
 * Tests set up a project on a builder, often starting from user_pile, build a profile from it and
 * ask that profile for rows. Expected values are either closed forms, compared within 1e-9, or
 * results of the lower-level shaft, toe and plug functions on the same profile, compared exactly.
 * A builder keeps its settings after build, so a test that changes one more setting must build
 * again and gets the earlier ones too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/capacity/api_grid.h"
#include "engine/capacity/lambda_history.h"
#include "engine/capacity/rows.h"
#include "engine/capacity/shaft.h"
#include "engine/capacity/toe.h"
#include "engine/laws/api.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using capacity_testing::Json;
using capacity_testing::ProjectBuilder;
using std::numbers::pi;

// A 10 m concrete pile of 0.6 m in a soil whose user-defined unit shaft is
// 30 kPa and unit toe 500 kPa: shaft 30 x 0.6 pi x 10, toe 500 x 0.09 pi.
ProjectBuilder user_pile() {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(
      30.0, "Clay",
      {{"su_top", 40.0}, {"su_bottom", 40.0}, {"user_shaft", 30.0}, {"user_tip", 500.0}});
  b.set("capacity", "increment", 1.0);
  return b;
}
// In numbers the shaft is about 565.49 kN, the toe 141.37 kN and the weight below 67.86 kN, so the
// plain nominal capacity is about 706.86 kN.
const double SHAFT = 30.0 * 0.6 * pi * 10.0;
const double TOE = 500.0 * 0.09 * pi;
const double DRY = 0.09 * pi * 10.0 * 24.0;  // kN, the pile's own weight

TEST(CapacityRow, CompressionWithoutWeight) {
  auto profile = user_pile().build();
  // With no length given the row is for the whole pile, which is why the distance checked next is
  // 10 m.
  const CapacityRow row = capacity_at(*profile, Method::user_defined);
  EXPECT_EQ(row.distance, 10.0);
  EXPECT_EQ(row.depth, 10.0);
  EXPECT_NEAR(row.shaft, SHAFT, 1e-9);
  EXPECT_NEAR(row.tip, TOE, 1e-9);
  EXPECT_EQ(row.weight, 0.0);
  EXPECT_EQ(row.nominal, row.shaft + row.tip);
  // Nominal design basis: the design values are the nominal ones.
  EXPECT_EQ(row.design_shaft, row.shaft);
  EXPECT_EQ(row.design_tip, row.tip);
  EXPECT_EQ(row.design, row.nominal);
  EXPECT_FALSE(row.plug_length);
  const Json json = row.to_json();
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  // The comparison covers order as well as names. The expected list is not alphabetical, so the
  // JSON type has to keep insertion order, and the unset plug fields must leave no key behind.
  EXPECT_EQ(keys, (std::vector<std::string>{"distance", "depth", "shaft", "tip", "weight",
                                            "nominal", "design_shaft", "design_tip", "design"}));
}

// The weight loads a pile in compression and helps to hold it in uplift, hence the change of sign.
// Compression gives 565.49 + 141.37 - 67.86 = 639.00 kN; uplift loses the toe and gives 565.49 +
// 67.86 = 633.35 kN.
TEST(CapacityRow, WeightAndDirection) {
  const struct {
    const char* direction;
    double sign;  // of the weight in the nominal capacity
    bool uplift;
  } cases[] = {{"Compression", -1.0, false}, {"Signed", -1.0, false}, {"Uplift", 1.0, true}};
  for (const auto& c : cases) {
    ProjectBuilder b = user_pile();
    b.set("capacity", "include_weight", true).set("loading", "direction", c.direction);
    auto profile = b.build();
    const CapacityRow row = capacity_at(*profile, Method::user_defined, 10.0);
    EXPECT_NEAR(row.weight, DRY, 1e-9) << c.direction;
    // The user-defined shaft is never reduced in uplift.
    EXPECT_NEAR(row.shaft, SHAFT, 1e-9) << c.direction;
    EXPECT_EQ(row.tip, c.uplift ? 0.0 : row.tip) << c.direction;
    EXPECT_EQ(row.nominal, row.shaft + row.tip + c.sign * row.weight) << c.direction;
  }
}

TEST(CapacityRow, UpliftReducesTheApiShaftOnly) {
  ProjectBuilder b = user_pile();
  b.set("loading", "direction", "Uplift").set("capacity", "include_weight", true);
  auto profile = b.build();
  const CapacityRow row = capacity_at(*profile, Method::api, 10.0);
  // The factor multiplies the finished integral once. Applying it inside the integration could
  // round differently and fail this exact comparison.
  EXPECT_EQ(row.shaft, integrate_shaft(*profile, Method::api, 10.0) * 0.8);
  EXPECT_EQ(row.tip, 0.0);
  EXPECT_EQ(row.nominal, row.shaft + row.tip + row.weight);
  for (const Method method :
       {Method::ngi, Method::icp, Method::uwa, Method::fugro, Method::user_defined})
    EXPECT_EQ(uplift_shaft_factor(*profile, method), 1.0) << method;
  for (const Method method : {Method::api, Method::usace, Method::fhwa, Method::revised_lambda})
    EXPECT_EQ(uplift_shaft_factor(*profile, method), 0.8) << method;
  // The reduction belongs to the Uplift setting alone: under Signed even the API shaft keeps its
  // full value.
  b.set("loading", "direction", "Signed");
  EXPECT_EQ(uplift_shaft_factor(*b.build(), Method::api), 1.0);
}

TEST(CapacityRow, BuoyancyBelowTheWaterTable) {
  const double c20 = std::cos(20.0 * pi / 180.0);
  // The bore is 0.6 - 2 x 0.02 = 0.56 m, which leaves about 0.0364 m² of steel against 0.2827 m²
  // for the gross circle.
  const double ring = pi * (0.36 - 0.56 * 0.56) / 4;  // wall of a 0.6 x 0.02 pipe
  const double gross = 0.09 * pi;
  // A batter leaves only the weight's component along the pile. Buoyancy acts on the displaced
  // area: a closed pipe displaces its gross circle, 34.33 - 13.86 = 20.47 kN, while an unplugged
  // open one displaces only its wall, 34.33 - 1.79 = 32.54 kN.
  const struct {
    const char* name;
    bool pipe;
    const char* tip;
    double batter;
    bool water;
    double expected;
  } cases[] = {
      {"dry", false, "Closed end", 0.0, false, (0.09 * pi * 12.0 * 24.0)},
      {"battered", false, "Closed end", 20.0, false, (0.09 * pi * 12.0 * 24.0) * c20},
      // Head 2 m above ground, water 5 m below it: buoyancy over 7-12 m.
      {"solid", false, "Closed end", 0.0, true,
       0.09 * pi * 12.0 * 24.0 - 0.09 * pi * 5.0 * 9.80665},
      {"closed_pipe", true, "Closed end", 0.0, true, ring * 12.0 * 78.5 - gross * 5.0 * 9.80665},
      {"open_pipe", true, "Open · unplugged", 0.0, true, ring * 12.0 * 78.5 - ring * 5.0 * 9.80665},
  };
  for (const auto& c : cases) {
    ProjectBuilder b;
    if (c.pipe)
      b.section(12.0, 0.6,
                {{"shape", "Pipe"},
                 {"wall", 0.02},
                 {"material", "Steel"},
                 {"modulus", 2e8},
                 {"unit_weight", 78.5}});
    else b.section(12.0, 0.6);
    b.layer(30.0, "Clay", {{"user_shaft", 30.0}, {"user_tip", 500.0}});
    b.set("pile", "free_length", 2.0).set("pile", "batter", c.batter).set("pile", "tip", c.tip);
    b.set("capacity", "include_weight", true);
    // The depth is set in the dry cases too, so they also show that it has no effect while water
    // is disabled.
    b.set("water", "enabled", c.water).set("water", "depth", 5.0);
    auto profile = b.build();
    EXPECT_NEAR(capacity_at(*profile, Method::user_defined).weight, c.expected, 1e-9) << c.name;
  }
}

TEST(CapacityRow, ToeInsideASectionCountsItDownToTheToe) {
  ProjectBuilder b;
  b.section(6.0, 0.6).section(6.0, 0.4);
  b.layer(30.0, "Clay", {{"user_shaft", 30.0}, {"user_tip", 500.0}});
  b.set("capacity", "include_weight", true);
  auto profile = b.build();
  // Six metres of the wide section and three of the narrow one give about 49.76 kN. A toe at 4 m
  // never reaches the second section, so that one adds nothing.
  EXPECT_NEAR(capacity_at(*profile, Method::user_defined, 9.0).weight,
              (0.09 * pi * 6.0 + 0.04 * pi * 3.0) * 24.0, 1e-9);
  EXPECT_NEAR(capacity_at(*profile, Method::user_defined, 4.0).weight, 0.09 * pi * 4.0 * 24.0,
              1e-9);
}

TEST(CapacityRow, AsdDividesShaftAndToeButNotTheWeight) {
  ProjectBuilder b = user_pile();
  b.set("capacity", "design", "ASD").set("capacity", "include_weight", true);
  auto profile = b.build();
  const CapacityRow row = capacity_at(*profile, Method::user_defined);
  EXPECT_EQ(row.design_shaft, row.shaft / 2.5);
  EXPECT_EQ(row.design_tip, row.tip / 2.5);
  EXPECT_EQ(row.design, row.design_shaft + row.design_tip - row.weight);
  // In numbers, 706.86 / 2.5 - 67.86 = 214.89 kN.
  EXPECT_NEAR(row.design, (SHAFT + TOE) / 2.5 - DRY, 1e-9);
}

TEST(CapacityRow, LrfdFactors) {
  ProjectBuilder b = user_pile();
  b.set("capacity", "design", "LRFD").set("capacity", "include_weight", true);
  auto global = b.build();
  const CapacityRow row = capacity_at(*global, Method::user_defined);
  EXPECT_EQ(row.design_shaft, 0.55 * row.shaft);
  EXPECT_EQ(row.design_tip, 0.5 * row.tip);
  // The weight is subtracted unfactored: 311.02 + 70.69 - 67.86 = 313.85 kN.
  EXPECT_EQ(row.design, row.design_shaft + row.design_tip - row.weight);

  // A layer below the toe with its own toe factor; the shaft then follows
  // the per-layer integration (the upper layer keeps the global 0.55).
  ProjectBuilder layered = user_pile();
  // Cutting the first layer from 30 m to 10 m puts the toe exactly on the layer boundary.
  layered.json()["layers"][0]["thickness"] = 10.0;
  layered.layer(20.0, "Clay", {{"user_shaft", 30.0}, {"user_tip", 500.0}, {"rf_tip", 0.8}});
  layered.set("capacity", "design", "LRFD").set("capacity", "include_weight", true);
  auto own = layered.build();
  const CapacityRow r2 = capacity_at(*own, Method::user_defined, 10.0);
  // A toe on the boundary takes the factor of the layer beneath it, 0.8 in place of the global
  // 0.5.
  EXPECT_EQ(r2.design_tip, 0.8 * r2.tip);
  EXPECT_NEAR(r2.design_shaft, 0.55 * r2.shaft, 1e-9);

  layered.set("loading", "direction", "Uplift");
  auto uplift = layered.build();
  const CapacityRow r3 = capacity_at(*uplift, Method::user_defined, 10.0);
  EXPECT_EQ(r3.tip, 0.0);
  EXPECT_EQ(r3.nominal, r3.shaft + r3.weight);
  // Weight that resists counts at 0.8, unlike the full weight subtracted in compression.
  EXPECT_EQ(r3.design, r3.design_shaft + r3.design_tip + 0.8 * r3.weight);
}

TEST(CapacityRow, AutomaticPlugFieldsFromTheGrid) {
  for (const char* tip : {"Open · automatic plug", "Open · plugged", "Open · unplugged"}) {
    ProjectBuilder b;
    b.section(10.0, 0.6,
              {{"shape", "Pipe"}, {"wall", 0.02}, {"material", "Steel"}, {"modulus", 2e8}});
    b.layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}, {"su_remolded", 20.0}});
    b.set("pile", "tip", tip).set("capacity", "increment", 1.0);
    auto profile = b.build();
    const CapacityRow row = capacity_at(*profile, Method::api, 6.0);
    const bool automatic = std::string(tip) == "Open · automatic plug";
    // These must be ASSERTs: a missing value has to end the test before the optionals are
    // dereferenced below.
    ASSERT_EQ(row.plug_length.has_value(), automatic) << tip;
    ASSERT_EQ(row.internal_resistance.has_value(), automatic) << tip;
    EXPECT_EQ(row.to_json().contains("plug_length"), automatic) << tip;
    if (automatic) {
      const ApiState s = api_grid(*profile).at(6.0);
      EXPECT_EQ(*row.plug_length, s.plug_length);
      EXPECT_EQ(*row.internal_resistance, s.internal);
      EXPECT_EQ(row.tip, s.tip);
      EXPECT_GT(s.internal, 0.0);
      // Methods without an installation history carry no plug fields.
      EXPECT_FALSE(capacity_at(*profile, Method::user_defined, 6.0).plug_length);
    }
  }
}

TEST(CapacityRow, RevisedLambdaTakesItsHistory) {
  auto profile = user_pile().build();
  // Rows are 1 m apart, so 6.5 m tests a length between rows and the other two lie on them.
  for (const double x : {4.0, 6.5, 10.0})
    EXPECT_EQ(capacity_at(*profile, Method::revised_lambda, x).shaft, lambda_shaft(*profile, x))
        << x;
}

TEST(CapacityRow, AboveTheGroundTheRowIsEmpty) {
  ProjectBuilder b = user_pile();
  b.set("pile", "free_length", 2.0);
  // Two metres more of pile make up for the free length and keep 10 m in the ground.
  b.json()["sections"][0]["length"] = 12.0;
  auto profile = b.build();
  for (const Method method :
       {Method::api, Method::usace, Method::revised_lambda, Method::user_defined}) {
    // Lengths run from the pile head, so 1 m ends a metre above ground. The depth is held at zero
    // and does not become -1.
    const CapacityRow row = capacity_at(*profile, method, 1.0);
    EXPECT_EQ(row.depth, 0.0) << method;
    EXPECT_EQ(row.shaft, 0.0) << method;
    EXPECT_EQ(row.tip, 0.0) << method;
  }
}

}  // namespace
}  // namespace tarvex::engine

namespace tarvex::engine {
namespace {

// A length that is not a number is treated like a tip above the ground.
TEST(CapacityRow, NotANumberLengthCarriesNothing) {
  ProjectBuilder b = user_pile();
  b.set("pile", "tip", "Open · automatic plug");
  auto profile = b.build();
  // Every ordered comparison with NaN is false, so a guard of the form "length <= free" would let
  // it through. The early exit has to be taken whenever the tip is not known to be below ground.
  const double nan = std::nan("");
  for (const Method method :
       {Method::api, Method::usace, Method::revised_lambda, Method::user_defined}) {
    EXPECT_EQ(integrate_shaft(*profile, method, nan), 0.0) << method;
    EXPECT_EQ(toe_force(*profile, method, nan), 0.0) << method;
    const CapacityRow row = capacity_at(*profile, method, nan);
    EXPECT_EQ(row.shaft, 0.0) << method;
    EXPECT_EQ(row.tip, 0.0) << method;
  }
}

}  // namespace
}  // namespace tarvex::engine
