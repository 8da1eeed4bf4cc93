#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/laws/api.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"
#include "engine/laws/lambda.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using testing::ProjectBuilder;

// A 0.6 m circular pile, 20 m embedded, EA = 2.0e6 kN, in one clay of su 40 kPa.
ProjectBuilder stiff_pile_in_clay(double gamma) {
  const double area = std::numbers::pi * 0.6 * 0.6 / 4;
  ProjectBuilder b;
  b.section(20.0, 0.6, {{"modulus", 2.0e6 / (area * 1000.0)}})
      .layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}, {"gamma", gamma}});
  return b;
}

TEST(LambdaFactor, BothLinesOfTheWorkedPile) {
  // Π3 = π 0.6 × 40 × 20² / (2e6 × 0.00254) = 5.93687.
  const double pi3 = std::numbers::pi * 0.6 * 40.0 * 400.0 / (2.0e6 * 0.00254);
  EXPECT_NEAR(pi3, 5.93687, 5e-6);
  const struct {
    double gamma;  // mean stress 10 γ over the 20 m
    double lambda;
  } cases[] = {
      {4.0, 0.17500},   // su 40 > 0.4 × 40: overconsolidated line
      {18.0, 0.14950},  // su 40 ≤ 0.4 × 180: normally consolidated line
  };
  for (const auto& c : cases) {
    auto profile = stiff_pile_in_clay(c.gamma).build();
    EXPECT_NEAR(lambda_factor(*profile, 20.0), c.lambda, 5e-6) << c.gamma;
  }
}

TEST(LambdaFactor, Lines) {
  EXPECT_EQ(lambda_from_pi3(20.0, 1.0, 100.0), 0.14);  // floor, not 0.1301
  EXPECT_EQ(lambda_from_pi3(20.0, 50.0, 100.0), 0.14);
  EXPECT_EQ(lambda_from_pi3(10.0, 50.0, 100.0), 0.232 - 0.032 * std::log(10.0));
  EXPECT_EQ(lambda_from_pi3(10.0, 40.0, 100.0), 0.178 - 0.016 * std::log(10.0));
  // The floor is reached at 10.751 (normally consolidated) and 17.725 (overconsolidated).
  EXPECT_EQ(lambda_from_pi3(10.76, 1.0, 100.0), 0.14);
  EXPECT_GT(lambda_from_pi3(10.74, 1.0, 100.0), 0.14);
  EXPECT_EQ(lambda_from_pi3(17.73, 50.0, 100.0), 0.14);
  EXPECT_GT(lambda_from_pi3(17.72, 50.0, 100.0), 0.14);
  // Below Π3 = 29.22 the overconsolidated line is the larger.
  EXPECT_GT(lambda_from_pi3(5.0, 50.0, 100.0), lambda_from_pi3(5.0, 40.0, 100.0));
}

TEST(LambdaFactor, TipAtOrAboveTheShaftStartGivesZero) {
  for (const double start : {20.0, 25.0}) {
    auto b = stiff_pile_in_clay(18.0);
    b.set("capacity", "shaft_start", start);
    auto profile = b.build();
    EXPECT_EQ(lambda_factor(*profile, 20.0), 0.0);
    EXPECT_TRUE(profile->laws.lambda_factors.empty());
    for (const double z : {0.0, 10.0, 19.9}) {
      EXPECT_EQ(unit_resistance(*profile, "Revised Lambda", z).fs, 0.0) << z;
    }
  }
}

TEST(LambdaFactor, NoStrengthGivesZero) {
  ProjectBuilder b;
  b.section(20.0, 0.6).layer(30.0, "Sand");  // no angle, no blow count
  auto profile = b.build();
  EXPECT_EQ(lambda_factor(*profile, 20.0), 0.0);
  EXPECT_TRUE(profile->laws.lambda_factors.empty());
}

// Strength above the shaft start counts 0 in the mean, its stress still counts.
TEST(LambdaFactor, ClayAboveTheShaftStart) {
  const double area = std::numbers::pi * 0.6 * 0.6 / 4;
  ProjectBuilder b;
  b.section(20.0, 0.6, {{"modulus", 2.0e6 / (area * 1000.0)}})
      .layer(5.0, "Clay", {{"su_top", 100.0}, {"su_bottom", 100.0}, {"gamma", 4.0}})
      .layer(25.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}, {"gamma", 4.0}});
  b.set("capacity", "shaft_start", 5.0);
  auto profile = b.build();
  // Mean su over the 20 m: 40 × 15 / 20 = 30; mean stress 40.
  const double ea = 20.0 / profile->sections[0].compliance(0.0, 20.0);
  const double pi3 = std::numbers::pi * 0.6 * 30.0 * 400.0 / (ea * 0.00254);
  EXPECT_NEAR(lambda_factor(*profile, 20.0), lambda_from_pi3(pi3, 30.0, 40.0), 1e-12);
}

TEST(LambdaFactor, KeptPerLength) {
  auto profile = stiff_pile_in_clay(18.0).build();
  const double first = lambda_factor(*profile, 20.0);
  EXPECT_EQ(profile->laws.lambda_factors.size(), 1u);
  EXPECT_EQ(lambda_factor(*profile, 20.0), first);
  EXPECT_EQ(profile->laws.lambda_factors.size(), 1u);
  const double shorter = lambda_factor(*profile, 12.0);
  EXPECT_NE(shorter, first);
  EXPECT_EQ(profile->laws.lambda_factors.size(), 2u);
  // The stored value is what later calls return.
  profile->laws.lambda_factors[20.0] = 0.3;
  EXPECT_EQ(lambda_factor(*profile, 20.0), 0.3);
}

TEST(RevisedLambdaShaft, ClayAndSand) {
  const struct {
    const char* what;
    const char* family;
    double shaft_start;
    double fs, qb;
  } cases[] = {
      // λ 0.2, σ'v 80, su 30: λ (80 + 60), above the shaft start λ × 80.
      {"clay below the start", "Clay", 2.0, 28.0, 270.0},
      {"clay above the start", "Clay", 6.0, 16.0, 270.0},
      // φ 30, blank k0, σ'v 100: equivalent 46.188, λ (100 + 92.376).
      {"sand", "Sand", 0.0, 38.475, 2000.0},
  };
  for (const auto& c : cases) {
    const bool clay = std::string_view(c.family) == "Clay";
    ProjectBuilder b;
    b.section(20.0, 0.6).layer(
        30.0, c.family,
        clay ? base::Json{{"su_top", 30.0}, {"su_bottom", 30.0}, {"gamma", 16.0}}
             : base::Json{{"phi", 30.0}, {"gamma", 20.0}});
    b.set("capacity", "shaft_start", c.shaft_start);
    auto profile = b.build();
    profile->laws.lambda_factors[20.0] = 0.2;
    const Resistance r = unit_resistance(*profile, "Revised Lambda", 5.0);
    EXPECT_NEAR(r.fs, c.fs, 5e-4) << c.what;
    EXPECT_EQ(r.qb, c.qb) << c.what;  // the API toe
    EXPECT_EQ(r.qb, unit_resistance(*profile, "API", 5.0).qb) << c.what;
  }
}

}  // namespace
}  // namespace tarvex::engine
