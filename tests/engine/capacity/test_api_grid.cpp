#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/capacity/api_grid.h"
#include "engine/capacity/shaft.h"
#include "engine/capacity/toe.h"
#include "engine/laws/api.h"
#include "engine/laws/helpers.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using capacity_testing::Json;
using capacity_testing::ProjectBuilder;
using std::numbers::pi;

double tand(double degrees) { return std::tan(degrees * pi / 180.0); }

// A dry sand with phi 35 (delta 30, K 0.8) stays below the API limits down to 10 m.
ProjectBuilder uniform_sand(double length = 10.0) {
  ProjectBuilder b;
  b.section(length, 0.6).layer(30.0, "Sand", {{"phi", 35.0}});
  b.set("capacity", "increment", 1.0);
  return b;
}

// Shaft K tan(delta) gamma' z P grows linearly with depth, so the grid's
// trapezoids integrate it exactly: K tan(delta) gamma' P L^2 / 2.
TEST(ApiGrid, UniformSandShaftIsTheClosedForm) {
  auto profile = uniform_sand().build();
  ApiGrid& grid = api_grid(*profile);
  const double k = 0.8 * tand(30.0) * 18.0 * pi * 0.6;
  for (const double length : {1.0, 4.0, 7.5, 10.0}) {
    const ApiState s = grid.at(length);
    EXPECT_NEAR(s.shaft, k * length * length / 2, 1e-12 * k * length * length) << length;
    // One factor everywhere: the design shaft is that factor times the shaft.
    EXPECT_NEAR(s.design, 0.55 * s.shaft, 1e-12 * s.shaft) << length;
  }
  // On an edge the stored state comes back; the off-grid 7.5 m added none.
  EXPECT_EQ(grid.built(), 10u);
  EXPECT_EQ(integrate_shaft(*profile, Method::api, 10.0), grid.at(10.0).shaft);
  EXPECT_EQ(integrate_shaft(*profile, Method::api, 10.0, false, true), grid.at(10.0).design);
}

TEST(ApiGrid, EdgesFromTheIncrementJointsModifiersAndWater) {
  ProjectBuilder b;
  b.section(4.0, 0.6).section(6.0, 0.5).layer(3.3, "Clay").layer(30.0, "Sand", {{"phi", 30.0}});
  b.set("capacity", "increment", 2.0).set("pile", "free_length", 1.0);
  b.set("water", "enabled", true).set("water", "depth", 2.5);
  b.set("options", "modifiers", true);
  b.json()["modifiers"] = Json::array({Json{{"depth", 4.0 + 1e-13}, {"shaft", 1.0}, {"tip", 1.0}},
                                       Json{{"depth", 7.0}, {"shaft", 1.0}, {"tip", 1.0}}});
  auto profile = b.build();
  // Tip depth 9 m; the joint at 4 m along the pile is 3 m deep; the
  // modifier a round-off below 4 m merges with the regular edge; the layer
  // bottom is no edge unless aligned.
  const std::vector<double> expected{0.0, 2.0, 2.5, 3.0, 4.0, 6.0, 7.0, 8.0, 9.0};
  EXPECT_EQ(api_grid(*profile).edges, expected);

  b.set("solver", "align_boundaries", true);
  auto aligned = b.build();
  const std::vector<double> with_layers{0.0, 2.0, 2.5, 3.0, 3.3, 4.0, 6.0, 7.0, 8.0, 9.0};
  EXPECT_EQ(api_grid(*aligned).edges, with_layers);

  // A water table at the surface or at the grid's end adds no edge.
  for (const double water : {0.0, 9.0}) {
    b.set("solver", "align_boundaries", false).set("water", "depth", water);
    EXPECT_EQ(api_grid(*b.build()).edges,
              (std::vector<double>{0.0, 2.0, 3.0, 4.0, 6.0, 7.0, 8.0, 9.0}));
  }
}

TEST(ApiGrid, ZeroIncrementStepsByThePileOverTheSolverIncrements) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(30.0, "Clay");
  b.set("solver", "increments", 8);
  auto profile = b.build();
  ApiGrid& grid = api_grid(*profile);
  EXPECT_EQ(grid.step, 1.25);
  EXPECT_EQ(grid.edges.size(), 9u);
  EXPECT_EQ(grid.edges.back(), 10.0);
}

TEST(ApiGrid, TheGridReachesTheAveragingWindowWithinTheSoil) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(11.0, "Clay");
  b.set("capacity", "increment", 1.0).set("capacity", "tip_average", 1.5);
  auto profile = b.build();
  // 10 + 1.5 x 0.6 = 10.9 m, within the 11 m of soil.
  EXPECT_NEAR(api_grid(*profile).edges.back(), 10.9, 1e-12);
  b.set("capacity", "tip_average", 3.0);
  EXPECT_EQ(api_grid(*b.build()).edges.back(), 11.0);
}

TEST(ApiGrid, RefusesMoreThan20000RegularIntervals) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(30.0, "Clay");
  b.set("capacity", "increment", 10.0 / 20000);
  auto ok = b.build();
  EXPECT_NO_THROW(api_grid(*ok));
  b.set("capacity", "increment", 10.0 / 20001);
  auto refused = b.build();
  try {
    api_grid(*refused);
    FAIL() << "no error";
  } catch (const AnalysisError& e) {
    EXPECT_STREQ(e.what(), "Capacity increment produces more than 20000 intervals.");
  }
  EXPECT_FALSE(refused->capacity.api_grid);
}

TEST(ApiGrid, SurfaceNodeFrictionByFamily) {
  auto sand = uniform_sand().build();
  ApiGrid& g = api_grid(*sand);
  EXPECT_EQ(g.unit_friction(0), 0.0);
  EXPECT_EQ(g.unit_friction(1), g.cells[0].fs);
  // First step: (0 + fs at the tip) / 2 over the step.
  EXPECT_EQ(g.at(1.0).shaft, (0.0 + g.cells[0].fs) / 2 * 1.0 * (pi * 0.6));

  ProjectBuilder b;
  b.section(10.0, 0.6).layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}});
  b.set("capacity", "increment", 1.0);
  auto clay = b.build();
  ApiGrid& c = api_grid(*clay);
  EXPECT_GT(c.cells[0].fs, 0.0);
  EXPECT_EQ(c.unit_friction(0), c.cells[0].fs);
}

TEST(ApiGrid, ShaftStartInsideAStepCountsHalfTheTipFriction) {
  ProjectBuilder b = uniform_sand();
  b.set("capacity", "shaft_start", 2.5);
  auto profile = b.build();
  ApiGrid& g = api_grid(*profile);
  EXPECT_EQ(g.unit_friction(2), 0.0);
  EXPECT_EQ(g.unit_friction(3), g.cells[2].fs);
  EXPECT_EQ(g.at(2.0).shaft, 0.0);
  const double perimeter = pi * 0.6;
  EXPECT_EQ(g.at(3.0).shaft, (0.0 + g.cells[2].fs) / 2 * 1.0 * perimeter);
}

TEST(ApiGrid, PressureWithoutAveragingTakesTheCellAboveAnEdge) {
  ProjectBuilder b;
  b.section(10.0, 0.6)
      .layer(5.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}})
      .layer(30.0, "Clay", {{"su_top", 100.0}, {"su_bottom", 100.0}});
  b.set("capacity", "increment", 1.0);
  auto profile = b.build();
  ApiGrid& g = api_grid(*profile);
  EXPECT_EQ(g.pressure(5.0), 9 * 40.0);
  EXPECT_EQ(g.pressure(5.5), 9 * 100.0);
}

TEST(ApiGrid, AveragingWindowAboveTheGroundCountsZero) {
  ProjectBuilder b;
  b.section(10.0, 1.0).layer(30.0, "Clay", {{"su_top", 50.0}, {"su_bottom", 50.0}});
  b.set("capacity", "increment", 0.5).set("capacity", "tip_average", 1.5);
  auto profile = b.build();
  ApiGrid& g = api_grid(*profile);
  // Uniform 450 kPa: a tip at 0.5 m reads 2 m of a 3 m window.
  EXPECT_NEAR(g.pressure(0.5), 450.0 * 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(g.pressure(0.0), 450.0 / 2, 1e-12);
  EXPECT_NEAR(g.pressure(5.0), 450.0, 1e-12);
}

ProjectBuilder open_pipe(const std::string& tip) {
  ProjectBuilder b;
  b.section(10.0, 0.6,
            {{"shape", "Pipe"}, {"wall", 0.02}, {"material", "Steel"}, {"modulus", 2e8}});
  b.set("pile", "tip", tip).set("capacity", "increment", 1.0);
  return b;
}

TEST(ApiGrid, ZeroPenetrationBearsOnTheAnnulusOfAnOpenToe) {
  const struct {
    const char* tip;
    bool annulus;
  } cases[] = {{"Closed end", false},
               {"Open · plugged", false},
               {"Open · unplugged", true},
               {"Open · automatic plug", true}};
  for (const auto& c : cases) {
    ProjectBuilder b = open_pipe(c.tip);
    b.layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}});
    auto profile = b.build();
    ApiGrid& g = api_grid(*profile);
    const Section& toe = profile->toe_section();
    const ApiState zero = g.at(0.0);
    EXPECT_EQ(zero.tip, g.pressure(0.0) * (c.annulus ? toe.annulus : toe.base)) << c.tip;
    EXPECT_EQ(zero.shaft, 0.0);
    EXPECT_EQ(zero.plug_length, 0.0);
    EXPECT_EQ(zero.internal, 0.0);
  }
}

TEST(ApiGrid, ToeForceByTipCondition) {
  const struct {
    const char* tip;
    bool annulus;
  } cases[] = {{"Closed end", false}, {"Open · plugged", false}, {"Open · unplugged", true}};
  for (const auto& c : cases) {
    ProjectBuilder b = open_pipe(c.tip);
    b.layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}});
    auto profile = b.build();
    ApiGrid& g = api_grid(*profile);
    const Section& toe = profile->toe_section();
    const ApiState s = g.at(6.0);
    EXPECT_EQ(s.tip, 360.0 * (c.annulus ? toe.annulus : toe.base)) << c.tip;
    EXPECT_EQ(s.plug_length, 0.0);
    EXPECT_EQ(toe_force(*profile, Method::api, 6.0), s.tip);
  }
}

TEST(ApiGrid, ClayWithoutRemoldedStrengthCoresFreely) {
  ProjectBuilder b = open_pipe("Open · automatic plug");
  b.layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}});
  auto profile = b.build();
  ApiGrid& g = api_grid(*profile);
  const Section& toe = profile->toe_section();
  for (const double length : {1.0, 2.0, 5.0, 10.0}) {
    const ApiState s = g.at(length);
    EXPECT_NEAR(s.plug_length, length, 1e-12);
    EXPECT_EQ(s.internal, 0.0);
    EXPECT_EQ(s.tip, 360.0 * toe.annulus);
  }
}

TEST(ApiGrid, PlugStopsEnteringOnceItCarriesTheBase) {
  ProjectBuilder b = open_pipe("Open · automatic plug");
  b.layer(30.0, "Clay", {{"su_top", 40.0}, {"su_bottom", 40.0}, {"su_remolded", 40.0}});
  auto profile = b.build();
  ApiGrid& g = api_grid(*profile);
  const Section& toe = profile->toe_section();
  const double bore = 360.0 * (toe.base - toe.annulus);
  double last_plug = 0.0;
  bool plugged = false;
  for (int k = 1; k <= 10; ++k) {
    const ApiState s = g.at(k);
    EXPECT_LE(s.internal, bore * (1 + 1e-12));
    EXPECT_LE(s.tip, 360.0 * toe.base);
    if (plugged) {
      EXPECT_EQ(s.plug_length, last_plug) << k;
      EXPECT_EQ(s.tip, 360.0 * toe.base) << k;
    }
    plugged = s.internal >= bore * (1 - 1e-12);
    last_plug = s.plug_length;
  }
  EXPECT_TRUE(plugged);
  EXPECT_LT(last_plug, 10.0);
}

// Soil inside the pipe grips only along the reinforced toe.
TEST(ApiGrid, ReinforcedToeCountsOnlyTheNewestShoeLength) {
  ProjectBuilder b;
  b.section(8.0, 0.6, {{"shape", "Pipe"}, {"wall", 0.01}, {"material", "Steel"}, {"modulus", 2e8}})
      .section(2.0, 0.6,
               {{"shape", "Pipe"}, {"wall", 0.03}, {"material", "Steel"}, {"modulus", 2e8}});
  b.set("pile", "tip", "Open · automatic plug").set("capacity", "increment", 0.5);
  b.layer(30.0, "Clay", {{"su_top", 20.0}, {"su_bottom", 20.0}, {"su_remolded", 2.0}});
  auto profile = b.build();
  ApiGrid& g = api_grid(*profile);
  ASSERT_TRUE(g.shoe_length);
  EXPECT_NEAR(*g.shoe_length, 2.0, 1e-12);
  const ApiState s = g.at(10.0);
  EXPECT_NEAR(s.plug_length, 10.0, 1e-12);
  // The four newest 0.5 m segments, each alpha(su, sigma' at its tip) x su_r.
  const double inner = profile->toe_section().inner;
  double expected = 0.0;
  for (const double z : {8.5, 9.0, 9.5, 10.0})
    expected += api_alpha(20.0, 18.0 * z) * 2.0 * 0.5 * pi * inner;
  EXPECT_NEAR(s.internal, expected, 1e-9);
  EXPECT_LE(s.entered.size(), 5u);
}

TEST(ApiGrid, TrimAndWithinShoe) {
  ProjectBuilder b;
  b.section(8.0, 0.6, {{"shape", "Pipe"}, {"wall", 0.01}, {"material", "Steel"}, {"modulus", 2e8}})
      .section(1.0, 0.6,
               {{"shape", "Pipe"}, {"wall", 0.03}, {"material", "Steel"}, {"modulus", 2e8}});
  b.set("pile", "tip", "Open · automatic plug").set("capacity", "increment", 0.5);
  b.layer(30.0, "Clay");
  auto profile = b.build();
  ApiGrid& g = api_grid(*profile);
  ASSERT_NEAR(*g.shoe_length, 1.0, 1e-12);
  using Segments = std::vector<std::pair<double, double>>;
  const Segments entered{{0.5, 5.0}, {0.4, 4.0}, {0.4, 8.0}, {0.0, 3.0}};
  // Newest back: 0, 0.4, 0.4 leave 0.2 of room; the 0.5 segment crosses the
  // top of the shoe and stays whole.
  EXPECT_EQ(g.trim(entered), entered);
  const Segments longer{{1.0, 1.0}, {0.5, 5.0}, {0.6, 6.0}};
  EXPECT_EQ(g.trim(longer), (Segments{{0.5, 5.0}, {0.6, 6.0}}));
  EXPECT_EQ(g.trim({}), Segments{});
  // 8 + 4 + 5 x 0.2 / 0.5.
  EXPECT_NEAR(g.within_shoe(entered), 8.0 + 4.0 + 2.0, 1e-12);
}

TEST(ApiGrid, OffGridStatesAreNotStored) {
  auto profile = uniform_sand().build();
  ApiGrid& g = api_grid(*profile);
  const ApiState half = g.at(3.5);
  EXPECT_EQ(g.built(), 3u);
  const ApiState again = g.at(3.5);
  EXPECT_EQ(half.shaft, again.shaft);
  EXPECT_EQ(g.built(), 3u);
  // A deeper row still builds from whole cells.
  const double deep = g.at(4.0).shaft;
  EXPECT_EQ(g.built(), 4u);
  auto fresh = uniform_sand().build();
  EXPECT_EQ(api_grid(*fresh).at(4.0).shaft, deep);
}

// The Revised Lambda grid lifts the API table limit off a granular plug's
// friction; the external shaft and the toe are the same.
TEST(ApiGrid, RevisedLambdaGridDiffersOnlyInGranularPlugFriction) {
  ProjectBuilder b = open_pipe("Open · automatic plug");
  b.layer(40.0, "Sand", {{"phi", 25.0}, {"gamma", 20.0}});
  b.json()["sections"][0]["length"] = 30.0;
  auto profile = b.build();
  ApiGrid& api = api_grid(*profile, Method::api);
  ApiGrid& lambda = api_grid(*profile, Method::revised_lambda);
  const ApiState a = api.at(30.0), l = lambda.at(30.0);
  EXPECT_EQ(a.shaft, l.shaft);
  EXPECT_EQ(api.pressure(30.0), lambda.pressure(30.0));
  // Deep down the API table caps K sigma' tan(delta) at 66.92 kPa; without
  // that cap the plug grips sooner and less soil enters.
  EXPECT_LT(l.plug_length, a.plug_length);
  EXPECT_EQ(api.at(2.0).plug_length, lambda.at(2.0).plug_length);
}

// A rock layer without a shaft limit has no shaft; the Revised Lambda grid
// must not turn its blank limit into an infinite plug friction.
TEST(ApiGrid, RockWithoutShaftLimitGivesAFinitePlug) {
  ProjectBuilder b = open_pipe("Open · automatic plug");
  b.layer(30.0, "Rock", {{"tip_limit", 5000.0}});
  auto profile = b.build();
  for (const Method method : {Method::api, Method::revised_lambda}) {
    const ApiState s = api_grid(*profile, method).at(10.0);
    EXPECT_TRUE(std::isfinite(s.internal)) << method;
    EXPECT_TRUE(std::isfinite(s.tip)) << method;
    EXPECT_NEAR(s.plug_length, 10.0, 1e-12) << method;
  }
}

}  // namespace
}  // namespace tarvex::engine

namespace tarvex::engine {
namespace {

TEST(ApiGrid, CancelledConstructionStoresNoGrid) {
  auto profile = uniform_sand().build();
  profile->cancel = [] { return true; };
  EXPECT_THROW(api_grid(*profile), AnalysisCancelled);
  EXPECT_FALSE(profile->capacity.api_grid);
}

TEST(ApiGrid, CancelledAdvanceKeepsAConsistentGrid) {
  auto profile = uniform_sand().build();
  ApiGrid& g = api_grid(*profile);
  int calls = 0;
  profile->cancel = [&calls] { return ++calls > 4; };
  EXPECT_THROW(g.at(10.0), AnalysisCancelled);
  EXPECT_EQ(g.built(), 4u);
  profile->cancel = nullptr;
  auto fresh = uniform_sand().build();
  EXPECT_EQ(g.at(10.0).shaft, api_grid(*fresh).at(10.0).shaft);
}

}  // namespace
}  // namespace tarvex::engine
