#include <gtest/gtest.h>

#include <cmath>

#include "engine/capacity/api_grid.h"
#include "engine/laws/api.h"
#include "engine/laws/charts.h"
#include "engine/laws/frame.h"
#include "engine/laws/helpers.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using testing::ProjectBuilder;
using testing::state;

TEST(ApiAlpha, Cases) {
  const struct {
    double su, stress, alpha, tolerance;
  } cases[] = {
      {50.0, 100.0, 0.70711, 5e-6},   // psi 0.5
      {100.0, 100.0, 0.5, 0.0},       // psi 1, either branch
      {400.0, 100.0, 0.35355, 5e-6},  // psi 4: 0.5 × 4^-0.25
      {25.0, 100.0, 1.0, 0.0},        // psi 0.25: capped at 1
      {10.0, 100.0, 1.0, 0.0},       {0.0, 100.0, 0.0, 0.0}, {-5.0, 100.0, 0.0, 0.0},
      {50.0, 0.0, 0.0, 0.0},         {50.0, -1.0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(api_alpha(c.su, c.stress), c.alpha, c.tolerance) << c.su << " " << c.stress;
  }
  EXPECT_EQ(api_alpha(400.0, 100.0), 0.5 * std::pow(4.0, -0.25));
}

TEST(ApiResistance, Clay) {
  SoilState m = state(SoilFamily::clay);
  m.su = 50.0;
  Resistance r = api_resistance(m, 100.0);
  EXPECT_NEAR(r.fs, 35.355, 5e-4);
  EXPECT_EQ(r.qb, 450.0);
  m.su = 0.0;
  r = api_resistance(m, 100.0);
  EXPECT_EQ(r.fs, 0.0);
  EXPECT_EQ(r.qb, 0.0);
  // Only the frame floors a negative strength's toe.
  m.su = -10.0;
  EXPECT_EQ(api_resistance(m, 100.0).qb, -90.0);
  // A positive layer limit always caps.
  m.su = 50.0;
  m.shaft_limit = 20.0;
  m.tip_limit = 300.0;
  r = api_resistance(m, 100.0);
  EXPECT_EQ(r.fs, 20.0);
  EXPECT_EQ(r.qb, 300.0);
}

TEST(ApiResistance, Sand) {
  const struct {
    const char* what;
    double phi, stress, nq, shaft_limit, fs, qb, tolerance;
  } cases[] = {
      {"phi 30", 30.0, 100.0, 0.0, 0.0, 37.305, 2000.0, 5e-4},
      {"phi 32.5, table caps", 32.5, 10000.0, 0.0, 0.0, 88.43, 7200.0, 1e-9},
      {"phi 32.5, Nq between rows", 32.5, 100.0, 0.0, 0.0, 0.8 * 100.0 * tan(27.5), 3000.0, 1e-9},
      {"phi 45 beyond the table", 45.0, 300.0, 0.0, 0.0, 114.71999999999998, 12000.0, 0.0},
      {"phi 4: delta 0", 4.0, 100.0, 0.0, 0.0, 0.0, 800.0, 0.0},
      {"explicit nq 45", 30.0, 100.0, 45.0, 0.0, 37.305, 4500.0, 5e-4},
      {"explicit nq 45 moves the toe cap", 30.0, 1000.0, 45.0, 0.0, 81.25999999999999, 10800.0,
       1e-9},
      {"layer shaft limit", 30.0, 1000.0, 0.0, 50.0, 50.0, 4800.0, 0.0},
  };
  for (const auto& c : cases) {
    SoilState m = state(SoilFamily::sand);
    m.phi = c.phi;
    m.nq = c.nq;
    m.shaft_limit = c.shaft_limit;
    const Resistance r = api_resistance(m, c.stress);
    EXPECT_NEAR(r.fs, c.fs, c.tolerance) << c.what;
    EXPECT_NEAR(r.qb, c.qb, c.tolerance) << c.what;
  }
}

TEST(ApiResistance, SandKAndSptAngle) {
  SoilState m = state(SoilFamily::sand);
  m.phi = 30.0;
  m.k0 = 1.0;
  EXPECT_EQ(api_resistance(m, 100.0).fs, 1.0 * 100.0 * tan(25.0));
  // No angle but a blow count: the SPT angle at the stress.
  m.phi = 0.0;
  m.k0 = 0.0;
  m.n60 = 20.0;
  const double phi = sand_phi(m, 50.0);
  EXPECT_EQ(api_resistance(m, 50.0).fs, 0.8 * 50.0 * tan(phi - 5.0));
}

TEST(ApiResistance, RockAndUserDefinedAsStored) {
  for (const SoilFamily family : {SoilFamily::rock, SoilFamily::user_defined}) {
    SoilState m = state(family);
    m.su = 100.0;
    m.phi = 35.0;
    Resistance r = api_resistance(m, 100.0);
    EXPECT_EQ(r.fs, 0.0);
    EXPECT_EQ(r.qb, 0.0);
    m.shaft_limit = -3.0;
    m.tip_limit = 7000.0;
    r = api_resistance(m, 100.0);
    EXPECT_EQ(r.fs, -3.0);
    EXPECT_EQ(r.qb, 7000.0);
  }
}

// The frame's API branch is the API law at the soil and stress of the depth,
// whatever the tip and the end condition.
TEST(ApiBranch, SameLawEveryDepthAndToe) {
  for (const char* tip : {"Closed end", "Open \u00b7 unplugged"}) {
    ProjectBuilder b;
    b.section(20.0, 0.9, {{"shape", "Pipe"}, {"wall", 0.025}, {"material", "Steel"}})
        .layer(8.0, "Clay", {{"su_top", 30.0}, {"su_bottom", 60.0}})
        .layer(20.0, "Sand", {{"phi", 33.0}});
    b.set("pile", "tip", tip);
    auto profile = b.build();
    for (const double z : {2.0, 8.0, 12.0, 20.0}) {
      for (const double length : {10.0, 20.0}) {
        const Resistance r = unit_resistance(*profile, "API", z, length);
        const Resistance law = api_resistance(profile->soil(z), profile->stress(z));
        EXPECT_EQ(r.fs, law.fs) << z;
        EXPECT_EQ(r.qb, law.qb) << z;
      }
    }
  }
}

// Each method family keeps its own grid in the run, built once.
TEST(ApiGrid, KeptPerMethodFamilyOnTheProfile) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(20.0, "Clay");
  auto profile = b.build();
  ApiGrid& api = api_grid(*profile, Method::api);
  EXPECT_EQ(&api, profile->capacity.api_grid.get());
  EXPECT_EQ(&api, &api_grid(*profile, Method::usace));
  ApiGrid& lambda = api_grid(*profile, Method::revised_lambda);
  EXPECT_EQ(&lambda, profile->capacity.lambda_grid.get());
  EXPECT_NE(&api, &lambda);
  EXPECT_EQ(&lambda, &api_grid(*profile, Method::revised_lambda));
}

}  // namespace
}  // namespace tarvex::engine
