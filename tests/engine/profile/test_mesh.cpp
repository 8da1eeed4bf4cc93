/*
 * Checks where the profile puts its nodes along the pile, where it sees a real change of section,
 * and which modifier factors apply at a depth. Each test starts from pile_project and alters a few
 * fields, then builds a fresh Profile, since a profile reads the project once. Mesh positions are
 * distances along the pile from its head, while layers, water, modifiers and settlement are given
 * as depths below ground. A depth therefore becomes free length + depth / cos(batter) before it
 * can be a node.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/profile/profile.h"
#include "projects.h"

namespace tarvex::engine {
namespace {

using namespace fixtures;
using Doubles = std::vector<double>;

// The single 100 m layer ends well below the pile used here, so it adds no node until a test
// replaces it.
Json pile_project(Json sections, double free = 0.0) {
  Json p = blank_project();
  p["sections"] = std::move(sections);
  p["pile"]["free_length"] = free;
  p["materials"] = {soil("A")};
  p["layers"] = {layer(100, "A")};
  return p;
}

// The pile end is always the last joint; an inner one appears only if the two spans differ where
// they meet. The 0.8 to 0.6 taper followed by 0.6 to 0.4 has equal diameters and angle at 10 m, so
// it is no joint, although the top diameters differ. Stiffness differences within a relative 1e-12
// are ignored.
TEST(Joints, OnlyWhereThePileReallyChanges) {
  Json other_material = circular(10, 0.6);
  other_material["material"] = "Steel";
  Json stiffer_1e13 = circular(10, 0.6, 30000.0 * (1 + 1e-13));
  Json stiffer_1e11 = circular(10, 0.6, 30000.0 * (1 + 1e-11));
  Json tapered = circular(10, 0.8);
  tapered["diameter_bottom"] = 0.6;
  Json continued = circular(10, 0.6);  // the same taper angle on
  continued["diameter_bottom"] = 0.4;
  struct Case {
    const char* what;
    Json sections;
    Doubles expected;
  };
  const Case cases[] = {
      {"one section", {circular(20, 0.6)}, {20}},
      {"identical halves", {circular(10, 0.6), circular(10, 0.6)}, {20}},
      {"material only", {circular(10, 0.6), other_material}, {10, 20}},
      {"ea within 1e-12", {circular(10, 0.6), stiffer_1e13}, {20}},
      {"ea beyond 1e-12", {circular(10, 0.6), stiffer_1e11}, {10, 20}},
      {"taper judged at its end", {tapered, continued}, {20}},
      {"taper angle differs", {tapered, circular(10, 0.6)}, {10, 20}},
      {"taper start differs", {circular(10, 0.8), tapered}, {10, 20}},
  };
  for (const Case& c : cases) {
    const Profile pr(pile_project(c.sections));
    EXPECT_EQ(pr.joints(), c.expected) << c.what;
    // Equal addresses show that the list is stored and not rebuilt on each call.
    EXPECT_EQ(&pr.joints(), &pr.joints()) << c.what;
  }
}

TEST(Mesh, WorkedExamples) {
  // 20 m pile, 2 m free, 4 increments.
  Json p = pile_project({circular(20, 0.6)}, 2.0);
  p["solver"]["increments"] = 4;
  // Increments divide the full length, so 20 m in 4 gives nodes every 5 m; the ground surface at 2
  // m is added to them.
  EXPECT_EQ(Profile(p).mesh(), (Doubles{0, 2, 5, 10, 15, 20}));

  Json joint = pile_project({circular(7.5, 0.6), circular(12.5, 0.5)}, 2.0);
  joint["solver"]["increments"] = 4;
  // The section change at 7.5 m becomes a node without align_boundaries, unlike the layer bottoms
  // further down.
  EXPECT_EQ(Profile(joint).mesh(), (Doubles{0, 2, 5, 7.5, 10, 15, 20}));

  // Layer bottoms at 3.5 m and 30 m: 5.5 m added, 32 m off the pile.
  Json aligned = p;
  aligned["layers"] = {layer(3.5, "A"), layer(26.5, "A")};
  EXPECT_EQ(Profile(aligned).mesh(), (Doubles{0, 2, 5, 10, 15, 20}));
  aligned["solver"]["align_boundaries"] = true;
  EXPECT_EQ(Profile(aligned).mesh(), (Doubles{0, 2, 5, 5.5, 10, 15, 20}));
}

TEST(Mesh, WaterTableNodeOnlyWithThePileWeight) {
  Json p = pile_project({circular(20, 0.6)}, 2.0);
  p["solver"]["increments"] = 4;
  // Water at 4 m below ground lies 2 + 4 = 6 m along the pile.
  p["water"] = {{"enabled", true}, {"depth", 4.0}};
  EXPECT_EQ(Profile(p).mesh(), (Doubles{0, 2, 5, 10, 15, 20}));
  p["capacity"]["include_weight"] = true;
  EXPECT_EQ(Profile(p).mesh(), (Doubles{0, 2, 5, 6, 10, 15, 20}));
  // Turning alignment on as well must not put a second node at 6 m.
  p["solver"]["align_boundaries"] = true;
  EXPECT_EQ(Profile(p).mesh(), (Doubles{0, 2, 5, 6, 10, 15, 20}));
  p["water"]["enabled"] = false;
  EXPECT_EQ(Profile(p).mesh(), (Doubles{0, 2, 5, 10, 15, 20}));
}

TEST(Mesh, NearlyEqualDistancesMergeAtTwelveDecimals) {
  Json p = pile_project({circular(20, 0.6)}, 2.0);
  p["solver"]["increments"] = 4;
  p["solver"]["align_boundaries"] = true;
  // This layer bottom lands at 10.0000000000001 m, which rounds to the increment node at 10. Kept
  // apart, the two would leave a segment of almost no length.
  p["layers"] = {layer(8.0000000000001, "A"), layer(50, "A")};
  const Doubles mesh = Profile(p).mesh();
  EXPECT_EQ(mesh, (Doubles{0, 2, 5, 10, 15, 20}));
}

TEST(Mesh, BatteredPileAndModifierAndSettlementDepths) {
  Json p = pile_project({circular(20, 0.6)}, 2.0);
  // At this batter a depth counts double along the pile: the modifier at 3 m goes to 2 + 6 = 8 m
  // and the settlement row at 5 m to 2 + 10 = 12 m. The settlement row also needs downdrag
  // switched on.
  p["pile"]["batter"] = 60.0;  // cos 0.5 (to rounding)
  p["solver"]["increments"] = 2;
  p["options"]["modifiers"] = true;
  p["modifiers"] = {{{"depth", 3.0}, {"shaft", 1.0}, {"tip", 1.0}, {"movement", 1.0}}};
  p["settlement"] = {{{"depth", 5.0}, {"movement", 0.01}}};
  EXPECT_EQ(Profile(p).mesh(), (Doubles{0, 2, 10, 20}));
  p["solver"]["align_boundaries"] = true;
  EXPECT_EQ(Profile(p).mesh(), (Doubles{0, 2, 8, 10, 20}));
  p["options"]["downdrag"] = true;
  EXPECT_EQ(Profile(p).mesh(), (Doubles{0, 2, 8, 10, 12, 20}));
}

TEST(Mesh, IncrementCountOutsideTheCheckedRangeFails) {
  Json p = pile_project({circular(20, 0.6)}, 2.0);
  p["solver"]["increments"] = 0;
  // Zero is tolerated and leaves just the head, the ground surface and the toe. Negative or huge
  // counts raise an AnalysisError.
  EXPECT_EQ(Profile(p).mesh(), (Doubles{0, 2, 20}));
  for (double bad : {-1.0, 1e12}) {
    p["solver"]["increments"] = bad;
    EXPECT_THROW(Profile(p).mesh(), AnalysisError) << bad;
  }
}

Json modifier_project(const char* mode, bool on = true) {
  Json p = pile_project({circular(20, 0.6)});
  p["options"]["mode"] = mode;
  p["options"]["modifiers"] = on;
  p["modifiers"] = {{{"depth", 5.0}, {"shaft", 0.8}, {"tip", 1.2}, {"movement", 1.5}},
                    {{"depth", 15.0}, {"shaft", 0.6}, {"tip", 0.9}, {"movement", 2.0}}};
  return p;
}

// At 10 m, midway between the rows, shaft is (0.8 + 0.6) / 2 = 0.7. Outside the rows capacity and
// combined modes hold the end values, but settlement mode returns shaft and movement to 1 and
// still holds tip. The row depth itself, 5 m, counts as inside.
TEST(Factors, WorkedValues) {
  struct Case {
    const char* mode;
    bool on;
    double z;
    double shaft, tip, movement;
  };
  const Case cases[] = {
      {"capacity", true, 10, 0.7, 1.05, 1.75},   {"combined", true, 10, 0.7, 1.05, 1.75},
      {"settlement", true, 10, 0.7, 1.05, 1.75}, {"combined", true, 20, 0.6, 0.9, 2.0},
      {"settlement", true, 20, 1.0, 0.9, 1.0},   {"settlement", true, 2, 1.0, 1.2, 1.0},
      {"settlement", true, 5, 0.8, 1.2, 1.5},    {"capacity", true, 2, 0.8, 1.2, 1.5},
      {"combined", false, 10, 1.0, 1.0, 1.0},    {"settlement", false, 20, 1.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    const Profile pr(modifier_project(c.mode, c.on));
    const Factors f = pr.factors(c.z);
    EXPECT_DOUBLE_EQ(f.shaft, c.shaft) << c.mode << " " << c.z;
    EXPECT_DOUBLE_EQ(f.tip, c.tip) << c.mode << " " << c.z;
    EXPECT_DOUBLE_EQ(f.movement, c.movement) << c.mode << " " << c.z;
  }
}

}  // namespace
}  // namespace tarvex::engine
