/*
 * Fills a new project with one pile section, a clay layer over a sand layer, water, loads and
 * output depths, then lets the drilled and downdrag kinds overwrite some of those values. Small
 * helpers each return one table row. Layers point to their materials by id, so each material needs
 * its final id before its layer row is built.
 */
#include "model/examples.h"

#include <cmath>
#include <numbers>

#include "base/summation.h"

namespace tarvex::model {

namespace {

Json output_depth(double depth) {
  Json row = Json::object();
  row["depth"] = depth;
  return row;
}

Json load_case(const char* name, double load, double tip_movement) {
  Json row = Json::object();
  row["name"] = name;
  row["load"] = load;
  row["tip_movement"] = tip_movement;
  return row;
}

Json layer(double thickness, const Json& soil) {
  Json row = Json::object();
  row["thickness"] = thickness;
  row["material_id"] = soil["id"];
  return row;
}

Json settlement_point(double depth, double movement) {
  Json row = Json::object();
  row["depth"] = depth;
  row["movement"] = movement;
  return row;
}

}  // namespace

Json example_project(std::string_view kind) {
  Json p = new_project();
  p["_blank"] = false;
  p["output_movements"] = standard_tip_steps();  // the examples' steps, as their files hold
  p["info"]["name"] = "Axial pile \u2014 input example";
  p["info"]["number"] = "TX-001";
  p["info"]["notes"] = "Illustrative input; verify site parameters before design.";

  Json pile_section = section();
  pile_section["name"] = "Concrete pile";
  pile_section["length"] = 20.0;
  pile_section["diameter"] = 0.6;
  pile_section["width"] = 0.6;
  pile_section["wall"] = 0.012;
  pile_section["area"] = 0.02;
  pile_section["perimeter"] = 1.6;
  pile_section["modulus"] = 30000.0;
  pile_section["unit_weight"] = 24.0;

  Json clay = material();
  clay["name"] = "Soft clay";
  clay["gamma"] = 18.0;
  clay["gamma_sat"] = 20.0;
  clay["su_top"] = 25.0;
  clay["su_bottom"] = 40.0;
  clay["phi"] = 32.0;
  clay["n60"] = 20.0;
  clay["dr"] = 50.0;
  clay["k0"] = 0.5;
  clay["delta"] = 25.0;
  clay["shaft_limit"] = 60.0;
  clay["tip_limit"] = 2000.0;

  Json sand = clay;  // deep copy, the bottom block included
  // The copy brought the clay's id along; left in place, both layers would refer to the same id.
  sand["id"] = identifier();
  sand["name"] = "Dense sand";
  sand["family"] = "Sand";
  sand["gamma"] = 20.0;
  sand["phi"] = 36.0;
  sand["n60"] = 35.0;
  sand["dr"] = 75.0;
  sand["color"] = "#C9A24B";

  p["sections"] = Json::array({std::move(pile_section)});
  // Must run before the next statement, which moves both materials away while layer() still reads
  // their ids. The layers reach 8 + 17 = 25 m, 5 m more than the section's length.
  p["layers"] = Json::array({layer(8.0, clay), layer(17.0, sand)});
  p["materials"] = Json::array({std::move(clay), std::move(sand)});
  p["water"]["enabled"] = true;
  p["water"]["depth"] = 2.0;
  // Each case fills both load and tip_movement, since loading.control decides which of the two is
  // read.
  p["loads"] = Json::array({load_case("Service", 800.0, 0.002), load_case("Test", 1200.0, 0.01)});
  Json depths = Json::array();
  for (double d : {0.0, 4.0, 8.0, 12.0, 20.0}) depths.push_back(output_depth(d));
  p["output_depths"] = std::move(depths);

  // The variants index the first section and replace defaults, so they come after the common
  // tables are filled.
  if (kind == "drilled") {
    p["info"]["name"] = "Drilled shaft \u2014 input example";
    p["options"]["installation"] = "Drilled shaft";
    p["options"]["mode"] = "settlement";
    p["sections"][0]["name"] = "Drilled shaft";
    p["sections"][0]["diameter"] = 1.0;
  } else if (kind == "downdrag") {
    p["info"]["name"] = "Downdrag \u2014 input example";
    // The settlement table is read only while this switch is on.
    p["options"]["downdrag"] = true;
    p["settlement"] = Json::array(
        {settlement_point(0.0, 0.03), settlement_point(8.0, 0.0), settlement_point(20.0, 0.0)});
  }
  return p;
}

}  // namespace tarvex::model
