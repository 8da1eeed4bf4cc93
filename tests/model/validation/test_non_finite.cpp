// NaN, infinities and huge values injected into every number of a project
// that holds a row in every table: the exact findings, and no failure in any
// of the input checks.
#include <cmath>
#include <limits>
#include <regex>

#include "model/geometry.h"
#include "model/project.h"
#include "model/soil_use.h"
#include "model/validation_geometry.h"
#include "model/validation_materials.h"
#include "validation_support.h"

namespace tarvex::model {
namespace {

// The downdrag example with a row in every table it leaves empty; the options
// that would judge those rows stay off, so it validates without findings.
Json full_project() {
  Json p = example_project("downdrag");
  p["sections"][0]["diameter_bottom"] = 0.5;
  // Two steps: the flag turns the gradient on, then one value is written into the bottom block.
  // The block's other numbers, such as the su_remolded that the fixture test looks for, come from
  // the example.
  p["materials"][1]["gradient"] = true;
  p["materials"][1]["bottom"]["gamma"] = 21.0;
  p["modifiers"] = {testing::modifier_row(0.0), testing::modifier_row(10.0)};
  p["load_test"] = {Json{{"movement", 0.001}, {"load", 100.0}},
                    Json{{"movement", 0.01}, {"load", 900.0}}};
  p["cpt"] = {testing::cpt_row(0.0, 1.0), testing::cpt_row(1.0, 2.0)};
  // A single row still has to become a one-element array, because the fixture test looks for
  // /transfer/shaft_curves/0/points/1/resistance.
  p["transfer"]["shaft_curves"] = {testing::shaft_curve("Upper", 4.0)};
  p["transfer"]["tip_points"] = testing::point_rows({{0.0, 0.0}, {0.01, 500.0}});
  return p;
}

void number_paths(const Json& node, const std::string& path, std::vector<std::string>& out) {
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) number_paths(value, path + "/" + key, out);
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i)
      number_paths(node[i], path + "/" + std::to_string(i), out);
  } else if (node.is_number()) {
    out.push_back(path);
  }
}

// The geometry-limit finding of a value out of range at path, if the path is one.
Findings geometry_finding(const std::string& path) {
  // Static, so the patterns are compiled once and not again for each path the tests try.
  static const std::regex section(
      "^/sections/(\\d+)/(length|diameter|width|wall|diameter_bottom)$");
  static const std::regex layer("^/layers/(\\d+)/thickness$");
  std::smatch m;
  if (std::regex_match(path, m, section)) {
    // The path counts from 0 and the messages from 1: /sections/0/wall is reported as Section 1.
    const std::string i = std::to_string(std::stoi(m[1]) + 1);
    const std::string field = m[2];
    if (field == "length")
      return {{"sections", "Section " + i + ": the length cannot exceed 10000 m."}};
    const std::string name = field == "wall"              ? "wall thickness"
                             : field == "diameter_bottom" ? "bottom diameter"
                                                          : field;
    // A width limit is worded in the unit its field shows.
    return {{"sections", "Section " + i + ": the " + name + " cannot exceed 100000 mm."}};
  }
  if (std::regex_match(path, m, layer)) {
    return {{"geometry", "Layer " + std::to_string(std::stoi(m[1]) + 1) +
                             ": the thickness cannot exceed 10000 m."}};
  }
  if (path == "/water/depth")
    return {{"geometry", "The water table cannot lie deeper than 10000 m."}};
  if (path == "/pile/free_length") return {{"sections", "The free length cannot exceed 10000 m."}};
  if (path == "/options/surface_elevation") {
    return {{"geometry", "The soil-surface elevation must lie within \u00b1100000 m."}};
  }
  // An empty list means the path has no geometry limit; HugeValueInEveryNumber uses that to choose
  // the finding it expects.
  return {};
}

// Runs every input check on p; none may fail, whatever numbers p holds.
void run_every_check(const Json& p) {
  (void)geometry_issue(p);
  (void)surface_label(p);
  (void)curve_depth_range(p, embedded_depth(p));
  (void)toe_diameter(p);
  (void)materials_in_reach(p);
  (void)modulus_read(p);
  (void)effective_steps(p);
  for (const Json& m : p["materials"]) {
    (void)strength_issue(m, p);
    (void)graded_sentinel_issue(m);
    (void)graded_sentinel_issue(m, p);
    (void)field_use::soil_unused(m, p);
  }
}

// Guards the two tests below. They compare complete finding lists, so the base project must give
// none, and they visit only numbers that exist, so an empty table would go untested without a
// failure.
TEST(NonFinite, FixtureHoldsEveryTableAndValidates) {
  const Json p = full_project();
  EXPECT_EQ(validate(p), Findings{});
  std::vector<std::string> paths;
  number_paths(p, "", paths);
  for (const char* expected :
       {"/transfer/shaft_curves/0/points/1/resistance", "/transfer/tip_points/0/movement",
        "/cpt/1/u2", "/modifiers/1/tip_movement", "/load_test/0/load", "/settlement/2/depth",
        "/materials/1/bottom/su_remolded", "/solver/increments", "/version"}) {
    EXPECT_NE(std::find(paths.begin(), paths.end(), expected), paths.end()) << expected;
  }
}

// Puts NaN and both infinities into one number at a time, on a fresh copy of the project. A path
// with a geometry limit must give its limit finding as well, after the non-finite one, and with
// the same text for NaN and minus infinity as for plus infinity.
TEST(NonFinite, EveryNumberOfTheProject) {
  const Json base = full_project();
  std::vector<std::string> paths;
  number_paths(base, "", paths);
  const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (const std::string& path : paths) {
    for (double value : values) {
      SCOPED_TRACE(path + " = " + std::to_string(value));
      Json p = base;
      p[Json::json_pointer(path)] = value;
      Findings expected{{"analysis", "Non-finite value: " + path}};
      for (Finding& f : geometry_finding(path)) expected.push_back(f);
      EXPECT_EQ(validate(p), expected);
      EXPECT_NO_THROW(run_every_check(p));
    }
  }
}

TEST(NonFinite, HugeValueInEveryNumber) {
  const Json base = full_project();
  std::vector<std::string> paths;
  number_paths(base, "", paths);
  for (const std::string& path : paths) {
    // Both lie beyond the 1e12 limit, one on each side of zero, so the size is judged without its
    // sign.
    for (double value : {2e12, -2e12}) {
      SCOPED_TRACE(path + " = " + std::to_string(value));
      Json p = base;
      p[Json::json_pointer(path)] = value;
      Findings expected = geometry_finding(path);
      // A geometry limit speaks instead of the general size limit, so a path gets one finding and
      // not both.
      if (expected.empty()) {
        // Cuts out the top-level key: in /loads/0/load the next slash is at 6, so 5 characters
        // give loads. In /version there is no second slash; the count is then huge and substr
        // stops at the end of the text.
        const std::string key = path.substr(1, path.find('/', 1) - 1);
        std::string step(step_of_key(key));
        if (step.empty()) step = "analysis";
        expected.push_back({step, "Number too large at " + path + " (limit 1e+12)."});
      }
      EXPECT_EQ(validate(p), expected);
      EXPECT_NO_THROW(run_every_check(p));
    }
  }
}

}  // namespace
}  // namespace tarvex::model
