/*
 * Checks the step from stored metric values to what the user sees: unit_label and factor by unit
 * system and key, shown as the product of value and factor, and the elevation setting read from a
 * project's options. The last test covers below_surface and surface_bound, which share a small
 * tolerance around ground level. Comparisons are exact, so results such as 99.99999999999999 are
 * meant to stay unrounded.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "model/units.h"

namespace tarvex::model {
namespace {

TEST(Units, Labels) {
  struct Case {
    const char* system;
    const char* key;
    const char* label;
  };
  // The system name is matched by case: "us" and the empty name get metric labels, just as other
  // unknown names get metric factors further down.
  const Case cases[] = {
      {"US", "unit_weight", "pcf"},
      {"SI", "unit_weight", "kN/m\u00b3"},
      {"us", "length", "m"},
      {"US", "%", "%"},
      {"SI", "%", "%"},
      {"US", "area", "ft\u00b2"},
      {"SI", "area", "m\u00b2"},
      {"US", "diameter", "in"},
      {"SI", "movement", "mm"},
      {"US", "force", "kip"},
      {"US", "stress", "ksf"},
      {"US", "modulus", "ksi"},
      {"", "depth", "m"},
      {"US", "depth", "ft"},
  };
  for (const auto& c : cases) EXPECT_EQ(unit_label(c.system, c.key), c.label) << c.system << " " << c.key;
}

TEST(Units, UsFactorsAreTheReciprocalsOfTheUnitSizes) {
  // Both sides do the same division, so a factor typed in as a rounded decimal could differ in the
  // last bit and fail.
  EXPECT_EQ(factor("US", "length"), 1 / 0.3048);
  EXPECT_EQ(factor("US", "diameter"), 1 / 0.0254);
  EXPECT_EQ(factor("US", "force"), 1 / 4.4482216152605);
  EXPECT_EQ(factor("US", "stress"), 1 / 47.88025898033584);
  EXPECT_EQ(factor("US", "modulus"), 1 / 6.894757293168361);
  EXPECT_EQ(factor("US", "unit_weight"), 1 / 0.1570874638462462);
  EXPECT_EQ(factor("US", "area"), 1 / 0.09290304);
}

TEST(Units, FactorsAndShownNumbers) {
  EXPECT_EQ(factor("SI", "diameter"), 1000.0);
  EXPECT_EQ(factor("US", "movement"), 39.37007874015748);
  EXPECT_EQ(factor("anything", "length"), 1.0);
  EXPECT_THROW(factor("US", "speed"), NotFoundError);
  EXPECT_THROW(shown(1.0, "US", "speed"), NotFoundError);

  EXPECT_EQ(shown(0.3, "US", "length"), 0.9842519685039368);
  EXPECT_EQ(shown(30.48, "US", "length"), 99.99999999999999);
  EXPECT_EQ(shown(Json(10), "SI", "force"), 10.0);
  // A JSON boolean counts as a number here, while text is refused even when it spells one.
  EXPECT_EQ(shown(Json(true), "SI", "force"), 1.0);
  EXPECT_THROW(shown(Json("10"), "SI", "force"), WrongTypeError);
  EXPECT_THROW(shown(Json(), "SI", "force"), WrongTypeError);
}

TEST(Units, ElevationSetting) {
  struct Case {
    const char* name;
    Json options;
    bool display;
    const char* system;
    bool use;
    double surface;
  };
  // The surface is converted when the display flag is set and the system is US: a draft of 100 ft
  // becomes 30.48 m, yet the same stored 100.0 stays 100. For the switch, null, 0 and empty text
  // mean off, and other text means on, even "no".
  const Case cases[] = {
      {"use without surface", {{"use_elevation", true}}, false, "SI", true, 0.0},
      {"neither key", Json::object(), false, "SI", false, 0.0},
      {"stored integer surface", {{"surface_elevation", 12}}, false, "SI", false, 12.0},
      {"US draft surface",
       {{"surface_elevation", 100}, {"use_elevation", true}},
       true,
       "US",
       true,
       30.480000000000004},
      {"stored surface is not scaled",
       {{"surface_elevation", 100.0}, {"use_elevation", true}},
       false,
       "US",
       true,
       100.0},
      {"SI draft surface", {{"surface_elevation", 105.3}}, true, "SI", false, 105.3},
      {"null use", {{"use_elevation", nullptr}}, false, "SI", false, 0.0},
      {"zero use", {{"use_elevation", 0}}, false, "SI", false, 0.0},
      {"empty text use", {{"use_elevation", ""}}, false, "SI", false, 0.0},
      {"text use", {{"use_elevation", "no"}}, false, "SI", true, 0.0},
      {"number use", {{"use_elevation", 2.5}}, false, "SI", true, 0.0},
  };
  for (const auto& c : cases) {
    const ElevationSetting s = elevation(Json{{"options", c.options}}, c.display, c.system);
    EXPECT_EQ(s.use, c.use) << c.name;
    EXPECT_EQ(s.surface, c.surface) << c.name;
  }
}

TEST(Units, ElevationFailures) {
  // A project without an options block is an error, whereas missing keys inside the block take
  // defaults, as the table above shows.
  EXPECT_THROW(elevation(Json{{"pile", Json::object()}}), NotFoundError);
  EXPECT_THROW(elevation(Json{{"options", {{"surface_elevation", nullptr}}}}, true, "US"),
               WrongTypeError);
  EXPECT_THROW(elevation(Json{{"options", {{"surface_elevation", "100"}}}}, true, "SI"), WrongTypeError);
}

TEST(Units, BelowSurfaceAndSurfaceBound) {
  struct Case {
    double surface;
    double elevation;
    double depth;
  };
  // Differences within about 1e-9 count as ground level: 0.5e-9 above the surface gives 0, but
  // 2e-9 above gives -2e-9. A negative depth therefore means a point truly above ground.
  const Case cases[] = {
      {99.99999999999999, 100.0, 0.0},
      {100.0, 99.5, 0.5},
      {0.0, 0.5e-9, 0.0},
      {0.0, 2e-9, -2e-9},
      {105.3, 0.3, 105.0},
      {105.3, 105.3, 0.0},
      {-50.0, -50.0, 0.0},
  };
  for (const auto& c : cases) {
    const double d = below_surface(c.surface, c.elevation);
    EXPECT_EQ(d, c.depth) << c.surface << " " << c.elevation;
    if (c.depth == 0.0) {
      // Negative zero equals 0.0 in the comparison above, so its sign is tested separately.
      EXPECT_FALSE(std::signbit(d)) << "ground level is +0.0";
    }
  }
  EXPECT_EQ(surface_bound(0.0), 1e-9);
  // The allowance grows with the size of the surface value: 50 times 1e-9 is 5e-8, which lifts -50
  // to -49.99999995. At a surface of 0 it stays at 1e-9.
  EXPECT_EQ(surface_bound(-50.0), -49.99999995);
  EXPECT_EQ(surface_bound(99.99999999999999), 100.00000009999998);
}

}  // namespace
}  // namespace tarvex::model
