// list, show and fields: their replies on the blank project, the driven
// example and projects shown in US units and as elevations, and that none of
// them touches the session.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace tarvex::testing {
namespace {

// Both refusal builders below use this text, so the order of the names is part of what is checked.
// A new table has to be added here at its place in the reply.
const std::string TABLES_LIST =
    "sections, materials, layers, loads, settlement, modifiers, load_test, output_depths, "
    "output_movements, cpt, shaft_curves, tip_points";
// These are the keys a path for show may start with, which differ from the table names:
// shaft_curves and tip_points are absent, while format, version and output_curve_offset appear
// here and in neither list of tables nor blocks.
const std::string TOP_KEYS =
    "format, version, info, options, pile, sections, materials, layers, water, solver, "
    "capacity, transfer, loading, loads, settlement, modifiers, load_test, output_depths, "
    "output_movements, output_curve_offset, cpt, cpt_options, report";

// The word is echoed as the user typed it, so an empty one shows as a pair of quotes with nothing
// between.
std::string unknown_table(const std::string& word) {
  return "Unknown table '" + word + "'. Choose one of: " + TABLES_LIST + ".";
}

// The fields command accepts blocks as well as tables, hence a longer sentence than the one list
// gives.
std::string unknown_table_or_block(const std::string& word) {
  return "Unknown table or block '" + word + "'. Tables: " + TABLES_LIST +
         ". Blocks: info, options, pile, water, solver, capacity, transfer, loading, cpt_options, "
         "report.";
}

// Trailing spaces count, because cells are padded to the width of their column: "24" is followed
// by nine spaces to fill the eleven characters of unit_weight. The width and wall cells are blank,
// as a Circular section does not use them, whereas an unset diameter shows 0.
const std::string BLANK_SECTIONS =
    "#  name       length  shape     material  diameter  width  wall  area  perimeter  modulus  "
    "unit_weight\n1  Section 1  0       Circular  Concrete  0                      0     0        "
    "  30000    24         \nunits: length [m]  diameter [mm]  width [mm]  wall [mm]  area "
    "[m\u00b2]"
    "  perimeter [m]  modulus [MPa]  unit_weight [kN/m\u00b3]\n"
    "unit_weight: not used while capacity.include_weight is false";

// As a record, the same section carries its remarks on the line of the field, where the list above
// leaves cells blank or puts a note below the units. Two spellings of the command share this text.
const std::string BLANK_SECTION_1 =
    "name: Section 1\nlength: 0 m\nshape: Circular\ndiameter: 0 mm\n"
    "width: not used by a Circular section\nwall: not used by a Circular section\n"
    "area: 0 m\u00b2\nperimeter: 0 m\nbase_area: 0 m\u00b2\nmodulus: 30000 MPa\nmodulus_bottom: 0 MPa\n"
    "unit_weight: 24 kN/m\u00b3 (not used while capacity.include_weight is false)\n"
    "material: Concrete\ndiameter_bottom: 0 mm\n"
    "nordlund_type: Automatic (not used while capacity.methods lists neither FHWA nor USACE)";

// The data of a reply is the value shown, in display units.
auto data_is(Json expected) {
  // The expected value is captured by copy because the lambda runs after data_is has returned; a
  // reference to the parameter would dangle by then. The unnamed session parameter is there to fit
  // the signature of the checks.
  return [expected](const Reply& r, const Session&) { EXPECT_EQ(r.data, expected); };
}

// A blank coefficient is shown as what the analysis used, with its rule
// (the API sand of the driven example: φ = 36°, δ = 31°, so the shaft
// limit 95.6 + 19.12 / 5 kPa, and Nq 40 + 10 / 5); the data keeps what is
// stored, and a typed value shows as typed.
TEST(InspectionOfBlanks, ShowsTheValueUsedAndItsRule) {
  // Shared by the shaft limit and Nq, which both come from the table row for δ. For the shaft
  // limit the sum is 95.6 + 3.824 = 99.424 kPa, and for Nq 40 + 2 = 42.
  const std::string api_table = " (blank: API table by \u03b4 = \u03c6 \u2212 5\u00b0)";
  // The first two cases differ in the prepared project alone: a stored 0 for k0 reads as 0.8 with
  // its rule, a stored 0.5 reads as plain 0.5. In the list the long rule text widens the
  // shaft_limit column, so the padding of the clay row depends on the sand row's cell.
  expect_cases({
      {"blank-sand", "show materials.2.k0", true, "0.8 (blank: API default)", false, data_is(0.0)},
      {"driven", "show materials.2.k0", true, "0.5", false, data_is(0.5)},
      {"blank-sand", "show materials.2.shaft_limit", true, "99.424 kPa" + api_table},
      {"blank-sand", "show materials.2.tip_limit", true, "2000 kPa"},
      // Clay under API reads no Nq: its blank is only a 0.
      {"blank-sand", "show materials.1.nq", true, "0 (not used for clay soil)"},
      {"blank-sand", "list materials", true,
       "#  name        family  gamma  gamma_sat  su_top  su_bottom  phi  n60  shaft_limit"
       "                              tip_limit\n"
       "1  Soft clay   Clay    18     20         25      40         32   20   60"
       "                                       2000     \n"
       "2  Dense sand  Sand    20     20         25      40         36   35   99.424" +
           api_table +
           "  2000     \n"
           "units: gamma [kN/m\u00b3]  gamma_sat [kN/m\u00b3]  su_top [kPa]  su_bottom [kPa]  "
           "shaft_limit [kPa]  tip_limit [kPa]\n"
           "row 1 phi: not used for clay soil\n"
           "row 1 n60: not used while capacity.methods lists none of NGI, ICP, UWA and Fugro\n"
           "row 2 su_top, su_bottom: not used for sand soil\n"
           "row 2 n60: not used while phi is entered",
       false, [](const Reply& r, const Session&) { EXPECT_EQ(r.data[1]["shaft_limit"], 0.0); }},
  });
  // A whole material: the unit follows the number, the rule the unit.
  const std::unique_ptr<Session> s = prepared("blank-sand");
  // The record is read through the command line here, so the text and the data come from one and
  // the same reply.
  const Reply r = s->run_line("show materials.2");
  ASSERT_TRUE(r.ok);
  // Wrapping both the text and the wanted line in newlines makes this a whole-line match, also for
  // the first and last line. Without them "k0: 0.8" followed by an unexpected remark, or a longer
  // field name ending in "tip_limit", could slip through.
  for (const std::string& line : std::vector<std::string>{
           "k0: 0.8 (blank: API default)", "shaft_limit: 99.424 kPa" + api_table,
           "nq: 42" + api_table, "z_peak: 2.54 mm (blank: API t-z law)",
           "delta: 25 (not used while capacity.methods lists none of USACE, FHWA, ICP and UWA)",
           "tip_limit: 2000 kPa"})
    EXPECT_NE(("\n" + r.text + "\n").find("\n" + line + "\n"), std::string::npos) << line;
  // The text of this reply says 0.8 while its data still holds the stored 0, so a caller can tell
  // a blank from a typed value.
  EXPECT_EQ(r.data["k0"], 0.0);
}

TEST(Inspection, RepliesAndLeavesTheSessionAlone) {
  // One row serves both unit systems, since 0 reads the same in kN and kip; what differs between
  // the two cases is the units line. The spaces at the end pad the last cell to the width of
  // tip_movement.
  const std::string loads_si = "#  name  load  tip_movement\n1  LC 1  0     0           ";
  const std::string head_load = "\ntip_movement: not used while loading.control is Head load";
  // Table words are matched loosely: "Section", "LoadTest", "curves" and "tip" all find their
  // table. Paths for show are stricter, as Options.mode and load-test are refused although "show
  // Loads" works. A quoted empty word counts as a word, so list answers it with the unknown table
  // sentence and answers no word at all with its usage. Rows count from 1, which makes sections.0
  // a missing row. The length 65.6168 ft is 20 / 0.3048, a plain conversion even in the project
  // that shows elevations.
  expect_cases({
      // list
      {"blank", "list loads", true, loads_si + "\nunits: load [kN]  tip_movement [mm]" + head_load,
       false,
       [](const Reply& r, const Session&) {
         // The size is asserted first because the next line indexes row 0. ASSERT_EQ leaves by a
         // bare return, so this lambda has to return void.
         ASSERT_EQ(r.data.size(), 1u);
         EXPECT_EQ(r.data[0]["name"], "LC 1");
       }},
      {"blank-us", "list loads", true, loads_si + "\nunits: load [kip]  tip_movement [in]" + head_load},
      {"blank", "list settlement", true, "(none)\nNot used while options.downdrag is false.", false,
       data_is(Json::array())},
      {"dangling", "list layers", true,
       "#  thickness  material\n1  5          ?       \nunits: thickness [m]", false,
       data_is(Json::array({{{"thickness", 5.0}, {"material", "?"}}}))},
      {"driven", "list layers", true,
       "#  thickness  material  \n1  8          Soft clay \n2  17         Dense sand\n"
       "units: thickness [m]"},
      {"curve", "list curves", true,
       "#  name        depth  points\n1  Upper clay  3      1     \nunits: depth [m]\n"
       "Not used while transfer.shaft_source is Automatic.",
       false,
       data_is(
           Json::array({{{"id", "c1"}, {"name", "Upper clay"}, {"depth", 3.0}, {"points", 1}}}))},
      {"blank", "ls sections", true, BLANK_SECTIONS},
      {"blank", "list Section", true, BLANK_SECTIONS},
      {"blank", "list SECTIONS", true, BLANK_SECTIONS},
      // No word is dropped.
      {"blank", "list sections extra", false, "Unexpected 'extra'. Usage: list <table>"},
      {"blank", "list sections x=1", false,
       "'x=1' is not a word of list; quote a value that holds \"=\". Usage: list <table>"},
      {"blank", "list load-test", true, "(none)\nNot used while options.load_test is false."},
      {"blank", "list LoadTest", true, "(none)\nNot used while options.load_test is false."},
      {"driven", "list foo", false, unknown_table("foo")},
      {"driven", "list \"\"", false, unknown_table("")},
      {"driven", "list", false, "Usage: list <table>"},
      {"driven", "list table=loads", false,
       "'table=loads' is not a word of list; quote a value that holds \"=\". Usage: list "
       "<table>"},
      // Depths read as elevations, the footer still names a length.
      {"us-settlement", "list settlement", true,
       "#  depth    movement\n1  318.084  1       \nunits: depth [ft]  movement [in]\n"
       "Not used while options.downdrag is false."},
      // show
      {"blank", "show options.units", true, "SI", false, data_is("SI")},
      {"blank", "show water.enabled", true, "false"},
      {"blank", "show capacity.methods", true, "[\"API\"]", false, data_is({"API"})},
      {"no-loads", "show loads", true, "[]", false, data_is(Json::array())},
      {"blank", "show pile.free_length", true, "0 m"},
      {"us-elevations", "show sections.1.length", true, "65.6168 ft"},
      {"us-settlement", "show settlement.1.depth", true,
       "318.084 ft (not used while options.downdrag is false)"},
      {"blank", "show sections.1", true, BLANK_SECTION_1},
      {"blank", "get sections/1", true, BLANK_SECTION_1},
      {"blank", "show sections 1", false, "Unexpected '1'. Usage: show <path>"},
      {"driven", "show Loads", true,
       "#  name     load  tip_movement\n1  Service  800   2           \n2  Test     1200  10  "
       "        "},
      {"curve", "show curves.1.points", true,
       "#  movement  resistance\n1  10        20        \n"
       "Not used while transfer.shaft_source is Automatic."},
      {"curve", "show curves.1", true,
       "name: Upper clay\ndepth: 3 m\npoints: [{\"movement\": 10.0, \"resistance\": 20.0}]\n"
       "Not used while transfer.shaft_source is Automatic."},
      {"blank", "show Options.mode", false,
       "'Options' is not a field of the project; fields: " + TOP_KEYS + "."},
      {"blank", "show load-test", false,
       "'load-test' is not a field of the project; fields: " + TOP_KEYS + "."},
      {"blank", "show options.mode.x", false, "options.mode is a single value."},
      {"blank", "show sections.0", false, "sections has 1 row(s); row 0 does not exist."},
      {"blank", "show sections.a", false,
       "Row number of sections must be a whole number, not 'a'."},
      {"curve", "show curves.1.x", false,
       "'x' is not a field of transfer.shaft_curves.1; fields: id, name, depth, points."},
      {"blank", "show", false,
       "Usage: show <path>, for example show options, show sections.1, show capacity"},
      {"blank", "show ./", false, "Name an input, for example options.mode or sections.1.length."},
      {"blank", "show \"\"", false,
       "Name an input, for example options.mode or sections.1.length."},
      // fields
      {"blank", "fields tip_points", true, "tip_points is empty; add a row first (add tip_points).",
       false, data_is(nullptr)},
      {"blank", "fields tip", true, "tip_points is empty; add a row first (add tip_points)."},
      {"blank", "fields layers", true,
       "thickness: number [m]\nmaterial_id: text\nmaterial: name or number of a material"},
      {"blank-us", "fields loads", true,
       "name: text\nload: number [kip]\ntip_movement: number [in]"},
      {"curve", "fields shaft_curves", true, "name: text\ndepth: number [m]\npoints: table"},
      {"blank", "fields sections", true,
       "name: text\nlength: number [m]\nshape: text\ndiameter: number [mm]\nwidth: number [mm]\n"
       "wall: number [mm]\narea: number [m\u00b2]\nperimeter: number [m]\n"
       "base_area: number [m\u00b2]\nmodulus: number [MPa]\nmodulus_bottom: number [MPa]\n"
       "unit_weight: number [kN/m\u00b3]\nmaterial: text\ndiameter_bottom: number [mm]\n"
       "nordlund_type: text\ndimensions by shape:\n  Circular: diameter\n"
       "  Pipe: diameter and wall\n  Rectangular: diameter and width, the two sides\n"
       "    (a square section is Rectangular with width equal to diameter)\n"
       "  H section: diameter (the depth), area, perimeter and base_area\n"
       "  User defined: area, perimeter and base_area\n"
       "  Any other dimension or area follows from these or is not used.\nshape choices: Circular, Pipe, Rectangular, H section, User defined\n"
       "material choices: Concrete, Steel, Timber, Other\n"
       "nordlund_type choices: Automatic, Pipe / non-tapered monotube, Timber, Precast concrete, "
       "Raymond step-taper, Raymond uniform taper, H-pile, Tapered monotube"},
      // fields names the blocks it takes too
      {"driven", "fields widgets", false, unknown_table_or_block("widgets")},
      {"driven", "fields \"\"", false, unknown_table_or_block("")},
      {"driven", "fields", false, "Usage: fields <table|block>"},
  });
}

// The lines of a text, split at "\n".
std::vector<std::string> lines_of(const std::string& text) {
  // Text without a newline gives one line, and so does empty text. A newline at the end adds an
  // empty last line, which the line counts in the tests below would notice.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    // When no newline is left, end is npos and end - start is a huge count, which substr cuts to
    // the rest of the text. For "a\nbc" the first pass takes one character from 0, the second
    // takes "bc" from 2.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return lines;
    // After a final newline start equals the size of the text, which substr still accepts and
    // answers with an empty string.
    start = end + 1;
  }
}

TEST(Inspection, FieldsOfMaterialsEndWithTheirFourChoices) {
  const std::unique_ptr<Session> s = prepared("blank");
  const Reply r = s->run_line("fields materials");
  ASSERT_TRUE(r.ok) << r.text;
  const std::vector<std::string> lines = lines_of(r.text);
  // The expected number of lines is taken from the stored row instead of being written out, so a
  // field added to materials needs its line in the reply but no new count here. A row of 30 keys,
  // for example, would call for 29 + 4 = 33 lines.
  const Json& row = s->project()["materials"][0];
  // One line per field but id, then the four choice lines.
  ASSERT_EQ(lines.size(), row.size() - 1 + 4);
  // These are samples, compared as whole lines and in no order. They cover text, flags, a nested
  // block, numbers with a unit and a number without one.
  for (const char* expected :
       {"name: text", "family: text", "color: text", "long_pile: true/false",
        "gradient: true/false", "bottom: a block; its fields are bottom.<field> (gamma, gamma_sat, phi, shaft_limit, "
        "tip_limit, user_shaft, user_tip, e50, z_peak, t_res, n60, k0, nq, su_remolded)", "gamma: number [kN/m\u00b3]",
        "su_top: number [kPa]", "phi: number [\u00b0]", "ocr: number (no unit)"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  }
  // Stepping back four from the end is valid because the line count was asserted above; with an
  // EXPECT there, a short reply would run past the beginning of the vector.
  const std::vector<std::string> choices(lines.end() - 4, lines.end());
  EXPECT_EQ(choices[0], "family choices: Clay, Sand, Silt, Rock, User defined");
  EXPECT_EQ(choices[1], "sand_tip_model choices: Vijayvergiya (1977), Mosher (1984)");
  EXPECT_EQ(choices[2], "tomlinson_graph choices: Automatic, A, B, C");
  EXPECT_EQ(choices[3],
            "tz_law choices: Automatic, API, Coyle & Reese (1966), Mosher (1984), "
            "Reese & O\u2019Neill (1987)");
  // A table whose fields have no fixed choices must end without such lines, so the word may not
  // appear anywhere in the reply.
  EXPECT_EQ(s->run_line("fields loads").text.find("choices"), std::string::npos);
}

TEST(Inspection, ShowOfARecordNamesTheUnitOfEachNumber) {
  const std::unique_ptr<Session> s = prepared("us-elevations");
  const Reply r = s->run_line("show water");
  ASSERT_TRUE(r.ok) << r.text;
  // The water depth is a length: in feet, also while depths show as elevations.
  EXPECT_NE(r.text.find("depth: "), std::string::npos);
  // The lines are searched by their start because the position of a field within the record is not
  // fixed here. A loop of this kind passes when nothing matches, which is why the presence of
  // "depth: " is checked before it.
  for (const std::string& line : lines_of(r.text)) {
    if (line.rfind("depth: ", 0) == 0) {
      // The prefix test has already ensured at least seven characters, so size() - 3 cannot wrap
      // around. Looking at the end of the line also refuses a remark after the unit.
      EXPECT_EQ(line.substr(line.size() - 3), " ft") << line;
    }
    // Either value is accepted, as the point is the form: comparing the whole line refuses a unit
    // or anything else after the flag.
    if (line.rfind("enabled: ", 0) == 0) {
      EXPECT_TRUE(line == "enabled: true" || line == "enabled: false") << line;
    }
  }
  // The data is compared with the display draft and not with the project, since the reply carries
  // the values as shown, here in US units.
  EXPECT_EQ(r.data, s->display_draft()["water"]);
}

TEST(Inspection, ListOfMaterialsShowsTheFixedColumnsAndEveryRowAsData) {
  const std::unique_ptr<Session> s = prepared("driven");
  const Reply r = s->run_line("list materials");
  ASSERT_TRUE(r.ok) << r.text;
  const std::vector<std::string> lines = lines_of(r.text);
  // Below the units, each row's unread columns.
  ASSERT_EQ(lines.size(), 8u);
  // Only the start of the header is compared, so padding after the last column name does not
  // matter in this test.
  EXPECT_EQ(lines[0].rfind("#  name        family  gamma  gamma_sat  su_top  su_bottom  phi  n60  "
                           "shaft_limit  tip_limit",
                           0),
            0u)
      << lines[0];
  // Columns without a unit, such as phi and n60, are left out of this line, though phi has its
  // degree sign in the reply of fields.
  EXPECT_EQ(lines[3],
            "units: gamma [kN/m\u00b3]  gamma_sat [kN/m\u00b3]  su_top [kPa]  su_bottom [kPa]  "
            "shaft_limit [kPa]  tip_limit [kPa]");
  // The data holds whole rows, id and all.
  EXPECT_EQ(r.data, s->display_draft()["materials"]);
}

}  // namespace
}  // namespace tarvex::testing
