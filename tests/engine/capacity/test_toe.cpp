#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/capacity/plug_history.h"
#include "engine/capacity/toe.h"
#include "engine/laws/frame.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using capacity_testing::Json;
using capacity_testing::ProjectBuilder;

// Uniform clay: the API and USACE unit toe is 9 su = 450 kPa at every depth.
ProjectBuilder uniform_clay(double tip_average, double diameter = 1.0) {
  ProjectBuilder b;
  b.section(10.0, diameter)
      .layer(30.0, "Clay", {{"su_top", 50.0}, {"su_bottom", 50.0}, {"user_tip", 700.0}});
  b.set("capacity", "tip_average", tip_average).set("capacity", "increment", 1.0);
  return b;
}

TEST(ToePressure, WithoutAveragingTheLawAtTheTip) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(30.0, "Sand", {{"phi", 32.0}});
  auto profile = b.build();
  for (const Method method : {Method::api, Method::usace, Method::user_defined})
    EXPECT_EQ(toe_pressure(*profile, method, 7.0), unit_resistance(*profile, method, 7.0).qb)
        << method;
}

TEST(ToePressure, WindowNearTheSurfaceDividesByTheWholeWindow) {
  auto profile = uniform_clay(1.5).build();
  const struct {
    double length;
    double expected;
  } cases[] = {{0.0, 450.0 / 2}, {0.5, 450.0 * 2.0 / 3.0}, {1.5, 450.0}, {6.0, 450.0}};
  for (const auto& c : cases)
    for (const Method method : {Method::api, Method::usace})
      EXPECT_NEAR(toe_pressure(*profile, method, c.length), c.expected, 1e-9 * c.expected)
          << method << " " << c.length;
  // Never averaged.
  EXPECT_EQ(toe_pressure(*profile, Method::user_defined, 0.5), 700.0);
}

// The window mean across a layer boundary is exact where the law is
// constant per layer.
TEST(ToePressure, WindowAcrossALayerBoundary) {
  ProjectBuilder b;
  b.section(10.0, 1.0)
      .layer(10.5, "Clay", {{"su_top", 50.0}, {"su_bottom", 50.0}})
      .layer(30.0, "Clay", {{"su_top", 100.0}, {"su_bottom", 100.0}});
  b.set("capacity", "tip_average", 3.0);
  auto profile = b.build();
  // Window 7 to 13 m: 3.5 m at 450 kPa and 2.5 m at 900 kPa.
  EXPECT_NEAR(toe_pressure(*profile, Method::usace, 10.0), (3.5 * 450.0 + 2.5 * 900.0) / 6.0, 1e-9);
}

// ---- toe force ----

ProjectBuilder pipe_in_clay(const std::string& tip, bool bore = true) {
  ProjectBuilder b;
  if (bore)
    b.section(10.0, 0.6,
              {{"shape", "Pipe"}, {"wall", 0.02}, {"material", "Steel"}, {"modulus", 2e8}});
  else b.section(10.0, 0.6);
  b.layer(30.0, "Clay", {{"su_top", 50.0}, {"su_bottom", 50.0}, {"user_tip", 300.0}});
  b.set("pile", "tip", tip).set("capacity", "increment", 1.0);
  return b;
}

TEST(ToeForce, AreaByMethodAndTipCondition) {
  enum Area { base, annulus, history };
  const struct {
    const char* tip;
    bool bore;
    const char* method;
    Area area;
  } cases[] = {
      {"Closed end", true, "USACE", base},
      {"Open · plugged", true, "USACE", base},
      {"Open · unplugged", true, "USACE", annulus},
      {"Open · automatic plug", true, "USACE", history},
      {"Open · unplugged", false, "USACE", base},  // no bore: not open
      {"Closed end", true, "User defined", base},
      {"Open · plugged", true, "User defined", base},
      {"Open · unplugged", true, "User defined", annulus},
      {"Open · automatic plug", true, "User defined", base},
  };
  for (const auto& c : cases) {
    auto profile = pipe_in_clay(c.tip, c.bore).build();
    const Section& toe = profile->toe_section();
    const double qb = toe_pressure(*profile, method_of(c.method), 8.0);
    const double force = toe_force(*profile, c.method, 8.0);
    const std::string label = std::string(c.method) + " " + c.tip;
    switch (c.area) {
      case base:
        EXPECT_EQ(force, qb * toe.base) << label;
        break;
      case annulus:
        EXPECT_EQ(force, qb * toe.annulus) << label;
        break;
      case history:
        EXPECT_EQ(force, plug_history(*profile, method_of(c.method)).at(8.0).tip) << label;
        break;
    }
  }
}

TEST(ToeForce, NothingAboveTheGroundOrInUplift) {
  ProjectBuilder b = pipe_in_clay("Closed end");
  b.set("pile", "free_length", 2.0);
  auto profile = b.build();
  for (const Method method :
       {Method::api, Method::revised_lambda, Method::usace, Method::user_defined}) {
    EXPECT_EQ(toe_force(*profile, method, 1.5), 0.0) << method;
    EXPECT_GT(toe_force(*profile, method, 2.0), 0.0) << method;
  }
  b.set("loading", "direction", "Uplift");
  auto uplift = b.build();
  for (const Method method :
       {Method::api, Method::revised_lambda, Method::usace, Method::user_defined, Method::ngi})
    EXPECT_EQ(toe_force(*uplift, method), 0.0) << method;
}

TEST(ToeForce, WholePileWhenNoLengthIsGiven) {
  auto profile = pipe_in_clay("Closed end").build();
  EXPECT_EQ(toe_force(*profile, Method::usace), toe_force(*profile, Method::usace, 10.0));
  EXPECT_EQ(toe_force(*profile, Method::api), toe_force(*profile, Method::api, 10.0));
}

TEST(ToeForce, AutomaticPlugRefusedForAMethodWithoutOne) {
  ProjectBuilder b;
  b.section(10.0, 0.6,
            {{"shape", "Pipe"}, {"wall", 0.02}, {"material", "Steel"}, {"modulus", 2e8}});
  b.layer(30.0, "Rock", {{"shaft_limit", 100.0}, {"tip_limit", 5000.0}});
  b.set("pile", "tip", "Open · automatic plug");
  auto profile = b.build();
  try {
    toe_force(*profile, "Pile load test", 10.0);
    FAIL() << "no error";
  } catch (const AnalysisError& e) {
    EXPECT_STREQ(e.what(),
                 "Automatic plugging is not available for Pile load test; choose an explicit "
                 "plug condition.");
  }
}

TEST(PlugHistoryCache, OnePerProfileAndMethod) {
  ProjectBuilder b = pipe_in_clay("Open · automatic plug");
  auto profile = b.build();
  PlugHistory& usace = plug_history(*profile, Method::usace);
  EXPECT_EQ(&usace, &plug_history(*profile, Method::usace));
  EXPECT_EQ(usace.ratio, 0.5);
  EXPECT_FALSE(usace.middle);
  auto other = b.build();
  EXPECT_NE(&usace, &plug_history(*other, Method::usace));
}

}  // namespace
}  // namespace tarvex::engine

namespace tarvex::engine {
namespace {

// Simpson's rule on n parts of [a, b] of the unit toe of a tip at `length`.
double toe_integral(testing::ProfileRun& profile, const char* method, double length, double a,
                    double b) {
  const int n = 2000;
  const double h = (b - a) / n;
  double total = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
    total += w * unit_resistance(profile, method, a + h * i, length).qb;
  }
  return total * h / 3;
}

// The FHWA toe law stops growing where the effective stress reaches 150 kPa
// (8 1/3 m in this dry sand); that depth splits the window.
TEST(ToePressure, FhwaWindowSplitAtTheLimitingStress) {
  ProjectBuilder b;
  b.section(8.0, 1.0).layer(30.0, "Sand", {{"phi", 32.0}});
  b.set("capacity", "tip_average", 1.5);
  auto profile = b.build();
  const double crossing = 150.0 / 18.0;
  const double expected = (toe_integral(*profile, "FHWA", 8.0, 6.5, crossing) +
                           toe_integral(*profile, "FHWA", 8.0, crossing, 9.5)) /
                          3.0;
  EXPECT_NEAR(toe_pressure(*profile, Method::fhwa, 8.0), expected, 1e-10 * expected);
}

}  // namespace
}  // namespace tarvex::engine

namespace tarvex::engine {
namespace {

// USACE holds the stress below its critical depth (10 B = 5 m here), so its
// toe kinks there; the break splits the window, and the deeper 15 B and
// 20 B lie outside it.
TEST(ToePressure, UsaceWindowSplitAtTheCriticalDepth) {
  ProjectBuilder b;
  b.section(5.0, 0.5).layer(30.0, "Sand", {{"phi", 30.0}});
  b.set("capacity", "tip_average", 3.0);
  auto profile = b.build();
  const double expected = (toe_integral(*profile, "USACE", 5.0, 3.5, 5.0) +
                           toe_integral(*profile, "USACE", 5.0, 5.0, 6.5)) /
                          3.0;
  EXPECT_NEAR(toe_pressure(*profile, Method::usace, 5.0), expected, 1e-10 * expected);
}

}  // namespace
}  // namespace tarvex::engine
