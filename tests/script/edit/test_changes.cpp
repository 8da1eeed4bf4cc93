// set, add, edit and delete through the dispatch: the reply, whether the
// line made one undo step, and what the stored project then holds.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace tarvex::testing {
namespace {

const std::string CHANGED_TABLES_LIST =
    "sections, materials, layers, loads, settlement, modifiers, load_test, output_depths, "
    "output_movements, cpt, shaft_curves, tip_points";

// A check that the stored value at a JSON pointer is v.
auto stored(const std::string& pointer, Json v) {
  return [pointer, v](const Reply&, const Session& s) {
    EXPECT_EQ(s.project().at(Json::json_pointer(pointer)), v) << pointer;
  };
}

// A check that the stored number at a JSON pointer is close to v.
auto stored_near(const std::string& pointer, double v) {
  return [pointer, v](const Reply&, const Session& s) {
    EXPECT_NEAR(s.project().at(Json::json_pointer(pointer)).get<double>(), v,
                1e-12 * (1 + std::fabs(v)))
        << pointer;
  };
}

// A check that the layer at a JSON pointer uses material row (from 0).
auto uses_material(const std::string& pointer, std::size_t row) {
  return [pointer, row](const Reply&, const Session& s) {
    EXPECT_EQ(s.project().at(Json::json_pointer(pointer))["material_id"],
              s.project()["materials"][row]["id"])
        << pointer;
  };
}

// The note under a change of the curves of a project with automatic t-z curves.
const std::string AUTOMATIC_CURVES =
    "\ncurves.1.points is not used while transfer.shaft_source is Automatic.";

TEST(SetCommand, ReadsTheValueInTheKindItReplaces) {
  const std::string points = "curves.1.points: point ";
  expect_cases({
      {"driven", "set sections.1.length 22", true, "sections.1.length = 22", true,
       stored("/sections/0/length", 22.0)},
      {"us-elevations", "set sections.1.length 70", true, "sections.1.length = 70", true,
       stored_near("/sections/0/length", 70 * 0.3048)},
      // A change that adds an input-check finding is refused whole.
      {"us-elevations", "set sections.1.length 22", false,
       "Refused: Output elevations must lie within the embedded pile (elevation 306.084 to "
       "328.0839 ft)."},
      {"driven", "set sections.1.length 20", true, "No change."},
      {"driven", "set solver.align_boundaries yes", true, "solver.align_boundaries = true", true,
       stored("/solver/align_boundaries", true)},
      {"driven", "set solver.align_boundaries maybe", false,
       "solver.align_boundaries: enter true or false, not 'maybe'."},
      {"driven", "set sections.1.length 22,5", true, "sections.1.length = 22.5", true,
       stored("/sections/0/length", 22.5)},
      {"driven", "set sections.1.length 1,000.5", false,
       "sections.1.length must be a number, not '1,000.5'."},
      {"driven", "set sections.1.length nan", false, "sections.1.length must be a finite number."},
      {"driven", "set sections.1.length -inf", false, "sections.1.length must be a finite number."},
      // A number takes one word: a unit behind it is refused, never dropped.
      {"driven", "set sections.1.length 22 ft", false,
       "sections.1.length takes one number in m; units are those of the project (units SI / "
       "units US)."},
      {"us-elevations", "set water.depth 2 m", false,
       "water.depth takes one number in ft; units are those of the project (units SI / units "
       "US)."},
      {"driven", "set water.depth 4 five six", false,
       "water.depth takes one number in m; units are those of the project (units SI / units "
       "US)."},
      {"driven", "set water.depth \"4 five\"", false,
       "water.depth takes one number in m; units are those of the project (units SI / units "
       "US)."},
      {"driven", "set solver.increments 20 steps", false, "solver.increments takes one number."},
      {"driven", "set solver.align_boundaries yes please", false,
       "solver.align_boundaries takes one word: true or false."},
      {"driven", "set water.depth 1,500", false,
       "water.depth: Ambiguous number: '1,500' is written with a thousands separator. Type 1500 "
       "or 1.5; the point is the decimal point."},
      {"driven", "set water.depth 1,5 # a note", true, "water.depth = 1.5", true,
       stored("/water/depth", 1.5)},
      {"driven", "set info.name Bored # my note", true, "info.name = Bored", true,
       stored("/info/name", "Bored")},
      {"driven", "set info.name \"Bored # my note\"", true, "info.name = Bored # my note", true,
       stored("/info/name", "Bored # my note")},
      // A note right after the path leaves no value.
      {"driven", "set materials.1.color #336699", false,
       "Usage: set <path> <value>, for example set sections.1.length 22"},
      {"driven", "set materials.1.color \"#336699\"", true, "materials.1.color = #336699", true,
       stored("/materials/0/color", "#336699")},
      {"driven", "set info.name My test pile", true, "info.name = My test pile", true,
       stored("/info/name", "My test pile")},
      {"driven", "set info.name \"\"", true, "info.name = ", true, stored("/info/name", "")},
      {"driven", "set capacity.methods API,FHWA", true, "capacity.methods = API, FHWA", true,
       stored("/capacity/methods", {"API", "FHWA"})},
      // A list is one word: quoted, its items may hold blanks.
      {"driven", "set capacity.methods API, FHWA", false,
       "capacity.methods takes one list: names separated by commas without blanks (API,FHWA), "
       "or the whole list in quotes."},
      {"driven", "set capacity.methods \"API, FHWA\"", true, "capacity.methods = API, FHWA", true,
       stored("/capacity/methods", {"API", "FHWA"})},
      {"driven", "set solver.increments 20.0", true, "solver.increments = 20", true,
       [](const Reply&, const Session& s) {
         EXPECT_TRUE(s.project()["solver"]["increments"].is_number_integer());
         EXPECT_EQ(s.project()["solver"]["increments"], 20);
       }},
      {"driven", "set options x", false,
       "options is a table; change its rows with add / edit / delete."},
      {"driven", "set sections 5", false,
       "sections is a table; change its rows with add / edit / delete."},
      {"tip-rows", "set tip_points 0,0; 5,100", false,
       "tip_points is a table; change its rows with add / edit / delete."},
      {"driven", "set section/1/length/ 22", true, "section/1/length/ = 22", true,
       stored("/sections/0/length", 22.0)},
      {"driven", "set Sections/1/length 22", true, "Sections/1/length = 22", true,
       stored("/sections/0/length", 22.0)},
      {"driven", "set sections.9.length 5", false, "sections has 1 row(s); row 9 does not exist."},
      {"driven", "set sections.x.length 5", false,
       "Row number of sections must be a whole number, not 'x'."},
      {"driven", "set sections.1.length.x 5", false, "sections.1.length is a single value."},
      {"driven", "set options.colour red", false,
       "'colour' is not a field of options; fields: units, mode, installation, cpt, downdrag, "
       "modifiers, load_test, use_elevation, surface_elevation."},
      {"driven", "set Options.mode capacity", false,
       "'Options' is not a field of the project; fields: format, version, info, options, pile, "
       "sections, materials, layers, water, solver, capacity, transfer, loading, loads, "
       "settlement, modifiers, load_test, output_depths, output_movements, output_curve_offset, "
       "cpt, cpt_options, report."},
      {"driven", "set options.mode nonsense", false,
       "options.mode must be one of: combined, capacity, settlement."},
      {"driven", "set options.mode settlement", true, "options.mode = settlement", true},
      {"driven", "set sections.1.length 0", false,
       "Refused: Section 1: length and modulus must be positive.\nOutput depths must lie between "
       "ground level and the pile tip."},
      {"driven", "set", false, "Usage: set <path> <value>, for example set sections.1.length 22"},
      {"driven", "set sections.1.length", false,
       "Usage: set <path> <value>, for example set sections.1.length 22"},
      {"driven", "set sections.1.length value=22", false,
       "'value=22' is not a word of set; quote a value that holds \"=\". Usage: set <path> "
       "<value>"},
      {"driven", "set info.name \"a=b\"", true, "info.name = a=b", true,
       stored("/info/name", "a=b")},
      // Quoted, the blanks at its ends are the value's.
      {"driven", "set info.name \"  Pile A \"", true, "info.name =   Pile A ", true,
       stored("/info/name", "  Pile A ")},
      {"driven", "set info.name it's", false, "The quote that opens at 's' is not closed. Usage: set <path> <value>"},
      {"driven", "set ./ 1", false,
       "Name an input, for example options.mode or sections.1.length."},
      // Curve points replace the list whole.
      {"curve", "set curves.1.points 0,0; 2.5,40; 10,60", true, "curves.1.points = 3 point(s)" + AUTOMATIC_CURVES,
       true,
       [](const Reply&, const Session& s) {
         const Json& p = s.project()["transfer"]["shaft_curves"][0]["points"];
         ASSERT_EQ(p.size(), 3u);
         const double m[] = {0.0, 0.0025, 0.01}, r[] = {0.0, 40.0, 60.0};
         for (std::size_t i = 0; i < 3; ++i) {
           EXPECT_NEAR(p[i]["movement"].get<double>(), m[i], 1e-15);
           EXPECT_EQ(p[i]["resistance"], r[i]);
         }
       }},
      {"curve", "set curves.1.points 0,0;;5,10;", true, "curves.1.points = 2 point(s)" + AUTOMATIC_CURVES, true,
       [](const Reply&, const Session& s) {
         EXPECT_EQ(s.project()["transfer"]["shaft_curves"][0]["points"].size(), 2u);
       }},
      {"curve", "set shaft_curves/1/points \"5 , 20\"", true, "shaft_curves/1/points = 1 point(s)\n"
       "shaft_curves/1/points is not used while transfer.shaft_source is Automatic.",
       true,
       [](const Reply&, const Session& s) {
         const Json& p = s.project()["transfer"]["shaft_curves"][0]["points"];
         ASSERT_EQ(p.size(), 1u);
         EXPECT_NEAR(p[0]["movement"].get<double>(), 0.005, 1e-15);
       }},
      {"curve", "set curves.1.points 0,0; 1,2,3", false,
       points + "2 needs 'movement,resistance' (points separated by ';')."},
      {"curve", "set curves.1.points 0,0; a,1", false,
       points + "2 must be two numbers, not 'a,1'."},
      {"curve", "set curves.1.points 0,0; 1,", false, points + "2 must be two numbers, not '1,'."},
      {"curve", "set curves.1.points 0,inf", false, points + "1 must be finite numbers."},
      {"curve", "set curves.1.points nan,0", false, points + "1 must be finite numbers."},
      {"curve", "set curves.1.points 2,5,40", false,
       points + "1 needs 'movement,resistance' (points separated by ';')."},
      {"curve", "set curves.1.points ;", false,
       "curves.1.points: give the points as movement,resistance; movement,resistance; ..."},
      {"curve", "set curves.1.points", false,
       "Usage: set <path> <value>, for example set sections.1.length 22"},
      {"curve", "set curves.1.points.5 1", false,
       "transfer.shaft_curves.1.points has 1 row(s); row 5 does not exist."},
      {"manual", "set curves.1.points 0,0", false,
       "Refused: Upper: define at least two curve points."},
  });
}

TEST(RowCommands, AddEditAndDeleteOneRowEach) {
  const std::string usage_add = "Usage: add <table> [field=value ...]";
  expect_cases({
      {"driven", "add loads", true, "Added loads row 3.", true,
       stored("/loads/2", {{"name", "LC 3"}, {"load", 0.0}, {"tip_movement", 0.0}})},
      {"driven", "add loads name=Test load=1200", true, "Added loads row 3.", true,
       stored("/loads/2", {{"name", "Test"}, {"load", 1200.0}, {"tip_movement", 0.0}})},
      {"us-elevations", "add cases load=100 tip_movement=1", true,
       "Added loads row 3.\nloads row 3: tip_movement is not used while loading.control is Head "
       "load.",
       true,
       [](const Reply&, const Session& s) {
         EXPECT_NEAR(s.project()["loads"][2]["load"].get<double>(), 444.822, 1e-3);  // kN
         EXPECT_NEAR(s.project()["loads"][2]["tip_movement"].get<double>(), 0.0254, 1e-15);
       }},
      {"driven", "add layers thickness=4 material=\"Soft clay\"", true, "Added layers row 3.", true,
       [](const Reply& r, const Session& s) {
         uses_material("/layers/2", 0)(r, s);
         EXPECT_EQ(s.project()["layers"][2]["thickness"], 4.0);
       }},
      {"driven", "add layers thickness=4 material=2", true, "Added layers row 3.", true,
       uses_material("/layers/2", 1)},
      // A material named "2" wins over the second row.
      {"named-2", "add layers thickness=4 material=2", true, "Added layers row 3.", true,
       uses_material("/layers/2", 0)},
      {"driven", "add layers thickness=4 material=Peat", false,
       "No material named 'Peat'. Materials: Soft clay, Dense sand."},
      {"driven", "add materials", true, "Added materials row 3.", true,
       [](const Reply&, const Session& s) {
         const Json& m = s.project()["materials"];
         ASSERT_EQ(m.size(), 3u);
         EXPECT_EQ(m[2]["name"], "Soil 3");
         EXPECT_NE(m[2]["id"], m[0]["id"]);
         EXPECT_NE(m[2]["id"], m[1]["id"]);
         Json defaults = model::material();
         defaults["id"] = m[2]["id"];
         defaults["name"] = "Soil 3";
         EXPECT_TRUE(base::value_equals(m[2], defaults));
       }},
      {"driven", "add materials bottom=1", false,
       "materials row 3: bottom is a block; give its fields as bottom.<field>=value; fields: "
       "gamma, gamma_sat, phi, shaft_limit, tip_limit, user_shaft, user_tip, e50, z_peak, "
       "t_res, n60, k0, nq, su_remolded."},
      {"driven", "add curves name=Upper depth=5", true,
       "Added shaft_curves row 1.\nshaft_curves row 1 is not used while transfer.shaft_source is "
       "Automatic.",
       true,
       [](const Reply&, const Session& s) {
         const Json& c = s.project()["transfer"]["shaft_curves"][0];
         EXPECT_EQ(c["name"], "Upper");
         EXPECT_EQ(c["depth"], 5.0);
         EXPECT_EQ(c["points"], Json::array());
         EXPECT_EQ(c["id"].get<std::string>().size(), 12u);
       }},
      {"manual", "add curves name=Upper depth=5", false,
       "Refused: Upper: define at least two curve points."},
      {"curve", "edit curves 1 points=0,0", false,
       "shaft_curves row 1: points is a table; change its rows with add / edit / delete."},
      {"driven", "add loads 5", false,
       "Unexpected '5'; give fields as field=value. Usage: add <table> [field=value ...]"},
      {"driven", "add", false, usage_add},
      {"driven", "add name=x", false, usage_add},
      {"driven", "add loads weight=5", false,
       "'weight' is not a field of loads; fields: name, load, tip_movement."},
      {"driven", "add loads id=x", false,
       "'id' is not a field of loads; fields: name, load, tip_movement."},
      {"driven", "edit layers 1 material_id=abc", false,
       "'material_id' is not a field of layers; fields: thickness, material_id, material."},
      {"driven", "add widgets", false,
       "Unknown table 'widgets'. Choose one of: " + CHANGED_TABLES_LIST + "."},
      // edit
      {"driven", "edit loads 1 load=abc", false, "loads row 1: load must be a number, not 'abc'."},
      {"driven", "edit loads 1 load=1,5", true, "Changed loads row 1.", true,
       stored("/loads/0/load", 1.5)},
      {"driven", "edit loads 2 load=3,000", false,
       "loads row 2: load: Ambiguous number: '3,000' is written with a thousands separator. "
       "Type 3000 or 3.0; the point is the decimal point."},
      {"driven", "edit loads 1 load=1e3 tip_movement=-3,000", false,
       "loads row 1: tip_movement: Ambiguous number: '-3,000' is written with a thousands "
       "separator. Type -3000 or -3.0; the point is the decimal point."},
      // A quoted number and unit is refused as set refuses it.
      {"driven", "edit loads 1 load=\"3000 kN\"", false,
       "loads.1.load takes one number in kN; units are those of the project (units SI / units "
       "US)."},
      {"driven", "edit loads 1 load=\"{1 2}\"", false,
       "loads row 1: load must be a number, not '{1 2}'."},
      {"driven", "edit loads 1 load=1e3 # and a note", true, "Changed loads row 1.", true,
       stored("/loads/0/load", 1000.0)},
      {"driven", "edit loads 1 name=\"LC # 1\"", true, "Changed loads row 1.", true,
       stored("/loads/0/name", "LC # 1")},
      {"driven", "edit materials 1 color=#336699", true, "Changed materials row 1.", true,
       stored("/materials/0/color", "#336699")},
      {"driven", "edit loads 1", false, "Give the fields to change as field=value."},
      {"driven", "edit loads 99", false, "Give the fields to change as field=value."},
      {"driven", "edit loads 02 load=900", true, "Changed loads row 2.", true,
       stored("/loads/1/load", 900.0)},
      {"driven", "edit loads x load=900", false,
       "Row number of loads must be a whole number, not 'x'."},
      {"driven", "edit loads 9 load=900", false, "loads has 2 row(s); row 9 does not exist."},
      {"driven", "edit loads 1 load=800 name=Service", true, "No change."},
      {"driven", "edit widgets 1 a=1", false,
       "Unknown table 'widgets'. Choose one of: " + CHANGED_TABLES_LIST + "."},
      {"driven", "edit loads", false, "Usage: edit <table> <row> field=value ..."},
      {"driven", "edit loads 1 2 load=5", false,
       "Unexpected '2'; give fields as field=value. Usage: edit <table> <row> field=value ..."},
      {"driven", "edit materials 1 su_top=30", true, "Changed materials row 1.", true,
       stored("/materials/0/su_top", 30.0)},
      {"driven", "edit layers 2 material=1", true, "Changed layers row 2.", true,
       uses_material("/layers/1", 0)},
      // No field of a failed command reaches the project.
      {"driven", "edit loads 1 load=900 tip_movement=x", false,
       "loads row 1: tip_movement must be a number, not 'x'."},
      // delete
      {"three-loads", "del case 2", true, "Deleted loads row 2.", true,
       [](const Reply&, const Session& s) {
         ASSERT_EQ(s.project()["loads"].size(), 2u);
         EXPECT_EQ(s.project()["loads"][1]["name"], "Extreme");
       }},
      {"three-loads", "rm loads 3", true, "Deleted loads row 3.", true,
       stored("/loads/1/name", "Test")},
      {"driven", "delete loads 1 2", false,
       "Unexpected '2'; give fields as field=value. Usage: delete <table> <row> (one row per "
       "command)"},
      {"driven", "delete loads", false, "Usage: delete <table> <row>"},
      {"driven", "delete loads row=1", false,
       "'row=1' is not a word of delete; quote a value that holds \"=\". Usage: delete <table> "
       "<row>"},
      {"driven", "delete loads 0", false, "loads has 2 row(s); row 0 does not exist."},
      {"driven", "delete materials 1", false,
       "Material 'Soft clay' is used by a soil layer; change or delete that layer first."},
      {"blank", "delete materials 1", false,
       "Material 'Soil 1' is used by a soil layer; change or delete that layer first."},
      {"spare-material", "delete materials 3", true, "Deleted materials row 3.", true,
       [](const Reply&, const Session& s) { EXPECT_EQ(s.project()["materials"].size(), 2u); }},
      {"blank", "delete sections 1", false, "The project needs at least one row of sections."},
      {"blank", "delete layers 1", false, "The project needs at least one row of layers."},
      {"dangling", "delete materials 1", false, "The project needs at least one row of materials."},
      {"driven", "delete layers 2", false,
       "Refused: The soil profile must reach the pile tip. The layers end at 8 m and the pile tip "
       "is at 20 m: deepen the last layer (edit layers 1 thickness=20) or add a layer below it."},
      {"deep-layers", "delete layers 2", true, "Deleted layers row 2.", true,
       [](const Reply& r, const Session& s) {
         ASSERT_EQ(s.project()["layers"].size(), 2u);
         uses_material("/layers/1", 0)(r, s);  // the former third layer moved up
       }},
      // The finding of the bad third layer moves up with its row: not new.
      {"bad-third-layer", "delete layers 1", true, "Deleted layers row 1.", true,
       [](const Reply&, const Session& s) { ASSERT_EQ(s.project()["layers"].size(), 3u); }},
      // Default rows that the input checks refuse unless the words give values.
      {"driven", "add layers", false, "Refused: Layer 3: thickness must be positive."},
      {"driven", "add layers thickness=2", true, "Added layers row 3.", true,
       uses_material("/layers/2", 0)},
      {"blank", "delete loads 1", false,
       "Refused: Add at least one axial load or prescribed tip movement."},
      {"driven", "delete loads 1", true, "Deleted loads row 1.", true},
      // A list of texts is no point list: the way back to stored units refuses it.
      // A value of the wrong shape: the sentence says what to give instead.
      {"driven", "add curves points=0,0", false,
       "Curve points are pairs of numbers, given with set: set curves.1.points 0,0;5,100."},
      {"driven", "set transfer.tip_points 5", false,
       "Tip points are rows of two numbers: add tip_points movement=5 resistance=100."},
      {"full-loads", "add loads", false, "project.loads exceeds the 10000-row table limit."},
      {"full-loads", "delete loads 10000", true, "Deleted loads row 10000.", true},
      {"driven", "add sections", false,
       "Refused: Section 2: length and modulus must be positive.\nSection 2: dimensions must be "
       "positive."},
      {"driven", "add sections length=5 diameter=500 modulus=30000", true, "Added sections row 2.",
       true,
       [](const Reply&, const Session& s) {
         const Json& rows = s.project()["sections"];
         ASSERT_EQ(rows.size(), 2u);
         EXPECT_EQ(rows[1]["name"], "Section 2");
         EXPECT_EQ(rows[1]["diameter"], 0.5);
         EXPECT_NE(rows[1]["id"], rows[0]["id"]);
       }},
      {"driven", "delete widgets 1", false,
       "Unknown table 'widgets'. Choose one of: " + CHANGED_TABLES_LIST + "."},
  });
}

// A CPT reading goes where its depth puts it, and the reply says where: the
// table stays in depth order, so a first reading at 0 m can be added to a
// sounding that starts lower.
TEST(RowCommands, AddCptKeepsTheReadingsInDepthOrder) {
  Json p = project_named("driven");
  for (const double depth : {0.1, 0.2, 0.2, 0.3})
    p["cpt"].push_back({{"depth", depth}, {"qc", 1.0}, {"fs", 10.0}, {"u2", 0.0}});
  // The readings are kept while the CPT option is off, and the reply says so.
  const auto cpt_off = [](int row) {
    return "\ncpt row " + std::to_string(row) + " is not used while options.cpt is false.";
  };
  const struct {
    const char* line;
    std::string reply;
    std::vector<double> depths;
  } cases[] = {
      {"add cpt depth=0 qc=0.9 fs=9",
       "Added cpt row 1, before the reading at 0.1 m (the readings "
       "stay in depth order)." + cpt_off(1),
       {0.0, 0.1, 0.2, 0.2, 0.3}},
      {"add cpt depth=0.2 qc=2 fs=9",
       "Added cpt row 4, before the reading at 0.3 m (the readings "
       "stay in depth order)." + cpt_off(4),
       {0.1, 0.2, 0.2, 0.2, 0.3}},
      {"add cpt depth=0.25 qc=2 fs=9",
       "Added cpt row 4, before the reading at 0.3 m (the "
       "readings stay in depth order)." + cpt_off(4),
       {0.1, 0.2, 0.2, 0.25, 0.3}},
      {"add cpt depth=5 qc=2 fs=9", "Added cpt row 5." + cpt_off(5), {0.1, 0.2, 0.2, 0.3, 5.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Session s(p);
    const Reply r = s.run_line(c.line);
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text, c.reply);
    std::vector<double> depths;
    for (const Json& row : s.project()["cpt"]) depths.push_back(row["depth"].get<double>());
    EXPECT_EQ(depths, c.depths);
  }
  // In a project that shows elevations the rows fall with depth; the order
  // is the same.
  Json shown = p;
  shown["options"]["use_elevation"] = true;
  shown["options"]["surface_elevation"] = 10.0;
  Session s(shown);
  const Reply r = s.run_line("add cpt depth=10 qc=0.9 fs=9");  // the surface
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_EQ(r.text,
            "Added cpt row 1, before the reading at 9.9 m (the readings stay in depth order)." +
                cpt_off(1));
  EXPECT_EQ(s.project()["cpt"][0]["depth"], 0.0);
}

// Choosing a section material that has its own values brings its modulus and
// unit weight unless they are typed too, and the area and perimeter of a
// shape that its dimensions give follow them, by every command that edits a
// section.
TEST(RowCommands, SectionMaterialAndDimensionsBringWhatFollows) {
  const double pi = 3.141592653589793;
  const struct {
    const char* line;
    double modulus;      // MPa
    double unit_weight;  // kN/m³
    double area;         // m²
    double perimeter;    // m
  } cases[] = {
      // The driven example: concrete, 30000 MPa, 24 kN/m³, area 0.02, perimeter 1.6 as typed.
      {"edit sections 1 material=Steel", 200000.0, 78.5, 0.02, 1.6},
      {"set sections.1.material Steel", 200000.0, 78.5, 0.02, 1.6},
      {"edit sections 1 material=Steel modulus=210000", 210000.0, 78.5, 0.02, 1.6},
      {"edit sections 1 material=Timber", 30000.0, 24.0, 0.02, 1.6},  // no values of its own
      {"edit sections 1 diameter=500", 30000.0, 24.0, pi * 0.25 / 4, pi * 0.5},
      {"set sections.1.diameter 500", 30000.0, 24.0, pi * 0.25 / 4, pi * 0.5},
      // The value that follows anyway, as the window writes it with the diameter.
      {"edit sections 1 diameter=500 area=0.19634954084936207", 30000.0, 24.0, pi * 0.25 / 4,
       pi * 0.5},
      {"edit sections 1 shape=Pipe wall=20", 30000.0, 24.0, pi * (0.36 - 0.56 * 0.56) / 4,
       pi * 0.6},
      {"edit sections 1 shape=Rectangular width=400", 30000.0, 24.0, 0.24, 2.0},
      // Given by the user for these shapes: nothing follows.
      {"edit sections 1 shape=\"User defined\"", 30000.0, 24.0, 0.02, 1.6},
      {"edit sections 1 length=25", 30000.0, 24.0, 0.02, 1.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Session s(project_named("driven"));
    const Reply r = s.run_line(c.line);
    ASSERT_TRUE(r.ok) << r.text;
    const Json& row = s.project()["sections"][0];
    EXPECT_DOUBLE_EQ(row["modulus"].get<double>(), c.modulus);
    EXPECT_DOUBLE_EQ(row["unit_weight"].get<double>(), c.unit_weight);
    EXPECT_NEAR(row["area"].get<double>(), c.area, 1e-12);
    EXPECT_NEAR(row["perimeter"].get<double>(), c.perimeter, 1e-12);
  }
  // In US units the values arrive in the project's stored units all the same.
  Session us(project_named("us-elevations"));
  ASSERT_TRUE(us.run_line("edit sections 1 material=Steel diameter=20").ok);
  const Json& row = us.project()["sections"][0];
  EXPECT_NEAR(row["modulus"].get<double>(), 200000.0, 1e-9);
  EXPECT_NEAR(row["unit_weight"].get<double>(), 78.5, 1e-12);
  EXPECT_NEAR(row["perimeter"].get<double>(), pi * 0.508, 1e-12);
}

// The areas a section's dimensions give are refused when typed, with the
// dimensions to change instead; typing the value they follow to is no change
// and passes, as a replayed window edit does. Nothing changes on a refusal.
TEST(RowCommands, AreasTheDimensionsGiveAreRefused) {
  const struct {
    const char* line;
    const char* text;  // empty: accepted
  } cases[] = {
      {"edit sections 1 area=0.02",  // the stored value, unused by a Circular section
       "sections row 1: area follows from the dimensions of a Circular section; set diameter "
       "instead."},
      {"set sections.1.perimeter 1.6",
       "sections.1.perimeter follows from the dimensions of a Circular section; set diameter "
       "instead."},
      {"edit sections 1 base_area=0.3",
       "sections row 1: base_area follows from the dimensions of a Circular section; set "
       "diameter instead."},
      {"edit sections 1 shape=Pipe wall=20 area=0.1",
       "sections row 1: area follows from the dimensions of a Pipe section; set diameter and "
       "wall instead."},
      {"edit sections 1 shape=Rectangular width=400 perimeter=3",
       "sections row 1: perimeter follows from the dimensions of a Rectangular section; set "
       "diameter and width instead."},
      // Accepted: the areas of a shape that takes them, or the value that follows.
      {"edit sections 1 shape=\"User defined\" area=0.1 perimeter=1.2", ""},
      {"edit sections 1 shape=Rectangular width=400 area=0.24", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Session s(project_named("driven"));
    const Json before = s.project();
    const Reply r = s.run_line(c.line);
    EXPECT_EQ(r.ok, *c.text == '\0') << r.text;
    if (*c.text == '\0') continue;
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(s.project(), before);
  }
}

// A dimension a section's shape does not read is stored all the same (a
// command file or a replay that sets it runs on), with the note other unread
// inputs get; a later shape may read it. An H section's wall is its flange
// thickness in the drawings: no note.
TEST(RowCommands, FieldsTheShapeDoesNotReadAreKeptWithANote) {
  const std::string changed = "Changed sections row 1.";
  expect_cases({
      {"driven", "edit sections 1 width=400", true,
       changed + "\nsections row 1: width is not used by a Circular section.", true,
       stored_near("/sections/0/width", 0.4)},
      {"driven", "set sections.1.wall 15", true,
       "sections.1.wall = 15\nsections.1.wall is not used by a Circular section.", true,
       stored_near("/sections/0/wall", 0.015)},
      {"driven", "edit sections 1 shape=Pipe wall=20 width=610", true,
       changed + "\nsections row 1: width is not used by a Pipe section.", true,
       stored_near("/sections/0/width", 0.61)},
      {"driven", "edit sections 1 shape=\"User defined\" area=0.1 perimeter=1.2 diameter=500",
       true, changed + "\nsections row 1: diameter is not used by a User defined section.", true,
       stored_near("/sections/0/diameter", 0.5)},
      {"driven", "edit sections 1 shape=Rectangular width=400 diameter_bottom=300", true,
       changed + "\nsections row 1: diameter_bottom is not used by a Rectangular section.", true,
       stored_near("/sections/0/diameter_bottom", 0.3)},
      {"driven", "edit sections 1 shape=\"H section\" area=0.02 perimeter=1.6 wall=10", true,
       changed, true, stored_near("/sections/0/wall", 0.01)},
      {"driven", "add sections length=5 diameter=500 modulus=30000 width=300", true,
       "Added sections row 2.\nsections row 2: width is not used by a Circular section.", true,
       stored_near("/sections/1/width", 0.3)},
      {"us-elevations", "edit sections 1 width=24", true,
       changed + "\nsections row 1: width is not used by a Circular section.", true,
       stored_near("/sections/0/width", 0.6096)},
      // A field typed with the value it holds is noted as well.
      {"driven", "add sections length=5 diameter=500 modulus=30000 width=0", true,
       "Added sections row 2.\nsections row 2: width is not used by a Circular section.", true},
  });
}

// list and show give a section's values as the analysis reads them: the
// driven example stores area 0.02 m² and perimeter 1.6 m for its 600 mm
// circle, which the analysis computes as 0.2827 m² and 1.885 m.
TEST(RowCommands, SectionsShowWhatTheAnalysisReads) {
  Session s(project_named("driven"));
  const Reply shown = s.run_line("show sections.1");
  ASSERT_TRUE(shown.ok) << shown.text;
  EXPECT_NE(shown.text.find("\narea: 0.282743 m\u00b2\nperimeter: 1.88496 m\n"
                            "base_area: 0.282743 m\u00b2\n"),
            std::string::npos)
      << shown.text;
  EXPECT_NE(shown.text.find("\nwidth: not used by a Circular section\n"), std::string::npos);
  EXPECT_NEAR(shown.data["area"].get<double>(), 0.2827433388, 1e-9);
  EXPECT_EQ(s.run_line("show sections.1.perimeter").text, "1.88496 m");
  const Reply listed = s.run_line("list sections");
  EXPECT_NEAR(listed.data[0]["perimeter"].get<double>(), 1.8849555922, 1e-9);
  EXPECT_EQ(listed.data[0]["width"], "");
  // The stored values are left as they are.
  EXPECT_EQ(s.project()["sections"][0]["area"], 0.02);
  // An H section's areas are its own.
  ASSERT_TRUE(s.run_line("edit sections 1 shape=\"H section\" area=0.02 perimeter=1.6").ok);
  EXPECT_EQ(s.run_line("show sections.1.area").text, "0.02 m\u00b2");
}

// A new section (without a modulus yet, or holding only its new-row values)
// that becomes a pipe is of steel, with the steel's values; a material or
// modulus given with it, or a section with values of its own, keeps what it has.
TEST(RowCommands, ANewPipeSectionIsOfSteel) {
  const struct {
    const char* project;
    const char* line;
    const char* material;
    double modulus;      // MPa
    double unit_weight;  // kN/m³
  } cases[] = {
      {"blank", "edit sections 1 shape=Pipe diameter=600 wall=12", "Steel", 200000.0, 78.5},
      {"blank-us", "edit sections 1 shape=Pipe diameter=24 wall=0.5", "Steel", 200000.0, 78.5},
      {"blank", "edit sections 1 shape=Pipe diameter=600 wall=12 material=Concrete", "Concrete",
       30000.0, 24.0},
      // A new section holds what its default material brings.
      {"blank", "edit sections 1 shape=Pipe diameter=600 wall=12 modulus=150000", "Concrete",
       150000.0, 24.0},
      {"blank", "edit sections 1 shape=Rectangular diameter=600 width=400", "Concrete", 30000.0,
       24.0},
      {"blank", "edit sections 1 length=4 shape=Pipe diameter=600 wall=12", "Steel", 200000.0,
       78.5},
      {"driven", "edit sections 1 shape=Pipe wall=20", "Concrete", 30000.0, 24.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.project) + ": " + c.line);
    Session s(start_project(c.project));
    const Reply r = s.run_line(c.line);
    ASSERT_TRUE(r.ok) << r.text;
    const Json& row = s.project()["sections"][0];
    EXPECT_EQ(row["material"], c.material);
    EXPECT_NEAR(row["modulus"].get<double>(), c.modulus, 1e-9);
    EXPECT_NEAR(row["unit_weight"].get<double>(), c.unit_weight, 1e-12);
  }
}

}  // namespace
// Runs every line but the last on s; each must be accepted.
void run_all_but_last(Session& s, const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const Reply r = s.run_line(lines[i]);
    ASSERT_TRUE(r.ok) << lines[i] << ": " << r.text;
  }
}

// A row's own bounds are judged when it is entered, with the sentence the
// input checks give once an option reads the table; before, a negative
// depth was taken and only refused when the CPT option was turned on.
TEST(RowCommands, RowBoundsAreJudgedWhenEntered) {
  const char* const LOAD_1 =
      "Load case 1: enter a nonnegative magnitude; direction is selected separately.";
  const struct {
    std::vector<std::string> lines;  // all but the last accepted
    std::string text;                // the last one's refusal; empty: accepted
  } cases[] = {
      {{"add cpt depth=-1 qc=1"}, "CPT depths must be nonnegative and nondecreasing."},
      {{"add cpt depth=2 qc=1", "set cpt.1.depth -0.5"},
       "CPT depths must be nonnegative and nondecreasing."},
      {{"set options.use_elevation true", "set options.surface_elevation 10",
        "add cpt depth=10.5 qc=1"},
       "CPT elevations must not increase downward and must lie at or below the soil surface "
       "(elevation 10 m)."},
      {{"add settlement depth=-2 movement=0.01"},
       "Soil-settlement depths must be nonnegative and nondecreasing."},
      {{"add modifiers depth=-1"},
       "Modifier depths: values must be strictly increasing and nonnegative."},
      {{"edit loads 1 tip_movement=-1"}, LOAD_1},
      {{"set loads.1.tip_movement -1"}, LOAD_1},
      {{"add loads name=Up load=-5"},
       "Load case 3: enter a nonnegative magnitude; direction is selected separately."},
      {{"add output_movements movement=-1"},
       "Tip profile movements must be nonnegative; direction is selected separately."},
      // Manual shaft curves are judged while the automatic ones are in use.
      {{"add curves name=a depth=-1"},
       "Shaft curve depths: values must be strictly increasing and nonnegative."},
      {{"add curves name=a depth=2", "set curves.1.depth -0.5"},
       "Shaft curve depths: values must be strictly increasing and nonnegative."},
      {{"set options.use_elevation true", "set options.surface_elevation 10",
        "add curves name=a depth=11"},
       "Shaft curve elevations: elevations must strictly decrease downward and lie at or below "
       "the soil surface (elevation 10 m)."},
      // A signed loading takes negative magnitudes; leaving it judges them.
      {{"set loading.direction Signed", "edit loads 1 tip_movement=-1"}, ""},
      {{"set loading.direction Signed", "edit loads 1 tip_movement=-1",
        "set loading.direction Compression"},
       LOAD_1},
      // Accepted: the bounds hold.
      {{"add cpt depth=0 qc=1", "add cpt depth=3 qc=2"}, ""},
      {{"add curves name=a depth=0"}, ""},
      {{"set options.use_elevation true", "set options.surface_elevation 10",
        "add cpt depth=9 qc=1"},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    Session s(project_named("driven"));
    ASSERT_NO_FATAL_FAILURE(run_all_but_last(s, c.lines));
    const Json before = s.project();
    const Reply r = s.run_line(c.lines.back());
    EXPECT_EQ(r.ok, c.text.empty()) << r.text;
    if (c.text.empty()) continue;
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(s.project(), before);
  }
  // A kept row from a file is never refused for being kept.
  Json p = project_named("driven");
  p["cpt"] = Json::array({Json{{"depth", -1.0}, {"qc", 1.0}, {"fs", 0.0}, {"u2", 0.0}}});
  Session kept(p);
  EXPECT_TRUE(kept.run_line("add cpt depth=2 qc=1").ok);
}

// What a newcomer types on the way to a first pile, and the replies that
// lead on: material names in any letter case, a row's bottom block reached by
// edit, a square section, a method list without its reference.
TEST(RowCommands, NewcomerLinesAreTakenOrLeadOn) {
  const struct {
    std::vector<std::string> lines;  // all but the last accepted
    std::string text;                // the last one's reply
    bool ok;
  } cases[] = {
      {{"add layers thickness=2 material=\"soft clay\""}, "Added layers row 3.", true},
      {{"add layers thickness=2 material=\" DENSE SAND \""}, "Added layers row 3.", true},
      {{"add materials name=\"SOFT CLAY\"", "add layers thickness=2 material=\"soft clay\""},
       "'soft clay' names 2 materials: Soft clay, SOFT CLAY; give the name exactly as written "
       "or the material's row number.",
       false},
      // The exact spelling tells two such names apart.
      {{"add materials name=\"SOFT CLAY\"", "add layers thickness=2 material=\"SOFT CLAY\""},
       "Added layers row 3.",
       true},
      {{"add layers thickness=2 material=clay"},
       "No material named 'clay'. Materials: Soft clay, Dense sand.", false},
      {{"edit materials 1 bottom.su_remolded=12 gamma=17"}, "Changed materials row 1.", true},
      {{"edit materials 1 bottom.xx=1"},
       "'xx' is not a field of materials row 1: bottom; fields: gamma, gamma_sat, phi, "
       "shaft_limit, tip_limit, user_shaft, user_tip, e50, z_peak, t_res, n60, k0, nq, "
       "su_remolded.",
       false},
      {{"edit materials 1 bottom=1"},
       "materials row 1: bottom is a block; give its fields as bottom.<field>=value; fields: "
       "gamma, gamma_sat, phi, shaft_limit, tip_limit, user_shaft, user_tip, e50, z_peak, "
       "t_res, n60, k0, nq, su_remolded.",
       false},
      {{"edit sections 1 shape=Square"},
       "sections.1.shape must be one of: Circular, Pipe, Rectangular, H section, User "
       "defined; a square section is Rectangular with width equal to diameter.",
       false},
      {{"set capacity.methods FHWA"},
       "Refused: The reference method must also be selected for comparison. The reference is "
       "API: list it too, or change the reference first: set capacity.methods API,FHWA, set "
       "capacity.reference FHWA, then set capacity.methods FHWA.",
       false},
      // The road that reply gives.
      {{"set capacity.methods API,FHWA", "set capacity.reference FHWA"},
       "capacity.reference = FHWA", true},
      // A name with a blank: each list and name quoted as the reader takes it.
      {{"set capacity.methods \"Revised Lambda,FHWA\""},
       "Refused: The reference method must also be selected for comparison. The reference is "
       "API: list it too, or change the reference first: set capacity.methods \"API,Revised "
       "Lambda,FHWA\", set capacity.reference \"Revised Lambda\", then set capacity.methods "
       "\"Revised Lambda,FHWA\".",
       false},
      {{"set capacity.methods \"API,Revised Lambda,FHWA\"",
        "set capacity.reference \"Revised Lambda\"",
        "set capacity.methods \"Revised Lambda,FHWA\""},
       "capacity.methods = Revised Lambda, FHWA", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    Session s(project_named("driven"));
    ASSERT_NO_FATAL_FAILURE(run_all_but_last(s, c.lines));
    const Reply r = s.run_line(c.lines.back());
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.text, c.text);
  }
  Session s(project_named("driven"));
  ASSERT_TRUE(s.run_line("edit materials 2 bottom.phi=38").ok);
  EXPECT_EQ(s.project()["materials"][1]["bottom"]["phi"], 38.0);
  ASSERT_TRUE(s.run_line("add layers thickness=3 material=\"dense sand\"").ok);
  EXPECT_EQ(s.project()["layers"].back()["material_id"], s.project()["materials"][1]["id"]);
}

// Layers that end above the pile tip are refused with the two depths and the
// command that takes the last layer to the tip; that command, run first,
// lets the refused line pass.
TEST(RowCommands, LayersAboveTheTipNameTheThicknessThatReachesIt) {
  const struct {
    const char* project;
    const char* line;
    const char* text;
  } cases[] = {
      {"blank", "set sections.1.length 30",
       "Refused: The soil profile must reach the pile tip. The layers end at 5 m and the pile tip "
       "is at 30 m: deepen the last layer (edit layers 1 thickness=30) or add a layer below it."},
      {"driven", "set sections.1.length 27.5",
       "Refused: The soil profile must reach the pile tip. The layers end at 25 m and the pile "
       "tip is at 27.5 m: deepen the last layer (edit layers 2 thickness=19.5) or add a layer "
       "below it."},
      // Rounded up, so that the thickness named reaches the tip.
      {"blank-us", "set sections.1.length 100.0005",
       "Refused: The soil profile must reach the pile tip. The layers end at 16.4042 ft and the "
       "pile tip is at 100.001 ft: deepen the last layer (edit layers 1 thickness=100.001) or "
       "add a layer below it."},
      // The layer last after the delete is named by its row before it, where
      // the command is typed: the sand, row 2, not the clay it would follow.
      {"driven", "delete layers 1",
       "Refused: The soil profile must reach the pile tip. The layers end at 17 m and the pile "
       "tip is at 20 m: deepen the last layer (edit layers 2 thickness=20) or add a layer below "
       "it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Session s(start_project(c.project));
    const Reply refused = s.run_line(c.line);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.text, c.text);
    const std::size_t from = refused.text.find("(edit ") + 1;
    const std::string edit = refused.text.substr(from, refused.text.find(')', from) - from);
    ASSERT_TRUE(s.run_line(edit).ok) << edit;
    EXPECT_TRUE(s.run_line(c.line).ok) << edit;
  }
}

}  // namespace tarvex::testing
