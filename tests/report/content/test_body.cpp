// The report body: its table writer, named values, tabulated inputs and the
// whole body over edits of the examples, read back through the parser as
// report assembly reads it.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/drafts.h"
#include "report/content/content_fixture.h"
#include "report/input_part.h"

namespace tarvex::report {
namespace {

using testing::has_title;
using testing::headers_of;
using testing::input_of;
using testing::parse;
using testing::rows_of;
using testing::titles_of;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> numbered_headers(int n) {
  std::vector<std::string> headers;
  for (int i = 0; i < n; ++i) headers.push_back("c" + std::to_string(i));
  return headers;
}

TEST(ReportBodyTable, SplitsWideTablesIntoGroupsThatRepeatTheFirstColumn) {
  struct Case {
    int columns;
    std::vector<std::vector<std::string>> groups;
  };
  const std::vector<Case> cases{
      {5, {{"c0", "c1", "c2", "c3", "c4"}}},
      {6, {{"c0", "c1", "c2", "c3", "c4"}, {"c0", "c5"}}},
      {8, {{"c0", "c1", "c2", "c3", "c4"}, {"c0", "c5", "c6", "c7"}}},
      {10, {{"c0", "c1", "c2", "c3", "c4"}, {"c0", "c5", "c6", "c7", "c8"}, {"c0", "c9"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    std::vector<Json> row;
    for (int i = 0; i < c.columns; ++i) row.push_back("v" + std::to_string(i));
    const std::string html = table("Wide", numbered_headers(c.columns), {row});
    std::vector<report::Table> blocks;
    for (const auto& s : parse(html))
      for (const auto& b : s.blocks) blocks.push_back(std::get<report::Table>(b));
    ASSERT_EQ(blocks.size(), c.groups.size());
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
      const std::size_t parts = c.groups.size();
      EXPECT_EQ(blocks[g].title, parts == 1 ? std::string("Wide")
                                            : "Wide (part " + std::to_string(g + 1) + " of " +
                                                  std::to_string(parts) + ")");
      EXPECT_EQ(blocks[g].headers, c.groups[g]);
    }
    EXPECT_EQ(count(html, "\n"), 0);
    EXPECT_EQ(count(html, "<tbody>"), 0);
  }
}

TEST(ReportBodyTable, EscapesTextsWritesIntegersAndKeepsAnEmptyTable) {
  const std::string html =
      table("A & B", {"<Name>", "Count"}, {{Json("it's \"x\""), Json(3)}, {Json(true), Json()}});
  EXPECT_NE(html.find("<h3>A &amp; B</h3>"), std::string::npos);
  EXPECT_NE(html.find("<th>&lt;Name&gt;</th>"), std::string::npos);
  EXPECT_NE(html.find("<td>it&#x27;s &quot;x&quot;</td><td>3</td>"), std::string::npos);
  EXPECT_NE(html.find("<td>Yes</td><td></td>"), std::string::npos);

  EXPECT_EQ(table("Empty", {"One", "Two"}, {}),
            "<h3>Empty</h3><table border='1' cellspacing='0' cellpadding='5' width='100%'>"
            "<thead><tr><th>One</th><th>Two</th></tr></thead></table>");
}

TEST(ReportBodyNamedValues, LabelsUnitsFlagsAndNumbers) {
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
        {"Convergence tolerance (relative force)", "1e-05"},
        {"Total unit weight (kN/m\u00b3)", "18.5"}}},
      {"US",
       {{"Include pile weight and buoyancy", "No"},
        {"Align increments to soil boundaries and movement changes", "Yes"},
        {"Capacity step (0 = automatic) (ft)", "0.5"},
        {"Friction angle (\u00b0)", "30"},
        {"Plasticity index (%)", "25"},
        {"Foo bar", "kept"},
        {"Convergence tolerance (relative force)", "1e-05"},
        {"Total unit weight (pcf)", "18.5"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& [label, value] : named_values(data, {"skipped"}, c.system))
      got.emplace_back(label, value.get<std::string>());
    EXPECT_EQ(got, c.rows);
  }
}

// Captures what the tabulated inputs hand to the table writer.
struct Captured {
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> headers;
  std::vector<std::vector<std::vector<Json>>> rows;
  TableFn fn() {
    return [this](std::string_view title, const std::vector<std::string>& h,
                  const std::vector<std::vector<Json>>& r) {
      titles.emplace_back(title);
      headers.push_back(h);
      rows.push_back(r);
      return "[" + std::string(title) + "]";
    };
  }
};

std::string tables_of(const Json& project, Captured& captured, bool preview = false) {
  const Json draft = model::convert(project, project["options"]["units"].get<std::string>());
  return input_tables_html(project, draft, project["options"]["units"].get<std::string>(),
                           captured.fn(), preview);
}

TEST(ReportInputTables, CapacityModeWithoutCptGivesNothingAndCptFollowsItsOptionAlone) {
  Json p = model::example_project("driven");
  p["options"]["mode"] = "capacity";
  Captured none;
  EXPECT_EQ(tables_of(p, none), "");

  p["options"]["cpt"] = true;
  p["cpt"] = Json::parse(R"([{"depth": 1.0, "qc": 2.0, "fs": 30.0, "u2": 5.0}])");
  Captured cpt;
  EXPECT_EQ(tables_of(p, cpt), "[CPT readings]");
  EXPECT_EQ(cpt.headers[0],
            (std::vector<std::string>{"Depth (m)", "qc (MPa)", "fs (kPa)", "u\u2082 (kPa)"}));
  EXPECT_EQ(cpt.rows[0][0], (std::vector<Json>{"1", "2", "30", "5"}));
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
    Captured got;
    const std::string html = tables_of(p, got, c.preview);
    ASSERT_EQ(got.titles, std::vector<std::string>{"Output depths of t-z curves"});
    EXPECT_EQ(got.rows[0].size(), c.written);
    EXPECT_EQ(html.find("<p>Preview: first 30 of 31 rows. Export includes all rows.</p>") !=
                  std::string::npos,
              c.note);
  }
}

TEST(ReportInputTables, GatesHeadersAndCurveTitles) {
  Json p = model::example_project("driven");
  p.erase("output_movements");  // no tip-movement table, though loads are in effect
  p["options"]["modifiers"] = true;
  p["modifiers"] = Json::parse(
      R"([{"depth": 1.0, "shaft": true, "tip": 1.0, "movement": 0.5},
          {"depth": 2.0, "shaft": 1.0, "tip": 1.0, "movement": 0.5, "tip_movement": 0.7}])");
  p["settlement"] = Json::array();  // settlement off: no soil movement table either
  p["transfer"]["shaft_source"] = "Manual";
  p["transfer"]["shaft_curves"] = Json::parse(
      R"([{"name": "A", "depth": 3.0, "points": [{"movement": 0.001, "resistance": 10.0}]},
          {"name": "B", "depth": 6.0, "points": [{"movement": 0.002, "resistance": 20.0}]}])");
  p["options"]["use_elevation"] = true;
  p["options"]["surface_elevation"] = 10.0;

  Captured got;
  tables_of(p, got);
  EXPECT_EQ(got.titles, (std::vector<std::string>{"Output depths of t-z curves",
                                                  "Load-transfer modification factors",
                                                  "Manual t-z curve \u00b7 A \u00b7 El. 7 m",
                                                  "Manual t-z curve \u00b7 B \u00b7 El. 4 m"}));
  EXPECT_EQ(got.headers[0], std::vector<std::string>{"Elevation (m)"});
  EXPECT_EQ(got.headers[1][0], "Elevation (m)");
  // A flag stays a flag; no tip_movement shows the movement again.
  EXPECT_EQ(got.rows[1][0], (std::vector<Json>{"9", true, "1", "0.5", "0.5"}));
  EXPECT_EQ(got.rows[1][1][4], Json("0.7"));
  EXPECT_EQ(got.headers[2], (std::vector<std::string>{"Movement z (mm)", "Unit friction t (kPa)"}));
  EXPECT_EQ(got.rows[2][0], (std::vector<Json>{"1", "10"}));
}

TEST(ReportInputTables, DepthWordsWithoutElevations) {
  Json p = model::example_project("driven");
  p["transfer"]["shaft_source"] = "Manual";
  p["transfer"]["shaft_curves"] = Json::parse(
      R"([{"name": "A", "depth": 3.0, "points": [{"movement": 0.001, "resistance": 10.0}]}])");
  Captured got;
  tables_of(p, got);
  EXPECT_NE(
      std::find(got.titles.begin(), got.titles.end(), "Manual t-z curve \u00b7 A \u00b7 depth 3 m"),
      got.titles.end());
  EXPECT_EQ(got.headers[1], std::vector<std::string>{"Depth (m)"});  // after the tip steps
}

Json choices(std::initializer_list<std::pair<const char*, bool>> on) {
  Json c = Json::object();
  for (const auto& [k, v] : on) c[k] = v;
  return c;
}

TEST(ReportBody, WithoutAResultItIsAnInputReportWithItsStatusSectionFirst) {
  const Json project = model::example_project("driven");
  const std::string html = report_body_html(input_of(project));
  EXPECT_NE(html.find("<p>Axial pile input report \u00b7 SI</p>"), std::string::npos);
  const report::Document sections = parse(html);
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(sections[0].title, "Analysis status");
  EXPECT_EQ(sections[0].key, "section-0");
  EXPECT_FALSE(has_title(sections, "Computed results"));
  // The project's own choices: inputs and geometry, soil and method settings, no appendix.
  for (const char* t :
       {"Project", "Analysis settings", "Load Cases", "Soil parameters \u00b7 Soft clay",
        "Capacity settings", "Load transfer", "Solver", "Pile geometry (part 1 of 3)",
        "Pile properties (part 1 of 2)", "Pile / water settings", "Soil Layers"})
    EXPECT_TRUE(has_title(sections, t)) << t;
  EXPECT_EQ(html.find("Complete stored input"), std::string::npos);
  // Empty information entries are left out; the job number stays text.
  EXPECT_EQ(rows_of(sections, "Project"),
            (std::vector<std::vector<std::string>>{
                {"Name", "Axial pile \u2014 input example"},
                {"Number", "TX-001"},
                {"Notes", "Illustrative input; verify site parameters before design."}}));
}

TEST(ReportBody, WithAResultItIsAnAnalysisReportEndingInItsResults) {
  const Json project = model::example_project("driven");
  const std::string html = report_body_html(input_of(project, true));
  EXPECT_NE(html.find("<p>Axial pile analysis report \u00b7 SI</p>"), std::string::npos);
  EXPECT_EQ(html.find("Input data only"), std::string::npos);
  EXPECT_TRUE(has_title(parse(html), "Computed results"));
  EXPECT_TRUE(html.ends_with("</body></html>"));
}

TEST(ReportBody, EmptyChoicesGiveTheHeadTitleAndStatusOnly) {
  const Json empty = Json::object();
  const std::string html = report_body_html(input_of(model::example_project("driven")), &empty);
  EXPECT_EQ(titles_of(parse(html)), std::vector<std::string>{"Analysis status"});
  EXPECT_TRUE(html.starts_with("<html><head><style>\n        body {font-family:'Segoe UI';"));
  EXPECT_NE(html.find("\n        </style></head><body><h1>Tarvex</h1><p>Axial pile input report"),
            std::string::npos);
}

TEST(ReportBody, SettingsFollowModeDesignDirectionAndMethods) {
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
       "Load Cases",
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
    const report::Document sections = parse(report_body_html(input_of(p)));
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
TEST(ReportBody, LoadTransferNamesTheLawsOfTheAnalysis) {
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
    const report::Document sections = parse(report_body_html(in));
    EXPECT_EQ(rows_of(sections, "Load transfer"), c.rows);
  }
}

TEST(ReportBody, LoadingParagraphFollowsTheLoadsStep) {
  Json p = model::example_project("driven");
  EXPECT_NE(report_body_html(input_of(p)).find("<p>Head load \u00b7 Compression</p>"),
            std::string::npos);
  p["options"]["mode"] = "capacity";
  const std::string html = report_body_html(input_of(p));
  EXPECT_NE(html.find("<p>Compression</p>"), std::string::npos);
  EXPECT_EQ(html.find("Head load \u00b7"), std::string::npos);
  const report::Document sections =
      parse(report_body_html(input_of(model::example_project("driven"))));
  EXPECT_EQ(headers_of(sections, "Load Cases"),
            (std::vector<std::string>{"Name", "Head load (kN)"}));
  EXPECT_EQ(rows_of(sections, "Load Cases"),
            (std::vector<std::vector<std::string>>{{"Service", "800"}, {"Test", "1200"}}));
}

TEST(ReportBody, GeometrySectionsLayersWaterAndElevations) {
  Json p = model::example_project("driven");
  p["layers"][1]["material_id"] = "nobody";
  p["materials"][0]["gradient"] = true;
  report::Document sections = parse(report_body_html(input_of(p)));
  EXPECT_EQ(
      rows_of(sections, "Soil Layers"),
      (std::vector<std::vector<std::string>>{{"1", "8", "Soft clay"}, {"2", "17", "Unassigned"}}));
  EXPECT_TRUE(has_title(sections, "Soft clay \u00b7 Layer bottom"));
  // Bottom diameter and modulus of 0 repeat the top values; the effective
  // perimeter and bearing area of a 0.6 m circle.
  const auto geometry = rows_of(sections, "Pile geometry (part 1 of 3)");
  ASSERT_EQ(geometry.size(), 1u);
  EXPECT_EQ(geometry[0],
            (std::vector<std::string>{"Concrete pile", "Circular", "20", "600", "600"}));
  EXPECT_EQ(headers_of(sections, "Pile geometry (part 1 of 3)"),
            (std::vector<std::string>{"Section", "Shape", "Length (m)", "Diameter / depth (mm)",
                                      "Bottom diameter (mm)"}));
  // Three parts, each its own title: with two alike "continued" titles the
  // third could not be told from the second.
  EXPECT_FALSE(rows_of(sections, "Pile geometry (part 3 of 3)").empty());
  const auto continued = rows_of(sections, "Pile geometry (part 2 of 3)");
  EXPECT_EQ(continued[0],
            (std::vector<std::string>{"Concrete pile", "600", "12", "1.88496", "0.282743"}));
  EXPECT_EQ(rows_of(sections, "Pile properties (part 1 of 2)")[0],
            (std::vector<std::string>{"Concrete pile", "Concrete", "30000", "30000", "24"}));
  EXPECT_EQ(rows_of(sections, "Pile / water settings"),
            (std::vector<std::vector<std::string>>{{"Free length (m)", "0"},
                                                   {"Batter from vertical (degrees)", "0"},
                                                   {"Tip condition", "Closed end"},
                                                   {"Water table", "Yes"},
                                                   {"Water depth (m)", "2"}}));

  p["options"]["use_elevation"] = true;
  p["options"]["surface_elevation"] = 10.0;
  p["water"]["enabled"] = false;
  sections = parse(report_body_html(input_of(p)));
  const auto water = rows_of(sections, "Pile / water settings");
  ASSERT_EQ(water.size(), 6u);
  EXPECT_EQ(water[3], (std::vector<std::string>{"Water table", "No"}));
  EXPECT_EQ(water[4], (std::vector<std::string>{"Water table elevation (m)", "8"}));
  EXPECT_EQ(water[5], (std::vector<std::string>{"Soil surface elevation (m)", "10"}));
}

TEST(ReportBody, UsUnitsInHeadersAndLabels) {
  Json p = model::example_project("driven");
  p["options"]["units"] = "US";
  const report::Document sections = parse(report_body_html(input_of(p)));
  EXPECT_EQ(headers_of(sections, "Soil parameters \u00b7 Soft clay"),
            (std::vector<std::string>{"Parameter (US)", "Value"}));
  EXPECT_EQ(headers_of(sections, "Load Cases"),
            (std::vector<std::string>{"Name", "Head load (kip)"}));
  EXPECT_EQ(headers_of(sections, "Pile geometry (part 2 of 3)"),
            (std::vector<std::string>{"Section", "Width (in)", "Wall (in)", "Perimeter (ft)",
                                      "Bearing area (ft\u00b2)"}));
  EXPECT_EQ(headers_of(sections, "Pile properties (part 1 of 2)"),
            (std::vector<std::string>{"Section", "Material", "E (ksi)", "E at bottom (ksi)",
                                      "Unit weight (pcf)"}));
  EXPECT_EQ(rows_of(sections, "Load Cases")[0], (std::vector<std::string>{"Service", "179.847"}));
}

TEST(ReportBody, StoredInputIsAPreviewNoteOrTheWholeProject) {
  Json p = model::example_project("driven");
  p["info"]["engineer"] = "A <B>";
  Json c = choices({{"inputs", true}, {"stored_input", true}});
  const std::string preview = report_body_html(input_of(p), &c, true);
  EXPECT_NE(preview.find("<p>Input appendix included in export.</p>"), std::string::npos);
  EXPECT_EQ(preview.find("<pre"), std::string::npos);

  const std::string exported = report_body_html(input_of(p), &c, false);
  EXPECT_NE(exported.find("<h3>Complete stored input (canonical units)</h3><p>m, kN, kPa; modulus "
                          "and CPT qc in MPa. Includes inactive input retained for later use.</p>"
                          "<pre style='font-size:8pt'>{\n  &quot;format&quot;"),
            std::string::npos);
  EXPECT_NE(exported.find("&quot;engineer&quot;: &quot;A &lt;B&gt;&quot;"), std::string::npos);
  const report::Document sections = parse(exported);
  EXPECT_EQ(rows_of(sections, "Project")[2], (std::vector<std::string>{"Designer", "A <B>"}));
  // The appendix joins the section before it.
  EXPECT_FALSE(has_title(sections, "Complete stored input (canonical units)"));
}

TEST(ReportBody, FindingsNameTheirStepByTitle) {
  Json p = model::example_project("driven");
  p["sections"] = Json::array();
  const report::Document sections = parse(report_body_html(input_of(p), nullptr));
  const auto rows = rows_of(sections, "Input check");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0][0], "Pile Sections");
}

}  // namespace
}  // namespace tarvex::report
