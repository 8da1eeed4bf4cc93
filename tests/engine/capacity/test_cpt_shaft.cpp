// The outer shaft of a capacity row on the CPT grid.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "cpt_fixtures.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {
namespace {

using namespace cpt_testing;

class CptShaft : public ::testing::Test {
 protected:
  void SetUp() override { reset_fake(); }
};

// The row's shaft summed node by node from the row's own nodes and units,
// without any of the grid's shaft caches.
double row_sum(Profile& pr, CptGrid& g, double length, bool design) {
  const double d = std::max(0.0, (length - pr.free) * pr.cos);
  const std::vector<double> nodes = g.row_nodes(d);
  const std::vector<double> units = g.row_units(nodes);
  std::vector<double> v;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    v.push_back(units[i] * pr.section(pr.free + nodes[i] / pr.cos).perimeter);
  double total = 0.0;
  for (std::size_t i = 1; i < nodes.size(); ++i)
    total = total + (v[i - 1] + v[i]) / 2 * (nodes[i] - nodes[i - 1]) / pr.cos *
                        (design ? lrfd_factor(pr, nodes[i], ResistanceKind::shaft) : 1.0);
  return total;
}

// Two sections (the perimeter changes at 6 m), a free length, a batter,
// three layers with their own LRFD shaft factors, a dense sounding.
ProjectBuilder varied() {
  ProjectBuilder b = cpt_project();
  b.section(7.5, 0.8).section(9.0, 0.6);
  b.set("pile", "free_length", 1.5).set("pile", "batter", 10.0);
  b.set("capacity", "increment", 0.35);
  b.layer(3.0, "Clay", {{"su_top", 20.0}, {"su_bottom", 50.0}, {"rf_shaft", 0.4}})
      .layer(5.0, "Sand", {{"phi", 32.0}, {"rf_shaft", 0.7}})
      .layer(20.0, "Clay", {{"su_top", 80.0}, {"su_bottom", 120.0}});
  std::vector<std::pair<double, double>> rows;
  for (int i = 0; i <= 400; ++i)
    rows.emplace_back(0.05 * i, 1.0 + std::sin(0.3 * i) * 0.5 + 0.1 * i);
  b.cpt(rows);
  return b;
}

// Rows read the running totals of the nodes they share with the full pile;
// the result must be the row's own sum to the last bit, in any order asked.
TEST_F(CptShaft, EqualsTheRowSumToTheLastBit) {
  for (const Method method : {Method::icp, Method::ngi, Method::fugro, Method::uwa}) {
    auto pr = varied().build();
    CptGrid g(*pr, method, &fake_law);
    std::vector<double> lengths;
    const double step = 0.35;
    for (int i = 0; i * step <= pr->length - pr->free; ++i)
      lengths.push_back(pr->free + i * step);  // on the spacing (up to rounding)
    for (double x : {0.0, 0.1, 0.2, 0.34, 0.36, 3.0, 4.71, 9.99, 12.0, 15.2})
      lengths.push_back(pr->free + x);
    lengths.push_back(pr->length);
    lengths.push_back(pr->free + 3 * step + 5e-10 / pr->cos);
    lengths.push_back(pr->free + 3 * step + 3e-9 / pr->cos);
    lengths.push_back(pr->free - 0.5);
    std::reverse(lengths.begin(), lengths.end());  // deep first
    for (const bool design : {false, true})
      for (const double L : lengths)
        EXPECT_EQ(g.shaft(L, design), row_sum(*pr, g, L, design))
            << method << " length " << L << " design " << design;
  }
}

TEST_F(CptShaft, LinearFrictionGivesTheClosedForm) {
  // fs = z kPa: the trapezoids are exact, shaft = perimeter x d^2 / 2.
  fake().fs_per_qc = 0.0;
  ProjectBuilder b = cpt_project();
  b.section(12.0, 0.5).layer(20.0, "Clay", {{"su_top", 30.0}});
  b.set("capacity", "increment", 0.5);
  auto pr = b.build();
  CptGrid g(*pr, Method::icp, &fake_law);
  const double perimeter = pr->section(0.0).perimeter;
  for (const double d : {0.5, 1.0, 2.75, 6.0, 11.9, 12.0}) {
    const double expected = perimeter * d * d / 2;
    EXPECT_NEAR(g.shaft(d), expected, 1e-12 * expected) << d;
  }
}

TEST_F(CptShaft, AtOrAboveTheGroundNothing) {
  ProjectBuilder b = varied();
  auto pr = b.build();
  CptGrid g(*pr, Method::icp, &fake_law);
  for (const double L : {0.0, 1.0, 1.5}) {
    EXPECT_EQ(g.shaft(L), 0.0) << L;
    EXPECT_EQ(g.shaft(L, true), 0.0) << L;
  }
}

// With the shaft start between nodes the increment above the first node
// below it carries half of that node's friction per unit length.
TEST_F(CptShaft, ShaftStart) {
  struct Case {
    double start;
  };
  for (const double start : {4.5, 5.0}) {
    ProjectBuilder b = cpt_project();
    b.section(10.0, 0.6).layer(20.0, "Clay", {{"su_top", 30.0}});
    b.set("capacity", "shaft_start", start).set("pile", "batter", 20.0);
    b.set("capacity", "increment", 1.0 / std::cos(20.0 * M_PI / 180.0));
    auto pr = b.build();
    CptGrid g(*pr, Method::uwa, &fake_law);
    ASSERT_NEAR(g.dz, 1.0, 1e-12);
    const double L4 = pr->free + g.nodes[4] / pr->cos, L5 = pr->free + g.nodes[5] / pr->cos;
    EXPECT_EQ(g.shaft(L4), 0.0) << start;
    const double v5 = g.units[5] * pr->section(L5).perimeter;
    EXPECT_GT(v5, 0.0);
    EXPECT_NEAR(g.shaft(L5), v5 / 2 * g.dz / pr->cos, 1e-12 * v5) << start;
  }
}

// Each increment takes the LRFD factor of its lower node; a node on a layer
// boundary belongs to the layer below.
TEST_F(CptShaft, DesignFactorOfTheLowerNode) {
  fake().fs_per_qc = 0.0;
  ProjectBuilder b = cpt_project();
  b.section(10.0, 0.6);
  b.layer(3.0, "Clay", {{"su_top", 30.0}, {"rf_shaft", 0.4}})
      .layer(20.0, "Clay", {{"su_top", 30.0}, {"rf_shaft", 0.7}});
  auto pr = b.build();
  CptGrid g(*pr, Method::icp, &fake_law);
  const double P = pr->section(0.0).perimeter;
  // fs = z: increment k carries P (2k - 1) / 2.
  const auto inc = [&](int k) { return P * (2 * k - 1) / 2.0; };
  const double expected = (inc(1) + inc(2)) * 0.4 + inc(3) * 0.7;
  EXPECT_NEAR(g.shaft(3.0, true), expected, 1e-12 * expected);
  EXPECT_NEAR(g.shaft(3.0, false), inc(1) + inc(2) + inc(3), 1e-12 * expected);
  // Without layer factors the project's phi_shaft.
  ProjectBuilder plain = cpt_project();
  plain.section(10.0, 0.6).layer(20.0, "Clay", {{"su_top", 30.0}});
  plain.set("capacity", "phi_shaft", 0.6);
  auto pr2 = plain.build();
  CptGrid g2(*pr2, Method::icp, &fake_law);
  EXPECT_NEAR(g2.shaft(4.0, true), 0.6 * g2.shaft(4.0), 1e-12 * g2.shaft(4.0));
}

// A row off the node spacing adds one node and one increment evaluation.
TEST_F(CptShaft, OffSpacingRowEvaluatesOnlyItsLastNode) {
  auto pr = varied().build();
  CptGrid g(*pr, Method::icp, &fake_law);
  g.shaft(pr->length);
  fake().calls.clear();
  g.shaft(pr->free + 4.71);
  ASSERT_EQ(fake().calls.size(), 1u);
  EXPECT_NEAR(fake().calls[0].z, 4.71 * pr->cos, 1e-12);
  fake().calls.clear();
  g.shaft(pr->free + 4.71);
  g.shaft(pr->free + 7 * 0.35);
  EXPECT_TRUE(fake().calls.empty());
}

}  // namespace
}  // namespace tarvex::engine
