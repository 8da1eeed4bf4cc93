// The one gate of every opened or saved document: format, version, kinds,
// upgrade, report choices, structure, units and mode, fixed choices.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "../document/document_support.h"
#include "base/errors.h"
#include "model/examples.h"
#include "model/reader.h"
#include "model/structure.h"

namespace tarvex::model {
namespace {

using testing::expect_same;

// Damages a complete project in one way at a time, sends it through checked_project and compares
// the whole refusal sentence, an empty one meaning that the document was accepted. The gate works
// on the document it is handed, so the sentence is taken from a copy, and an exception other than
// ContentError goes through to fail the test. The later tests look at what the gate changes in an
// accepted document, and at the helpers that show a key, list wrong fields, find a missing one and
// give the fixed choices.
std::string gate_message(Json p) {
  try {
    checked_project(p);
    return "";
  } catch (const ContentError& e) {
    return e.what();
  }
}

// The cases reach into rows such as shaft_curves[0].points[0], so the tables they need are filled
// here. One row in tip_points or load_test is enough: the gate accepts such a document, as the
// cases with an empty sentence show.
Json with_curve() {
  Json p = example_project("downdrag");
  Json curve = Json::object();
  curve["id"] = identifier();
  curve["name"] = "C1";
  curve["depth"] = 3.0;
  curve["points"] = Json::array({Json::object({{"movement", 0.0}, {"resistance", 0.0}}),
                                 Json::object({{"movement", 0.01}, {"resistance", 40.0}})});
  p["transfer"]["shaft_curves"].push_back(curve);
  p["transfer"]["tip_points"].push_back(Json::object({{"movement", 0.0}, {"resistance", 0.0}}));
  p["modifiers"].push_back(Json::object(
      {{"depth", 0.0}, {"shaft", 1.0}, {"tip", 1.0}, {"movement", 1.0}, {"tip_movement", 1.0}}));
  p["load_test"].push_back(Json::object({{"movement", 0.0}, {"load", 0.0}}));
  p["cpt"].push_back(Json::object({{"depth", 0.0}, {"qc", 1.0}, {"fs", 10.0}, {"u2", 0.0}}));
  return p;
}

// The change may replace the whole document, as the top-level array and text cases do, so it gets
// the project by reference and returns nothing.
struct Case {
  const char* name;
  std::function<void(Json&)> change;
  std::string sentence;  // empty: the gate accepts the document
};

// The order counts: the refusals for capacity.methods and capacity.reference must both list the
// names exactly so.
const std::string METHOD_LIST =
    "API, USACE, FHWA, Revised Lambda, User defined, NGI, ICP, UWA, Fugro";

// Wording, path and order of names are all fixed here, so a change to any refusal of the gate has
// to be made in its row too. Paths count rows from 0, as in project.materials[1].
TEST(Gate, SentenceTable) {
  const double inf = std::numeric_limits<double>::infinity();
  // Limits are tested from both sides. A newer version is named up to 999999 and becomes "?" from
  // 1000000 on. A float version passes when it equals a supported one (2.0), but 3.0 is called
  // unsupported, not newer. The limit of 10^12 holds for integers only: 1000000000000 passes and
  // 1000000000001 does not, while the float 1e13 does. The surrogate cases hold the three bytes
  // that UTF-8 would give such a code: ED A0 80 is U+D800 and ED B2 80 is U+DC80.
  const Case cases[] = {
      // Format and version.
      {"top-level array", [](Json& p) { p = Json::array({p}); },
       "This is not a Tarvex project file."},
      {"top-level text", [](Json& p) { p = "tarvex-project"; },
       "This is not a Tarvex project file."},
      {"format with a space", [](Json& p) { p["format"] = "tarvex-project "; },
       "This is not a Tarvex project file."},
      {"format missing", [](Json& p) { p.erase("format"); }, "This is not a Tarvex project file."},
      {"version 3", [](Json& p) { p["version"] = 3; },
       "This project was saved by a newer Tarvex (file version 3). This version opens file "
       "versions 1 to 2; update Tarvex to open it."},
      {"version 999999", [](Json& p) { p["version"] = 999999; },
       "This project was saved by a newer Tarvex (file version 999999). This version opens file "
       "versions 1 to 2; update Tarvex to open it."},
      {"version 1000000", [](Json& p) { p["version"] = 1000000; },
       "This project was saved by a newer Tarvex (file version ?). This version opens file "
       "versions 1 to 2; update Tarvex to open it."},
      {"version beyond 64 bits",
       [](Json& p) { p["version"] = std::numeric_limits<std::uint64_t>::max(); },
       "This project was saved by a newer Tarvex (file version ?). This version opens file "
       "versions 1 to 2; update Tarvex to open it."},
      {"version true", [](Json& p) { p["version"] = true; },
       "This is not a supported Tarvex project (file versions 1 to 2)."},
      {"version text", [](Json& p) { p["version"] = "2"; },
       "This is not a supported Tarvex project (file versions 1 to 2)."},
      {"version 0", [](Json& p) { p["version"] = 0; },
       "This is not a supported Tarvex project (file versions 1 to 2)."},
      {"version -1", [](Json& p) { p["version"] = -1; },
       "This is not a supported Tarvex project (file versions 1 to 2)."},
      {"version 3.0", [](Json& p) { p["version"] = 3.0; },
       "This is not a supported Tarvex project (file versions 1 to 2)."},
      {"version 1.5", [](Json& p) { p["version"] = 1.5; },
       "This is not a supported Tarvex project (file versions 1 to 2)."},
      {"version null", [](Json& p) { p["version"] = nullptr; },
       "This is not a supported Tarvex project (file versions 1 to 2)."},
      {"version missing", [](Json& p) { p.erase("version"); },
       "This is not a supported Tarvex project (file versions 1 to 2)."},
      {"version 2.0", [](Json& p) { p["version"] = 2.0; }, ""},
      {"version 1.0", [](Json& p) { p["version"] = 1.0; }, ""},

      // Kinds, before the upgrade.
      {"options a table", [](Json& p) { p["options"] = Json::array(); },
       "Expected a block of fields in project.options."},
      {"section row a text", [](Json& p) { p["sections"][0] = "x"; },
       "Expected a block of fields in project.sections[0]."},
      {"layers a block", [](Json& p) { p["layers"] = Json::object(); },
       "Invalid table in project.layers."},
      {"points a number", [](Json& p) { p["transfer"]["shaft_curves"][0]["points"] = 1.0; },
       "Invalid table in project.transfer.shaft_curves[0].points."},
      {"bottom a table", [](Json& p) { p["materials"][1]["bottom"] = Json::array(); },
       "Expected a block of fields in project.materials[1].bottom."},

      // Fields the upgrade needs.
      {"loading missing", [](Json& p) { p.erase("loading"); },
       "Unexpected fields in project: missing loading."},
      {"control missing", [](Json& p) { p["loading"].erase("control"); },
       "Unexpected fields in project.loading: missing control."},
      {"k0 missing", [](Json& p) { p["materials"][1].erase("k0"); },
       "Unexpected fields in project.materials[1]: missing k0."},

      // Field messages.
      {"missing and unknown",
       [](Json& p) {
         // Two fields gone and one added in the same block give a single sentence, the missing
         // names first and the unknown one after a semicolon.
         p["options"].erase("downdrag");
         p["options"].erase("modifiers");
         p["options"]["colour"] = "red";
       },
       "Unexpected fields in project.options: missing downdrag, modifiers; unknown colour."},
      {"eight missing",
       [](Json& p) {
         // Six names are written out and the rest counted: of these eight, name to wall are shown,
         // and area and perimeter become "2 more".
         for (const char* k :
              {"name", "length", "shape", "diameter", "width", "wall", "area", "perimeter"})
           p["sections"][0].erase(k);
       },
       "Unexpected fields in project.sections[0]: missing name, length, shape, diameter, width, "
       "wall and 2 more."},
      {"long unknown name", [](Json& p) { p["water"][std::string(50, 'w')] = 1.0; },
       "Unexpected fields in project.water: unknown " + std::string(39, 'w') + "\u2026."},
      {"name with a tab", [](Json& p) { p["water"]["a\tb"] = 1.0; },
       "Unexpected fields in project.water: unknown 'a\\tb'."},
      {"point lacks resistance",
       [](Json& p) { p["transfer"]["shaft_curves"][0]["points"][0].erase("resistance"); },
       "Unexpected fields in project.transfer.shaft_curves[0].points[0]: missing resistance."},
      {"whole block missing", [](Json& p) { p.erase("options"); },
       "Unexpected fields in project: missing options."},

      // Values.
      {"boolean as 0", [](Json& p) { p["water"]["enabled"] = 0; },
       "Expected a boolean in project.water.enabled."},
      {"boolean as 1", [](Json& p) { p["water"]["enabled"] = 1; },
       "Expected a boolean in project.water.enabled."},
      {"number as true", [](Json& p) { p["water"]["depth"] = true; },
       "Invalid number in project.water.depth."},
      {"number as text", [](Json& p) { p["water"]["depth"] = "2"; },
       "Invalid number in project.water.depth."},
      {"number infinite", [inf](Json& p) { p["materials"][0]["bottom"]["phi"] = inf; },
       "Invalid number in project.materials[0].bottom.phi."},
      {"number NaN", [](Json& p) { p["water"]["depth"] = std::nan(""); },
       "Invalid number in project.water.depth."},
      {"integer 10^12 + 1", [](Json& p) { p["water"]["depth"] = 1000000000001LL; },
       "Number too large in project.water.depth (limit 1e+12)."},
      {"integer -(10^12 + 1)", [](Json& p) { p["solver"]["increments"] = -1000000000001LL; },
       "Number too large in project.solver.increments (limit 1e+12)."},
      {"integer beyond 64 bits",
       [](Json& p) { p["loads"][1]["load"] = std::numeric_limits<std::uint64_t>::max(); },
       "Number too large in project.loads[1].load (limit 1e+12)."},
      {"integer 10^12", [](Json& p) { p["water"]["depth"] = 1000000000000LL; }, ""},
      {"float 1e13", [](Json& p) { p["water"]["depth"] = 1e13; }, ""},
      {"integer where a float stands", [](Json& p) { p["water"]["depth"] = 3; }, ""},
      {"float where an integer stands", [](Json& p) { p["solver"]["increments"] = 100.5; }, ""},
      {"text as null", [](Json& p) { p["info"]["name"] = nullptr; },
       "Expected text in project.info.name."},
      {"lone high surrogate", [](Json& p) { p["info"]["name"] = "ab\xED\xA0\x80"; },
       "The text in project.info.name contains an invalid character (unpaired surrogate U+D800). "
       "Correct that text in the file, or retype it."},
      {"lone low surrogate", [](Json& p) { p["sections"][0]["name"] = "\xED\xB2\x80z"; },
       "The text in project.sections[0].name contains an invalid character (unpaired surrogate "
       "U+DC80). Correct that text in the file, or retype it."},
      {"astral character", [](Json& p) { p["info"]["name"] = "\xF0\x90\x80\x80"; }, ""},
      {"method item a number", [](Json& p) { p["capacity"]["methods"] = Json::array({1}); },
       "Expected text in project.capacity.methods[0]."},
      {"10001 layers",
       [](Json& p) {
         // The row is copied first because the next line throws the old table away.
         Json row = p["layers"][0];
         p["layers"] = Json::array();
         for (int i = 0; i < 10001; ++i) p["layers"].push_back(row);
       },
       "project.layers exceeds the 10000-row table limit."},
      {"10000 layers",
       [](Json& p) {
         // Exactly 10000 rows still pass. They are identical copies, so the gate does not mind
         // repeated rows either.
         Json row = p["layers"][0];
         p["layers"] = Json::array();
         for (int i = 0; i < 10000; ++i) p["layers"].push_back(row);
       },
       ""},

      // Report choices.
      {"report choice 1", [](Json& p) { p["report"]["charts"] = 1; },
       "Unexpected fields in project.report: charts must be true or false."},
      {"report unknown", [](Json& p) { p["report"]["colour"] = true; },
       "Unexpected fields in project.report: colour is unknown."},
      {"report table key", [](Json& p) { p["report"]["table:loads"] = true; }, ""},
      {"report standard part missing", [](Json& p) { p["report"].erase("profiles"); },
       "Unexpected fields in project.report: missing profiles."},

      // Units and mode.
      {"units lower case", [](Json& p) { p["options"]["units"] = "si"; },
       "Unsupported units or analysis mode."},
      {"mode capitalised", [](Json& p) { p["options"]["mode"] = "Combined"; },
       "Unsupported units or analysis mode."},
      {"units US", [](Json& p) { p["options"]["units"] = "US"; }, ""},

      // Fixed choices.
      {"method in lower case",
       [](Json& p) {
         // "API" passes and "api" is refused, since the gate compares letter case exactly. The
         // sentence quotes the refused name and gives the path of the list without an index,
         // unlike the refusal of an item that is no text, which ends in methods[0].
         p["capacity"]["methods"] = Json::array({"API", "api"});
       },
       "Unsupported value 'api' in project.capacity.methods; choose one of: " + METHOD_LIST + "."},
      {"second family", [](Json& p) { p["materials"][1]["family"] = "Gravel"; },
       "Unsupported value 'Gravel' in project.materials[1].family; choose one of: Clay, Sand, "
       "Silt, Rock, User defined."},
      {"plain apostrophe", [](Json& p) { p["materials"][0]["tz_law"] = "Reese & O'Neill (1987)"; },
       "Unsupported value \"Reese & O'Neill (1987)\" in project.materials[0].tz_law; choose one "
       "of: Automatic, API, Coyle & Reese (1966), Mosher (1984), Reese & O\u2019Neill (1987)."},
      {"design", [](Json& p) { p["capacity"]["design"] = "WSD"; },
       "Unsupported value 'WSD' in project.capacity.design; choose one of: Nominal, ASD, LRFD."},
      {"tip with a plain dot", [](Json& p) { p["pile"]["tip"] = "Open . plugged"; },
       "Unsupported value 'Open . plugged' in project.pile.tip; choose one of: Closed end, "
       "Open \u00b7 plugged, Open \u00b7 unplugged, Open \u00b7 automatic plug."},
      {"phi method", [](Json& p) { p["cpt_options"]["phi_method"] = "Mayne"; },
       "Unsupported value 'Mayne' in project.cpt_options.phi_method; choose one of: Robertson & "
       "Campanella (1983), Kulhawy & Mayne (1990), Mayne (2006)."},
      {"value with both quotes", [](Json& p) { p["capacity"]["reference"] = "a'b\"c\\"; },
       "Unsupported value 'a\\'b\"c\\\\' in project.capacity.reference; choose one of: " +
           METHOD_LIST + "."},
      {"value with a line break", [](Json& p) { p["capacity"]["clay_toe"] = "x\ny"; },
       "Unsupported value \"'x\\\\ny'\" in project.capacity.clay_toe; choose one of: Undrained, "
       "Drained."},

      // Engineering faults are not the gate's business.
      {"negative unit weight, zero length",
       [](Json& p) {
         // Both are finite numbers where numbers belong, and the gate asks no more of them.
         p["materials"][0]["gamma"] = -5.0;
         p["sections"][0]["length"] = 0.0;
       },
       ""},
  };
  for (const auto& c : cases) {
    // Each case starts from a project of its own, so no change reaches the next case.
    Json p = with_curve();
    c.change(p);
    // A refused value is made printable first and quoted afterwards. The line break case shows
    // both steps: x, line break, y becomes 'x\ny', and as that now holds apostrophes it is put in
    // double quotes with its backslash doubled.
    EXPECT_EQ(gate_message(p), c.sentence) << c.name;
  }
}

// The gate writes into the accepted document: the version becomes the current integer, and the
// report switches are put in order with the extra ones last.
TEST(Gate, StampsVersionTwoAndKeepsReportChoicesAfterTheSixParts) {
  Json p = with_curve();
  p["version"] = 2.0;
  // Neither this key nor model3d is one of the six parts, yet both are accepted, whereas a key
  // such as colour is refused.
  p["report"]["table:loads"] = true;
  p["report"]["model3d"] = false;
  // Erasing and adding again moves inputs behind the two extra switches. The expected keys have it
  // back in front of them.
  p["report"].erase("inputs");
  p["report"]["inputs"] = true;  // the standard parts may stand in any order
  Json& checked = checked_project(p);
  // The same object comes back, not a copy, so a caller that needs its document as it was must
  // copy it first.
  EXPECT_EQ(&checked, &p);
  // The kind has to be checked by itself, because a JSON 2.0 also compares equal to 2 below.
  EXPECT_TRUE(p["version"].is_number_integer());
  EXPECT_EQ(p["version"], 2);
  std::vector<std::string> keys;
  // The keys are collected by iteration because comparing single values would not show their
  // order.
  for (auto it = p["report"].begin(); it != p["report"].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"geometry", "capacity", "settlement", "profiles",
                                            "transfer", "inputs", "table:loads", "model3d"}));
  EXPECT_EQ(p["report"]["model3d"], false);
}

// The copy is needed because the gate may write into what it is given; comparing p with itself
// would prove nothing.
TEST(Gate, CompleteDocumentPassesUnchanged) {
  for (const char* kind : {"driven", "drilled", "downdrag"}) {
    const Json original = example_project(kind);
    Json p = original;
    checked_project(p);
    expect_same(p, original);
  }
  const Json blank = new_project();
  Json p = blank;
  checked_project(p);
  expect_same(p, blank);
}

TEST(ShownKey, Table) {
  struct C {
    std::string key;
    std::string shown;
  };
  const C cases[] = {
      {"colour", "colour"},
      {"K\u2080 \u00e9\u2019", "K\u2080 \u00e9\u2019"},  // printable non-ASCII stays
      {"a\tb", "'a\\tb'"},
      {"it's", "it's"},
      {"it's\n", "\"it's\\n\""},
      {"both'\"\x01", "'both\\'\"\\x01'"},
      {"no\u00a0break", "'no\\xa0break'"},                        // Zs
      {"soft\u00adhyphen", "'soft\\xadhyphen'"},                  // Cf
      {"line\u2028sep", "'line\\u2028sep'"},                      // Zl
      {"private\xEE\x80\x80", "'private\\ue000'"},                // Co
      {"unassigned\xF3\xB0\x80\x80", "'unassigned\\U000f0000'"},  // Co (plane 15)
      {"\xED\xA0\x80", "'\\ud800'"},                              // Cs
      {"del\x7f", "'del\\x7f'"},
      {std::string(40, 'k'), std::string(40, 'k')},
      {std::string(50, 'k'), std::string(39, 'k') + "\u2026"},
  };
  // The row number labels a failure, since the keys themselves can hold control characters.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(shown_key(cases[i].key), cases[i].shown) << i;
  // Counted in characters, not bytes.
  std::string accents;
  // These 45 characters take 90 bytes. Cutting after 39 bytes would split a character, so the
  // result must hold 39 whole ones.
  for (int i = 0; i < 45; ++i) accents += "\u00e9";
  std::string cut;
  for (int i = 0; i < 39; ++i) cut += "\u00e9";
  EXPECT_EQ(shown_key(accents), cut + "\u2026");
  // The limit applies to the escaped text. Six tabs make 14 characters with their quotes; the
  // first nine, a quote and four \t, are kept, and the ellipsis makes ten. The closing quote is
  // lost in the cut.
  EXPECT_EQ(shown_key("\t\t\t\t\t\t", 10), "'\\t\\t\\t\\t\u2026");
}

TEST(FieldsMessage, GroupsAndCounts) {
  const Json tmpl = Json::parse(R"({"a":1,"b":1,"c":1,"d":1,"e":1,"f":1,"g":1,"h":1})");
  // Only h is present, so seven names are missing: a to f are shown and g is the "1 more".
  EXPECT_EQ(fields_message("project.x", Json::parse(R"({"h":1})"), tmpl),
            "Unexpected fields in project.x: missing a, b, c, d, e, f and 1 more.");
  // With nothing missing, that half of the sentence is left out. The unknown names keep the order
  // of the document, z before y, and are not sorted.
  EXPECT_EQ(
      fields_message(
          "project.x",
          Json::parse(R"({"a":1,"b":1,"c":1,"d":1,"e":1,"f":1,"g":1,"h":1,"z":1,"y":1})"), tmpl),
      "Unexpected fields in project.x: unknown z, y.");
}

// The path returned is that of the block which lacks the field, not of the field itself.
TEST(MissingAt, FindsTheFirstBlockInTemplateOrder) {
  const Json& tmpl = structure_template();
  Json p = with_curve();
  // A complete document gives an empty optional.
  EXPECT_FALSE(missing_at_path(p, tmpl, "k0"));
  // Two blocks now lack k0. The one inside row 0 must be reported, so a row is searched with its
  // inner blocks before the next row is looked at.
  p["materials"][0]["bottom"].erase("k0");
  p["materials"][1].erase("k0");
  EXPECT_EQ(missing_at_path(p, tmpl, "k0"),
            std::optional<std::string>("project.materials[0].bottom"));
  // A name that the template does not have is not missing anywhere.
  EXPECT_EQ(missing_at_path(p, tmpl, "nothing"), std::nullopt);
  // The field is a top-level one, so the path is just "project". That k0 is still missing in two
  // places has no effect, as only the name asked for is sought.
  p.erase("loading");
  EXPECT_EQ(missing_at_path(p, tmpl, "loading"), std::optional<std::string>("project"));
  // The search also enters tables within rows. Other tables have a movement field too, but theirs
  // are intact, and so is points[0], which leaves points[1] as the first block without it.
  p["transfer"]["shaft_curves"][0]["points"][1].erase("movement");
  EXPECT_EQ(missing_at_path(p, tmpl, "movement"),
            std::optional<std::string>("project.transfer.shaft_curves[0].points[1]"));
}

// The positions of several entries are fixed as well as the number, so adding or moving a choice
// field means changing this test.
TEST(ChoiceFields, TwentyTwoInOrderAndFresh) {
  auto list = choice_fields();
  // The size is asserted because the lines below index up to 21, which would run past the end of a
  // shorter list.
  ASSERT_EQ(list.size(), 22u);
  EXPECT_EQ(list[0].block + "." + list[0].field, "options.installation");
  EXPECT_EQ(list[8].block + "." + list[8].field, "materials.tz_law");
  EXPECT_EQ(list[11].allowed.size(), 9u);
  EXPECT_EQ(list[21].block + "." + list[21].field, "cpt_options.phi_method");
  // The returned list is spoilt on purpose: its first choices are emptied and its last entry
  // removed. The next calls must still give 22 entries and full choices, so a caller may alter its
  // list without changing what others get.
  list[0].allowed.clear();
  list.pop_back();
  EXPECT_EQ(choice_fields().size(), 22u);
  EXPECT_EQ(choice_fields()[0].allowed, (std::vector<std::string>{"Driven pile", "Drilled shaft"}));
}

}  // namespace
}  // namespace tarvex::model
