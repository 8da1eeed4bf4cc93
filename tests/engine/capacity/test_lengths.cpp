/*
 * Tests the lengths at which capacity is computed, and the depths that belong to them. Rows start
 * at the free length, advance by the increment and end exactly at the pile length; with no
 * increment they follow the solver mesh. Further tests cover the list being kept per profile, the
 * depths of a battered pile and the refusal of unusable increments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/capacity/lengths.h"
#include "fixtures.h"

namespace tarvex::engine {
namespace {

using capacity_testing::ProjectBuilder;

// Lengths run along the pile from its head, so length includes free: the last case has 10 m in the
// ground, from 1 to 11.
struct LengthCase {
  double free;
  double length;
  double increment;
  std::vector<double> expected;
};

class CapacityLengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CapacityLengths, FromTheFreeLengthToThePileLength) {
  const LengthCase& c = GetParam();
  ProjectBuilder b;
  b.section(c.length, 0.6).layer(30.0, "Clay");
  b.set("pile", "free_length", c.free).set("capacity", "increment", c.increment);
  auto profile = b.build();
  EXPECT_EQ(capacity_lengths(*profile), c.expected);
}

// The last step may be short: 3 m increments reach 9 and then 10.
INSTANTIATE_TEST_SUITE_P(Cases, CapacityLengths,
                         ::testing::Values(LengthCase{0.0, 10.0, 3.0, {0.0, 3.0, 6.0, 9.0, 10.0}},
                                           LengthCase{
                                               0.0, 10.0, 2.0, {0.0, 2.0, 4.0, 6.0, 8.0, 10.0}},
                                           // 3 x 0.7 computes to 2.0999999999999996: no sliver row.
                                           LengthCase{0.0, 2.1, 0.7, {0.0, 0.7, 1.4, 2.1}},
                                           LengthCase{1.0, 11.0, 2.5, {1.0, 3.5, 6.0, 8.5, 11.0}}));

TEST(CapacityLengths, ZeroIncrementFollowsTheSolverMeshFromTheFreeLength) {
  ProjectBuilder b;
  b.section(6.0, 0.6).section(4.0, 0.5).layer(30.0, "Clay");
  // Four increments over 10 m give nodes every 2.5 m, to which the free length and the section
  // joint are added.
  b.set("pile", "free_length", 1.5).set("solver", "increments", 4);
  auto profile = b.build();
  // Mesh 0, 1.5 (free), 2.5, 5, 6 (joint), 7.5, 10; the head node is above ground.
  const std::vector<double> expected{1.5, 2.5, 5.0, 6.0, 7.5, 10.0};
  EXPECT_EQ(capacity_lengths(*profile), expected);
}

TEST(CapacityLengths, KeptOnTheProfile) {
  ProjectBuilder b;
  b.section(10.0, 0.6).layer(30.0, "Clay");
  b.set("capacity", "increment", 1.0);
  auto profile = b.build();
  const std::vector<double>& first = capacity_lengths(*profile);
  EXPECT_EQ(&first, &capacity_lengths(*profile));
  ProjectBuilder other;
  other.section(10.0, 0.6).layer(30.0, "Clay");
  // Both profiles are alive during the comparison, so differing addresses really mean separate
  // lists.
  EXPECT_NE(&first, &capacity_lengths(*other.build()));
}

TEST(CapacityLengths, DepthsOfABatteredPile) {
  ProjectBuilder b;
  b.section(12.0, 0.6).layer(30.0, "Clay");
  b.set("pile", "free_length", 2.0).set("pile", "batter", 20.0).set("capacity", "increment", 5.0);
  auto profile = b.build();
  // Rows at 2, 7 and 12 m along the pile lie 0, 5 and 10 m past the free length; the cosine turns
  // these into vertical depths, about 4.70 m for the second.
  const double c = std::cos(20.0 * std::acos(-1.0) / 180.0);
  const std::vector<double> depths = capacity_depths(*profile);
  ASSERT_EQ(depths.size(), 3u);
  EXPECT_EQ(depths[0], 0.0);
  EXPECT_DOUBLE_EQ(depths[1], 5.0 * c);
  EXPECT_DOUBLE_EQ(depths[2], 10.0 * c);
}

// Unchecked input never loops without end.
TEST(CapacityLengths, RefusesANegativeOrTooSmallIncrement) {
  // A negative step would move away from the pile's end, and 1e-300 would need some 1e301 rows for
  // 10 m.
  for (const double increment : {-1.0, 1e-300}) {
    ProjectBuilder b;
    b.section(10.0, 0.6).layer(30.0, "Clay");
    b.set("capacity", "increment", increment);
    auto profile = b.build();
    EXPECT_THROW(capacity_lengths(*profile), AnalysisError) << increment;
  }
}

}  // namespace
}  // namespace tarvex::engine
