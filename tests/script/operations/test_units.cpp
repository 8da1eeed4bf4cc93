// The display unit of one input (list, show, fields): the label of the
// quantity the conversion scales it by, in the project's current system, and
// none for flags, texts, counts and angles. Depths keep their length unit
// where the draft shows elevations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "base/errors.h"
#include "model/drafts.h"
#include "model/units.h"
#include "operations_fixture.h"
#include "script/session.h"

namespace tarvex::testing {
namespace {

// The driven example with a manual t-z curve, a manual tip curve, a
// settlement profile and a CPT reading, so that every kind of row has one.
Json every_table(const std::string& units, bool elevations) {
  Json p = model::example_project("downdrag");
  p["options"]["units"] = units;
  p["options"]["use_elevation"] = elevations;
  p["options"]["surface_elevation"] = 100.0;
  p["transfer"]["shaft_curves"] = one_manual_curve();
  p["transfer"]["tip_points"] = Json::array({{{"movement", 0.02}, {"resistance", 900.0}}});
  p["cpt"] = Json::array({{{"depth", 1.0}, {"qc", 2.0}, {"fs", 30.0}, {"u2", 10.0}}});
  p["modifiers"] = Json::array(
      {{{"depth", 2.0}, {"shaft", 1.0}, {"tip", 1.0}, {"movement", 1.0}, {"tip_movement", 1.0}}});
  p["load_test"] = Json::array({{{"movement", 0.005}, {"load", 500.0}}});
  return p;
}

TEST(SessionUnit, NamesTheQuantityInTheCurrentSystem) {
  const struct {
    Location location;
    const char* si;
    const char* us;
  } cases[] = {
      {at({"sections", 0u, "length"}), "m", "ft"},
      {at({"pile", "free_length"}), "m", "ft"},
      {at({"water", "depth"}), "m", "ft"},
      {at({"options", "surface_elevation"}), "m", "ft"},
      // depths, shown as elevations in the draft when elevations are on
      {at({"settlement", 1u, "depth"}), "m", "ft"},
      {at({"output_depths", 2u, "depth"}), "m", "ft"},
      {at({"cpt", 0u, "depth"}), "m", "ft"},
      {at({"transfer", "shaft_curves", 0u, "depth"}), "m", "ft"},
      {at({"sections", 0u, "diameter"}), "mm", "in"},
      {at({"sections", 0u, "wall"}), "mm", "in"},
      {at({"loads", 1u, "tip_movement"}), "mm", "in"},
      {at({"settlement", 0u, "movement"}), "mm", "in"},
      {at({"transfer", "shaft_curves", 0u, "points", 0u, "movement"}), "mm", "in"},
      {at({"loads", 0u, "load"}), "kN", "kip"},
      {at({"load_test", 0u, "load"}), "kN", "kip"},
      {at({"transfer", "tip_points", 0u, "resistance"}), "kN", "kip"},
      {at({"materials", 0u, "su_top"}), "kPa", "ksf"},
      {at({"transfer", "shaft_curves", 0u, "points", 0u, "resistance"}), "kPa", "ksf"},
      {at({"cpt", 0u, "fs"}), "kPa", "ksf"},
      {at({"sections", 0u, "modulus"}), "MPa", "ksi"},
      {at({"cpt", 0u, "qc"}), "MPa", "ksi"},
      {at({"materials", 1u, "gamma"}), "kN/m\u00b3", "pcf"},
      {at({"materials", 0u, "bottom", "gamma_sat"}), "kN/m\u00b3", "pcf"},
      {at({"sections", 0u, "area"}), "m\u00b2", "ft\u00b2"},
      // no unit: a flag, texts, a count, an angle, factors, a list, a group
      {at({"options", "cpt"}), "", ""},
      {at({"options", "mode"}), "", ""},
      {at({"sections", 0u, "name"}), "", ""},
      {at({"solver", "increments"}), "", ""},
      {at({"materials", 1u, "phi"}), "", ""},
      {at({"modifiers", 0u, "shaft"}), "", ""},
      {at({"capacity", "safety_factor"}), "", ""},
      {at({"capacity", "methods"}), "", ""},
      {at({"options"}), "", ""},
  };
  for (const bool elevations : {false, true}) {
    for (const char* system : {"SI", "US"}) {
      const Session s(every_table(system, elevations));
      for (const auto& c : cases) {
        SCOPED_TRACE(script::shown_location(c.location) + " " + system +
                     (elevations ? " elevations" : ""));
        EXPECT_EQ(s.unit_label(c.location), std::string(system) == "SI" ? c.si : c.us);
      }
    }
  }
}

TEST(SessionUnit, LeavesThePathAndValueLookUpToTheCaller) {
  const Session s;
  EXPECT_THROW(s.unit_label(at({"sections", 5u, "length"})), NotFoundError);
  EXPECT_THROW(s.unit_label(at({"options", "colour"})), NotFoundError);
  EXPECT_THROW(s.unit_label(at({"options", "mode", "x"})), WrongTypeError);
}

// The look-up copies only the way to the input. On every number of each
// project it must name the unit that converting the whole project names.
std::string unit_by_whole_copy(const Json& project, const Location& location) {
  Json copy = project;
  copy["options"]["use_elevation"] = false;
  script::value_at(copy, location) = 1.0;
  const double x = script::value_at(model::convert(copy, "US"), location).get<double>();
  for (const model::Unit& unit : model::UNITS)
    if (std::fabs(x - unit.us_factor) <= 1e-9 * unit.us_factor)
      return model::unit_label(base::text_or(project["options"], "units", "SI"), unit.key);
  return "";
}

void each_number(const Json& node, Location& location,
                 const std::function<void(const Location&)>& visit) {
  if (node.is_number()) visit(location);
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      location.emplace_back(it.key());
      each_number(it.value(), location, visit);
      location.pop_back();
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      location.emplace_back(i);
      each_number(node[i], location, visit);
      location.pop_back();
    }
  }
}

TEST(SessionUnit, AgreesWithConvertingTheWholeProjectOnEveryNumber) {
  std::vector<Json> projects{every_table("SI", false), every_table("US", true)};
  for (const std::string& name : PROJECTS) projects.push_back(project_named(name));
  for (const Json& p : projects) {
    const Session s(p);
    int numbers = 0;
    Location location;
    each_number(p, location, [&](const Location& l) {
      ++numbers;
      SCOPED_TRACE(script::shown_location(l));
      EXPECT_EQ(s.unit_label(l), unit_by_whole_copy(p, l));
    });
    EXPECT_GT(numbers, 100);
  }
}

}  // namespace
}  // namespace tarvex::testing
