// Capacity nodes, the cone resistance of an increment and the inputs of a
// node's unit friction.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cpt_fixtures.h"

namespace tarvex::engine {
namespace {

using namespace cpt_testing;

// The last evaluation of the stand-in law at depth z.
const Call* last_call_at(double z) {
  const Call* found = nullptr;
  for (const Call& c : fake().calls)
    if (c.z == z) found = &c;
  return found;
}

class CptNodes : public ::testing::Test {
 protected:
  void SetUp() override { reset_fake(); }
};

// A 10 m pile in 20 m of clay whose su grows 10 kPa/m from 10 kPa at the surface.
ProjectBuilder clay_pile() {
  ProjectBuilder b = cpt_project();
  b.section(10.0, 0.6).layer(20.0, "Clay", {{"su_top", 10.0}, {"su_bottom", 210.0}});
  return b;
}

TEST_F(CptNodes, RowNodes) {
  auto pr = clay_pile().build();
  CptGrid g(*pr, Method::icp, &fake_law);
  ASSERT_EQ(g.dz, 1.0);
  struct Case {
    double d;
    std::vector<double> nodes;
  };
  const Case cases[] = {
      {0.0, {0.0}},
      {1.0, {0.0, 1.0}},
      {0.4, {0.0, 0.4}},
      {2.5, {0.0, 1.0, 2.0, 2.5}},
      {3.0, {0.0, 1.0, 2.0, 3.0}},
      {3.0 + 5e-10, {0.0, 1.0, 2.0, 3.0}},
      {3.0 + 2e-9, {0.0, 1.0, 2.0, 3.0, 3.0 + 2e-9}},
      {2.6, {0.0, 1.0, 2.0, 2.6}},
  };
  for (const Case& c : cases) EXPECT_EQ(g.row_nodes(c.d), c.nodes) << c.d;
  // The full-length pile's nodes.
  EXPECT_EQ(g.nodes, g.row_nodes(10.0));
  EXPECT_EQ(g.units.size(), g.nodes.size());
}

TEST_F(CptNodes, NodesAreProductsNotRunningSums) {
  ProjectBuilder b = clay_pile();
  b.set("capacity", "increment", 0.1);
  auto pr = b.build();
  CptGrid g(*pr, Method::icp, &fake_law);
  ASSERT_EQ(g.nodes.size(), 101u);
  for (std::size_t i = 0; i + 1 < g.nodes.size(); ++i)
    EXPECT_EQ(g.nodes[i], static_cast<double>(i) * g.dz) << i;
  EXPECT_EQ(g.nodes.back(), std::min(100 * g.dz, pr->depth));
}

TEST_F(CptNodes, SpacingFollowsIncrementOrSolverAndBatter) {
  struct Case {
    double increment, increments, batter, dz;
  };
  const Case cases[] = {
      {1.0, 100, 0.0, 1.0},
      {0.0, 100, 0.0, 0.1},  // the pile length over the solver increments
      {0.0, 8, 0.0, 1.25},
      {2.0, 100, 60.0, 2.0 * std::cos(60.0 * M_PI / 180.0)},
  };
  for (const Case& c : cases) {
    ProjectBuilder b = clay_pile();
    b.set("capacity", "increment", c.increment)
        .set("solver", "increments", c.increments)
        .set("pile", "batter", c.batter);
    auto pr = b.build();
    CptGrid g(*pr, Method::uwa, &fake_law);
    EXPECT_NEAR(g.dz, c.dz, 1e-15) << c.increment << " " << c.increments << " " << c.batter;
    EXPECT_EQ(g.half, g.dz / 2);
    EXPECT_EQ(g.depth, pr->depth);
  }
}

// The inputs of node_unit: soil and cone resistance from the middle of the
// increment above, friction fatigue of the node one increment above.
TEST_F(CptNodes, NodeInputs) {
  ProjectBuilder b = clay_pile();
  // qc = 1 MPa + 1 MPa/m, readings 5 m apart (never dense for dz = 1 m).
  b.cpt({{0.0, 1.0}, {5.0, 6.0}, {10.0, 11.0}, {15.0, 16.0}});
  auto pr = b.build();
  struct Case {
    const char* method;
    double z, at;
    std::optional<double> h, z_ratio;
  };
  const Case cases[] = {
      {"ICP", 2.5, 2.0, 8.5, std::nullopt},  // fatigue from 1.5 m
      {"ICP", 0.0, 0.5, 10.0, std::nullopt}, {"ICP", 1.0, 0.5, 10.0, std::nullopt},
      {"ICP", 7.0, 6.5, 4.0, std::nullopt},  {"Fugro", 10.0, 9.5, 1.0, std::nullopt},
      {"NGI", 2.5, 2.0, std::nullopt, 0.15}, {"NGI", 0.0, 0.5, std::nullopt, 0.0},
      {"NGI", 1.0, 0.5, std::nullopt, 0.0},  {"NGI", 10.0, 9.5, std::nullopt, 0.9},
  };
  for (const Case& c : cases) {
    fake().calls.clear();
    CptGrid g(*pr, method_of(c.method), &fake_law);
    const double v = g.node_unit(c.z);
    const Call* found = last_call_at(c.z);
    ASSERT_NE(found, nullptr) << c.method << " " << c.z;
    const Call call = *found;
    EXPECT_EQ(call.z, c.z);
    EXPECT_EQ(call.length, pr->length);
    EXPECT_TRUE(call.given_soil);
    EXPECT_NEAR(call.su, 10.0 + 10.0 * c.at, 1e-9) << c.method << " " << c.z;
    EXPECT_NEAR(call.qc, 1000.0 + 1000.0 * c.at, 1e-5) << c.method << " " << c.z;
    ASSERT_EQ(call.h.has_value(), c.h.has_value());
    ASSERT_EQ(call.z_ratio.has_value(), c.z_ratio.has_value());
    if (c.h) {
      EXPECT_NEAR(*call.h, *c.h, 1e-12);
    }
    if (c.z_ratio) {
      EXPECT_NEAR(*call.z_ratio, *c.z_ratio, 1e-15);
    }
    EXPECT_EQ(v, 0.01 * call.qc + c.z);
  }
}

TEST_F(CptNodes, FatigueLengthAlongBatteredPile) {
  ProjectBuilder b = clay_pile();
  b.set("pile", "batter", 60.0);
  auto pr = b.build();
  CptGrid g(*pr, Method::uwa, &fake_law);
  const double z = 3.0 * g.dz;
  const Call* call = last_call_at(z);
  ASSERT_NE(call, nullptr);
  // From the final tip to the node one increment above, along the pile.
  EXPECT_NEAR(*call->h, (pr->depth - 2.0 * g.dz) / pr->cos, 1e-12);
}

TEST_F(CptNodes, NodeUnitKeyedToNineDecimals) {
  auto pr = clay_pile().build();
  CptGrid g(*pr, Method::icp, &fake_law);
  const double first = g.node_unit(2.7000000001);
  fake().calls.clear();
  EXPECT_EQ(g.node_unit(2.7000000004), first);
  EXPECT_TRUE(fake().calls.empty());
  EXPECT_NE(g.node_unit(2.700000002), first);
}

TEST_F(CptNodes, ShaftStartZeroesShallowerNodes) {
  ProjectBuilder b = clay_pile();
  b.set("capacity", "shaft_start", 4.5);
  auto pr = b.build();
  CptGrid g(*pr, Method::icp, &fake_law);
  for (std::size_t i = 0; i < g.nodes.size(); ++i) {
    if (g.nodes[i] < 4.5) EXPECT_EQ(g.units[i], 0.0) << g.nodes[i];
    else EXPECT_GT(g.units[i], 0.0) << g.nodes[i];
  }
  // A node on the shaft start (within 1e-9 m) carries its friction.
  EXPECT_GT(g.node_unit(4.5 - 5e-10), 0.0);
  EXPECT_EQ(g.node_unit(4.5 - 2e-9), 0.0);
}

// NGI repeats node 1 at the surface where increment 1 is clay; the other
// soils and methods keep the surface node's own value.
TEST_F(CptNodes, NgiClaySurfaceNode) {
  struct Case {
    const char* method;
    const char* family;
    bool repeats;
  };
  const Case cases[] = {
      {"NGI", "Clay", true},  {"NGI", "Sand", false},   {"ICP", "Clay", false},
      {"UWA", "Clay", false}, {"Fugro", "Clay", false},
  };
  for (const Case& c : cases) {
    ProjectBuilder b = cpt_project();
    b.section(10.0, 0.6).layer(20.0, c.family, {{"su_top", 50.0}, {"phi", 32.0}});
    b.cpt({{0.0, 1.0}, {20.0, 21.0}});
    auto pr = b.build();
    CptGrid g(*pr, method_of(c.method), &fake_law);
    const double own = g.node_unit(0.0);
    EXPECT_NE(own, g.units[1]);
    EXPECT_EQ(g.units[0], c.repeats ? g.units[1] : own) << c.method << " " << c.family;
    // Every row with two nodes or more, also one shorter than an increment.
    const std::vector<double> row = g.row_units(g.row_nodes(0.4));
    EXPECT_EQ(row[0], c.repeats ? row[1] : own) << c.method << " " << c.family;
    EXPECT_EQ(g.row_units({0.0}), std::vector<double>{own});
  }
}

TEST_F(CptNodes, SoilNeverBelowProfileBottom) {
  ProjectBuilder b = cpt_project();
  b.section(10.0, 0.6).layer(10.0, "Clay", {{"su_top", 10.0}, {"su_bottom", 110.0}});
  auto pr = b.build();
  CptGrid g(*pr, Method::icp, &fake_law);
  EXPECT_EQ(g.soil(12.0).su, pr->soil(10.0).su);
  EXPECT_EQ(g.soil(4.0).su, pr->soil(4.0).su);
}

// ---- cone resistance of an increment ----

TEST_F(CptNodes, DenseMeanOfLinearQcIsExactMean) {
  // qc = 2 MPa + 0.8 MPa/m, a reading every 0.1 m down to 12.05 m.
  std::vector<std::pair<double, double>> rows;
  for (int i = 0; i <= 120; ++i) rows.emplace_back(0.1 * i, 2.0 + 0.08 * i);
  rows.emplace_back(12.05, 2.0 + 0.8 * 12.05);
  ProjectBuilder b = clay_pile();
  b.cpt(rows);
  auto pr = b.build();
  CptGrid g(*pr, Method::icp, &fake_law);
  const auto q = [](double z) { return 2000.0 + 800.0 * z; };
  struct Case {
    double at, lo, hi;
  };
  const Case cases[] = {
      {0.5, 0.0, 1.0},    {3.5, 3.0, 4.0},     {3.55, 3.05, 4.05},  // ends between readings
      {11.5, 11.0, 12.0}, {11.9, 11.4, 12.05},  // reaches below the deepest reading: clipped
  };
  for (const Case& c : cases) {
    const double exact = (q(c.lo) + q(c.hi)) / 2;
    EXPECT_NEAR(g.increment_qc(c.at), exact, 1e-12 * exact) << c.at;
  }
}

TEST_F(CptNodes, IncrementConeResistanceCases) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> rows;
    double at;
    double expected;  // kPa
  };
  const Case cases[] = {
      // Two distinct depths inside with a jump between: mean of the step.
      {"dense jump", {{0, 2}, {1.2, 2}, {1.5, 2}, {1.5, 6}, {1.8, 6}, {3, 6}}, 1.5, 4000.0},
      // Only the jump pair inside: the reading 1e-9 m above the middle.
      {"jump at middle", {{0, 2}, {1.5, 2}, {1.5, 6}, {3, 6}}, 1.5, 2000.0},
      // Readings on the increment's ends do not count: one inside, not dense.
      {"ends", {{0, 0}, {1.0, 10}, {1.25, 12.5}, {2.0, 4}, {4, 4}}, 1.5, 12500.0 - 8500.0 / 3},
      {"ends within 1e-12",
       {{0, 0}, {1.0 + 5e-13, 10}, {1.25, 12.5}, {2.0 - 5e-13, 4}, {4, 4}},
       1.5,
       12500.0 - 8500.0 / 3},
      // The middle below the deepest reading: the deepest reading.
      {"below last", {{0, 1}, {3.2, 7}}, 4.5, 7000.0},
      // Dense, reaching below the deepest reading: mean down to that reading.
      {"dense to last", {{0, 2}, {4.2, 2}, {4.4, 4}}, 4.5, 2500.0},
  };
  for (const Case& c : cases) {
    ProjectBuilder b = clay_pile();
    b.cpt(c.rows);
    auto pr = b.build();
    CptGrid g(*pr, Method::icp, &fake_law);
    // Within the 1e-9 m offset of a reading above the middle.
    EXPECT_NEAR(g.increment_qc(c.at), c.expected, 1e-9 * c.expected + 1e-4) << c.what;
  }
}

TEST_F(CptNodes, WithoutReadingsTheSptEstimateAboveTheMiddle) {
  ProjectBuilder b = cpt_project();
  b.section(10.0, 0.6).layer(30.0, "Sand", {{"n60", 20.0}, {"phi", 0.0}});
  b.cpt({{0.0, 0.0}, {3.0, 0.0}});  // readings without a positive qc: not in use
  auto pr = b.build();
  ASSERT_FALSE(pr->has_cpt());
  CptGrid g(*pr, Method::icp, &fake_law);
  for (const double at : {0.5, 2.5, 9.5, 25.0}) {
    EXPECT_EQ(g.increment_qc(at), pr->qc_spt(at - 1e-9)) << at;
    EXPECT_GT(g.increment_qc(at), 0.0);
  }
}

// A sounding that starts below the first increment's middle fails the grid
// at its first request, and no grid is kept; below the shaft start the
// nodes need no cone resistance.
TEST_F(CptNodes, ReadingsMustCoverTheShaft) {
  ProjectBuilder b = clay_pile();
  b.cpt({{1.0, 2.0}, {15.0, 4.0}});
  {
    auto pr = b.build();
    try {
      cpt_grid(*pr, Method::icp, &fake_law);
      ADD_FAILURE() << "no failure";
    } catch (const AnalysisError& e) {
      EXPECT_STREQ(e.what(), "CPT readings must cover depth 0.5 m");
    }
    EXPECT_TRUE(pr->capacity.cpt_grids.empty());
  }
  b.set("capacity", "shaft_start", 2.0);
  auto pr = b.build();
  CptGrid& g = cpt_grid(*pr, Method::icp, &fake_law);
  EXPECT_EQ(&cpt_grid(*pr, Method::icp), &g);
  EXPECT_NE(&cpt_grid(*pr, Method::uwa, &fake_law), &g);
}

TEST_F(CptNodes, SoundingEndingAboveTheTipNeverFails) {
  ProjectBuilder b = clay_pile();
  b.cpt({{0.0, 2.0}, {4.0, 6.0}});
  auto pr = b.build();
  CptGrid g(*pr, Method::icp, &fake_law);
  EXPECT_EQ(g.increment_qc(9.5), 6000.0);
  EXPECT_EQ(g.nodes.size(), 11u);
}

}  // namespace
}  // namespace tarvex::engine
