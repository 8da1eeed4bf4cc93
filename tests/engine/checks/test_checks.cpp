#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks_fixture.h"
#include "model/messages.h"

namespace tarvex::engine {
namespace {

using base::Json;
using testing::CheckCase;
using testing::run_cases;

const Finding INCREMENTS{"options",
                         "Number of Pile Increments: enter an integer between 1 and 10000."};
const Finding ITERATIONS{"options",
                         "Maximum Number of Iterations: enter an integer between 1 and 10000."};
const Finding TOLERANCE{"options",
                        "Convergence tolerance must be positive and at most 0.1 (relative force)."};
const Finding PRINT_EVERY{"capacity",
                          "Print every N capacity steps must be a whole number of at least 1."};
const Finding NEGATIVE_INCREMENT{"capacity", "Capacity increment cannot be negative."};
const Finding INTERVALS{"capacity", "Capacity increment produces more than 10000 pile intervals."};
const Finding TIP_AVERAGE{"capacity", "Tip averaging must be 0, 1.5 or 3 diameters."};
const Finding SHAFT_START{"capacity",
                          "Shaft resistance start depth must be within the embedded pile."};
const Finding OPEN_TOE{"sections", "Open toe conditions require a pipe section at the toe."};
const Finding CHANGING_BORE{
    "sections",
    "Automatic plugging with a changing bore is available for a reinforced toe (smallest bore at "
    "the tip) with API / Revised Lambda; use an explicit plug condition otherwise."};
const Finding UNIT_WEIGHT{"sections", "Pile unit weight cannot be negative."};
const Finding BEARING{"sections", "Bearing area and diameter cannot be negative."};
const Finding H_SECTION{"sections",
                        "H sections require an explicit bearing area; review block perimeter and "
                        "plugging assumptions."};
const Finding SOURCE{"transfer", "Unknown transfer curve source."};
const Finding MODEL{"transfer", "Unknown automatic transfer model."};
const Finding TRANSFER_METHOD{"transfer", "Unknown load-transfer method."};
const Finding USACE_TRANSFER{"transfer",
                             "The USACE load-transfer method needs Capacity + Settlement mode with "
                             "USACE as the reference capacity method."};
const Finding ZERO_AT_ZERO{"transfer", "Transfer resistance must be zero at zero movement."};
const Finding AVERAGING{"geometry",
                        "Extend the soil profile through the full toe averaging interval."};
const Finding SIGNED{"capacity",
                     "Signed loading is available in Settlement mode; choose Compression or Uplift "
                     "for capacity (Capacity Methods, Design factors)."};
const Finding ONCE{"capacity", "Select each capacity method only once."};
const Finding CPT_SHAPE{"sections", "CPT methods require circular/pipe sections."};
const Finding CPT_BATTER{
    "sections",
    "CPT methods are formulated for vertical piles; battered CPT piles are not "
    "supported."};
const Finding CPT_PLUG{
    "sections",
    "CPT methods (NGI/ICP/UWA/Fugro) compute an open pipe with the automatic plug only. Choose "
    "Open \u00b7 automatic plug or a closed end, or use API / USACE / FHWA / Revised Lambda for an "
    "explicit plug condition."};
const Finding CPT_BORE{
    "sections",
    "CPT methods with an open toe require a uniform pipe bore; a reinforced toe "
    "(driving shoe) is not supported. Use a closed end or API / Revised Lambda."};
// What the coverage sentence says of a sounding from 0.5 m or to 19 m, for a
// pile tip at 20 m.
const std::string NEED_TO_TIP =
    "; the CPT methods need readings from 0 m to 20 m (the pile tip and its averaging interval).";
const Finding CPT_FROM_HALF{"options", "The CPT readings start at 0.5 m" + NEED_TO_TIP +
                                           " Add a reading at 0 m (add cpt depth=0 qc=\u2026)."};
const Finding CPT_TO_19{"options", "The CPT readings end at 19 m" + NEED_TO_TIP +
                                       " Add readings down to 20 m or shorten the pile."};
const Finding AUTO_PLUG_SETTLEMENT{
    "transfer", "Automatic plugging requires Combined mode or a manual Q-w curve."};

const char* PLUGGED = "Open \u00b7 plugged";
const char* AUTO = "Open \u00b7 automatic plug";

Json pipe_section(double length, double diameter, double wall) {
  Json s = testing::fixed_example("driven")["sections"][0];
  s["shape"] = "Pipe";
  s["length"] = length;
  s["diameter"] = diameter;
  s["wall"] = wall;
  s["material"] = "Steel";
  s["modulus"] = 200000000.0;
  s["unit_weight"] = 78.5;
  return s;
}

// Two pipe sections: 0.9 m bore above and 0.8 m bore at the tip (a driving shoe).
void shoe_pile(Json& p, double upper_bore = 0.9, double tip_bore = 0.8) {
  p["pile"]["tip"] = AUTO;
  p["sections"] = Json::array({pipe_section(12.0, 1.0, (1.0 - upper_bore) / 2),
                               pipe_section(8.0, 1.0, (1.0 - tip_bore) / 2)});
}

Json point(double movement, double resistance) {
  return {{"movement", movement}, {"resistance", resistance}};
}

Json curve(double depth, Json first) {
  return {{"id", "c" + std::to_string(depth)},
          {"name", "t-z"},
          {"depth", depth},
          {"points", Json::array({std::move(first), point(0.01, 50.0)})}};
}

TEST(EngineChecks, ExamplesPass) {
  for (const char* kind : {"driven", "drilled", "downdrag"}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(analysis_issues(testing::fixed_example(kind)), Findings{});
  }
}

TEST(EngineChecks, ProjectIsOnlyRead) {
  Json p = testing::fixed_example("driven");
  p["capacity"]["methods"] = {"API", "NGI", "ICP"};
  p["capacity"]["tip_average"] = 1.5;
  p["capacity"]["design"] = "LRFD";
  p["materials"][1]["n60"] = 0.0;
  const Json before = p;
  EXPECT_FALSE(analysis_issues(p).empty());
  EXPECT_EQ(p, before);
}

TEST(EngineChecks, ValidationFindingsAloneWhenPresent) {
  Json p = testing::fixed_example("driven");
  p["loads"] = Json::array();
  p["solver"]["tolerance"] = 0.5;  // an engine finding as well
  const Findings found = analysis_issues(p);
  EXPECT_EQ(found, model::validate(p));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].step, "loads");
}

TEST(EngineChecks, SolverAndOptions) {
  const std::vector<CheckCase> cases{
      {"increments 10000", [](Json& p) { p["solver"]["increments"] = 10000; }, {}},
      {"increments 3.0", [](Json& p) { p["solver"]["increments"] = 3.0; }, {}},
      {"increments 10001", [](Json& p) { p["solver"]["increments"] = 10001; }, {INCREMENTS}},
      {"increments 0", [](Json& p) { p["solver"]["increments"] = 0; }, {INCREMENTS}},
      {"increments 2.5", [](Json& p) { p["solver"]["increments"] = 2.5; }, {INCREMENTS}},
      {"increments true", [](Json& p) { p["solver"]["increments"] = true; }, {INCREMENTS}},
      {"both solver counts",
       [](Json& p) {
         p["solver"]["max_iterations"] = 0.5;
         p["solver"]["increments"] = false;
       },
       {INCREMENTS, ITERATIONS}},
      {"tolerance 0.1", [](Json& p) { p["solver"]["tolerance"] = 0.1; }, {}},
      {"tolerance 0", [](Json& p) { p["solver"]["tolerance"] = 0.0; }, {TOLERANCE}},
      {"tolerance 0.1000001", [](Json& p) { p["solver"]["tolerance"] = 0.1000001; }, {TOLERANCE}},
      {"installation",
       [](Json& p) { p["options"]["installation"] = "Jetted"; },
       {{"options", "Unknown pile installation."}}},
      {"tip",
       [](Json& p) { p["pile"]["tip"] = "Open"; },
       {{"sections", "Unknown pile tip condition."}, OPEN_TOE}},
      {"direction and control, one finding",
       [](Json& p) {
         p["loading"]["direction"] = "Sideways";
         p["loading"]["control"] = "Moment";
       },
       {{"loads", "Unknown load direction or control."}}},
      {"design",
       [](Json& p) { p["capacity"]["design"] = "WSD"; },
       {{"capacity", "Unknown design basis."}}},
      {"clay toe",
       [](Json& p) { p["capacity"]["clay_toe"] = "Partial"; },
       {{"capacity", "Clay toe condition must be Undrained or Drained."}}},
      {"clay toe absent", [](Json& p) { p["capacity"].erase("clay_toe"); }, {}},
      {"usace critical depth",
       [](Json& p) { p["capacity"]["usace_dc"] = "4000 psf"; },
       {{"capacity", "Unknown USACE critical-depth option."}}},
      {"usace critical depth absent", [](Json& p) { p["capacity"].erase("usace_dc"); }, {}},
  };
  run_cases(cases, testing::fixed_example("driven"));
}

TEST(EngineChecks, CapacitySteps) {
  const std::vector<CheckCase> cases{
      {"print_every absent", [](Json& p) { p["capacity"].erase("print_every"); }, {}},
      {"print_every 1.0", [](Json& p) { p["capacity"]["print_every"] = 1.0; }, {}},
      {"print_every 0.5", [](Json& p) { p["capacity"]["print_every"] = 0.5; }, {PRINT_EVERY}},
      {"print_every 0", [](Json& p) { p["capacity"]["print_every"] = 0; }, {PRINT_EVERY}},
      {"print_every false", [](Json& p) { p["capacity"]["print_every"] = false; }, {PRINT_EVERY}},
      {"print_every text", [](Json& p) { p["capacity"]["print_every"] = "2"; }, {PRINT_EVERY}},
      {"increment -0.5", [](Json& p) { p["capacity"]["increment"] = -0.5; }, {NEGATIVE_INCREMENT}},
      {"increment 0.002 on 20 m", [](Json& p) { p["capacity"]["increment"] = 0.002; }, {}},
      {"increment 0.0019 on 20 m",
       [](Json& p) { p["capacity"]["increment"] = 0.0019; },
       {INTERVALS}},
      {"increment 0.0019 in settlement mode",
       [](Json& p) {
         p["options"]["mode"] = "settlement";
         p["capacity"]["increment"] = 0.0019;
       },
       {}},
      {"tip_average 3", [](Json& p) { p["capacity"]["tip_average"] = 3; }, {}},
      {"tip_average 1.5", [](Json& p) { p["capacity"]["tip_average"] = 1.5; }, {}},
      {"tip_average 2", [](Json& p) { p["capacity"]["tip_average"] = 2; }, {TIP_AVERAGE}},
      {"shaft_start at the tip", [](Json& p) { p["capacity"]["shaft_start"] = 20.0; }, {}},
      {"shaft_start -0.01", [](Json& p) { p["capacity"]["shaft_start"] = -0.01; }, {SHAFT_START}},
      {"shaft_start below the tip",
       [](Json& p) { p["capacity"]["shaft_start"] = 20.001; },
       {SHAFT_START}},
  };
  run_cases(cases, testing::fixed_example("driven"));
}

TEST(EngineChecks, SectionsAndToe) {
  const std::vector<CheckCase> cases{
      {"closed end on H section",
       [](Json& p) {
         p["sections"][0]["shape"] = "H section";
         p["sections"][0]["base_area"] = 0.1;
       },
       {}},
      {"plugged toe on H section",
       [](Json& p) {
         p["pile"]["tip"] = PLUGGED;
         p["sections"][0]["shape"] = "H section";
         p["sections"][0]["base_area"] = 0.1;
       },
       {OPEN_TOE}},
      {"H section without bearing area",
       [](Json& p) { p["sections"][0]["shape"] = "H section"; },
       {H_SECTION}},
      {"shoe, API only", [](Json& p) { shoe_pile(p); }, {}},
      {"shoe, API and Revised Lambda",
       [](Json& p) {
         shoe_pile(p);
         p["capacity"]["methods"] = {"API", "Revised Lambda"};
       },
       {}},
      {"shoe with USACE",
       [](Json& p) {
         shoe_pile(p);
         p["capacity"]["methods"] = {"API", "USACE"};
       },
       {CHANGING_BORE}},
      {"bore widening to the tip", [](Json& p) { shoe_pile(p, 0.8, 0.9); }, {CHANGING_BORE}},
      {"settlement mode ignores methods",
       [](Json& p) {
         shoe_pile(p);
         p["options"]["mode"] = "settlement";
         p["capacity"]["methods"] = {"USACE"};
         p["transfer"]["tip_source"] = "Manual";
         p["transfer"]["tip_points"] = Json::array({point(0.0, 0.0), point(0.02, 3000.0)});
       },
       {}},
      {"settlement mode, bore widening",
       [](Json& p) {
         shoe_pile(p, 0.8, 0.9);
         p["options"]["mode"] = "settlement";
         p["transfer"]["tip_source"] = "Manual";
         p["transfer"]["tip_points"] = Json::array({point(0.0, 0.0), point(0.02, 3000.0)});
       },
       {CHANGING_BORE}},
      {"pipe toe below a circular section",
       [](Json& p) {
         shoe_pile(p);
         p["sections"][0] = testing::fixed_example("driven")["sections"][0];
         p["sections"][0]["length"] = 12.0;
         p["sections"][0]["diameter"] = 1.2;
       },
       {CHANGING_BORE}},
      {"uniform bore", [](Json& p) { shoe_pile(p, 0.9, 0.9); }, {}},
      {"two negative unit weights, identical findings",
       [](Json& p) {
         p["sections"][0]["length"] = 10.0;
         p["sections"][0]["unit_weight"] = -1.0;
         p["sections"].push_back(p["sections"][0]);
       },
       {UNIT_WEIGHT, UNIT_WEIGHT}},
      {"negative bearing area", [](Json& p) { p["sections"][0]["base_area"] = -0.1; }, {BEARING}},
      {"user-defined shape with a negative diameter",
       [](Json& p) {
         p["sections"][0]["shape"] = "User defined";
         p["sections"][0]["diameter"] = -1.0;
         p["sections"][0]["base_area"] = 0.3;
       },
       {}},
  };
  run_cases(cases, testing::fixed_example("driven"));
}

TEST(EngineChecks, TransferSettings) {
  auto manual_shaft = [](Json& p, Json first_a, Json first_b) {
    p["transfer"]["shaft_source"] = "Manual";
    p["transfer"]["shaft_curves"] =
        Json::array({curve(0.0, std::move(first_a)), curve(20.0, std::move(first_b))});
  };
  const std::vector<CheckCase> cases{
      {"unknown sources, one finding each",
       [](Json& p) {
         p["transfer"]["shaft_source"] = "Table";
         p["transfer"]["tip_source"] = "Table";
       },
       {SOURCE, SOURCE}},
      {"unknown source in capacity mode",
       [](Json& p) {
         p["options"]["mode"] = "capacity";
         p["transfer"]["shaft_source"] = "Table";
         p["transfer"]["clay_model"] = "Other";
         p["transfer"]["method"] = "Other";
       },
       {}},
      {"unknown models, one finding",
       [](Json& p) {
         p["transfer"]["clay_model"] = "Mosher (1984)";
         p["transfer"]["sand_model"] = "Coyle & Reese (1966)";
       },
       {MODEL}},
      {"unknown method", [](Json& p) { p["transfer"]["method"] = "Other"; }, {TRANSFER_METHOD}},
      {"method absent", [](Json& p) { p["transfer"].erase("method"); }, {}},
      {"USACE transfer, driven, reference API",
       [](Json& p) { p["transfer"]["method"] = "USACE"; },
       {USACE_TRANSFER}},
      {"USACE transfer, driven, reference USACE",
       [](Json& p) {
         p["transfer"]["method"] = "USACE";
         p["capacity"]["methods"] = {"USACE"};
         p["capacity"]["reference"] = "USACE";
       },
       {}},
      {"USACE transfer, drilled shaft in settlement mode",
       [](Json& p) {
         p["transfer"]["method"] = "USACE";
         p["options"]["installation"] = "Drilled shaft";
         p["options"]["mode"] = "settlement";
       },
       {}},
      {"manual first points (0, 0) and (0, 5)",
       [&](Json& p) { manual_shaft(p, point(0.0, 0.0), point(0.0, 5.0)); },
       {ZERO_AT_ZERO}},
      {"manual first point (0.001, 5)",
       [&](Json& p) { manual_shaft(p, point(0.001, 5.0), point(0.0, 0.0)); },
       {}},
      {"manual tip table",
       [](Json& p) {
         p["transfer"]["tip_source"] = "Manual";
         p["transfer"]["tip_points"] = Json::array({point(0.0, 10.0), point(0.02, 3000.0)});
       },
       {ZERO_AT_ZERO}},
      {"tip table ignored while automatic",
       [](Json& p) {
         p["transfer"]["tip_points"] = Json::array({point(0.0, 10.0), point(0.02, 3000.0)});
       },
       {}},
  };
  run_cases(cases, testing::fixed_example("driven"));
}

TEST(EngineChecks, CapacityCombinations) {
  const std::vector<CheckCase> cases{
      {"soil ends inside the averaging interval",
       [](Json& p) {
         p["capacity"]["tip_average"] = 3;
         p["layers"][1]["thickness"] = 13.0;  // soil to 21 m, averaging to 21.8 m
       },
       {AVERAGING}},
      {"averaging interval inside the soil",
       [](Json& p) {
         p["capacity"]["tip_average"] = 3;
         p["layers"][1]["thickness"] = 13.8;
       },
       {}},
      {"no averaging", [](Json& p) { p["layers"][1]["thickness"] = 12.0; }, {}},
      {"averaging not judged after another finding",
       [](Json& p) {
         p["capacity"]["tip_average"] = 3;
         p["layers"][1]["thickness"] = 13.0;
         p["options"]["installation"] = "Jetted";
       },
       {{"options", "Unknown pile installation."}}},
      {"averaging not judged in settlement mode",
       [](Json& p) {
         p["options"]["mode"] = "settlement";
         p["capacity"]["tip_average"] = 3;
         p["layers"][1]["thickness"] = 13.0;
       },
       {}},
      {"signed loading in capacity mode",
       [](Json& p) {
         p["options"]["mode"] = "capacity";
         p["loading"]["direction"] = "Signed";
       },
       {SIGNED}},
      {"signed loading in settlement mode",
       [](Json& p) {
         p["options"]["mode"] = "settlement";
         p["loading"]["direction"] = "Signed";
       },
       {}},
      {"repeated methods, one finding",
       [](Json& p) {
         p["capacity"]["methods"] = {"API", "API", "USACE", "USACE"};
         p["materials"][1]["usace_nq"] = 40.0;
       },
       {ONCE}},
  };
  run_cases(cases, testing::fixed_example("driven"));
}

// Takes n rows out of rows from index first on.
void drop(Json& rows, std::ptrdiff_t first, std::ptrdiff_t n) {
  rows.erase(rows.begin() + first, rows.begin() + first + n);
}

// An open pipe with CPT readings from the surface to 26 m.
Json cpt_project() {
  Json p = testing::fixed_example("driven");
  p["capacity"]["methods"] = {"API", "NGI"};
  p["options"]["cpt"] = true;
  p["sections"] = Json::array({pipe_section(20.0, 0.6, 0.02)});
  p["pile"]["tip"] = "Closed end";
  Json rows = Json::array();
  for (double d = 0.0; d <= 26.0; d += 1.0)
    rows.push_back({{"depth", d}, {"qc", 5.0 + d}, {"fs", 0.0}});
  p["cpt"] = rows;
  p["materials"][0]["pi"] = 20.0;
  return p;
}

TEST(EngineChecks, CptMethods) {
  const std::vector<CheckCase> cases{
      {"valid", [](Json&) {}, {}},
      {"rectangular section",
       [](Json& p) {
         Json s = p["sections"][0];
         s["length"] = 10.0;
         Json r = testing::fixed_example("driven")["sections"][0];
         r["shape"] = "Rectangular";
         r["length"] = 5.0;
         p["sections"] = Json::array({r, r, s});
       },
       {CPT_SHAPE}},
      {"battered",
       [](Json& p) {
         p["pile"]["batter"] = 5.0;
         p["output_depths"] = Json::array();
       },
       {CPT_BATTER}},
      {"plugged", [](Json& p) { p["pile"]["tip"] = PLUGGED; }, {CPT_PLUG}},
      {"automatic plug, uniform bore", [](Json& p) { p["pile"]["tip"] = AUTO; }, {}},
      {"automatic plug with a shoe",
       [](Json& p) {
         shoe_pile(p);
         p["capacity"]["methods"] = {"API", "NGI"};
       },
       {CHANGING_BORE, CPT_BORE}},
      {"closed end with a shoe",
       [](Json& p) {
         shoe_pile(p);
         p["pile"]["tip"] = "Closed end";
       },
       {}},
      {"readings start at 0.5 m", [](Json& p) { p["cpt"][0]["depth"] = 0.5; }, {CPT_FROM_HALF}},
      {"readings end above the tip",
       [](Json& p) {
         Json rows = Json::array();
         for (std::size_t i = 0; i < 20; ++i) rows.push_back(p["cpt"][i]);
         p["cpt"] = rows;  // to 19 m
       },
       {CPT_TO_19}},
      {"readings short at both ends",
       [](Json& p) {
         Json rows = Json::array();
         for (std::size_t i = 0; i < 20; ++i) rows.push_back(p["cpt"][i]);
         rows[0]["depth"] = 0.5;
         p["cpt"] = rows;
       },
       {{"options", "The CPT readings run from 0.5 m to 19 m" + NEED_TO_TIP +
                        " Add a reading at 0 m (add cpt depth=0 qc=\u2026) and readings down to "
                        "20 m, or shorten the pile."}}},
      {"readings end above the soil bottom, which ends above the averaging reach",
       [](Json& p) {
         p["capacity"]["tip_average"] = 3;
         p["layers"][1]["thickness"] = 13.8;  // soil to 21.8 m, the reach 21.8 m
         Json rows = Json::array();
         for (std::size_t i = 0; i < 22; ++i) rows.push_back(p["cpt"][i]);  // to 21 m
         p["cpt"] = rows;
         p["pile"]["tip"] = "Closed end";
         p["sections"][0]["diameter"] = 0.7;  // the reach 22.1 m: the soil ends first
       },
       // The readings too must reach through the averaging interval, not
       // only to where the soil layers end so far.
       {{"geometry", "Extend the soil profile through the full toe averaging interval."},
        {"options",
         "The CPT readings end at 21 m; the CPT methods need readings from 0 m to 22.1 m (the "
         "pile tip and its averaging interval). Add readings down to 22.1 m or shorten the "
         "pile."}}},
      {"readings end at the tip, the averaging interval below it, the soil with it",
       [](Json& p) {
         p["capacity"]["tip_average"] = 1.5;
         p["layers"][1]["thickness"] = 12.0;  // soil to the tip at 20 m
         drop(p["cpt"], 21, 6);               // readings to 20 m
       },
       {{"geometry", "Extend the soil profile through the full toe averaging interval."},
        {"options",
         "The CPT readings end at 20 m; the CPT methods need readings from 0 m to 20.9 m (the "
         "pile tip and its averaging interval). Add readings down to 20.9 m or shorten the "
         "pile."}}},
      {"a gap from 15 to 21 m",
       [](Json& p) {
         p["capacity"]["tip_average"] = 1.5;
         drop(p["cpt"], 16, 5);
       },
       {{"options",
         "The CPT readings skip from 15 m to 21 m; the CPT methods need readings at most 1.8 m "
         "apart from 0 m to 20.9 m (the pile tip and its averaging interval). Add readings "
         "between 15 m and 21 m."}}},
      {"a gap of 2 m, longer than 2 x 1.5 toe diameters",
       [](Json& p) {
         p["capacity"]["tip_average"] = 1.5;
         drop(p["cpt"], 5, 1);
       },
       {{"options",
         "The CPT readings skip from 4 m to 6 m; the CPT methods need readings at most 1.8 m "
         "apart from 0 m to 20.9 m (the pile tip and its averaging interval). Add readings "
         "between 4 m and 6 m."}}},
      {"the same gap inside 2 x 3 toe diameters",
       [](Json& p) {
         p["capacity"]["tip_average"] = 3;
         drop(p["cpt"], 5, 1);
       },
       {}},
      {"a gap of 2 m without averaging, over the smallest interval offered",
       [](Json& p) { drop(p["cpt"], 5, 1); },
       {{"options",
         "The CPT readings skip from 4 m to 6 m; the CPT methods need readings at most 1.8 m "
         "apart from 0 m to 20 m (the pile tip and its averaging interval). Add readings "
         "between 4 m and 6 m."}}},
      {"a gap that only starts inside the reach, counted to the reach",
       [](Json& p) {
         drop(p["cpt"], 20, 4);  // from 19 m to 24 m, 1 m of it above the tip
       },
       {}},
      {"a gap below the reach", [](Json& p) { drop(p["cpt"], 22, 3); }, {}},
      {"a gap reaching the tip",
       [](Json& p) { drop(p["cpt"], 18, 4); },
       {{"options",
         "The CPT readings skip from 17 m to 22 m; the CPT methods need readings at most 1.8 m "
         "apart from 0 m to 20 m (the pile tip and its averaging interval). Add readings "
         "between 17 m and 22 m."}}},
      {"a US project, and one that shows elevations",
       [](Json& p) {
         p["cpt"][0]["depth"] = 0.5;
         p["options"]["units"] = "US";
         p["options"]["use_elevation"] = true;
         p["options"]["surface_elevation"] = 30.48;
       },
       {{"options",
         "The CPT readings start at 1.64042 ft; the CPT methods need readings from 0 ft to "
         "65.6168 ft (the pile tip and its averaging interval). Add a reading at the ground "
         "surface (add cpt depth=100 qc=\u2026)."}}},
      {"readings end at the soil bottom above the averaging reach",
       [](Json& p) {
         p["capacity"]["tip_average"] = 3;
         p["layers"][1]["thickness"] = 13.8;  // soil to 21.8 m, readings to 26 m
         Json rows = Json::array();
         for (std::size_t i = 0; i < 22; ++i) rows.push_back(p["cpt"][i]);
         rows.push_back({{"depth", 21.8}, {"qc", 20.0}, {"fs", 0.0}});
         p["cpt"] = rows;
       },
       {}},
      {"CPT option off: the N60 group instead",
       [](Json& p) {
         p["options"]["cpt"] = false;
         p["cpt"][0]["depth"] = 0.5;
       },
       {}},
      {"every qc 0: the N60 group instead",
       [](Json& p) {
         p["cpt"][0]["depth"] = 0.5;
         for (Json& row : p["cpt"]) row["qc"] = 0.0;
       },
       {}},
      {"no CPT method: nothing judged",
       [](Json& p) {
         p["capacity"]["methods"] = {"API"};
         p["pile"]["batter"] = 5.0;
         p["output_depths"] = Json::array();
         p["cpt"][0]["depth"] = 0.5;
       },
       {}},
  };
  run_cases(cases, cpt_project());
}

TEST(EngineChecks, AutomaticPlugInSettlementMode) {
  const std::vector<CheckCase> cases{
      {"settlement, automatic Q-w",
       [](Json& p) {
         p["options"]["mode"] = "settlement";
         p["pile"]["tip"] = AUTO;
         p["sections"] = Json::array({pipe_section(20.0, 0.6, 0.02)});
       },
       {AUTO_PLUG_SETTLEMENT}},
      {"settlement, manual Q-w",
       [](Json& p) {
         p["options"]["mode"] = "settlement";
         p["pile"]["tip"] = AUTO;
         p["sections"] = Json::array({pipe_section(20.0, 0.6, 0.02)});
         p["transfer"]["tip_source"] = "Manual";
         p["transfer"]["tip_points"] = Json::array({point(0.0, 0.0), point(0.02, 3000.0)});
       },
       {}},
      {"combined, automatic Q-w",
       [](Json& p) {
         p["pile"]["tip"] = AUTO;
         p["sections"] = Json::array({pipe_section(20.0, 0.6, 0.02)});
       },
       {}},
  };
  run_cases(cases, testing::fixed_example("driven"));
}

TEST(EngineChecks, NonFiniteValuesFail) {
  // The project input checks refuse these first; the engine's own checks
  // refuse them as well, so they never reach a computation.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    void (*apply)(Json&, double);
    Finding expected;
  };
  const Case cases[] = {
      {"increment", [](Json& p, double x) { p["capacity"]["increment"] = x; }, NEGATIVE_INCREMENT},
      {"unit weight", [](Json& p, double x) { p["sections"][0]["unit_weight"] = x; }, UNIT_WEIGHT},
      {"base area", [](Json& p, double x) { p["sections"][0]["base_area"] = x; }, BEARING},
      {"tolerance", [](Json& p, double x) { p["solver"]["tolerance"] = x; }, TOLERANCE},
      {"increments", [](Json& p, double x) { p["solver"]["increments"] = x; }, INCREMENTS},
      {"print_every", [](Json& p, double x) { p["capacity"]["print_every"] = x; }, PRINT_EVERY},
      {"tip_average", [](Json& p, double x) { p["capacity"]["tip_average"] = x; }, TIP_AVERAGE},
      {"shaft_start", [](Json& p, double x) { p["capacity"]["shaft_start"] = x; }, SHAFT_START},
  };
  for (const Case& c : cases) {
    for (const double x : {nan, inf}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(x));
      Json p = testing::fixed_example("driven");
      c.apply(p, x);
      EXPECT_FALSE(model::validate(p).empty());
      EXPECT_EQ(detail::engine_checks(p), Findings{c.expected})
          << testing::describe(detail::engine_checks(p));
    }
  }
}

TEST(EngineChecks, ToleranceMessageUsesDisplayDecimalPoint) {
  model::set_decimal_point_provider([] { return std::string(","); });
  Json p = testing::fixed_example("driven");
  p["solver"]["tolerance"] = 0.2;
  const Findings found = analysis_issues(p);
  model::set_decimal_point_provider(nullptr);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].message,
            "Convergence tolerance must be positive and at most 0,1 (relative force).");
}

}  // namespace
}  // namespace tarvex::engine
