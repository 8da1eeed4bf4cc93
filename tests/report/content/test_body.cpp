// The input part of the report over edits of the examples: its sections,
// their tables and named values, the tabulated inputs, and which cells are
// numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <string>

#include "model/drafts.h"
#include "report/content/content_fixture.h"
#include "report/input_part.h"
#include "report/precision.h"

namespace tarvex::report {
namespace {

using base::Json;
using testing::document_of;
using testing::first_table;
using testing::has_title;
using testing::headers_of;
using testing::input_of;
using testing::paragraphs_of;
using testing::rows_of;
using testing::section_titled;
using testing::titles_of;

Json choices(std::initializer_list<std::pair<const char*, bool>> on) {
  Json c = Json::object();
  for (const auto& [k, v] : on) c[k] = v;
  return c;
}

// The sections of the tabulated inputs: the document of the input part
// alone, less its settings.
Document tabulated(const Json& project, bool preview = false) {
  const Json only = choices({{"inputs", true}, {"soil_parameters", false}, {"method_settings", false}});
  Document all = document_of(input_of(project), &only, preview);
  Document out;
  for (Section& s : all)
    if (s.title != "Analysis status" && s.title != "Project" && s.title != "Analysis settings" &&
        s.title != "Load cases" && s.title != "Input check")
      out.push_back(std::move(s));
  return out;
}

TEST(ReportNamedValues, LabelsUnitsFlagsAndNumbers) {
  const Json data = Json::parse(R"({
    "id": "x", "color": "#fff", "dr": 0.5, "beta": 0.3, "methods": ["API"],
    "bottom": {"gamma": 18}, "include_weight": false, "align_boundaries": true,
    "increment": 0.5, "phi": 30.0, "pi": 25, "foo_BAR": "kept", "tolerance": 1e-05,
    "gamma": 18.5, "skipped": 1})");
  struct Case {
    std::string system;
    std::vector<std::pair<std::string, std::string>> rows;
  };
  const std::vector<Case> cases{
      {"SI",
       {{"Include pile weight and buoyancy", "No"},
        {"Align increments to soil boundaries and movement changes", "Yes"},
        {"Capacity step (0 = automatic) (m)", "0.5"},
        {"Friction angle (\u00b0)", "30"},
        {"Plasticity index (%)", "25"},
        {"Foo bar", "kept"},
        {"Convergence tolerance (relative force)", "0.00001"},
        {"Total unit weight (kN/m\u00b3)", "18.5"}}},
      {"US",
       {{"Include pile weight and buoyancy", "No"},
        {"Align increments to soil boundaries and movement changes", "Yes"},
        {"Capacity step (0 = automatic) (ft)", "0.5"},
        {"Friction angle (\u00b0)", "30"},
        {"Plasticity index (%)", "25"},
        {"Foo bar", "kept"},
        {"Convergence tolerance (relative force)", "0.00001"},
        {"Total unit weight (pcf)", "18.5"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& [label, value] : named_values(data, {"skipped"}, c.system))
      got.emplace_back(label, value.is_number() ? number_cell(value.get<double>()).text
                                                : value.get<std::string>());
    EXPECT_EQ(got, c.rows);
  }
}

TEST(ReportInputTables, CapacityModeWithoutCptGivesNothingAndCptFollowsItsOptionAlone) {
  Json p = model::example_project("driven");
  p["options"]["mode"] = "capacity";
  EXPECT_EQ(titles_of(tabulated(p)), std::vector<std::string>{});

  p["options"]["cpt"] = true;
  p["cpt"] = Json::parse(R"([{"depth": 1.0, "qc": 2.0, "fs": 30.0, "u2": 5.0}])");
  const Document got = tabulated(p);
  EXPECT_EQ(titles_of(got), std::vector<std::string>{"CPT readings"});
  EXPECT_EQ(headers_of(got, "CPT readings"),
            (std::vector<std::string>{"Depth (m)", "qc (MPa)", "fs (kPa)", "u\u2082 (kPa)"}));
  EXPECT_EQ(rows_of(got, "CPT readings")[0], (std::vector<std::string>{"1", "2", "30", "5"}));
}

TEST(ReportInputTables, PreviewCutsAt30RowsWithANoteAndExportWritesAll) {
  struct Case {
    int rows;
    bool preview;
    std::size_t written;
    bool note;
  };
  for (const Case& c :
       {Case{30, true, 30, false}, Case{31, true, 30, true}, Case{500, false, 500, false}}) {
    SCOPED_TRACE(c.rows);
    Json p = model::example_project("driven");
    p["output_movements"] = Json::array();
    p["output_depths"] = Json::array();
    for (int i = 0; i < c.rows; ++i) p["output_depths"].push_back({{"depth", 0.1 * i}});
    const Document got = tabulated(p, c.preview);
    ASSERT_EQ(titles_of(got), std::vector<std::string>{"Output depths of t-z curves"});
    EXPECT_EQ(rows_of(got, "Output depths of t-z curves").size(), c.written);
    const auto notes = paragraphs_of(got, "Output depths of t-z curves");
    EXPECT_EQ(notes == std::vector<std::string>{"Preview: first 30 of 31 rows. Export includes all rows."},
              c.note);
  }
}

TEST(ReportInputTables, GatesHeadersAndCurveTitles) {
  Json p = model::example_project("driven");
  p.erase("output_movements");  // no tip-movement table, though loads are in effect
  p["options"]["modifiers"] = true;
  p["modifiers"] = Json::parse(
      R"([{"depth": 1.0, "shaft": 1.0, "tip": 1.0, "movement": 0.5},
          {"depth": 2.0, "shaft": 1.0, "tip": 1.0, "movement": 0.5, "tip_movement": 0.7}])");
  p["settlement"] = Json::array();  // settlement off: no soil movement table either
  p["transfer"]["shaft_source"] = "Manual";
  p["transfer"]["shaft_curves"] = Json::parse(
      R"([{"name": "A", "depth": 3.0, "points": [{"movement": 0.001, "resistance": 10.0}]},
          {"name": "B", "depth": 6.0, "points": [{"movement": 0.002, "resistance": 20.0}]}])");
  p["options"]["use_elevation"] = true;
  p["options"]["surface_elevation"] = 10.0;

  const Document got = tabulated(p);
  std::vector<std::string> titles = titles_of(got);
  titles.resize(4);
  EXPECT_EQ(titles, (std::vector<std::string>{"Output depths of t-z curves",
                                              "Load-transfer modification factors",
                                              "Manual t-z curve \u00b7 A \u00b7 El. 7 m",
                                              "Manual t-z curve \u00b7 B \u00b7 El. 4 m"}));
  EXPECT_EQ(headers_of(got, "Output depths of t-z curves"), std::vector<std::string>{"Elevation (m)"});
  const auto factors = rows_of(got, "Load-transfer modification factors");
  EXPECT_EQ(headers_of(got, "Load-transfer modification factors")[0], "Elevation (m)");
  // No tip_movement shows the movement again.
  EXPECT_EQ(factors[0], (std::vector<std::string>{"9", "1", "1", "0.5", "0.5"}));
  EXPECT_EQ(factors[1][4], "0.7");
  EXPECT_EQ(headers_of(got, "Manual t-z curve \u00b7 A \u00b7 El. 7 m"),
            (std::vector<std::string>{"Movement z (mm)", "Unit friction t (kPa)"}));
  EXPECT_EQ(rows_of(got, "Manual t-z curve \u00b7 A \u00b7 El. 7 m")[0],
            (std::vector<std::string>{"1", "10"}));
}

TEST(ReportInputTables, DepthWordsWithoutElevations) {
  Json p = model::example_project("driven");
  p["transfer"]["shaft_source"] = "Manual";
  p["transfer"]["shaft_curves"] = Json::parse(
      R"([{"name": "A", "depth": 3.0, "points": [{"movement": 0.001, "resistance": 10.0}]}])");
  const Document got = tabulated(p);
  EXPECT_TRUE(has_title(got, "Manual t-z curve \u00b7 A \u00b7 depth 3 m"));
  EXPECT_EQ(headers_of(got, "Output depths of t-z curves"), std::vector<std::string>{"Depth (m)"});
}

// Numbers become numeric cells, which the writers align and the workbook
// keeps as numbers; the project's information, names and the value of a
// "Name" row stay text however they read.
TEST(ReportInputPart, NumbersAreNumericCellsExceptNamesAndTheProject) {
  Json p = model::example_project("driven");
  p["info"]["number"] = "2025";
  p["materials"][0]["name"] = "12";
  p["sections"][0]["name"] = "7";
  const Document doc = document_of(input_of(p));
  auto value_of = [&](const std::string& title, const std::string& label) -> const Cell* {
    const Section* s = section_titled(doc, title);
    if (!s) return nullptr;
    for (const auto& b : s->blocks)
      if (const auto* v = std::get_if<KeyValues>(&b))
        for (const auto& [l, cell] : v->rows)
          if (l == label) return &cell;
    return nullptr;
  };
  const Cell* number = value_of("Project", "Number");
  ASSERT_TRUE(number);
  ASSERT_TRUE(std::holds_alternative<std::string>(*number));
  EXPECT_EQ(std::get<std::string>(*number), "2025");
  const Cell* name = value_of("Soil parameters \u00b7 12", "Name");
  ASSERT_TRUE(name);
  ASSERT_TRUE(std::holds_alternative<std::string>(*name));
  EXPECT_EQ(std::get<std::string>(*name), "12");
  const Cell* gamma = value_of("Soil parameters \u00b7 12", "Total unit weight (kN/m\u00b3)");
  ASSERT_TRUE(gamma);
  ASSERT_TRUE(std::holds_alternative<Num>(*gamma));
  EXPECT_EQ(std::get<Num>(*gamma).text, "18");

  // The one section's geometry as named values: its name heads the values.
  const auto geometry = first_table(doc, "Pile geometry");
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->headers, (std::vector<std::string>{"Section", "7", "Unit"}));
  const Row& shape = geometry->rows.at(0);
  EXPECT_EQ(cell_text(shape.at(0)), "Shape");
  EXPECT_TRUE(std::holds_alternative<std::string>(shape.at(1)));
  const Row& length = geometry->rows.at(1);
  EXPECT_EQ(cell_text(length.at(0)), "Length");
  ASSERT_TRUE(std::holds_alternative<Num>(length.at(1)));
  EXPECT_EQ(std::get<Num>(length.at(1)).value(), 20.0);
  EXPECT_EQ(cell_text(length.at(2)), "m");
}

TEST(ReportInputPart, WithoutAResultItIsAnInputReportWithItsStatusSectionFirst) {
  const Json project = model::example_project("driven");
  const Document sections = document_of(input_of(project));
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(sections[0].title, "Analysis status");
  EXPECT_EQ(sections[0].key, "section-0");
  EXPECT_EQ(paragraphs_of(sections, "Analysis status"),
            std::vector<std::string>{"Input data only. No capacity or settlement has been "
                                     "calculated for the current input."});
  EXPECT_FALSE(has_title(sections, "Computed results"));
  // The project's own choices: inputs and geometry, soil and method settings, no appendix.
  for (const char* t :
       {"Project", "Analysis settings", "Load cases", "Soil parameters \u00b7 Soft clay",
        "Capacity settings", "Load transfer", "Solver", "Pile geometry", "Pile properties",
        "Pile / water settings", "Soil layers"})
    EXPECT_TRUE(has_title(sections, t)) << t;
  for (const auto& s : sections)
    for (const auto& b : s.blocks) EXPECT_FALSE(std::holds_alternative<Preformatted>(b));
  // Empty information entries are left out; the job number stays text.
  EXPECT_EQ(rows_of(sections, "Project"),
            (std::vector<std::vector<std::string>>{
                {"Name", "Axial pile \u2014 input example"},
                {"Number", "TX-001"},
                {"Notes", "Illustrative input; verify site parameters before design."}}));
  EXPECT_EQ(sections.at(1).key, "project");
}

TEST(ReportInputPart, WithAResultItEndsInItsResultsWithoutTheStatus) {
  const Document sections = document_of(input_of(model::example_project("driven"), true));
  EXPECT_FALSE(has_title(sections, "Analysis status"));
  EXPECT_EQ(sections.at(0).title, "Project");
  const std::vector<std::string> results = paragraphs_of(sections, "Computed results");
  ASSERT_EQ(results.size(), 2u);  // the heading's empty paragraph, then the units
  EXPECT_EQ(results[1], "Report display units: SI");
}

TEST(ReportInputPart, EmptyChoicesGiveTheStatusOnly) {
  const Json empty = Json::object();
  EXPECT_EQ(titles_of(document_of(input_of(model::example_project("driven")), &empty)),
            std::vector<std::string>{"Analysis status"});
}

TEST(ReportInputPart, SettingsFollowModeDesignDirectionAndMethods) {
  struct Case {
    std::string name;
    std::function<void(Json&)> edit;
    std::string title;
    std::vector<std::string> labels;  // first cells of that table; empty: no table
  };
  const std::vector<Case> cases{
      {"settlement mode",
       [](Json& p) { p["options"]["mode"] = "settlement"; },
       "Analysis settings",
       {"Analysis", "Installation"}},
      {"settlement, compression",
       [](Json& p) { p["options"]["mode"] = "settlement"; },
       "Capacity settings",
       {}},
      {"settlement, uplift",
       [](Json& p) {
         p["options"]["mode"] = "settlement";
         p["loading"]["direction"] = "Uplift";
       },
       "Capacity settings",
       {"Uplift shaft reduction"}},
      {"combined",
       [](Json&) {},
       "Analysis settings",
       {"Analysis", "Installation", "Methods", "Transfer basis", "Design basis"}},
      {"nominal",
       [](Json&) {},
       "Capacity settings",
       {"Transfer basis", "Design basis", "Tip averaging radius (D)",
        "Ignore shaft resistance above (m)", "Include pile weight and buoyancy",
        "Capacity step (0 = automatic) (m)", "Print every N capacity steps"}},
      {"ASD",
       [](Json& p) { p["capacity"]["design"] = "ASD"; },
       "Capacity settings",
       {"Transfer basis", "Design basis", "ASD safety factor", "Tip averaging radius (D)",
        "Ignore shaft resistance above (m)", "Include pile weight and buoyancy",
        "Capacity step (0 = automatic) (m)", "Print every N capacity steps"}},
      {"LRFD",
       [](Json& p) { p["capacity"]["design"] = "LRFD"; },
       "Capacity settings",
       {"Transfer basis", "Design basis", "LRFD shaft resistance factor",
        "LRFD tip resistance factor", "Tip averaging radius (D)",
        "Ignore shaft resistance above (m)", "Include pile weight and buoyancy",
        "Capacity step (0 = automatic) (m)", "Print every N capacity steps"}},
      {"user defined alone",
       [](Json& p) {
         p["capacity"]["methods"] = Json::array({"User defined"});
         p["capacity"]["reference"] = "User defined";
       },
       "Capacity settings",
       {"Transfer basis", "Design basis", "Ignore shaft resistance above (m)",
        "Include pile weight and buoyancy", "Capacity step (0 = automatic) (m)",
        "Print every N capacity steps"}},
      {"ICP and USACE",
       [](Json& p) {
         p["capacity"]["methods"] = Json::array({"API", "ICP", "USACE"});
       },
       "Capacity settings",
       {"Transfer basis", "Design basis", "Tip averaging radius (D)",
        "Ignore shaft resistance above (m)", "Include pile weight and buoyancy",
        "Capacity step (0 = automatic) (m)", "Print every N capacity steps", "USACE critical depth",
        "Clay toe, ICP / Fugro / UWA"}},
      {"capacity mode: no load transfer",
       [](Json& p) { p["options"]["mode"] = "capacity"; },
       "Load transfer",
       {}},
      {"capacity mode: no load cases",
       [](Json& p) { p["options"]["mode"] = "capacity"; },
       "Load cases",
       {}},
      {"capacity mode: solver stays",
       [](Json& p) { p["options"]["mode"] = "capacity"; },
       "Solver",
       {"Number of pile increments", "Maximum number of iterations",
        "Convergence tolerance (relative force)",
        "Align increments to soil boundaries and movement changes"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = model::example_project("driven");
    c.edit(p);
    const Document sections = document_of(input_of(p));
    std::vector<std::string> labels;
    for (const auto& row : rows_of(sections, c.title)) labels.push_back(row.at(0));
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(has_title(sections, c.title), !c.labels.empty());
  }
}

// The "Load transfer" table names the laws the analysis used (from the
// result) or will use (before a run), and leaves out the model settings it
// does not read: a drilled shaft's curves are Reese & O'Neill's, never the
// clay and sand models' defaults.
TEST(ReportInputPart, LoadTransferNamesTheLawsOfTheAnalysis) {
  const std::string reese = "Reese & O\u2019Neill (1987)";
  using Rows = std::vector<std::vector<std::string>>;
  struct Case {
    const char* name;
    const char* kind;
    void (*edit)(Json&);
    bool run;
    Rows rows;
  };
  const std::vector<Case> cases{
      {"drilled, analysed",
       "drilled",
       [](Json&) {},
       true,
       {{"Shaft t-z curves", "Automatic"},
        {"Tip Q-w curve", "Automatic"},
        {"Shaft t-z law", reese},
        {"Tip Q-w law", reese}}},
      {"drilled, before a run",
       "drilled",
       [](Json&) {},
       false,
       {{"Shaft t-z curves", "Automatic"},
        {"Tip Q-w curve", "Automatic"},
        {"Shaft t-z law", reese},
        {"Tip Q-w law", reese}}},
      {"driven, analysed",
       "driven",
       [](Json&) {},
       true,
       {{"Shaft t-z curves", "Automatic"},
        {"Tip Q-w curve", "Automatic"},
        {"Model", "Soil models"},
        {"Clay", "API"},
        {"Sand", "API"},
        {"Shaft t-z law", "API"},
        {"Tip Q-w law", "API"}}},
      {"driven, Coyle & Reese in clay",
       "driven",
       [](Json& p) { p["transfer"]["clay_model"] = "Coyle & Reese (1966)"; },
       true,
       {{"Shaft t-z curves", "Automatic"},
        {"Tip Q-w curve", "Automatic"},
        {"Model", "Soil models"},
        {"Clay", "Coyle & Reese (1966)"},
        {"Sand", "API"},
        {"Shaft t-z law", "Coyle & Reese (1966), API"},
        {"Tip Q-w law", "API"}}},
      {"manual curves read no model",
       "driven",
       [](Json& p) {
         p["transfer"]["shaft_source"] = "Manual";
         p["transfer"]["tip_source"] = "Manual";
       },
       false,
       {{"Shaft t-z curves", "Manual"},
        {"Tip Q-w curve", "Manual"},
        {"Shaft t-z law", "User defined"},
        {"Tip Q-w law", "User defined"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = model::example_project(c.kind);
    c.edit(p);
    ReportInput in = input_of(p);
    if (c.run) in.result = engine::analyze(p).shared();
    const Document sections = document_of(in);
    EXPECT_EQ(rows_of(sections, "Load transfer"), c.rows);
  }
}

TEST(ReportInputPart, LoadingParagraphFollowsTheLoadsStep) {
  Json p = model::example_project("driven");
  EXPECT_EQ(paragraphs_of(document_of(input_of(p)), "Load cases"),
            std::vector<std::string>{"Head load \u00b7 Compression"});
  p["options"]["mode"] = "capacity";
  const Document capacity = document_of(input_of(p));
  EXPECT_FALSE(has_title(capacity, "Load cases"));
  EXPECT_EQ(paragraphs_of(capacity, "Analysis settings"), std::vector<std::string>{"Compression"});
  const Document sections = document_of(input_of(model::example_project("driven")));
  EXPECT_EQ(headers_of(sections, "Load cases"),
            (std::vector<std::string>{"Name", "Head load (kN)"}));
  EXPECT_EQ(rows_of(sections, "Load cases"),
            (std::vector<std::vector<std::string>>{{"Service", "800"}, {"Test", "1200"}}));
}

TEST(ReportInputPart, GeometrySectionsLayersWaterAndElevations) {
  Json p = model::example_project("driven");
  p["layers"][1]["material_id"] = "nobody";
  p["materials"][0]["gradient"] = true;
  Document sections = document_of(input_of(p));
  // Thicknesses with two decimals, as the window's layer table shows them.
  EXPECT_EQ(rows_of(sections, "Soil layers"),
            (std::vector<std::vector<std::string>>{{"1", "8.00", "Soft clay"},
                                                   {"2", "17.00", "Unassigned"}}));
  EXPECT_TRUE(has_title(sections, "Soft clay \u00b7 Layer bottom"));
  // Bottom diameter and modulus of 0 repeat the top values; the effective
  // perimeter and bearing area of a 0.6 m circle.
  // One section: its geometry and properties whole, one value to a row.
  EXPECT_EQ(headers_of(sections, "Pile geometry"),
            (std::vector<std::string>{"Section", "Concrete pile", "Unit"}));
  EXPECT_EQ(rows_of(sections, "Pile geometry"),
            (std::vector<std::vector<std::string>>{{"Shape", "Circular", ""},
                                                   {"Length", "20", "m"},
                                                   {"Diameter / depth", "600", "mm"},
                                                   {"Bottom diameter", "600", "mm"},
                                                   // A circular section reads no width and no wall:
                                                   // gaps, as in the section editor.
                                                   {"Width", "", "mm"},
                                                   {"Wall", "", "mm"},
                                                   {"Perimeter", "1.88496", "m"},
                                                   {"Bearing area", "0.282743", "m\u00b2"},
                                                   {"Nordlund type", "Automatic", ""}}));
  EXPECT_EQ(rows_of(sections, "Pile properties").at(1),
            (std::vector<std::string>{"E", "30000", "MPa"}));
  EXPECT_EQ(rows_of(sections, "Pile / water settings"),
            (std::vector<std::vector<std::string>>{{"Free length (m)", "0"},
                                                   {"Batter from vertical (degrees)", "0"},
                                                   {"Tip condition", "Closed end"},
                                                   {"Water table", "Yes"},
                                                   {"Water depth (m)", "2"}}));

  p["options"]["use_elevation"] = true;
  p["options"]["surface_elevation"] = 10.0;
  p["water"]["enabled"] = false;
  sections = document_of(input_of(p));
  const auto water = rows_of(sections, "Pile / water settings");
  ASSERT_EQ(water.size(), 6u);
  EXPECT_EQ(water[3], (std::vector<std::string>{"Water table", "No"}));
  EXPECT_EQ(water[4], (std::vector<std::string>{"Water table elevation (m)", "8"}));
  EXPECT_EQ(water[5], (std::vector<std::string>{"Soil surface elevation (m)", "10"}));
}

// Each section value the shape does not read is a gap; the others are shown,
// a stored zero as 0.
TEST(ReportInputPart, SectionValuesAShapeDoesNotReadAreGaps) {
  // "Label (unit)" -> value of the one section, from both key-value tables.
  const auto cells = [](const Document& sections) {
    std::map<std::string, std::string> out;
    for (const char* title : {"Pile geometry", "Pile properties"}) {
      EXPECT_EQ(headers_of(sections, title).back(), "Unit") << title;
      for (const auto& row : rows_of(sections, title))
        out[row[0] + (row[2].empty() ? "" : " (" + row[2] + ")")] = row[1];
    }
    return out;
  };
  const char* const KEYS[] = {"Diameter / depth (mm)",
                              "Bottom diameter (mm)",
                              "Width (mm)",
                              "Wall (mm)",
                              "Input area (m\u00b2)",
                              "Input perimeter (m)",
                              "Input bearing area (m\u00b2)"};
  const struct {
    const char* shape;
    std::array<bool, 7> shown;  // in the order of KEYS
  } cases[] = {
      {"Circular", {true, true, false, false, false, false, false}},
      {"Pipe", {true, true, false, true, false, false, false}},
      {"Rectangular", {true, false, true, false, false, false, false}},
      {"H section", {true, false, false, false, true, true, true}},
      {"User defined", {false, false, false, false, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    Json p = model::example_project("driven");
    p["sections"][0]["shape"] = c.shape;
    p["sections"][0]["base_area"] = 0.0;
    const std::map<std::string, std::string> row = cells(document_of(input_of(p)));
    for (std::size_t i = 0; i < std::size(KEYS); ++i) {
      const auto it = row.find(KEYS[i]);
      ASSERT_NE(it, row.end()) << KEYS[i];
      EXPECT_EQ(!it->second.empty(), c.shown[i]) << KEYS[i] << ": " << it->second;
    }
    EXPECT_EQ(row.at("Input bearing area (m\u00b2)"), c.shown[6] ? "0" : "");
  }
}

TEST(ReportInputPart, UsUnitsInHeadersAndLabels) {
  Json p = model::example_project("driven");
  p["options"]["units"] = "US";
  const Document sections = document_of(input_of(p));
  EXPECT_EQ(headers_of(sections, "Soil parameters \u00b7 Soft clay"),
            (std::vector<std::string>{"Parameter (US)", "Value"}));
  EXPECT_EQ(headers_of(sections, "Load cases"),
            (std::vector<std::string>{"Name", "Head load (kip)"}));
  std::vector<std::string> units;
  for (const auto& row : rows_of(sections, "Pile geometry")) units.push_back(row.back());
  EXPECT_EQ(units,
            (std::vector<std::string>{"", "ft", "in", "in", "in", "in", "ft", "ft\u00b2", ""}));
  EXPECT_EQ(rows_of(sections, "Pile properties").at(3),
            (std::vector<std::string>{"Unit weight", "152.781", "pcf"}));
  EXPECT_EQ(rows_of(sections, "Load cases")[0], (std::vector<std::string>{"Service", "179.847"}));
}

TEST(ReportInputPart, StoredInputIsAPreviewNoteOrTheWholeProject) {
  Json p = model::example_project("driven");
  p["info"]["engineer"] = "A <B>";
  Json c = choices({{"inputs", true}, {"stored_input", true}});
  // The appendix joins the section before it, the last of the inputs here.
  const Document preview = document_of(input_of(p), &c, true);
  const Section& before = preview.back();
  EXPECT_EQ(std::get<Paragraph>(before.blocks.back()).text, "Input appendix included in export.");

  const Document exported = document_of(input_of(p), &c, false);
  const Section& last = exported.back();
  EXPECT_EQ(last.title, before.title);
  ASSERT_GE(last.blocks.size(), 2u);
  EXPECT_EQ(std::get<Paragraph>(last.blocks[last.blocks.size() - 2]).text,
            "m, kN, kPa; modulus and CPT qc in MPa. Includes inactive input retained for later "
            "use.");
  const auto* pre = std::get_if<Preformatted>(&last.blocks.back());
  ASSERT_TRUE(pre);
  EXPECT_EQ(pre->text, base::write_project_text(p));
  EXPECT_NE(pre->text.find("\"engineer\": \"A <B>\""), std::string::npos);
  EXPECT_EQ(rows_of(exported, "Project")[2], (std::vector<std::string>{"Designer", "A <B>"}));
  EXPECT_FALSE(has_title(exported, "Complete stored input (canonical units)"));
}

TEST(ReportInputPart, FindingsNameTheirStepByTitle) {
  Json p = model::example_project("driven");
  p["sections"] = Json::array();
  const auto rows = rows_of(document_of(input_of(p)), "Input check");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0][0], "Pile Sections");
}

// A project's text with CR LF line ends reads in the report with LF ones, as
// every other text of the report does.
TEST(ReportInputPart, TextsCarryLfLineEnds) {
  Json p = model::example_project("driven");
  p["info"]["notes"] = "  First line\r\nsecond\rthird  ";
  EXPECT_EQ(rows_of(document_of(input_of(p)), "Project")[2],
            (std::vector<std::string>{"Notes", "First line\nsecond\nthird"}));
}

}  // namespace
}  // namespace tarvex::report
