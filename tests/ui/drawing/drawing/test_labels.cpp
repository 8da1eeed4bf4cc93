// The water-table label of the 3-D view in the display decimal point. CTest
// runs this program once under LC_ALL=de_DE.UTF-8 (decimal comma) and once
// under en_US.UTF-8; the display decimal point is read once per process.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/errors.h"
#include "model/project.h"
#include "support/comma_locale.h"
#include "ui/drawing/canvas_rules/drawing_rules.h"

namespace tarvex::ui {
namespace {

using base::Json;

// Case binds a reference to these two functions, so they are named objects that live as long as
// the program.
const std::function<double(double)> kMeters = [](double m) { return m; };
// With this factor 3.048 m becomes 10 ft, shown without decimals, and 1 m becomes 3.28084 ft,
// shown to six significant digits.
const std::function<double(double)> kFeet = [](double m) { return m * 3.280839895013123; };

// Makes a project that holds nothing but options. Rows built with it show that the label needs no
// other section of the project.
Json with_options(Json options) { return Json{{"options", std::move(options)}}; }

TEST(WaterLabel, DepthOrElevation) {
  struct Case {
    Json p;
    double depth;
    const std::function<double(double)>& shown;
    const char* unit;
    const char* with_point;
    const char* with_comma;
  };
  Json elevations = model::new_project();
  // With elevations on, the label gives the surface elevation minus the depth: 10 - 2.5 = 7.5,
  // marked "El.". With the option off, the surface elevation is ignored, as the last row shows.
  elevations["options"]["use_elevation"] = true;
  elevations["options"]["surface_elevation"] = 10.0;
  const Case cases[] = {
      {model::new_project(), 2.5, kMeters, "m", "GWT · 2.5 m", "GWT · 2,5 m"},
      {elevations, 2.5, kMeters, "m", "GWT · El. 7.5 m", "GWT · El. 7,5 m"},
      {with_options({{"use_elevation", true}, {"surface_elevation", 0}}), 3, kMeters, "m",
       "GWT · El. -3 m", "GWT · El. -3 m"},
      {with_options({{"use_elevation", true}}), 3, kMeters, "m", "GWT · El. -3 m",
       "GWT · El. -3 m"},                                                 // no surface elevation: 0
      {Json::object(), 2.5, kMeters, "m", "GWT · 2.5 m", "GWT · 2,5 m"},  // no project
      {with_options(Json::object()), 4, kMeters, "m", "GWT · 4 m", "GWT · 4 m"},
      {model::new_project(), 3.048, kFeet, "ft", "GWT · 10 ft", "GWT · 10 ft"},
      {model::new_project(), 1.0, kFeet, "ft", "GWT · 3.28084 ft", "GWT · 3,28084 ft"},
      {with_options({{"use_elevation", false}, {"surface_elevation", 10}}), 2.5, kMeters, "m",
       "GWT · 2.5 m", "GWT · 2,5 m"},
  };
  // Picks the expected column for the whole table, so one table serves both runs. Rows whose
  // number has no fraction read the same in both columns.
  const bool comma = testing::comma_locale();
  for (const Case& c : cases)
    EXPECT_EQ(water_label(c.p, c.depth, c.shown, c.unit), comma ? c.with_comma : c.with_point)
        << c.p.dump();
}

TEST(WaterLabel, SurfaceElevationOfTheWrongKind) {
  testing::comma_locale();
  // A surface elevation given as text is refused, not converted, even when it spells a number.
  // That differs from a missing one, which counts as 0.
  EXPECT_THROW(water_label(with_options({{"use_elevation", true}, {"surface_elevation", "10"}}), 1,
                           kMeters, "m"),
               WrongTypeError);
}

}  // namespace
}  // namespace tarvex::ui
