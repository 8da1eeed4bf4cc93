/*
 * Checks the depth average that Profile offers: the range is cut at layer interfaces, the water
 * level and the caller's breaks, each part is divided into equal pieces, and a five-point Gauss
 * rule is applied to each piece. The edges are tested directly, and the rule through polynomials
 * with known integrals and by recording the depths at which the function is called.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/profile/profile.h"
#include "projects.h"

namespace tarvex::engine {
namespace {

using namespace fixtures;

// Layers with bottoms at the given depths; water as given.
Json profile_with(std::initializer_list<double> thicknesses, bool water = false,
                  double water_depth = 0.0) {
  Json p = blank_project();
  p["materials"] = {soil("A")};
  for (double t : thicknesses) p["layers"].push_back(layer(t, "A"));
  p["water"] = {{"enabled", water}, {"depth", water_depth}};
  return p;
}

// Copies the edge list into a vector so it can be compared with a literal one.
std::vector<double> edges(const Profile& pr, double top, double bottom,
                          std::vector<double> breaks = {}, int pieces = 1) {
  Profile::EdgeList e;
  pr.average_edges(top, bottom, breaks, pieces, e);
  return {e.begin(), e.end()};
}

TEST(Average, ConstantAveragesToItself) {
  const Profile pr(profile_with({3, 4, 5}, true, 2.5));
  const std::vector<double> breaks{1.0, 6.5};
  EXPECT_DOUBLE_EQ(pr.average([](double) { return 7.25; }, 0.5, 11.0, breaks, 8), 7.25);
}

// Five Gauss points integrate degree 9 exactly, so only rounding error may remain. On one piece
// over [0, 1], z^10 misses 1/11 by about 1.4e-6, just over the threshold below.
TEST(Average, PolynomialsUpToDegreeNineAreExact) {
  const Profile one(profile_with({20}));
  EXPECT_DOUBLE_EQ(one.average([](double z) { return z; }, 2, 6), 4.0);
  EXPECT_NEAR(one.average([](double z) { return std::pow(z, 8); }, 0, 1), 1.0 / 9, 1e-15);
  // Degree 9 over pieces split at layers, water and a break.
  const Profile split(profile_with({3, 4, 13}, true, 5.5));
  auto f = [](double z) { return 2 * std::pow(z, 9) - 3 * std::pow(z, 4) + z - 1; };
  // The antiderivative of f; its difference over 1 to 12 m, divided by the length 11, is the exact
  // mean.
  auto integral = [](double z) {
    return 0.2 * std::pow(z, 10) - 0.6 * std::pow(z, 5) + z * z / 2 - z;
  };
  const std::vector<double> breaks{9.0};
  const double exact = (integral(12) - integral(1)) / 11;
  EXPECT_NEAR(split.average(f, 1, 12, breaks, 3), exact, 1e-13 * exact);
  // Degree 10 is beyond the rule on one piece.
  auto g = [](double z) { return std::pow(z, 10); };
  EXPECT_GT(std::fabs(one.average(g, 0, 1) - 1.0 / 11), 1e-6);
}

TEST(Average, RangeIsClampedToTheSoilProfile) {
  const Profile pr(profile_with({10, 10}));  // bottom 20
  auto f = [](double z) { return z; };
  EXPECT_DOUBLE_EQ(pr.average(f, -3, 5), 2.5);    // over [0, 5]
  EXPECT_DOUBLE_EQ(pr.average(f, 10, 35), 15.0);  // over [10, 20], nothing below counted
}

// With no length to average over, the result is the function's value at the top. A negative top is
// raised to 0, but one below the soil is kept: 25 stays 25 although the soil ends at 20.
TEST(Average, EmptyOrInvertedRangeCallsOnceAtTheTop) {
  const Profile pr(profile_with({10, 10}));
  struct Case {
    double top, bottom, at;
  };
  const Case cases[] = {{5, 5, 5}, {8, 4, 8}, {25, 30, 25}, {-2, -1, 0}};
  for (const Case& c : cases) {
    std::vector<double> calls;
    const double r = pr.average(
        [&](double z) {
          calls.push_back(z);
          return 3 * z + 1;
        },
        c.top, c.bottom);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], c.at);
    EXPECT_EQ(r, 3 * c.at + 1);
  }
}

// The single call lands at 25 m, below the 10 m of soil, where the soil lookup throws. The average
// must not swallow that error.
TEST(Average, AFailureOfTheFunctionPassesThrough) {
  const Profile pr(profile_with({10}));
  EXPECT_THROW(pr.average([&](double z) { return pr.soil(z).su; }, 25, 30), AnalysisError);
}

TEST(Average, EdgesAndPieces) {
  const Profile pr(profile_with({4, 6}));  // interface at 4, bottom 10
  EXPECT_EQ(edges(pr, 0, 10, {}, 2), (std::vector<double>{0, 2, 4, 7, 10}));
  std::vector<double> calls;
  pr.average(
      [&](double z) {
        calls.push_back(z);
        return z;
      },
      0, 10, {}, 2);
  // Two parts of two pieces with five points each make 20 calls.
  EXPECT_EQ(calls.size(), 20u);
  // No point falls on an edge, so a property that jumps at an interface is read clearly on one
  // side of it.
  for (double z : calls)
    for (double e : {0.0, 2.0, 4.0, 7.0, 10.0}) EXPECT_NE(z, e);
  // A piece count of 0 acts as 1.
  EXPECT_EQ(edges(pr, 0, 10, {}, 0), (std::vector<double>{0, 4, 10}));
  EXPECT_EQ(edges(pr, 0, 10, {}, 1), (std::vector<double>{0, 4, 10}));
}

// Breaks may come unsorted. Those at or outside the ends are dropped, and one that meets an
// interface, like 4, appears once; a doubled edge would make an empty piece. The water level
// follows the same rule, and counts only when water is enabled.
TEST(Average, BreaksAndWaterInsideTheRangeOnly) {
  const Profile dry(profile_with({4, 6}, false, 6.0));
  const Profile wet(profile_with({4, 6}, true, 6.0));
  EXPECT_EQ(edges(dry, 1, 9, {4.0, 1.0, 9.0, 0.5, 12.0, 5.0}), (std::vector<double>{1, 4, 5, 9}));
  EXPECT_EQ(edges(dry, 1, 9), (std::vector<double>{1, 4, 9}));
  EXPECT_EQ(edges(wet, 1, 9), (std::vector<double>{1, 4, 6, 9}));
  EXPECT_EQ(edges(wet, 1, 6), (std::vector<double>{1, 4, 6}));
  const Profile surface_water(profile_with({4, 6}, true, 4.0));
  EXPECT_EQ(edges(surface_water, 1, 9), (std::vector<double>{1, 4, 9}));
}

}  // namespace
}  // namespace tarvex::engine
