#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/capacity/shaft.h"
#include "engine/laws/charts.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"
#include "engine/laws/lambda.h"
#include "engine/laws/usace.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using capacity_testing::Json;
using capacity_testing::ProjectBuilder;
using std::numbers::pi;

double tan_of_degrees(double degrees) { return std::tan(degrees * pi / 180.0); }

// USACE sand whose unit shaft 18 z tan(25) reaches its 50 kPa limit at
// z* = 50 / (18 tan 25) inside the 10 m pile.
ProjectBuilder limited_sand() {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(30.0, "Sand",
                             {{"phi", 30.0},
                              {"delta", 25.0},
                              {"usace_k", 1.0},
                              {"critical_depth", 100.0},
                              {"shaft_limit", 50.0}});
  b.set("capacity", "increment", 1.0);
  return b;
}

TEST(ShaftLimitKinks, EdgeAtTheAnalyticCrossingDepth) {
  auto profile = limited_sand().build();
  const double crossing = 50.0 / (18.0 * tan_of_degrees(25.0));
  const std::vector<double> edges{0.0, 2.0, 10.0};
  const std::vector<double> kinks = shaft_limit_kinks(*profile, Method::usace, 10.0, edges);
  ASSERT_EQ(kinks.size(), 1u);
  EXPECT_NEAR(kinks[0], crossing, 1e-12);
  // A piece wholly below or above the limit, or too short, gives none.
  EXPECT_TRUE(shaft_limit_kinks(*profile, Method::usace, 10.0,
                                std::vector<double>{0.0, 2.0, 2.0 + 5e-10, 3.0})
                  .empty());
  EXPECT_TRUE(
      shaft_limit_kinks(*profile, Method::usace, 10.0, std::vector<double>{7.0, 10.0}).empty());
}

// With the kink on an edge every piece is linear or constant: the 12-point
// rule integrates min(18 z tan 25, 50) exactly.
TEST(IntegrateShaft, KinkedLawIntegratesExactly) {
  auto profile = limited_sand().build();
  const double t = 18.0 * tan_of_degrees(25.0);
  const double crossing = 50.0 / t;
  const double expected = pi * 0.6 * (t * crossing * crossing / 2 + 50.0 * (10.0 - crossing));
  EXPECT_NEAR(integrate_shaft(*profile, Method::usace, 10.0), expected, 1e-12 * expected);
  EXPECT_EQ(integrate_shaft(*profile, Method::usace),
            integrate_shaft(*profile, Method::usace, 10.0));
}

TEST(IntegrateShaft, NothingWhileTheTipIsNotBelowGround) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}});
  b.set("pile", "free_length", 2.0);
  auto profile = b.build();
  for (const Method method :
       {Method::api, Method::usace, Method::revised_lambda, Method::user_defined, Method::ngi})
    for (const bool design : {false, true}) {
      EXPECT_EQ(integrate_shaft(*profile, method, 2.0, false, design), 0.0) << method;
      EXPECT_EQ(integrate_shaft(*profile, method, 1.0, true, design), 0.0) << method;
    }
  EXPECT_FALSE(profile->capacity.api_grid);
}

TEST(IntegrateShaft, NothingWhenTheShaftStartsAtOrBelowTheTip) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}});
  b.set("capacity", "shaft_start", 10.0);
  auto profile = b.build();
  for (const Method method : {Method::usace, Method::revised_lambda, Method::user_defined})
    EXPECT_EQ(integrate_shaft(*profile, method, 10.0), 0.0) << method;
}

TEST(IntegrateShaft, NegativeShaftStartCountsAsZero) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}});
  auto zero = b.build();
  b.set("capacity", "shaft_start", -3.0);
  auto negative = b.build();
  EXPECT_EQ(integrate_shaft(*negative, Method::usace, 10.0),
            integrate_shaft(*zero, Method::usace, 10.0));
}

// Simpson's rule on n parts of [a, b] of the law's unit shaft times the perimeter.
double brute_force(testing::ProfileRun& profile, Method method, double length, double a, double b) {
  const int n = 4000;
  const double h = (b - a) / n;
  double total = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double z = a + h * i;
    const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
    total += w * unit_resistance(profile, method, z, length).fs *
             profile.section(profile.free + z / profile.cos).perimeter;
  }
  return total * h / 3;
}

// Every method but Revised Lambda integrates from the shaft start; Revised
// Lambda integrates its law from the surface, where above the start the law
// keeps its stress term.
TEST(IntegrateShaft, ShaftAboveTheStartOnlyForRevisedLambda) {
  ProjectBuilder b;
  b.section(10.0, 0.6)
      .layer(4.0, "Clay", {{"su_top", 30.0}, {"su_bottom", 50.0}, {"user_shaft", 20.0}})
      .layer(30.0, "Sand", {{"phi", 32.0}, {"user_shaft", 40.0}});
  b.set("capacity", "shaft_start", 3.0).set("capacity", "increment", 1.0);
  auto profile = b.build();
  const struct {
    Method method;
    double from;
  } cases[] = {
      {Method::usace, 3.0},
      {Method::user_defined, 3.0},
      {Method::revised_lambda, 0.0},
  };
  for (const auto& c : cases) {
    const double shaft = integrate_shaft(*profile, c.method, 10.0);
    // The Revised Lambda law jumps at the shaft start and every law at the
    // layer bottom, 4 m (a depth within 1e-10 m of it is still in the upper
    // layer).
    double expected = brute_force(*profile, c.method, 10.0, 3.0, 4.0) +
                      brute_force(*profile, c.method, 10.0, 4.0 + 1e-9, 10.0);
    if (c.from < 3.0) expected += brute_force(*profile, c.method, 10.0, c.from, 3.0 - 1e-9);
    EXPECT_NEAR(shaft, expected, 1e-6 * expected) << c.method;
  }
  // The stretch above the start is not negligible for Revised Lambda.
  EXPECT_GT(brute_force(*profile, Method::revised_lambda, 10.0, 0.0, 3.0 - 1e-9), 1.0);
}

// Uniform clay, no water: σ'v = γ z, so the Revised Lambda shaft is
// λ P (γ D² / 2 + 2 su (D - S)) in closed form. The 12-point rule gives it
// exactly only with an edge at the start, where the law jumps.
TEST(IntegrateShaft, RevisedLambdaInUniformClayMatchesTheClosedForm) {
  const double gamma = 16.0, su = 30.0, tip = 10.0;
  for (const double start : {0.0, 1.5, 2.0, 7.25}) {
    ProjectBuilder b;
    b.section(tip, 0.6).layer(30.0, "Clay", {{"su_top", su}, {"su_bottom", su}, {"gamma", gamma}});
    b.set("capacity", "shaft_start", start);
    auto profile = b.build();
    const double lambda = lambda_factor(*profile, tip);
    ASSERT_GT(lambda, 0.0);
    const double expected = lambda * pi * 0.6 * (gamma * tip * tip / 2 + 2 * su * (tip - start));
    EXPECT_NEAR(integrate_shaft(*profile, Method::revised_lambda, tip), expected, 1e-12 * expected)
        << start;
  }
}

// The law's own values at a known factor: λ (σ'v + 2 su) below the start,
// λ σ'v above it; integrated over a short piece each side of the start.
TEST(IntegrateShaft, RevisedLambdaUnitShaftEachSideOfTheStart) {
  ProjectBuilder b;
  b.section(20.0, 0.6).layer(30.0, "Clay",
                             {{"su_top", 30.0}, {"su_bottom", 30.0}, {"gamma", 16.0}});
  b.set("capacity", "shaft_start", 5.0);
  auto profile = b.build();
  profile->laws.lambda_factors[20.0] = 0.2;
  // σ'v = 80 kPa at 5 m.
  EXPECT_NEAR(unit_resistance(*profile, Method::revised_lambda, 5.0, 20.0).fs, 28.0, 1e-12);
  EXPECT_NEAR(unit_resistance(*profile, Method::revised_lambda, 5.0 - 1e-9, 20.0).fs, 16.0, 1e-6);
  // The whole shaft, at λ 0.2: 0.2 P (16 × 400 / 2 + 60 × 15).
  const double expected = 0.2 * pi * 0.6 * (16.0 * 400.0 / 2 + 60.0 * 15.0);
  EXPECT_NEAR(integrate_shaft(*profile, Method::revised_lambda, 20.0), expected, 1e-12 * expected);
}

// User-defined unit shafts are constant per layer: 30 kPa over 0-5 m, 50 kPa below.
ProjectBuilder user_layers() {
  ProjectBuilder b;
  b.section(10.0, 0.6)
      .layer(5.0, "Clay", {{"user_shaft", 30.0}, {"rf_shaft", 0.7}})
      .layer(30.0, "Clay", {{"user_shaft", 50.0}, {"rf_shaft", 0.4}});
  b.set("capacity", "increment", 1.0);
  return b;
}

TEST(IntegrateShaft, DesignWeightsEachIncrementByItsLowerNode) {
  auto profile = user_layers().build();
  const double p = pi * 0.6;
  EXPECT_NEAR(integrate_shaft(*profile, Method::user_defined, 10.0), p * (30.0 * 5 + 50.0 * 5),
              1e-9);
  // The increment 4-5 m ends on the layer bottom, whose factor is the lower layer's.
  const double design = p * (0.7 * 30.0 * 4 + 0.4 * (30.0 * 1 + 50.0 * 5));
  EXPECT_NEAR(integrate_shaft(*profile, Method::user_defined, 10.0, false, true), design, 1e-9);
  // A tip between rows: the last partial increment takes the tip's own factor.
  EXPECT_NEAR(integrate_shaft(*profile, Method::user_defined, 4.5, false, true),
              p * 0.7 * 30.0 * 4.5, 1e-9);
}

TEST(IntegrateShaft, DesignWithOneFactorEverywhere) {
  ProjectBuilder b = user_layers();
  b.json()["materials"][0]["rf_shaft"] = 0.0;
  b.json()["materials"][1]["rf_shaft"] = 0.0;
  auto profile = b.build();
  const double nominal = integrate_shaft(*profile, Method::usace, 10.0);
  EXPECT_NEAR(integrate_shaft(*profile, Method::usace, 10.0, false, true), 0.55 * nominal,
              1e-12 * nominal);
}

TEST(IntegrateShaft, InnerWallOfAnApiPipeIsIntegratedHere) {
  ProjectBuilder b;
  b.section(10.0, 0.6,
            {{"shape", "Pipe"}, {"wall", 0.02}, {"material", "Steel"}, {"modulus", 2e8}});
  b.layer(30.0, "Sand", {{"phi", 35.0}});
  auto profile = b.build();
  // K tan(delta) gamma z on the bore's perimeter, below the API limit.
  const double inner = pi * profile->toe_section().inner;
  const double expected = 0.8 * tan_of_degrees(30.0) * 18.0 * inner * 10.0 * 10.0 / 2;
  EXPECT_NEAR(integrate_shaft(*profile, Method::api, 10.0, true), expected, 1e-12 * expected);
  EXPECT_FALSE(profile->capacity.api_grid);
}

// ---- USACE break depths ----

TEST(UsaceBreaks, ClayOnlyGivesNone) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(5.0, "Clay").layer(30.0, "Clay");
  EXPECT_TRUE(usace_breaks(*b.build(), 10.0).empty());
}

TEST(UsaceBreaks, ConstantAngleGivesTheDiameterMultiples) {
  ProjectBuilder b;
  b.section(10.0, 0.5).layer(3.0, "Clay").layer(30.0, "Sand", {{"phi", 34.0}});
  EXPECT_EQ(usace_breaks(*b.build(), 10.0), (std::vector<double>{5.0, 7.5, 10.0}));
}

TEST(UsaceBreaks, ExplicitCriticalDepths) {
  ProjectBuilder b;
  b.section(10.0, 0.5)
      .layer(3.0, "Sand", {{"phi", 34.0}, {"critical_depth", 4.5}})
      .layer(3.0, "Silt", {{"phi", 28.0}})
      .layer(30.0, "Sand", {{"phi", 38.0}});
  b.set("capacity", "increment", 1.0);
  EXPECT_EQ(usace_breaks(*b.build(), 10.0),
            (std::vector<double>{4.5, 5.0, 7.5, 10.0, 5.0, 7.5, 10.0}));
  b.set("capacity", "usace_dc", "3500 psf");
  auto profile = b.build();
  const double dc = usace_stress_depth(*profile);
  EXPECT_GT(dc, 0.0);
  EXPECT_EQ(usace_breaks(*profile, 10.0), (std::vector<double>{4.5, dc, dc}));
}

// An SPT sand whose correlated angle leaves its class inside the layer.
TEST(UsaceBreaks, SptAngleClassCrossing) {
  for (double n60 = 8.0; n60 <= 60.0; n60 += 1.0) {
    ProjectBuilder b;
    b.section(10.0, 0.5).layer(40.0, "Sand", {{"n60", n60}});
    auto profile = b.build();
    const double mid = 20.0;
    const auto bucket = [&](double z) {
      return usace_dc_class(sand_phi(profile->soil(z, mid), profile->stress(z)));
    };
    if (bucket(0.0) == bucket(40.0)) continue;
    const std::vector<double> breaks = usace_breaks(*profile, 10.0);
    ASSERT_GE(breaks.size(), 4u) << n60;
    EXPECT_EQ(breaks[0], 5.0);
    for (std::size_t i = 3; i < breaks.size(); ++i) {
      const double c = breaks[i];
      EXPECT_NE(bucket(c - 1e-9), bucket(c + 1e-9)) << n60 << " " << c;
    }
    // The memo answers the next call the same way.
    EXPECT_EQ(usace_breaks(*profile, 7.0), breaks);
    return;
  }
  FAIL() << "no SPT sand crosses a class";
}

}  // namespace
}  // namespace tarvex::engine
