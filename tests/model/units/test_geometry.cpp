/*
 * Checks effective_diameter and head_elevation_above_ground against tables of worked values,
 * compared exactly and not within a tolerance. Sections start from row, with fields laid over them
 * by with, and each table entry is then run through the function under test. Separate checks show
 * that an absent field raises NotFoundError, whereas a zero is accepted.
 */
#include <string>

#include <gtest/gtest.h>

#include "model/geometry.h"

namespace tarvex::model {
namespace {

Json row(const std::string& shape) {
  return Json{{"shape", shape}, {"diameter", 0.0},  {"width", 0.0},          {"perimeter", 0.0},
              {"area", 0.0},    {"base_area", 0.0}, {"diameter_bottom", 0.0}};
}

// Works on its own copy, and a field given here replaces the zero from row.
Json with(Json r, const Json& fields) {
  for (const auto& [k, v] : fields.items()) r[k] = v;
  return r;
}

struct DiameterCase {
  const char* name;
  Json section;
  double top;
  double bottom;
};

TEST(EffectiveDiameter, WorkedTable) {
  // Built without row, because the case needs diameter_bottom to be absent rather than 0.
  Json circular_without_bottom = Json{{"shape", "Circular"}, {"diameter", 0.6}};
  // A perimeter is divided by pi: the 0.4 by 0.3 rectangle gives 1.4 / pi = 0.4456, the H section
  // 1.2 / pi = 0.3820. An area gives the circle of equal area: sqrt(4 * 0.05 / pi) = 0.2523. A
  // bearing area, when given, goes before the area.
  const DiameterCase cases[] = {
      {"straight circular", with(row("Circular"), {{"diameter", 0.6}}), 0.6, 0.6},
      {"tapered circular", with(row("Circular"), {{"diameter", 0.6}, {"diameter_bottom", 0.4}}),
       0.6, 0.4},
      {"tapered pipe", with(row("Pipe"), {{"diameter", 0.6}, {"diameter_bottom", 0.4}}), 0.6, 0.4},
      {"circular without diameter_bottom", circular_without_bottom, 0.6, 0.6},
      {"rectangular", with(row("Rectangular"), {{"diameter", 0.4}, {"width", 0.3}}),
       0.44563384065730693, 0.44563384065730693},
      {"rectangular ignores perimeter",
       with(row("Rectangular"), {{"diameter", 0.4}, {"width", 0.3}, {"perimeter", 9.0}}),
       0.44563384065730693, 0.44563384065730693},
      {"H by perimeter", with(row("H section"), {{"perimeter", 1.2}, {"diameter", 0.3}}),
       0.3819718634205488, 0.3819718634205488},
      {"H by depth", with(row("H section"), {{"diameter", 0.3}, {"area", 0.05}}), 0.3, 0.3},
      {"user by area", with(row("User defined"), {{"area", 0.05}}), 0.252313252202016,
       0.252313252202016},
      {"user by bearing area", with(row("User defined"), {{"area", 0.05}, {"base_area", 0.0126}}),
       0.12666024736934256, 0.12666024736934256},
      {"user with negative area", with(row("User defined"), {{"area", -0.05}}), 0.0, 0.0},
      {"user all zero", row("User defined"), 0.0, 0.0},
      {"unknown shape as user defined", with(row("Octagon"), {{"diameter", 0.3}, {"area", 0.05}}),
       0.252313252202016, 0.252313252202016},
      {"user defined ignores bottom diameter",
       with(row("User defined"), {{"perimeter", 1.2}, {"diameter_bottom", 0.4}}),
       0.3819718634205488, 0.3819718634205488},
      {"integer stored diameter", with(row("Circular"), {{"diameter", 1}}), 1.0, 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(effective_diameter(c.section), c.top) << c.name;
    // Passing true asks for the bottom end, which differs from the top only in the two tapered
    // cases.
    EXPECT_EQ(effective_diameter(c.section, true), c.bottom) << c.name;
  }
}

TEST(EffectiveDiameter, MissingFieldReachesTheCaller) {
  EXPECT_THROW(effective_diameter(Json{{"shape", "Circular"}}), NotFoundError);
  // The area alone would be enough to compute a diameter, yet the other fields of a user defined
  // section must be present, even if zero.
  EXPECT_THROW(effective_diameter(Json{{"shape", "User defined"}, {"area", 1.0}}), NotFoundError);
  EXPECT_THROW(effective_diameter(Json{{"diameter", 1.0}}), NotFoundError);
}

TEST(HeadElevation, WorkedTable) {
  struct Case {
    double free_length;
    double batter;
    double expected;
  };
  const Case cases[] = {
      {1.5, 60.0, 0.7500000000000002},
      {1.5, 0.0, 1.5},
      {-2.0, 0.0, -2.0},
  };
  for (const auto& c : cases) {
    Json project{{"pile", {{"free_length", c.free_length}, {"batter", c.batter}}}};
    EXPECT_EQ(head_elevation_above_ground(project), c.expected) << c.free_length << " " << c.batter;
  }
  EXPECT_THROW(head_elevation_above_ground(Json{{"pile", {{"batter", 0.0}}}}), NotFoundError);
}

}  // namespace
}  // namespace tarvex::model
