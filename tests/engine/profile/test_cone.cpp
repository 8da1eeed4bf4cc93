/*
 * Checks the cone resistance a profile reports, either estimated from blow counts or read from CPT
 * rows. Small builders make a one-layer sand project, with or without readings, and each test
 * constructs a Profile from it and queries qc. With no CPT in use qc must equal qc_spt; with
 * readings in use it interpolates them and refuses depths they do not cover. Readings go in as MPa
 * and come out as kPa.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/profile/profile.h"
#include "projects.h"

namespace tarvex::engine {
namespace {

using namespace fixtures;

Json readings(std::initializer_list<std::pair<double, double>> rows) {  // (depth m, qc MPa)
  Json out = Json::array();
  for (const auto& [d, q] : rows) out.push_back({{"depth", d}, {"qc", q}, {"fs", 0.0}});
  return out;
}

Json sand_project(double n60, double gamma = 20.0) {
  Json p = blank_project();
  p["sections"] = {circular(20, 0.6)};
  p["materials"] = {soil("S", {{"family", "Sand"}, {"n60", n60}, {"gamma", gamma}})};
  p["layers"] = {layer(100, "S")};
  return p;
}

// The fallback text differs from any expected message, so a call that does not throw shows up
// clearly in the comparison.
std::string failure_of(const Profile& pr, double z) {
  try {
    pr.qc(z);
  } catch (const AnalysisError& e) {
    return e.what();
  }
  return "(no AnalysisError)";
}

// Every value is 280 n60 C_N with C_N = 0.77 log10(1915 / stress). For 5 m at 20 kN/m3 the stress
// is 100 kPa, C_N is 0.987 and the result 2764.36. From 1915 kPa on the logarithm would be zero or
// negative, so the result is held at 0.
TEST(ConeSpt, WorkedValues) {
  struct Case {
    double n60, gamma, z, expected;
  };
  const Case cases[] = {
      {10, 20.0, 5.0, 2764.36},   // stress 100 kPa: C_N = 0.77 log10(19.15)
      {10, 19.15, 10.0, 2156.0},  // stress 191.5 kPa: C_N = 0.77
      {10, 20.0, 0.0, 26480.36},  // stress 0: the floor 1e-9 kPa
      {10, 20.0, 100.0, 0.0},     // stress 2000 kPa >= 1915
      {10, 20.0, 96.0, 0.0},      // stress 1920 kPa
      {0, 20.0, 5.0, 0.0},
  };
  for (const Case& c : cases) {
    const Profile pr(sand_project(c.n60, c.gamma));
    // The values are quoted to two decimals.
    EXPECT_NEAR(pr.qc_spt(c.z), c.expected, 0.005) << c.n60 << " at " << c.z;
    EXPECT_EQ(pr.qc(c.z), pr.qc_spt(c.z));  // CPT off
  }
}

TEST(ConeSpt, MissingBlowCountGivesZero) {
  Json p = sand_project(10);
  p["materials"][0].erase("n60");
  EXPECT_EQ(Profile(p).qc_spt(5.0), 0.0);
  // A false in the field reads like an absent one: as zero blows.
  p["materials"][0]["n60"] = false;
  EXPECT_EQ(Profile(p).qc_spt(5.0), 0.0);
}

TEST(ConeSpt, BelowTheProfileTakesTheBottomValue) {
  // The lighter soil keeps the stress at 100 m at 1000 kPa, below 1915. With the default weight
  // both sides would be 0 and the equality would prove nothing.
  const Profile pr(sand_project(10, 10.0));
  EXPECT_GT(pr.qc_spt(100.0), 0.0);
  EXPECT_EQ(pr.qc_spt(150.0), pr.qc_spt(100.0));
}

Json cpt_project(Json rows, bool on = true) {
  Json p = sand_project(10);
  p["cpt"] = std::move(rows);
  p["options"]["cpt"] = on;
  return p;
}

TEST(ConeCpt, ReadingsInUseOnlyWithAPositiveValue) {
  const Profile zeros(cpt_project(readings({{1, 0.0}, {20, 0.0}})));
  EXPECT_FALSE(zeros.has_cpt());
  EXPECT_EQ(zeros.qc(5.0), zeros.qc_spt(5.0));
  // 50 m lies far below the last row, so this would throw if the all-zero readings counted as
  // being in use.
  EXPECT_EQ(zeros.qc(50.0), zeros.qc_spt(50.0));  // no coverage check without readings in use
  const Profile off(cpt_project(readings({{1, 5.0}, {20, 6.0}}), false));
  EXPECT_FALSE(off.has_cpt());
  EXPECT_EQ(off.qc(5.0), off.qc_spt(5.0));
  const Profile on(cpt_project(readings({{1, 5.0}, {20, 6.0}})));
  EXPECT_TRUE(on.has_cpt());
}

TEST(ConeCpt, ArraysKeepTableOrderInKilopascals) {
  // One positive value puts the whole table in use, including its zero row, and both rows at 2 m
  // survive in order.
  const Profile pr(cpt_project(readings({{1, 0.0}, {2, 3.5}, {2, 4.0}})));
  const CptArrays a = pr.cpt_arrays();
  ASSERT_EQ(a.depths.size(), 3u);
  EXPECT_EQ(a.depths[1], 2.0);
  EXPECT_EQ(a.depths[2], 2.0);
  EXPECT_EQ(a.qc[0], 0.0);
  EXPECT_EQ(a.qc[1], 3500.0);
  EXPECT_EQ(a.qc[2], 4000.0);
}

TEST(ConeCpt, InterpolationAndJumps) {
  // The table jumps from 8 to 12 MPa at 6 m. Exactly at the jump qc takes the first reading,
  // whereas interp takes the deeper row at a step, so the two are not interchangeable.
  const Profile pr(cpt_project(readings({{2, 3}, {4, 5}, {6, 8}, {6, 12}, {8, 16}})));
  struct Case {
    double z, expected;
  };
  const Case cases[] = {
      {3.0, 4000.0},
      {2.0, 3000.0},
      {6.0, 8000.0},   // the first reading of the jump
      {5.0, 6500.0},   // above the jump: towards its first reading
      {7.0, 14000.0},  // below the jump: from its second reading
      {8.0, 16000.0},
      {1.9999999995, 3000.0},   // within the tolerance above the first reading
      {8.0000000005, 16000.0},  // and below the last
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(pr.qc(c.z), c.expected) << c.z;
  // Just below the jump the slope is 2000 kPa per metre, so 1e-6 m adds only 0.002 kPa to 12000.
  EXPECT_GT(pr.qc(6.000001), 12000.0);
  EXPECT_LT(pr.qc(6.000001), 12000.01);
}

TEST(ConeCpt, ReadingsMustCoverTheDepth) {
  const Profile pr(cpt_project(readings({{1.0, 5.0}, {20.0, 8.0}})));
  EXPECT_EQ(pr.qc(0.9999999995), 5000.0);
  EXPECT_EQ(failure_of(pr, 0.5), "CPT readings must cover depth 0.5 m");
  EXPECT_EQ(failure_of(pr, 30.0), "CPT readings must cover depth 30 m");
  // Two nanometres exceed the tolerance, yet the message says 20 m because the depth is printed
  // with six significant digits.
  EXPECT_EQ(failure_of(pr, 20.000000002), "CPT readings must cover depth 20 m");
}

}  // namespace
}  // namespace tarvex::engine
