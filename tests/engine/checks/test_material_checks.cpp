/*
 * Runs the material checks over tables of small edits to one example project and compares the
 * findings with those expected. A case holds a label, a function that edits the project JSON, and
 * the expected findings, where an empty list means the edit must pass. Every test builds a start
 * project and hands it to run_cases with its table, so what a case proves depends on the start's
 * mode and capacity methods as much as on its own edit. Small helpers reach the clay and the sand
 * inside the project and wrap the expected messages. The later tests put the clay at the toe and
 * select many methods, so that most keys are read and can be judged.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks_fixture.h"

namespace tarvex::engine {
namespace {

using base::Json;
using testing::CheckCase;
using testing::run_cases;

const std::vector<std::string> ALL_METHODS{"API", "USACE", "FHWA", "Revised Lambda", "User defined",
                                           "NGI", "ICP",   "UWA",  "Fugro"};

// Files the message under the "materials" section. AutomaticCurvesForFamilies builds its findings
// directly because they belong to "transfer" instead.
Finding materials(std::string message) { return {"materials", std::move(message)}; }

// The driven example (clay 0-8 m, sand 8-25 m, tip at 20 m) in capacity mode.
Json capacity_project(std::vector<std::string> methods = {"API"}) {
  Json p = testing::fixed_example("driven");
  p["options"]["mode"] = "capacity";
  p["capacity"]["methods"] = methods;
  // The list must not be empty, since front() on an empty vector is undefined. With {"API",
  // "USACE", "FHWA", "NGI"} the reference becomes API. A case that later drops this method from
  // the list has to set a new reference as well.
  p["capacity"]["reference"] = methods.front();
  return p;
}

// Finds the soil by its place in materials, not by its layer, so clay(p) still means the same soil
// after a case swaps the layers. The result refers into p, so writing through it changes the
// project.
Json& clay(Json& p) { return p["materials"][0]; }
Json& sand(Json& p) { return p["materials"][1]; }

// A third material below the reach: layer 25-30 m.
void add_deep_material(Json& p, Json m) {
  // m comes from a copy of the sand and still carries the sand's id. The new id keeps the two
  // apart, and the added layer finds its material by it.
  m["id"] = "deep";
  p["materials"].push_back(m);
  p["layers"].push_back({{"thickness", 5.0}, {"material_id", "deep"}});
}

// The same bad law, "Stiff", passes in a layer under the 20 m tip and is reported once the sand
// around the tip has it. The new name "Rock" also shows that findings use the material's name.
TEST(MaterialChecks, ReachDecidesWhatIsJudged) {
  const std::vector<CheckCase> cases{
      {"rock with an unknown t-z law below the reach",
       [](Json& p) {
         // A value, not a reference: the edits below must leave the sand at the tip as it is, or
         // the case would test a rock in reach.
         Json rock = sand(p);
         rock["name"] = "Rock";
         rock["family"] = "Rock";
         rock["tz_law"] = "Stiff";
         add_deep_material(p, rock);
       },
       {}},
      {"the same material in reach",
       [](Json& p) {
         sand(p)["family"] = "Rock";
         sand(p)["tz_law"] = "Stiff";
         sand(p)["name"] = "Rock";
         sand(p)["shaft_limit"] = 100.0;
         sand(p)["tip_limit"] = 5000.0;
         // The User defined method wants a unit shaft or tip value in the soils it passes through,
         // as UnknownFamilyAndStrength shows. Both soils get one here, so the unknown law is the
         // one finding left.
         p["capacity"]["methods"] = {"User defined"};
         p["capacity"]["reference"] = "User defined";
         sand(p)["user_shaft"] = 100.0;
         sand(p)["user_tip"] = 5000.0;
         clay(p)["user_shaft"] = 20.0;
       },
       {materials("Rock: unknown t-z law.")}},
  };
  run_cases(cases, capacity_project());
}

// Layer factors are judged by the design format, not by reach: under LRFD a bad factor is reported
// even for sand below the toe, while under Nominal it passes in reach too. The two LRFD cases try
// both sides of the range, 1.5 and -0.1. The Nominal cases leave the design as the example has it.
TEST(MaterialChecks, LrfdFactorsBelowTheToe) {
  // Tip exactly on the top of the sand, no averaging: the sand is out of reach.
  auto tip_on_sand = [](Json& p) {
    p["sections"][0]["length"] = 8.0;
    p["output_depths"] = Json::array();
    sand(p)["rf_tip"] = 1.5;
  };
  // Some cases capture tip_on_sand by reference, so the table must be run before this test body
  // ends.
  const std::vector<CheckCase> cases{
      {"LRFD, sand below the toe",
       [&](Json& p) {
         tip_on_sand(p);
         p["capacity"]["design"] = "LRFD";
       },
       {materials("Dense sand: layer LRFD factors must be between 0 (global) and 1.")}},
      {"Nominal, sand below the toe", [&](Json& p) { tip_on_sand(p); }, {}},
      {"LRFD, sand in reach",
       [](Json& p) {
         p["capacity"]["design"] = "LRFD";
         sand(p)["rf_shaft"] = -0.1;
       },
       {materials("Dense sand: layer LRFD factors must be between 0 (global) and 1.")}},
      {"Nominal, sand in reach: factors not read", [](Json& p) { sand(p)["rf_shaft"] = 1.5; }, {}},
  };
  run_cases(cases, capacity_project());
}

// A key is judged when a selected method or law reads it in that soil. The limits differ: t_res
// and alpha accept both 0 and 1, whereas delta accepts 0 and 89.9 but not 90. Bad values that
// break the same rule are gathered into one sentence.
TEST(MaterialChecks, RangesOfReadKeys) {
  const std::vector<CheckCase> cases{
      {"e50 and ocr both 0, both read: one finding",
       [](Json& p) {
         // ocr is read by the ICP clay law, e50 by the Coyle & Reese toe of a clay at the tip.
         p["capacity"]["methods"] = {"API", "ICP"};
         p["transfer"]["clay_model"] = "Coyle & Reese (1966)";
         // With the materials swapped the clay fills 8-25 m and holds the 20 m tip, so its toe law
         // comes into play. The ids are read from materials, which the swap does not touch, so the
         // order of these two lines does not matter.
         p["layers"][0]["material_id"] = sand(p)["id"];
         p["layers"][1]["material_id"] = clay(p)["id"];
         // Gives the ICP clay law the remoulded strength it requires; without it a further finding
         // would join the expected one.
         clay(p)["su_remolded"] = 10.0;
         clay(p)["e50"] = 0.0;
         clay(p)["ocr"] = 0.0;
       },
       {materials("Soft clay: Clay strain \u03b550, OCR / yield stress ratio must be positive.")}},
      {"negative blow count and USACE K",
       [](Json& p) {
         // One negative N60 brings two findings: it cannot stand in for the missing cone readings,
         // and it is below zero. The negative USACE K joins the second sentence rather than making
         // a third finding.
         sand(p)["n60"] = -1.0;
         sand(p)["usace_k"] = -0.5;
       },
       {materials("Dense sand: without CPT readings the offshore methods take qc from SPT N60; "
                  "enter N60 for this layer or add CPT readings."),
        materials("Dense sand: SPT N60, USACE K cannot be negative.")}},
      {"keys not read are not judged",
       [](Json& p) {
         // With API alone, the USACE and FHWA keys below are not read. t_res and alpha are clay
         // keys, so a sand may hold 7 and 3 without a finding.
         p["capacity"]["methods"] = {"API"};
         sand(p)["usace_k"] = -0.5;
         sand(p)["fhwa_nq"] = -2.0;
         sand(p)["t_res"] = 7.0;
         sand(p)["alpha"] = 3.0;
       },
       {}},
      {"t_res 0 and alpha 1 pass",
       [](Json& p) {
         // Zero is a request for the default, 0.9 here, and not a ratio of zero, so it must pass.
         clay(p)["t_res"] = 0.0;
         clay(p)["alpha"] = 1.0;
       },
       {}},
      {"t_res 1.5",
       [](Json& p) { clay(p)["t_res"] = 1.5; },
       {materials("Soft clay: API clay residual ratio must be between 0 and 1 (0 = 0.9).")}},
      {"alpha 1.2",
       [](Json& p) { clay(p)["alpha"] = 1.2; },
       {materials("Soft clay: Adhesion factor \u03b1 must be between 0 and 1 (0 = Tomlinson).")}},
      {"delta 89.9 passes", [](Json& p) { sand(p)["delta"] = 89.9; }, {}},
      {"delta 90",
       [](Json& p) { sand(p)["delta"] = 90.0; },
       {materials("Dense sand: Interface friction angle must be at least 0 and below 90\u00b0.")}},
      {"k0 negative",
       [](Json& p) { sand(p)["k0"] = -0.2; },
       {materials("Dense sand: Lateral coefficient K\u2080 cannot be negative.")}},
      {"tomlinson graph absent", [](Json& p) { clay(p).erase("tomlinson_graph"); }, {}},
      {"tomlinson graph D",
       [](Json& p) { clay(p)["tomlinson_graph"] = "D"; },
       {materials("Soft clay: unknown Tomlinson graph.")}},
      {"unknown sand toe law",
       [](Json& p) { sand(p)["sand_tip_model"] = "Meyerhof"; },
       {materials("Dense sand: unknown sand toe law.")}},
  };
  Json start = capacity_project({"API", "USACE", "FHWA", "NGI"});
  // capacity_project sets capacity mode; combined brings in the load transfer as well, which the
  // Coyle & Reese case above depends on.
  start["options"]["mode"] = "combined";
  clay(start)["pi"] = 20.0;
  run_cases(cases, start);
}

// Two groups of cases: the saturated unit weight against water, and which capacity methods and
// modes accept silt and rock.
TEST(MaterialChecks, WaterAndFamilies) {
  const std::vector<CheckCase> cases{
      {"gamma_sat at the water unit weight",
       [](Json& p) {
         // The limit itself is accepted: 9.80665 passes, while 9.8 in the next case falls short by
         // 0.00665 and is reported. gamma stays at 9.0, under gamma_sat, in all three water cases.
         clay(p)["gamma_sat"] = 9.80665;
         clay(p)["gamma"] = 9.0;
       },
       {}},
      {"gamma_sat 9.8 with water",
       [](Json& p) {
         clay(p)["gamma_sat"] = 9.8;
         clay(p)["gamma"] = 9.0;
       },
       {materials("Soft clay: saturated unit weight must be at least the water unit weight.")}},
      {"gamma_sat 9.8 without water",
       [](Json& p) {
         clay(p)["gamma_sat"] = 9.8;
         clay(p)["gamma"] = 9.0;
         // The comparison with water is made while water is enabled, so the 9.8 that failed in the
         // case before passes here.
         p["water"]["enabled"] = false;
       },
       {}},
      {"silt with USACE and User defined",
       [](Json& p) {
         sand(p)["family"] = "Silt";
         sand(p)["user_shaft"] = 50.0;
         clay(p)["user_shaft"] = 20.0;
         // The two methods that accept silt. User defined also needs unit values, which is why
         // both soils are given a shaft value above.
         p["capacity"]["methods"] = {"USACE", "User defined"};
         p["capacity"]["reference"] = "USACE";
       },
       {}},
      {"silt with API",
       [](Json& p) {
         sand(p)["family"] = "Silt";
         // One method that cannot compute silt is enough for the finding, even though the
         // reference is still USACE from the start project.
         p["capacity"]["methods"] = {"USACE", "API"};
       },
       {materials("Dense sand: silt layers are computed by USACE or User defined capacity only.")}},
      {"silt in settlement mode",
       [](Json& p) {
         sand(p)["family"] = "Silt";
         p["options"]["mode"] = "settlement";
         // Silt under the automatic soil models brings a transfer finding, as
         // AutomaticCurvesForFamilies shows; the USACE load transfer is the choice that accepts
         // it.
         p["transfer"]["method"] = "USACE";
         p["options"]["installation"] = "Drilled shaft";
       },
       {}},
      {"rock in capacity mode: no transfer finding",
       [](Json& p) {
         // Rock has no automatic transfer curves, but capacity mode does not ask for any. In
         // AutomaticCurvesForFamilies, which keeps the example's own mode, the same family is
         // reported.
         sand(p)["family"] = "Rock";
         p["capacity"]["methods"] = {"User defined"};
         p["capacity"]["reference"] = "User defined";
         sand(p)["user_shaft"] = 100.0;
         sand(p)["user_tip"] = 5000.0;
         clay(p)["user_shaft"] = 20.0;
       },
       {}},
  };
  run_cases(cases, capacity_project({"USACE"}));
}

TEST(MaterialChecks, AutomaticCurvesForFamilies) {
  // Rock and the user-defined family share this finding, since manual curves are their way out.
  // Silt has a second way, the USACE load transfer, and so gets the longer message.
  const Finding rock{"transfer", "Dense sand: use manual transfer curves for this soil family."};
  const Finding silt{"transfer",
                     "Dense sand: use manual transfer curves for this soil family (or the USACE "
                     "load transfer for silt)."};
  const std::vector<CheckCase> cases{
      {"rock, automatic curves",
       [](Json& p) {
         sand(p)["family"] = "Rock";
         sand(p)["shaft_limit"] = 100.0;
       },
       {rock}},
      {"user-defined family, automatic curves",
       [](Json& p) {
         sand(p)["family"] = "User defined";
         sand(p)["shaft_limit"] = 100.0;
       },
       {rock}},
      {"silt, soil models", [](Json& p) { sand(p)["family"] = "Silt"; }, {silt}},
      {"silt, USACE load transfer",
       [](Json& p) {
         sand(p)["family"] = "Silt";
         p["transfer"]["method"] = "USACE";
       },
       {}},
  };
  // Starts from the plain example, because capacity_project would switch to capacity mode, where
  // missing curves are not reported. USACE as the one method keeps silt from adding a capacity
  // finding to the transfer one.
  Json start = testing::fixed_example("driven");
  start["capacity"]["methods"] = {"USACE"};
  start["capacity"]["reference"] = "USACE";
  run_cases(cases, start);
}

// A law can be known and still be wrong for the soil family, which gives a different message from
// an unknown law. The rock cases need a start project of their own, so they form a second table.
TEST(MaterialChecks, LawsOfTheFamily) {
  const std::vector<CheckCase> cases{
      {"Coyle & Reese on sand",
       [](Json& p) { sand(p)["tz_law"] = "Coyle & Reese (1966)"; },
       {materials("Dense sand: the Coyle & Reese (1966) t-z law does not apply to sand layers.")}},
      {"Mosher on clay",
       [](Json& p) { clay(p)["tz_law"] = "Mosher (1984)"; },
       {materials("Soft clay: the Mosher (1984) t-z law does not apply to clay layers.")}},
      {"Reese & O'Neill on silt",
       [](Json& p) {
         sand(p)["family"] = "Silt";
         // Names of laws are matched character by character. This spelling, with the curly
         // apostrophe U+2019, is known; the next case writes the same name with a straight
         // apostrophe and is reported as unknown.
         sand(p)["tz_law"] = "Reese & O\u2019Neill (1987)";
         p["transfer"]["method"] = "USACE";
       },
       {}},
      {"unknown law",
       [](Json& p) { clay(p)["tz_law"] = "Reese & O'Neill (1987)"; },
       {materials("Soft clay: unknown t-z law.")}},
  };
  Json start = testing::fixed_example("driven");
  start["capacity"]["methods"] = {"USACE"};
  start["capacity"]["reference"] = "USACE";
  run_cases(cases, start);

  // Rock with API and with Automatic, manual curves so no transfer finding.
  Json rock = capacity_project({"User defined"});
  // Undoes the capacity mode set by capacity_project, so the project includes load transfer and
  // therefore needs the manual curves given below.
  rock["options"]["mode"] = "combined";
  sand(rock)["family"] = "Rock";
  sand(rock)["user_shaft"] = 100.0;
  sand(rock)["user_tip"] = 5000.0;
  clay(rock)["user_shaft"] = 20.0;
  rock["transfer"]["shaft_source"] = "Manual";
  rock["transfer"]["tip_source"] = "Manual";
  // The shortest curve, from no movement and no resistance up to 50 at a movement of 0.01. It
  // serves both shaft curves and the toe.
  Json points = Json::array(
      {{{"movement", 0.0}, {"resistance", 0.0}}, {{"movement", 0.01}, {"resistance", 50.0}}});
  // Depths 0 and 20 m bracket the pile from its head to the 20 m tip.
  rock["transfer"]["shaft_curves"] =
      Json::array({{{"id", "a"}, {"name", "a"}, {"depth", 0.0}, {"points", points}},
                   {{"id", "b"}, {"name", "b"}, {"depth", 20.0}, {"points", points}}});
  rock["transfer"]["tip_points"] = points;
  const std::vector<CheckCase> rock_cases{
      {"Automatic on rock", [](Json&) {}, {}},
      {"API on rock",
       [](Json& p) { sand(p)["tz_law"] = "API"; },
       {materials("Dense sand: the API t-z law does not apply to rock layers.")}},
  };
  run_cases(rock_cases, rock);
}

// The automatic Nq covers angles from 0 to 50 degrees with both ends included: 50 passes and 52
// does not. For a graded layer the whole span of angles counts, not just the top value.
TEST(MaterialChecks, UsaceNqChart) {
  const std::vector<CheckCase> cases{
      {"entered angle 52, automatic Nq",
       [](Json& p) { sand(p)["phi"] = 52.0; },
       {materials("Dense sand: USACE Nq is automatic for 0\u201350\u00b0; enter Nq from the design "
                  "chart outside that range.")}},
      {"entered angle 52, Nq entered",
       [](Json& p) {
         sand(p)["phi"] = 52.0;
         // An entered Nq takes the place of the chart, so the same 52 degrees no longer matters.
         sand(p)["usace_nq"] = 40.0;
       },
       {}},
      {"angle 50 inside the chart", [](Json& p) { sand(p)["phi"] = 50.0; }, {}},
      {"SPT angle at the top, 55 degrees entered at the bottom",
       [](Json& p) {
         // Zero asks for the angle from the blow count. With 55 entered at the bottom, one end is
         // automatic and the other explicit, which is a finding apart from the chart range.
         sand(p)["phi"] = 0.0;
         sand(p)["gradient"] = true;
         // Once gradient is set the bottom values are judged too, so the other keys are filled
         // with values that pass and the angle alone is at fault.
         sand(p)["bottom"]["gamma"] = 20.0;
         sand(p)["bottom"]["gamma_sat"] = 20.0;
         sand(p)["bottom"]["phi"] = 55.0;
         sand(p)["bottom"]["k0"] = 0.5;
         sand(p)["bottom"]["shaft_limit"] = 60.0;
         sand(p)["bottom"]["tip_limit"] = 2000.0;
       },
       // The graded angle runs from the SPT value at the top through 0.3 degrees
       // just below it (the blank top counts as 0) to 55 at the bottom.
       {materials("Dense sand: Friction Angle is 0 (automatic) at one end of the graded layer "
                  "and explicit at the other. Enter both ends explicitly, or 0 at both ends."),
        materials("Dense sand: USACE Nq is automatic for 0\u201350\u00b0 (the SPT friction "
                  "angle here spans 0.3\u201355.0\u00b0); enter Nq from the design chart outside "
                  "that range.")}},
  };
  run_cases(cases, capacity_project({"USACE"}));
}

TEST(MaterialChecks, OffshoreClayAndSand) {
  // The finding names the fields to set, the bottom's too for a graded layer.
  const Finding remolded = materials(
      "Soft clay: ICP clay law requires remoulded strength (sensitivity) at the layer top and "
      "bottom; set su_remolded (edit materials 1 su_remolded=<value>).");
  // Messages number materials from 1, so the clay, at index 0, appears as "materials 1".
  const Finding remolded_graded = materials(
      "Soft clay: ICP clay law requires remoulded strength (sensitivity) at the layer top and "
      "bottom; set su_remolded and bottom.su_remolded (edit materials 1 su_remolded=<value> "
      "bottom.su_remolded=<value>).");
  const std::vector<CheckCase> cases{
      {"ICP clay with remoulded strength", [](Json&) {}, {}},
      {"ICP clay without remoulded strength",
       [](Json& p) { clay(p)["su_remolded"] = 0.0; },
       {remolded}},
      {"graded clay, remoulded strength 0 at the bottom",
       [](Json& p) {
         // The top keeps the 10 from the start project while the bottom gets 0. This breaks two
         // rules at once: the ends mix explicit and automatic, and the ICP law lacks a strength at
         // the bottom.
         clay(p)["gradient"] = true;
         clay(p)["bottom"] = {{"gamma", 18.0},
                              {"gamma_sat", 20.0},
                              {"e50", 0.01},
                              {"su_remolded", 0.0},
                              {"t_res", 0.9}};
       },
       {materials("Soft clay: Remoulded strength for plug is 0 (automatic) at one end of the "
                  "graded layer and explicit at the other. Enter both ends explicitly, or 0 at "
                  "both ends."),
        remolded_graded}},
      {"UWA sand without interface or friction angle",
       [](Json& p) {
         p["capacity"]["methods"] = {"UWA"};
         p["capacity"]["reference"] = "UWA";
         // Without an interface angle the method falls back on phi - 5 degrees, and with phi at 0
         // as well there is nothing to derive it from.
         sand(p)["delta"] = 0.0;
         sand(p)["phi"] = 0.0;
       },
       {materials("Dense sand: enter the interface angle or a friction angle (default delta = phi "
                  "- 5 deg).")}},
      {"UWA sand with a friction angle",
       [](Json& p) {
         p["capacity"]["methods"] = {"UWA"};
         p["capacity"]["reference"] = "UWA";
         sand(p)["delta"] = 0.0;
         // Here the fallback works: 30 - 5 gives an interface angle of 25 degrees.
         sand(p)["phi"] = 30.0;
       },
       {}},
  };
  Json start = capacity_project({"ICP"});
  // The cases start from a clay that satisfies the ICP law, so the first one can pass with no edit
  // and the next ones take the strength away.
  clay(start)["su_remolded"] = 10.0;
  clay(start)["pi"] = 20.0;
  start["options"]["cpt"] = false;
  run_cases(cases, start);
}

// Without cone readings, a soil the offshore methods need qc for must have a positive N60; null
// and 0 both count as not entered. Much of the table settles which layer is at the tip when the
// tip lies exactly on a boundary.
TEST(MaterialChecks, BlowCountInPlaceOfReadings) {
  const std::string tail =
      ": without CPT readings the offshore methods take qc from SPT N60; enter N60 for this layer "
      "or add CPT readings.";
  auto sand_above_clay = [](Json& p) {
    // Sand 0-20 m over clay 20-25 m: the tip at 20 m stands in the clay.
    p["layers"][0]["material_id"] = sand(p)["id"];
    // 20 m plus 5 m keeps the soil 25 m deep and moves the boundary exactly to the tip.
    p["layers"][0]["thickness"] = 20.0;
    p["layers"][1]["material_id"] = clay(p)["id"];
    p["layers"][1]["thickness"] = 5.0;
    clay(p)["n60"] = 0.0;
  };
  const std::vector<CheckCase> cases{
      {"sand in reach without N60",
       [](Json& p) { sand(p)["n60"] = nullptr; },
       {materials("Dense sand" + tail)}},
      {"clay at the tip under NGI only",
       [&](Json& p) {
         sand_above_clay(p);
         // The same edit under the start project's ICP is reported in the next case, so it is the
         // change of method that lets the clay pass without N60.
         p["capacity"]["methods"] = {"NGI"};
         p["capacity"]["reference"] = "NGI";
       },
       {}},
      {"tip on the boundary: the clay below is at the tip",
       [&](Json& p) { sand_above_clay(p); },
       {materials("Soft clay" + tail)}},
      {"tip on the bottom of the last layer",
       [](Json& p) {
         // 8 m plus 12 m ends the soil at the tip. With no layer below to take the tip, the last
         // layer counts as the one at the tip.
         p["layers"][1]["thickness"] = 12.0;  // soil ends at the tip, 20 m
         p["layers"][1]["material_id"] = clay(p)["id"];
         p["layers"][0]["material_id"] = sand(p)["id"];
         clay(p)["n60"] = 0.0;
       },
       {materials("Soft clay" + tail)}},
      {"readings in use: no N60 needed",
       [](Json& p) {
         sand(p)["n60"] = 0.0;
         // The option and the rows go together: the option turns readings on and the rows supply
         // them, after which the zero N60 is no longer needed.
         p["options"]["cpt"] = true;
         Json rows = Json::array();
         // Whole numbers are exact in a double, so the loop does reach 25.0 and gives 26 rows that
         // cover the soil to its bottom.
         for (double d = 0.0; d <= 25.0; d += 1.0)
           rows.push_back({{"depth", d}, {"qc", 5.0}, {"fs", 0.0}});
         p["cpt"] = rows;
       },
       {}},
  };
  Json start = capacity_project({"ICP"});
  clay(start)["su_remolded"] = 10.0;
  clay(start)["pi"] = 20.0;
  run_cases(cases, start);
}

TEST(MaterialChecks, GradedBottomValues) {
  auto graded = [](Json& p) {
    sand(p)["gradient"] = true;
    // Replaces the whole bottom object. A case must therefore call graded first and then spoil
    // single keys, or its bad value would be overwritten.
    sand(p)["bottom"] = {{"gamma", 20.0},       {"gamma_sat", 20.0}, {"e50", 0.01},
                         {"phi", 38.0},         {"t_res", 0.9},      {"shaft_limit", 60.0},
                         {"tip_limit", 2000.0}, {"k0", 0.5},         {"n60", 40.0}};
  };
  const std::vector<CheckCase> cases{
      {"graded sand", [&](Json& p) { graded(p); }, {}},
      {"bottom gamma 0 and phi 95",
       [&](Json& p) {
         graded(p);
         // Both bad keys are named in one finding. The API method does not use the USACE chart, so
         // 95 degrees brings no chart finding here.
         sand(p)["bottom"]["gamma"] = 0.0;
         sand(p)["bottom"]["phi"] = 95.0;
       },
       {materials("Dense sand: invalid value at the layer bottom (Total unit weight, Friction "
                  "angle).")}},
      {"bottom saturated weight below water",
       [&](Json& p) {
         graded(p);
         // 9.0 is positive and so a valid weight in itself, but below the 9.80665 of water. A
         // saturated weight of 0 would bring both findings, as a later table shows.
         sand(p)["bottom"]["gamma_sat"] = 9.0;
         sand(p)["bottom"]["gamma"] = 8.0;
       },
       {materials("Dense sand: bottom saturated unit weight is below water weight.")}},
  };
  run_cases(cases, capacity_project({"API"}));
}

// The driven example with the sand over the clay, so the clay stands at the
// toe, and methods that between them read most of the keys the checks judge:
// the clay's API t-z law, ICP and NGI in clay, API, FHWA, USACE and ICP in
// sand, and User defined.
Json reading_project() {
  Json p = testing::fixed_example("driven");
  p["capacity"]["methods"] = {"API", "USACE", "FHWA", "ICP", "NGI", "User defined"};
  p["capacity"]["reference"] = "API";
  p["layers"][0]["material_id"] = sand(p)["id"];
  p["layers"][1]["material_id"] = clay(p)["id"];
  clay(p)["su_remolded"] = 10.0;
  clay(p)["pi"] = 20.0;
  // User defined needs a unit shaft or tip value, so the shaft value alone is enough for the clay.
  clay(p)["user_shaft"] = 20.0;
  sand(p)["user_shaft"] = 50.0;
  sand(p)["user_tip"] = 5000.0;
  return p;
}

// Bottom values of a graded layer that pass, with no automatic 0 at one end
// only.
Json good_bottom(bool is_clay) {
  // The strengths and user values match the tops set in reading_project. z_peak and nq are left
  // out because their tops are automatic: an explicit bottom for them would bring the finding
  // about mixed ends.
  if (is_clay)
    return {{"gamma", 18.0},       {"gamma_sat", 20.0},   {"e50", 0.01},
            {"t_res", 0.9},        {"shaft_limit", 60.0}, {"tip_limit", 2000.0},
            {"su_remolded", 10.0}, {"n60", 20.0},         {"user_shaft", 20.0}};
  return {{"gamma", 20.0}, {"gamma_sat", 20.0},   {"e50", 0.01},       {"phi", 38.0},
          {"t_res", 0.9},  {"shaft_limit", 60.0}, {"k0", 0.5},         {"tip_limit", 2000.0},
          {"n60", 40.0},   {"user_shaft", 50.0},  {"user_tip", 5000.0}};
}

// One value per case, at the top of a material row or at a graded layer's
// bottom, against what the analysis accepts; each finding after the name.
TEST(MaterialChecks, EachJudgedKeyAgainstWhatTheAnalysisAccepts) {
  enum Soil { CLAY, SAND };
  enum Where { TOP, BOTTOM };
  const std::string t_res = "API clay residual ratio must be between 0 and 1 (0 = 0.9).";
  const std::string alpha = "Adhesion factor \u03b1 must be between 0 and 1 (0 = Tomlinson).";
  const std::string delta = "Interface friction angle must be at least 0 and below 90\u00b0.";
  const auto bottom = [](const std::string& labels) {
    return "invalid value at the layer bottom (" + labels + ").";
  };
  // A row sets one key to one value at one place. Neighbouring rows pin the limits: ocr 0 fails
  // and 1e-9 passes, t_res 1 passes and 1.000001 fails. Some values break two rules, such as a
  // bottom phi of 90, which lies outside the USACE chart and is not below 90.
  const struct {
    Soil soil;
    const char* key;
    Where where;
    double value;
    // The messages without the soil's name, which the loop below puts in front. An empty list
    // means the value is accepted.
    std::vector<std::string> tails;
  } cases[] = {
      {CLAY, "ocr", TOP, 0.0, {"OCR / yield stress ratio must be positive."}},
      {CLAY, "ocr", TOP, 1e-9, {}},
      {CLAY,
       "su_remolded",
       TOP,
       -0.5,
       {"Remoulded strength for plug cannot be negative.",
        "ICP clay law requires remoulded strength (sensitivity) at the layer top and bottom; set "
        "su_remolded (edit materials 1 su_remolded=<value>)."}},
      {CLAY, "pi", TOP, -1.0, {"Plasticity index cannot be negative."}},
      {CLAY, "z_peak", TOP, -0.001, {"API peak movement cannot be negative."}},
      {CLAY, "user_tip", TOP, -1.0, {"User method unit tip resistance cannot be negative."}},
      {CLAY, "t_res", TOP, 1.000001, {t_res}},
      {CLAY, "t_res", TOP, -0.1, {t_res}},
      {CLAY, "t_res", TOP, 1.0, {}},
      {CLAY, "alpha", TOP, -0.1, {alpha}},
      {CLAY, "alpha", TOP, 1.5, {alpha}},
      {CLAY, "delta", TOP, -1.0, {delta}},
      {CLAY, "delta", TOP, 0.0, {}},
      {SAND, "nq", TOP, -1.0, {"API Nq cannot be negative."}},
      {SAND, "usace_nq", TOP, -1.0, {"USACE Nq cannot be negative."}},
      {SAND, "usace_k", TOP, -1.0, {"USACE K cannot be negative."}},
      {SAND, "fhwa_nq", TOP, -1.0, {"FHWA Nq\u2032 cannot be negative."}},
      {SAND, "dilation", TOP, -1e-06, {"Interface dilation cannot be negative."}},
      {SAND, "dilation", TOP, 0.0, {}},
      {SAND, "critical_depth", TOP, -1.0, {"USACE critical depth cannot be negative."}},
      {SAND, "nordlund_k", TOP, -1.0, {"FHWA Nordlund K\u03b4 cannot be negative."}},
      {SAND, "nordlund_cf", TOP, -1.0, {"FHWA correction Cf cannot be negative."}},
      {SAND, "fhwa_tip_limit", TOP, -1.0, {"FHWA limiting tip resistance cannot be negative."}},
      {SAND, "fhwa_alpha_tip", TOP, -1.0, {"FHWA tip coefficient \u03b1t cannot be negative."}},
      {SAND, "user_shaft", TOP, -1.0, {"User method unit shaft resistance cannot be negative."}},
      {SAND, "k0", TOP, -0.5, {"Lateral coefficient K\u2080 cannot be negative."}},
      {SAND, "k0", TOP, 0.0, {}},
      {SAND, "delta", TOP, 90.0, {delta}},
      {SAND, "z_peak", TOP, -1.0, {"API peak movement cannot be negative."}},
      // A commit takes a bottom unit weight of 0; the analysis does not.
      {CLAY, "gamma", BOTTOM, 0.0, {bottom("Total unit weight")}},
      {CLAY, "gamma", BOTTOM, 0.001, {}},
      {SAND,
       "gamma_sat",
       BOTTOM,
       0.0,
       {bottom("Saturated unit weight"), "bottom saturated unit weight is below water weight."}},
      {CLAY,
       "su_remolded",
       BOTTOM,
       -1.0,
       {"ICP clay law requires remoulded strength (sensitivity) at the layer top and bottom; set "
        "su_remolded and bottom.su_remolded (edit materials 1 su_remolded=<value> "
        "bottom.su_remolded=<value>).",
        bottom("Remoulded strength for plug")}},
      {CLAY, "t_res", BOTTOM, 1.5, {bottom("API clay residual ratio")}},
      {CLAY, "n60", BOTTOM, -1.0, {bottom("SPT N60")}},
      {SAND,
       "tip_limit",
       BOTTOM,
       -1.0,
       {"the User defined method needs a positive unit shaft and tip resistance limit in every "
        "layer; the limits do not cap the method's own unit values.",
        bottom("Unit tip resistance / limit")}},
      {SAND, "user_shaft", BOTTOM, -1.0, {bottom("User method unit shaft resistance")}},
      {SAND, "user_tip", BOTTOM, -1.0, {bottom("User method unit tip resistance")}},
      {SAND,
       "phi",
       BOTTOM,
       90.0,
       {"USACE Nq is automatic for 0\u201350\u00b0; enter Nq from the design chart outside that "
        "range.",
        bottom("Friction angle")}},
      {SAND, "k0", BOTTOM, -1.0, {bottom("Lateral coefficient K\u2080")}},
      // Keys this project does not read in the soil: never judged.
      {CLAY, "e50", BOTTOM, 0.0, {}},
      {SAND, "su_remolded", BOTTOM, -1.0, {}},
      {SAND, "t_res", BOTTOM, 7.0, {}},
  };
  std::vector<CheckCase> table;
  // Turns rows into cases. For {CLAY, "gamma", BOTTOM, 0.0} the clay becomes graded, its bottom
  // gamma goes from 18 to 0, and the expected finding is "Soft clay: invalid value at the layer
  // bottom (Total unit weight)."
  for (const auto& c : cases) {
    const std::string name = c.soil == CLAY ? "Soft clay" : "Dense sand";
    Findings expected;
    for (const std::string& tail : c.tails) expected.push_back(materials(name + ": " + tail));
    table.push_back(
        {name + (c.where == TOP ? " " : " bottom ") + c.key + " " + std::to_string(c.value),
         [c](Json& p) {
           Json& m = c.soil == CLAY ? clay(p) : sand(p);
           if (c.where == TOP) {
             m[c.key] = c.value;
             return;
           }
           m["gradient"] = true;
           // Comes before the bad value is written, since it replaces the whole bottom object. The
           // passing values around it leave the tested key as the one thing to report.
           m["bottom"] = good_bottom(c.soil == CLAY);
           m["bottom"][c.key] = c.value;
         },
         expected});
  }
  run_cases(table, reading_project());
}

// Every judged key bad at once: one finding per sentence, naming the keys in
// the checks' order, with the fields judged alone after the Tomlinson graph
// and the layer factors.
TEST(MaterialChecks, EveryJudgedKeyBadAtOnce) {
  // Puts the same bad values on both soils, whether or not the soil reads them. The expected lists
  // then show the selection: ocr and pi appear for the clay alone, Nq and dilation for the sand
  // alone, and e50 and zc for neither.
  const auto all_bad = [](Json& m) {
    m["e50"] = 0.0;
    m["ocr"] = 0.0;
    for (const char* key : {"su_remolded", "pi", "nq", "usace_nq", "usace_k", "fhwa_nq", "zc",
                            "z_peak", "dilation", "critical_depth", "nordlund_k", "nordlund_cf",
                            "fhwa_tip_limit", "fhwa_alpha_tip", "user_shaft", "user_tip"})
      m[key] = -1.0;
    m["t_res"] = 1.5;
    m["delta"] = 90.0;
    m["k0"] = -0.5;
    m["alpha"] = 1.2;
  };
  // Where both values are zero: through an ungraded layer, at the end of a
  // graded one that lacks them.
  const auto no_user_load = [](const char* where) {
    // The text starts at the colon so that one wording serves both soils; named puts the soil's
    // name in front. Values of -1 carry no load either, so they bring this finding besides the one
    // about negative values.
    return materials(
        std::string(": enter the User defined method's unit shaft or tip resistance (User method "
                    "unit shaft resistance and User method unit tip resistance are both zero ") +
        where + ", so this soil carries no load).");
  };
  const auto named = [](const char* name, const Finding& f) { return materials(name + f.message); };
  const std::vector<CheckCase> cases{
      {"top values",
       [&](Json& p) {
         // The bad layer factors set below are reported under LRFD and would pass under Nominal.
         p["capacity"]["design"] = "LRFD";
         // The expected findings list the clay before the sand. That is their order in materials,
         // although this project has the sand layer on top.
         all_bad(clay(p));
         all_bad(sand(p));
         clay(p)["tomlinson_graph"] = "D";
         clay(p)["rf_shaft"] = 1.5;
         sand(p)["rf_tip"] = -0.5;
       },
       {named("Soft clay", no_user_load("through the layer")),
        materials("Soft clay: OCR / yield stress ratio must be positive."),
        materials("Soft clay: Remoulded strength for plug, Plasticity index, API peak movement, "
                  "User method unit shaft resistance, User method unit tip resistance cannot be "
                  "negative."),
        materials("Soft clay: API clay residual ratio must be between 0 and 1 (0 = 0.9)."),
        materials("Soft clay: unknown Tomlinson graph."),
        materials("Soft clay: layer LRFD factors must be between 0 (global) and 1."),
        materials("Soft clay: Interface friction angle must be at least 0 and below 90\u00b0."),
        materials("Soft clay: Adhesion factor \u03b1 must be between 0 and 1 (0 = Tomlinson)."),
        materials("Soft clay: ICP clay law requires remoulded strength (sensitivity) at the layer "
                  "top and bottom; set su_remolded (edit materials 1 su_remolded=<value>)."),
        named("Dense sand", no_user_load("through the layer")),
        materials("Dense sand: API Nq, USACE Nq, USACE K, FHWA Nq\u2032, API peak movement, "
                  "Interface dilation, USACE critical depth, FHWA Nordlund K\u03b4, FHWA "
                  "correction Cf, FHWA limiting tip resistance, FHWA tip coefficient \u03b1t, User "
                  "method unit shaft resistance, User method unit tip resistance cannot be "
                  "negative."),
        materials("Dense sand: layer LRFD factors must be between 0 (global) and 1."),
        materials("Dense sand: Interface friction angle must be at least 0 and below 90\u00b0."),
        materials("Dense sand: Lateral coefficient K\u2080 cannot be negative.")}},
      {"bottom values",
       [](Json& p) {
         // One object serves both soils, so it holds keys that one of them ignores: the sand's
         // finding leaves out su_remolded and t_res, the clay's leaves out phi, nq and k0. A
         // bottom z_peak of -1 counts as explicit against an automatic top and so also brings the
         // finding about mixed ends.
         const Json bottom = {{"gamma", 0.0},        {"gamma_sat", 0.0},  {"e50", 0.0},
                              {"shaft_limit", -1.0}, {"tip_limit", -1.0}, {"user_shaft", -1.0},
                              {"user_tip", -1.0},    {"z_peak", -1.0},    {"su_remolded", -1.0},
                              {"nq", -1.0},          {"k0", -1.0},        {"n60", -1.0},
                              {"phi", 95.0},         {"t_res", 1.5}};
         // Pointers, because a braced list of Json values would hold copies and the edits would
         // not reach the project.
         for (Json* m : {&clay(p), &sand(p)}) {
           (*m)["gradient"] = true;
           (*m)["bottom"] = bottom;
         }
       },
       {named("Soft clay", no_user_load("at the layer bottom")),
        materials("Soft clay: API peak movement is 0 (automatic) at one end of the graded layer "
                  "and explicit at the other. Enter both ends explicitly, or 0 at both ends."),
        materials("Soft clay: ICP clay law requires remoulded strength (sensitivity) at the layer "
                  "top and bottom; set su_remolded and bottom.su_remolded (edit materials 1 "
                  "su_remolded=<value> bottom.su_remolded=<value>)."),
        materials("Soft clay: invalid value at the layer bottom (Total unit weight, Saturated unit "
                  "weight, Unit shaft resistance / limit, Unit tip resistance / limit, User method "
                  "unit shaft resistance, User method unit tip resistance, API peak movement, "
                  "Remoulded strength for plug, SPT N60, API clay residual ratio)."),
        materials("Soft clay: bottom saturated unit weight is below water weight."),
        named("Dense sand", no_user_load("at the layer bottom")),
        materials("Dense sand: API Nq, API peak movement are 0 (automatic) at one end of the "
                  "graded layer and explicit at the other. Enter both ends explicitly, or 0 at "
                  "both ends."),
        materials("Dense sand: USACE Nq is automatic for 0\u201350\u00b0; enter Nq from the "
                  "design chart outside that range."),
        materials("Dense sand: invalid value at the layer bottom (Total unit weight, Saturated "
                  "unit weight, Unit shaft resistance / limit, Unit tip resistance / limit, User "
                  "method unit shaft resistance, User method unit tip resistance, API peak "
                  "movement, API Nq, Lateral coefficient K\u2080, SPT N60, Friction angle)."),
        materials("Dense sand: bottom saturated unit weight is below water weight.")}},
  };
  run_cases(cases, reading_project());
}

}  // namespace
}  // namespace tarvex::engine

namespace tarvex::engine {
namespace {

// Reopening the unnamed namespace in the same source file continues the earlier one, so the
// helpers and aliases above can be used here. An unknown family gives a single finding, even with
// the API method selected.
TEST(MaterialChecks, UnknownFamilyAndStrength) {
  const std::vector<CheckCase> cases{
      {"unknown family",
       [](Json& p) { sand(p)["family"] = "Gravel"; },
       {materials("Dense sand: unknown soil family.")}},
      {"no strength for the selected method",
       [](Json& p) {
         p["capacity"]["methods"] = {"User defined"};
         p["capacity"]["reference"] = "User defined";
         // The clay gets a shaft value and the sand gets none, so the sand is the one soil
         // reported as carrying no load.
         clay(p)["user_shaft"] = 20.0;
       },
       // The input-use message, unchanged.
       {materials("Dense sand: enter the User defined method's unit shaft or tip resistance (User "
                  "method unit shaft resistance and User method unit tip resistance are both zero "
                  "through the layer, so this soil carries no load).")}},
  };
  run_cases(cases, capacity_project({"API"}));
}

}  // namespace
}  // namespace tarvex::engine
