// Geometry limits, depth-range and surface texts, and the soil reach.
#include <cmath>
#include <limits>

#include "base/errors.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/validation_geometry.h"
#include "validation_support.h"

namespace tarvex::model {
namespace {

using testing::all;
using testing::erase;
using testing::Patch;
using testing::set;

// Serves two ends: a length that is no usable number in the limit table, and the mark for
// surface_label rows in the depth table. NaN never equals itself, so the mark has to be found with
// std::isnan.
const double GEOMETRY_NAN = std::numeric_limits<double>::quiet_NaN();

// A null patch leaves the example project as it is. The expected findings are in the order they
// must be reported, because the single-message function returns the first.
struct LimitCase {
  const char* name;
  Patch patch;
  Findings expected;
};

// Works on a copy of the example's first section, so the other fields stay within their limits and
// a finding can come from the length alone.
Json section_of_length(double length) {
  Json s = example_project()["sections"][0];
  s["length"] = length;
  return s;
}

// A width limit is worded in the unit the width fields show (mm or in).
TEST(GeometryIssues, CaseTable) {
  // Shared by the rows where a length is too long or is not a number at all: text, true, null and
  // NaN all get this same sentence.
  const Finding length{"sections", "Section 1: the length cannot exceed 10000 m."};
  // Limits are stored in metres and worded in display units: 100 m is 100000 mm or 3937 in, and
  // 10000 m is 32808 ft. The limit itself is allowed, and size counts without its sign, so a wall
  // of -101 is refused. Two sections of 6000 m pass one by one but fail as a total of 12000 m.
  // Once a section has its own finding, the total is not reported as well.
  const LimitCase cases[] = {
      {"within the limits", nullptr, {}},
      {"width 150",
       set("/sections/0/width", 150.0),
       {{"sections", "Section 1: the width cannot exceed 100000 mm."}}},
      {"width 150 in US units",
       all({set("/sections/0/width", 150.0), set("/options/units", "US")}),
       {{"sections", "Section 1: the width cannot exceed 3937 in."}}},
      {"wall and bottom diameter",
       all({set("/sections/0/wall", -101.0), set("/sections/0/diameter_bottom", 1e3)}),
       {{"sections", "Section 1: the wall thickness cannot exceed 100000 mm."},
        {"sections", "Section 1: the bottom diameter cannot exceed 100000 mm."}}},
      {"length as text", set("/sections/0/length", "abc"), {length}},
      {"length true", set("/sections/0/length", true), {length}},
      {"length null", set("/sections/0/length", nullptr), {length}},
      {"length NaN", set("/sections/0/length", GEOMETRY_NAN), {length}},
      {"length exactly 10000", set("/sections/0/length", 10000.0), {}},
      {"length 10000.000001", set("/sections/0/length", 10000.000001), {length}},
      {"length in US units",
       all({set("/sections/0/length", 20000.0), set("/options/units", "US")}),
       {{"sections", "Section 1: the length cannot exceed 32808 ft."}}},
      {"missing length reads as 0", erase("/sections/0/length"), {}},
      {"two sections of 6000 m",
       set("/sections", {section_of_length(6000.0), section_of_length(6000.0)}),
       {{"sections", "The total pile length cannot exceed 10000 m."}}},
      {"one section of 12000 m", set("/sections/0/length", 12000.0), {length}},
      {"second section too long: no total",
       set("/sections", {section_of_length(6000.0), section_of_length(12000.0)}),
       {{"sections", "Section 2: the length cannot exceed 10000 m."}}},
      {"free length -20000",
       set("/pile/free_length", -20000.0),
       {{"sections", "The free length cannot exceed 10000 m."}}},
      {"water depth -20000",
       set("/water/depth", -20000.0),
       {{"geometry", "The water table cannot lie deeper than 10000 m."}}},
      {"layer thickness",
       set("/layers/1/thickness", 1e5),
       {{"geometry", "Layer 2: the thickness cannot exceed 10000 m."}}},
      {"surface 150000",
       set("/options/surface_elevation", 150000.0),
       {{"geometry", "The soil-surface elevation must lie within \u00b1100000 m."}}},
      {"surface -150000 in US units",
       all({set("/options/surface_elevation", -150000.0), set("/options/units", "US")}),
       {{"geometry", "The soil-surface elevation must lie within \u00b1328084 ft."}}},
      {"section, layer and surface in order",
       all({set("/options/surface_elevation", 2e5), set("/layers/0/thickness", 2e4),
            set("/sections/0/diameter", 200.0)}),
       {{"sections", "Section 1: the diameter cannot exceed 100000 mm."},
        {"geometry", "Layer 1: the thickness cannot exceed 10000 m."},
        {"geometry", "The soil-surface elevation must lie within \u00b1100000 m."}}},
      {"missing blocks read as empty",
       all({erase("/water"), erase("/pile"), erase("/layers"), erase("/options")}),
       {}},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a fresh project, so a patch cannot leak into the next row.
    Json p = example_project();
    // The row without a patch holds a null one, which must not be called.
    if (c.patch) c.patch(p);
    EXPECT_EQ(geometry_issues(p), c.expected);
    // geometry_issue has to agree with the list: the first message, or empty text when there is no
    // finding.
    EXPECT_EQ(geometry_issue(p), c.expected.empty() ? std::string() : c.expected.front().message);
  }
}

TEST(GeometryIssues, WidthFindingSkipsTheTotal) {
  Json p = example_project();
  p["sections"] = {section_of_length(6000.0), section_of_length(6000.0)};
  // 101 m is over the 100 m width limit. The lengths still add up to 12000 m, so the missing
  // second finding shows that a width problem also holds back the total.
  p["sections"][1]["width"] = 101.0;
  EXPECT_EQ(geometry_issues(p),
            (Findings{{"sections", "Section 2: the width cannot exceed 100000 mm."}}));
}

TEST(GeometryIssues, UnreadableDocuments) {
  // Each patch puts a value of the wrong JSON type where a block or a row belongs. The list
  // function throws on it, while the single-message function turns the failure into empty text.
  const Patch patches[] = {set("/sections", 5), set("/layers/0", "text"),
                           set("/water", Json::array()), set("/options", "SI")};
  for (const Patch& patch : patches) {
    Json p = example_project();
    // Set before the patch, so that where the sections survive there is a real finding to report.
    // The empty text then shows that a failure elsewhere in the document wins over it.
    p["sections"][0]["diameter"] = 500.0;
    patch(p);
    EXPECT_THROW(geometry_issues(p), WrongTypeError);
    EXPECT_EQ(geometry_issue(p), "");
  }
  EXPECT_EQ(geometry_issue(Json("not a project")), "");
}

// Builds a project with nothing but an options block. A null surface leaves the key out, which the
// texts must read as elevation 0.
Json options(const char* units, bool elevation, Json surface) {
  Json o{{"units", units}, {"use_elevation", elevation}};
  if (!surface.is_null()) o["surface_elevation"] = surface;
  return Json{{"options", o}};
}

TEST(DepthTexts, WorkedTable) {
  struct TextCase {
    Json project;
    double depth;  // NaN: surface_label
    const char* expected;
  };
  // Range ends are cut to four decimals toward the inside, so the text never claims more than the
  // curve covers: 20 m is 65.61679 ft and shows 65.6167, and the elevations 4.00004 to 5.00004
  // show 4.0001 to 5. Float noise is forgiven, as 30.48 m comes to 99.99999999999999 ft and shows
  // 100. The surface label rounds to the nearest instead, 12.345678 to 12.3457.
  const TextCase cases[] = {
      {options("SI", false, 0.0), 20.0, "depth 0 to 20 m"},
      {options("US", false, 0.0), 20.0, "depth 0 to 65.6167 ft"},
      {options("US", false, 0.0), 30.48, "depth 0 to 100 ft"},
      {options("SI", true, 100.0), 20.0, "elevation 80 to 100 m"},
      {options("SI", true, 5.00004), 1.0, "elevation 4.0001 to 5 m"},
      {options("US", true, 10.0), 20.0, "elevation -32.8083 to 32.8083 ft"},
      {options("SI", true, 0.0), 12.34567, "elevation -12.3456 to 0 m"},
      {options("SI", true, nullptr), 3.0, "elevation -3 to 0 m"},
      {options("US", false, 100.0), GEOMETRY_NAN, "elevation 328.084 ft"},
      {options("SI", false, 12.345678), GEOMETRY_NAN, "elevation 12.3457 m"},
      {options("SI", false, nullptr), GEOMETRY_NAN, "elevation 0 m"},
      {options("SI", false, 12.5), GEOMETRY_NAN, "elevation 12.5 m"},
      {options("metric", false, 12.5), GEOMETRY_NAN, "elevation 12.5 m"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(
        std::isnan(c.depth) ? surface_label(c.project) : curve_depth_range(c.project, c.depth),
        c.expected);
  }
}

TEST(DepthTexts, DisplayDecimalPoint) {
  // The provider covers just the calls that build text. The three results are kept and compared
  // after it has been removed.
  set_decimal_point_provider([] { return std::string(","); });
  const std::string label = surface_label(options("US", false, 100.0));
  const std::string range = curve_depth_range(options("US", false, 0.0), 20.0);
  Json p = example_project();
  p["options"]["units"] = "US";
  p["sections"][0]["length"] = 1e5;
  const std::string limit = geometry_issue(p);
  set_decimal_point_provider(nullptr);
  EXPECT_EQ(label, "elevation 328,084 ft");
  EXPECT_EQ(range, "depth 0 to 65,6167 ft");
  // The limit is rounded to a whole number of feet, so the comma has nothing to replace in this
  // message.
  EXPECT_EQ(limit, "Section 1: the length cannot exceed 32808 ft.");
}

TEST(SoilReach, ToeDiameter) {
  Json p = example_project();
  p["sections"] = Json::array();
  EXPECT_EQ(toe_diameter(p), 0.0);
  p = example_project();
  // The bottom diameter, when present, is the one that counts at the toe.
  p["sections"][0]["diameter_bottom"] = 0.4;
  EXPECT_EQ(toe_diameter(p), 0.4);
}

TEST(SoilReach, ReachAndMaterials) {
  const Json base = example_project();
  const std::string a = base["materials"][0]["id"];
  const std::string b = base["materials"][1]["id"];
  struct ReachCase {
    const char* name;
    Patch patch;
    double reach;
    std::set<std::string> materials;
  };
  const auto tip_at_8 = set("/sections/0/length", 8.0);
  // The first layer ends at 8 m. With the API method the averaging zone adds 3 toe diameters of
  // 0.6 m, so the reach is 8 + 1.8 = 9.8 and the second material comes in. The User defined method
  // alone adds no such zone. A reach 0.5e-9 m past the boundary still counts as inside the first
  // layer, and 2e-9 m does not. With no sections the reach is 0, yet the first layer's material is
  // returned.
  const ReachCase cases[] = {
      {"settlement mode, tip at 8 m",
       all({tip_at_8, set("/options/mode", "settlement")}),
       8.0,
       {a}},
      {"capacity mode, API, 3 toe diameters",
       all({tip_at_8, set("/options/mode", "capacity"), set("/capacity/tip_average", 3.0)}),
       9.8,
       {a, b}},
      {"capacity mode, User defined only",
       all({tip_at_8, set("/options/mode", "capacity"), set("/capacity/tip_average", 3.0),
            set("/capacity/methods", {"User defined"})}),
       8.0,
       {a}},
      {"reach 0.5e-9 m past the boundary",
       all({set("/sections/0/length", 8.0 + 0.5e-9), set("/options/mode", "settlement")}),
       8.0 + 0.5e-9,
       {a}},
      {"reach 2e-9 m past the boundary",
       all({set("/sections/0/length", 8.0 + 2e-9), set("/options/mode", "settlement")}),
       8.0 + 2e-9,
       {a, b}},
      {"no sections: the first layer", set("/sections", Json::array()), 0.0, {a}},
      {"no layers", set("/layers", Json::array()), 20.0, {}},
  };
  for (const ReachCase& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = base;
    c.patch(p);
    // The tolerance is far below the 0.5e-9 and 2e-9 steps in the table, so a reach snapped to the
    // layer boundary would fail.
    EXPECT_NEAR(reach_depth(p), c.reach, 1e-12);
    EXPECT_EQ(materials_in_reach(p), c.materials);
  }
  Json p = base;
  // A project without tip_average must still give a reach instead of an error.
  p["capacity"].erase("tip_average");
  EXPECT_EQ(averaging_reach(p), 20.0);
}

}  // namespace
}  // namespace tarvex::model
