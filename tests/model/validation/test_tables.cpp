// The checks of loads, settlement, modifiers, load test, CPT, colors, output
// depths and manual transfer curves, and the number walk and order check.
#include <cmath>
#include <cstdint>
#include <limits>

#include "validation_support.h"

namespace tarvex::model {
namespace {

using testing::all;
using testing::Case;
using testing::cpt_row;
using testing::erase;
using testing::modifier_row;
using testing::point_rows;
using testing::run_cases;
using testing::set;
using testing::settlement_rows;
using testing::shaft_curve;

const double TABLE_NAN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// Builds n rows with the same movement, since the checks on tip profiles count rows and look at
// signs but not at their order. With n at 0 the result is an empty array.
Json movement_rows(int n, double movement = 0.001) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i) rows.push_back(Json{{"movement", movement}});
  return rows;
}

// Breaks the response tables together: one settlement point, no loads, modifiers and load test
// without usable rows, manual curves undefined, 300 negative profiles. None of it is reported in
// capacity mode. The second case shows that output depths are still judged there.
TEST(ValidateTables, CapacityModeSkipsResponseChecks) {
  run_cases({
      {"every response table broken",
       "downdrag",
       all({set("/options/mode", "capacity"), set("/settlement", settlement_rows({5.0})),
            set("/loads", Json::array()), set("/options/modifiers", true),
            set("/options/load_test", true), set("/transfer/shaft_source", "Manual"),
            set("/transfer/tip_source", "Manual"),
            set("/output_movements", movement_rows(300, -1.0))}),
       {}},
      {"output depth below the tip",
       "downdrag",
       all({set("/options/mode", "capacity"), set("/output_depths/4/depth", 25.0)}),
       {{"output", "Output depths must lie between ground level and the pile tip."}}},
  });
}

// Up to 200 extra profiles pass and 201 fail. Negative magnitudes are refused unless the direction
// is Signed, where the sign carries the direction. The control decides which column of a load case
// is judged: under tip control a load of -5 is ignored and tip_movement is checked.
TEST(ValidateTables, Loads) {
  // Shared by the case with two negative profiles, which expects it twice: one finding per row,
  // without a row number.
  const Finding profile{
      "loads", "Tip profile movements must be nonnegative; direction is selected separately."};
  // A case holds its name, the example it starts from, the edit, and the complete list of findings
  // in order. An empty list means that the edited project validates without findings.
  run_cases({
      {"201 tip profiles",
       "driven",
       set("/output_movements", movement_rows(201)),
       {{"loads", "At most 200 additional tip-movement profiles are supported."}}},
      {"200 tip profiles", "driven", set("/output_movements", movement_rows(200)), {}},
      {"two negative profiles under compression",
       "driven",
       [](Json& p) {
         // Rows 2 and 5 are not neighbours, so the check must go on after the first bad row.
         p["output_movements"][2]["movement"] = -0.001;
         p["output_movements"][5]["movement"] = -0.002;
       },
       {profile, profile}},
      {"negative profiles and loads under Signed",
       "driven",
       all({set("/loading/direction", "Signed"), set("/output_movements/2/movement", -0.001),
            set("/loads/1/load", -1200.0)}),
       {}},
      {"no load cases",
       "driven",
       set("/loads", Json::array()),
       {{"loads", "Add at least one axial load or prescribed tip movement."}}},
      {"tip control reads the tip movement only",
       "driven",
       all({set("/loading/control", "Tip movement"), set("/loads/0/load", -5.0),
            set("/loads/0/tip_movement", 0.01)}),
       {}},
      {"tip control with a negative tip movement",
       "driven",
       all({set("/loading/control", "Tip movement"), set("/loads/0/load", -5.0),
            set("/loads/0/tip_movement", -0.01)}),
       {{"loads",
         "Load case 1: enter a nonnegative magnitude; direction is selected separately."}}},
      {"negative head load of the second case",
       "driven",
       set("/loads/1/load", -1.0),
       {{"loads",
         "Load case 2: enter a nonnegative magnitude; direction is selected separately."}}},
      {"no output_movements table", "driven", erase("/output_movements"), {}},
  });
}

// Depths may repeat once to describe a jump, so 0 5 5 10 passes and 0 5 5 5 does not. The order
// check and the jump check are independent: -1 -1 -1 fails both, and each reports once however
// many rows break it. With downdrag off the table is not judged.
TEST(ValidateTables, Settlement) {
  const Finding order{"settlement",
                      "Soil-settlement depths must be nonnegative and nondecreasing."};
  // Follows the order finding when both apply, as in the cases -1 -1 -1 and the one shown as
  // elevations.
  const Finding jump{"settlement", "Only two values may share a depth (a settlement jump)."};
  // In the elevation case the stored values are still depths and only the wording changes. 0 5 3 3
  // 3 breaks the order at 5 to 3 and the sharing rule at the third 3; the message quotes the
  // surface elevation of 10 m.
  run_cases({
      {"0 5 5 10", "downdrag", set("/settlement", settlement_rows({0, 5, 5, 10})), {}},
      {"0 5 5 5", "downdrag", set("/settlement", settlement_rows({0, 5, 5, 5})), {jump}},
      {"0 5 3", "downdrag", set("/settlement", settlement_rows({0, 5, 3})), {order}},
      {"-1 0", "downdrag", set("/settlement", settlement_rows({-1, 0})), {order}},
      {"-1 -1 -1", "downdrag", set("/settlement", settlement_rows({-1, -1, -1})), {order, jump}},
      {"one row",
       "downdrag",
       set("/settlement", settlement_rows({5})),
       {{"settlement", "Define at least two soil-settlement points."}}},
      {"downdrag off",
       "downdrag",
       all({set("/options/downdrag", false), set("/settlement", settlement_rows({5, 1}))}),
       {}},
      {"elevations shown",
       "downdrag",
       all({set("/options/use_elevation", true), set("/options/surface_elevation", 10.0),
            set("/settlement", settlement_rows({0, 5, 3, 3, 3}))}),
       {{"settlement",
         "Soil-settlement elevations must not increase downward and must lie at or below the soil "
         "surface "
         "(elevation 10 m)."},
        {"settlement", "Only two values may share an elevation (a settlement jump)."}}},
  });
}

// Modifier depths must increase strictly, so two rows at 0 fail here although settlement depths
// may repeat. Factors are judged row by row, and neither table is checked while its option is off.
TEST(ValidateTables, ModifiersAndLoadTest) {
  // Kept as a named edit so that it can stand alone as a case, be combined through all, or be
  // called inside a lambda.
  const auto on = set("/options/modifiers", true);
  // One text covers the factors of a row, so a row with several wrong factors still gives one
  // finding. The case with three rows expects two: the first has a factor of -1, the third a zero
  // in its last column.
  const Finding factors{
      "modifiers", "Resistance factors must be nonnegative; the movement factor must be positive."};
  run_cases({
      {"modifiers on without rows",
       "driven",
       on,
       {{"modifiers", "Add modification factors or disable them in Program Options."}}},
      {"equal modifier depths",
       "driven",
       all({on, set("/modifiers", {modifier_row(0.0), modifier_row(0.0)})}),
       {{"modifiers", "Modifier depths: values must be strictly increasing and nonnegative."}}},
      {"decreasing modifier depths shown as elevations",
       "driven",
       all({on, set("/options/use_elevation", true),
            set("/modifiers", {modifier_row(2.0), modifier_row(1.0)})}),
       {{"modifiers",
         "Modifier elevations: elevations must strictly decrease downward and lie at or below the "
         "soil surface "
         "(elevation 0 m)."}}},
      {"row without tip_movement",
       "driven",
       [&](Json& p) {
         on(p);
         // The row is built complete and tip_movement is then erased, which shows that a missing
         // factor is accepted and not read as 0; a zero would be refused.
         Json row = modifier_row(1.0);
         row.erase("tip_movement");
         p["modifiers"] = {row};
       },
       {}},
      {"row without tip_movement and movement 0",
       "driven",
       [&](Json& p) {
         on(p);
         // The fourth argument is the movement factor. Zero is refused here because it must be
         // positive, while resistance factors may be zero. The missing tip_movement must not hide
         // this finding.
         Json row = modifier_row(1.0, 1.0, 1.0, 0.0);
         row.erase("tip_movement");
         p["modifiers"] = {row};
       },
       {factors}},
      {"one finding per bad row",
       "driven",
       all({on, set("/modifiers",
                    {modifier_row(1.0, -1.0), modifier_row(2.0), modifier_row(3.0, 1, 1, 1, 0)})}),
       {factors, factors}},
      {"modifiers off", "driven", set("/modifiers", {modifier_row(1.0, -1.0)}), {}},
      {"load test with one point",
       "driven",
       all({set("/options/load_test", true),
            set("/load_test", {Json{{"movement", 0.01}, {"load", 100.0}}})}),
       {{"load_test", "Enter at least two measured load-test points."}}},
  });
}

// Three groups share one table: the CPT options, the soil colours and the readings. The options
// and colours are judged with the CPT option off, the readings only with it on. A missing
// cpt_options block or phi_method is accepted, whereas an unknown method name is refused.
TEST(ValidateTables, CptOptionsColorsAndReadings) {
  // Both ends of the ratio are allowed: 0 and 1 pass, 1.01 fails. One finding covers both options,
  // even when both are wrong.
  const Finding cpt_options{
      "options",
      "CPT net area ratio must be between 0 and 1, and Nkt nonnegative (0 = automatic)."};
  // Starts with the material's name. A material without a name is called Soil instead, as the case
  // with the erased name shows.
  const Finding paint_color{
      "materials", "Soft clay: soil colour must be #RRGGBB; pick it again in Soil Parameters."};
  const auto on = set("/options/cpt", true);
  // A vector and not a direct list, because the wrong colours are appended below before the run.
  // In the drilled case the output depths are emptied so that none lies below the pile shortened
  // to 8 m; the colour of the soil it no longer reaches is still checked. Negative qc and fs in
  // two different rows give one finding.
  std::vector<Case> cases{
      {"net area ratio 0", "driven", set("/cpt_options/net_area_ratio", 0.0), {}},
      {"net area ratio 1", "driven", set("/cpt_options/net_area_ratio", 1.0), {}},
      {"net area ratio 1.01", "driven", set("/cpt_options/net_area_ratio", 1.01), {cpt_options}},
      {"Nkt -0.1", "driven", set("/cpt_options/nkt", -0.1), {cpt_options}},
      {"both CPT options wrong: one finding",
       "driven",
       all({set("/cpt_options/nkt", -0.1), set("/cpt_options/net_area_ratio", -1.0)}),
       {cpt_options}},
      {"no cpt_options block", "driven", erase("/cpt_options"), {}},
      {"no friction angle method", "driven", erase("/cpt_options/phi_method"), {}},
      {"unknown friction angle method",
       "driven",
       set("/cpt_options/phi_method", "Guess (2020)"),
       {{"options", "Unknown CPT friction angle method."}}},
      {"colour upper case", "driven", set("/materials/0/color", "#ABCDEF"), {}},
      {"colour lower case", "driven", set("/materials/0/color", "#abcdef"), {}},
      {"colour without a material name",
       "driven",
       all({set("/materials/0/color", "red"), erase("/materials/0/name")}),
       {{"materials", "Soil: soil colour must be #RRGGBB; pick it again in Soil Parameters."}}},
      {"colour of a material below the reach",
       "drilled",
       all({set("/sections/0/length", 8.0), set("/output_depths", Json::array()),
            set("/materials/1/color", "")}),
       {{"materials",
         "Dense sand: soil colour must be #RRGGBB; pick it again in Soil Parameters."}}},
      {"readings are not judged with the option off",
       "driven",
       set("/cpt", {cpt_row(5.0, -1.0), cpt_row(1.0, 2.0)}),
       {}},
      {"option on without readings",
       "driven",
       on,
       {{"options", "Enter CPT readings or disable CPT in Program Options."}}},
      {"readings with a jump",
       "driven",
       all({on, set("/cpt", {cpt_row(0, 1), cpt_row(1, 1), cpt_row(1, 2)})}),
       {}},
      {"three readings at one depth",
       "driven",
       all({on, set("/cpt", {cpt_row(1, 1), cpt_row(1, 1), cpt_row(1, 2)})}),
       {{"options", "Only two CPT readings may share a depth (a jump in qc)."}}},
      {"readings going up",
       "driven",
       all({on, set("/cpt", {cpt_row(2, 1), cpt_row(1, 1)})}),
       {{"options", "CPT depths must be nonnegative and nondecreasing."}}},
      {"readings going up, shown as elevations",
       "driven",
       all({on, set("/options/use_elevation", true), set("/options/surface_elevation", 12.5),
            set("/cpt", {cpt_row(-1, 1), cpt_row(-1, 1), cpt_row(-1, 1)})}),
       {{"options",
         "CPT elevations must not increase downward and must lie at or below the soil surface "
         "(elevation 12.5 m)."},
        {"options", "Only two CPT readings may share an elevation (a jump in qc)."}}},
      {"negative sleeve friction",
       "driven",
       all({on, set("/cpt", {cpt_row(1, 1, -1), cpt_row(2, -1)})}),
       {{"options", "CPT qc and fs cannot be negative."}}},
  };
  // The colour must be a hash sign and exactly six hexadecimal digits. These miss it by one thing
  // each: no hash, seven digits, five digits, an empty text, the letter g, and a trailing blank.
  for (const char* bad : {"abcdef", "#abcdef0", "#abcde", "", "#abcdeg", "#ABCDEF "}) {
    cases.push_back(
        {std::string("colour ") + bad, "driven", set("/materials/0/color", bad), {paint_color}});
  }
  run_cases(cases);
}

// Depths are judged in two ways, against the pile and against each other. The tip lies at 20 m:
// 1e-9 m beyond it is within the tolerance, 1e-6 m is not. The curve offset is checked in capacity
// and settlement mode as well, and may be missing.
TEST(ValidateTables, OutputDepths) {
  // The depth wording. With elevations shown and the surface at 100 m, the same error reads 80 to
  // 100 m, since the tip is at 100 - 20 = 80.
  const Finding beyond{"output", "Output depths must lie between ground level and the pile tip."};
  // A depth of -0.5 breaks the order rule alone: it lies above the ground, but the check against
  // the pile adds no second finding.
  run_cases({
      {"depth at the tip within 1e-9 m", "driven", set("/output_depths/4/depth", 20.0 + 1e-9), {}},
      {"depth 1e-6 m below the tip", "driven", set("/output_depths/4/depth", 20.000001), {beyond}},
      {"depth below the tip shown as elevation",
       "driven",
       all({set("/output_depths/4/depth", 20.000001), set("/options/use_elevation", true),
            set("/options/surface_elevation", 100.0)}),
       {{"output",
         "Output elevations must lie within the embedded pile (elevation 80 to 100 m)."}}},
      {"depths not increasing",
       "driven",
       set("/output_depths/2/depth", 4.0),
       {{"output", "Output depths: values must be strictly increasing and nonnegative."}}},
      {"depths not increasing, elevations",
       "driven",
       all({set("/output_depths/2/depth", 4.0), set("/options/use_elevation", true)}),
       {{"output",
         "Output elevations: elevations must strictly decrease downward and lie at or below the "
         "soil surface "
         "(elevation 0 m)."}}},
      {"negative depth",
       "driven",
       set("/output_depths/0/depth", -0.5),
       {{"output", "Output depths: values must be strictly increasing and nonnegative."}}},
      {"negative curve offset",
       "driven",
       set("/output_curve_offset", -0.01),
       {{"output", "Layer curve offset must be nonnegative."}}},
      {"negative curve offset in capacity mode",
       "driven",
       all({set("/options/mode", "capacity"), set("/output_curve_offset", -0.01)}),
       {{"output", "Layer curve offset must be nonnegative."}}},
      {"negative curve offset in settlement mode",
       "drilled",
       set("/output_curve_offset", -0.01),
       {{"output", "Layer curve offset must be nonnegative."}}},
      {"no curve offset", "driven", erase("/output_curve_offset"), {}},
  });
}

// Manual curves are judged only when their source is Manual; the last case leaves both sources
// automatic and its bad curve is ignored. Shaft curves may sit at both ends of the pile, 0 and 20
// m.
TEST(ValidateTables, TransferCurves) {
  const auto manual_shaft = set("/transfer/shaft_source", "Manual");
  const auto manual_tip = set("/transfer/tip_source", "Manual");
  // Has no tolerance, unlike the range finding below. A curve at -1e-9 m gives this one alone, and
  // one at -2e-9 m gives both, this one first.
  const Finding order{"transfer",
                      "Shaft curve depths: values must be strictly increasing and nonnegative."};
  // Reported once per curve, so curves at 21 and 22 m give it twice. With the surface at 100 m the
  // same limits read as elevations 80 to 100 m.
  const Finding range{"transfer",
                      "Shaft curve depth must lie within the embedded pile (depth 0 to 20 m)."};
  // A curve's points go through the same order check as depths, under the curve's own name. That
  // name must survive when elevations are shown: Curve at depths is not reworded, although depths
  // in the program's own labels is. A curve with too few points still has its resistances checked,
  // and shaft findings come before tip findings whatever the order of the edits.
  run_cases({
      {"manual shaft without curves",
       "driven",
       manual_shaft,
       {{"transfer", "Define a manual shaft t-z curve."}}},
      {"manual shaft without curves, manual tip",
       "driven",
       all({manual_shaft, manual_tip,
            set("/transfer/tip_points", point_rows({{0, 0}, {0.01, 500}}))}),
       {{"transfer", "Define a manual shaft t-z curve."}}},
      {"two good curves",
       "driven",
       all({manual_shaft,
            set("/transfer/shaft_curves", {shaft_curve("Top", 0.0), shaft_curve("Tip", 20.0)})}),
       {}},
      {"curve at -1e-9 m",
       "driven",
       all({manual_shaft, set("/transfer/shaft_curves", {shaft_curve("A", -1e-9)})}),
       {order}},
      {"curve at -2e-9 m",
       "driven",
       all({manual_shaft, set("/transfer/shaft_curves", {shaft_curve("A", -2e-9)})}),
       {order, range}},
      {"two curves below the tip",
       "driven",
       all({manual_shaft,
            set("/transfer/shaft_curves", {shaft_curve("A", 21.0), shaft_curve("B", 22.0)})}),
       {range, range}},
      {"curve below the tip shown as elevation",
       "driven",
       all({manual_shaft, set("/options/use_elevation", true),
            set("/options/surface_elevation", 100.0),
            set("/transfer/shaft_curves", {shaft_curve("A", 21.0)})}),
       {{"transfer",
         "Shaft curve depth must lie within the embedded pile (elevation 80 to 100 m)."}}},
      {"points of a curve named with depths keep the name",
       "driven",
       all({manual_shaft, set("/options/use_elevation", true),
            set("/transfer/shaft_curves",
                {shaft_curve("Curve at depths", 5.0, point_rows({{0.002, 1}, {0.001, 2}}))})}),
       {{"transfer", "Curve at depths: values must be strictly increasing and nonnegative."}}},
      {"tip curve with one point",
       "driven",
       all({manual_tip, set("/transfer/tip_points", point_rows({{0.001, 100}}))}),
       {{"transfer", "Tip Q-w: define at least two curve points."}}},
      {"tip curve with no point",
       "driven",
       manual_tip,
       {{"transfer", "Tip Q-w: define at least two curve points."}}},
      {"tip points at one movement",
       "driven",
       all({manual_tip, set("/transfer/tip_points", point_rows({{0.001, 100}, {0.001, 200}}))}),
       {{"transfer", "Tip Q-w: values must be strictly increasing and nonnegative."}}},
      {"tip point of negative resistance",
       "driven",
       all({manual_tip, set("/transfer/tip_points", point_rows({{0.0, 0}, {0.001, -1}}))}),
       {{"transfer", "Tip Q-w: resistance magnitude cannot be negative."}}},
      {"shaft curves come before the tip curve",
       "driven",
       all({manual_shaft, manual_tip, set("/transfer/tip_points", point_rows({{0.0, -1}})),
            set("/transfer/shaft_curves",
                {shaft_curve("A", 1.0, point_rows({{0.0, -5}, {-0.001, 1}}))})}),
       {{"transfer", "A: values must be strictly increasing and nonnegative."},
        {"transfer", "A: resistance magnitude cannot be negative."},
        {"transfer", "Tip Q-w: define at least two curve points."},
        {"transfer", "Tip Q-w: resistance magnitude cannot be negative."}}},
      {"automatic sources ignore the tables",
       "driven",
       set("/transfer/shaft_curves", {shaft_curve("A", 50.0, point_rows({{0.0, -5}}))}),
       {}},
  });
}

// The walk looks at the size of a number and at its place in the project. Non-finite values go to
// the analysis step whatever table holds them; large ones go to the step of their top-level key,
// or to analysis when the key has no step, as for /report/inputs.
TEST(ValidateNumbers, Walk) {
  // Exactly 1e12 passes and 1.0000001e12 fails. The integer extremes guard the conversion: the
  // lowest 64-bit integer has no positive counterpart in its own type, and the highest unsigned
  // one would turn into -1 if read as signed. In the last case the water depth is set third but
  // reported last, because its finding comes from the geometry limits and not from the walk.
  run_cases({
      {"NaN load and infinite CPT reading, no sections",
       "driven",
       all({set("/loads/0/load", TABLE_NAN), set("/cpt", {cpt_row(1.0, INF)}),
            set("/sections", Json::array())}),
       {{"analysis", "Non-finite value: /loads/0/load"},
        {"analysis", "Non-finite value: /cpt/0/qc"}}},
      {"load 1.0000001e12",
       "driven",
       set("/loads/0/load", 1.0000001e12),
       {{"loads", "Number too large at /loads/0/load (limit 1e+12)."}}},
      {"load -2e12",
       "driven",
       set("/loads/0/load", -2e12),
       {{"loads", "Number too large at /loads/0/load (limit 1e+12)."}}},
      {"integer 10^13",
       "driven",
       set("/loads/0/load", 10000000000000LL),
       {{"loads", "Number too large at /loads/0/load (limit 1e+12)."}}},
      {"integer exactly 10^12", "driven", set("/loads/0/load", 1000000000000LL), {}},
      {"saturated negative integer",
       "driven",
       set("/loads/0/load", std::numeric_limits<std::int64_t>::min()),
       {{"loads", "Number too large at /loads/0/load (limit 1e+12)."}}},
      {"saturated unsigned integer",
       "driven",
       set("/loads/0/load", std::numeric_limits<std::uint64_t>::max()),
       {{"loads", "Number too large at /loads/0/load (limit 1e+12)."}}},
      {"the limit is not converted to US units",
       "driven",
       all({set("/options/units", "US"), set("/capacity/safety_factor", 3e12)}),
       {{"capacity", "Number too large at /capacity/safety_factor (limit 1e+12)."}}},
      {"section length 5e12: geometry findings only",
       "driven",
       set("/sections/0/length", 5e12),
       {{"sections", "Section 1: the length cannot exceed 10000 m."}}},
      {"too large in a nested table",
       "driven",
       set("/transfer/shaft_curves",
           {shaft_curve("A", 1.0, point_rows({{0.0, 0.0}, {0.01, -2e12}}))}),
       {{"transfer",
         "Number too large at /transfer/shaft_curves/0/points/1/resistance (limit 1e+12)."}}},
      {"in document order, one finding per value",
       "driven",
       all({set("/info/extra", TABLE_NAN), set("/pile/batter", -INF), set("/water/depth", 3e12),
            set("/loads/1/load", 2e12), set("/report/inputs", 7e12)}),
       {{"analysis", "Non-finite value: /info/extra"},
        {"analysis", "Non-finite value: /pile/batter"},
        {"loads", "Number too large at /loads/1/load (limit 1e+12)."},
        {"analysis", "Number too large at /report/inputs (limit 1e+12)."},
        {"geometry", "The water table cannot lie deeper than 10000 m."}}},
  });
}

// Calls the walk directly on a small document. A flag does not count as a number, a text such as
// 1e99 is not parsed, and null or an empty object adds nothing to either list.
TEST(ValidateNumbers, WalkPassesOverTextsAndFlags) {
  ValidationRun run;
  run.finite(Json{{"loads", true}, {"solver", {false, nullptr, "1e99", Json::object()}}});
  EXPECT_EQ(run.errors, Findings{});
  EXPECT_TRUE(run.huge_geometry.empty());
}

// Numbers over the limit are split in two. Where a geometry limit exists, the path goes to
// huge_geometry and no error is written, so that the limit's own message is not doubled; elsewhere
// the walk reports the number itself.
TEST(ValidateNumbers, HugeGeometryIsLeftToTheLimits) {
  ValidationRun run;
  // length has a geometry limit and area has none, so the same 2e12 ends up in different lists.
  // The elevation of -5e12 is caught by its size, not its sign.
  run.finite(Json{{"sections", {Json{{"length", 2e12}, {"area", 2e12}}}},
                  {"options", {{"surface_elevation", -5e12}}}});
  EXPECT_EQ(run.errors,
            (Findings{{"sections", "Number too large at /sections/0/area (limit 1e+12)."}}));
  EXPECT_EQ(run.huge_geometry,
            (std::vector<std::string>{"/sections/0/length", "/options/surface_elevation"}));
}

// Checks the order rule alone, without a project around it. Empty and single rows pass, while a
// repeated value, a falling value and a negative first value fail.
TEST(ValidateNumbers, Ordered) {
  struct OrderCase {
    std::vector<double> values;
    bool fails;
  };
  const OrderCase cases[] = {
      {{0, 0.5, 0.5}, true}, {{0.5}, false},       {{-0.1}, true},
      {{}, false},           {{0, 0.5, 1}, false}, {{1, 0.5}, true},
  };
  for (const OrderCase& c : cases) {
    Json rows = Json::array();
    for (double v : c.values) rows.push_back(Json{{"depth", v}});
    // A new run for each case, since findings add up in errors and the count below must belong to
    // this case alone.
    ValidationRun run;
    run.ordered(rows, "depth", "output", "Output depths");
    // A failing list gives exactly one finding, not one per bad row. The values are printed
    // because the cases have no names.
    EXPECT_EQ(run.errors.size(), c.fails ? 1u : 0u) << ::testing::PrintToString(c.values);
  }
  ValidationRun run;
  // The last argument turns off the rule against negative values: -1 then -0.5 passes because it
  // still increases.
  run.ordered(Json::array({Json{{"x", -1.0}}, Json{{"x", -0.5}}}), "x", "transfer", "Curve", false);
  EXPECT_EQ(run.errors, Findings{});
  // Reuses the same run, which works because the call before left errors empty. Equal values still
  // fail, and the message drops its words about nonnegative values.
  run.ordered(Json::array({Json{{"x", -1.0}}, Json{{"x", -1.0}}}), "x", "transfer", "Curve", false);
  EXPECT_EQ(run.errors, (Findings{{"transfer", "Curve: values must be strictly increasing."}}));
}

}  // namespace
}  // namespace tarvex::model
