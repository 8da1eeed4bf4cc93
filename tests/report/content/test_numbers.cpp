// The numbers of the report's tables: one number of decimals per column,
// chosen from the column's values and unit, no exponent, noise as 0, units
// in the headers; and the narrow input tables written whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "report/cells.h"
#include "report/content/content_fixture.h"
#include "report/content/number_projects.h"
#include "report/input_part.h"
#include "results/builder.h"

namespace tarvex::report {
namespace {

using base::Json;
using testing::number_document;
using testing::number_projects;
using testing::NumberProject;

const NumberProject& project_named(const std::string& name) {
  for (const NumberProject& p : number_projects())
    if (p.name == name) return p;
  throw std::out_of_range(name);
}

// The cells of the column headed header in every table titled (or
// starting) title, in order; of a table written as its columns, the values
// of the row of that label and unit.
std::vector<Cell> column_of(const Document& report, const std::string& title,
                            const std::string& header) {
  std::vector<Cell> out;
  for (const auto& t : testing::tables_of(report)) {
    // The load cases' input table is titled as the result table is.
    if (!t.table.title.starts_with(title) || t.section == "Load cases") continue;
    if (testing::columns_table(t.table)) {
      for (const Row& row : t.table.rows) {
        const std::string unit = cell_text(row.back());
        if (cell_text(row.front()) + (unit.empty() ? "" : " (" + unit + ")") == header)
          out.insert(out.end(), row.begin() + 1, row.end() - 1);
      }
      continue;
    }
    for (std::size_t c = 0; c < t.table.headers.size(); ++c)
      if (t.table.headers[c] == header)
        for (const Row& row : t.table.rows) out.push_back(row.at(c));
  }
  return out;
}

std::vector<std::string> texts(const std::vector<Cell>& cells) {
  std::vector<std::string> out;
  for (const Cell& c : cells) out.push_back(cell_text(c));
  return out;
}

TEST(ReportNumbers, EveryColumnPrintsOnePrecisionWithoutAnExponent) {
  for (const NumberProject& p : number_projects()) {
    SCOPED_TRACE(p.name);
    const Document report = number_document(p);
    testing::expect_printed_numbers(report);
    // No cell of a result table carries its unit: a number and a unit in a
    // text would be a quantity the header does not name.
    static const std::regex with_unit(R"(-?\d+(\.\d+)? (kN|mm|kip|in|m|ft|kPa|ksf))");
    for (const auto& t : testing::tables_of(report))
      for (const Row& row : t.table.rows)
        for (const Cell& c : row) {
          if (const auto* text = std::get_if<std::string>(&c)) {
            EXPECT_FALSE(std::regex_match(*text, with_unit)) << t.table.title << ": " << *text;
          }
        }
  }
}

TEST(ReportNumbers, DecimalsFollowTheValuesAndTheUnit) {
  const Document driven = number_document(project_named("driven"));
  struct Case {
    const char* title;
    const char* header;
    int decimals;
  };
  // Movements in mm to 3 decimals; forces in kN: 5 digits of the largest,
  // at least 1 decimal; depths every 0.2 m to one.
  const std::vector<Case> cases{
      {"Load\u2013settlement curve", "Head movement (mm)", 3},
      {"Load\u2013settlement curve", "Head load (kN)", 1},
      {"Service pile profile", "Depth (m)", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " / " + c.header);
    const std::vector<Cell> cells = column_of(driven, c.title, c.header);
    ASSERT_FALSE(cells.empty());
    for (const Cell& cell : cells) {
      ASSERT_TRUE(std::holds_alternative<Num>(cell)) << cell_text(cell);
      EXPECT_EQ(shown_decimals(std::get<Num>(cell)), c.decimals) << cell_text(cell);
    }
  }
  // Loads of whole kN print whole: the zeros every number shares go.
  EXPECT_EQ(texts(column_of(driven, "Load cases", "Head load (kN)")),
            (std::vector<std::string>{"800", "1200"}));
  // US units: movements in inches to 4 decimals.
  const Document us = number_document(project_named("drilled-us"));
  for (const Cell& cell : column_of(us, "Load\u2013settlement curve", "Head movement (in)"))
    EXPECT_EQ(shown_decimals(std::get<Num>(cell)), 4) << cell_text(cell);
}

TEST(ReportNumbers, SolverNoiseIsZeroAndTheControlUnitHeadsItsColumn) {
  for (const char* name : {"driven", "driven-100-cases", "drilled-us"}) {
    SCOPED_TRACE(name);
    const Document report = number_document(project_named(name));
    const std::string force = std::string(name) == "drilled-us" ? "kip" : "kN";
    for (const std::string& header :
         {"Balance error (" + force + ")", "Control error (" + force + ")"}) {
      const std::vector<Cell> cells = column_of(report, "Load cases", header);
      ASSERT_FALSE(cells.empty()) << header;
      for (const Cell& cell : cells) {
        ASSERT_TRUE(std::holds_alternative<Num>(cell));
        EXPECT_EQ(std::get<Num>(cell).text, "0");
        EXPECT_EQ(std::get<Num>(cell).value(), 0.0);  // a spreadsheet shows the same 0
      }
    }
    // The target's unit is the header's, each cell a number.
    const std::vector<Cell> targets = column_of(report, "Load cases", "Target (" + force + ")");
    ASSERT_FALSE(targets.empty());
    for (const Cell& cell : targets) EXPECT_TRUE(std::holds_alternative<Num>(cell));
  }
  // Under tip-movement control the steps' target is a movement.
  const ReportInput drilled = testing::input_with_result(project_named("drilled"));
  Json choices = drilled.project.at("report");
  choices["sweep_profiles"] = true;
  const Document steps = build_document(drilled, choices);
  EXPECT_FALSE(column_of(steps, "Tip-movement steps", "Target (mm)").empty());
}

TEST(ReportNumbers, ThePreviewPrintsTheExportsDecimals) {
  const NumberProject& many = project_named("driven-100-cases");
  const Document exported = number_document(many);
  const Document preview = number_document(many, true);
  for (const char* title : {"Load cases (part 1 of 4)", "Load\u2013settlement curve"}) {
    SCOPED_TRACE(title);
    const auto all = testing::tables_of(exported);
    const auto shown = testing::tables_of(preview);
    auto find = [&](const std::vector<testing::ReportTable>& tables) -> const Table& {
      for (const auto& t : tables)
        if (t.table.title == title) return t.table;
      throw std::out_of_range(title);
    };
    const Table& whole = find(all);
    const Table& cut = find(shown);
    ASSERT_EQ(cut.rows.size(), PREVIEW_ROWS);
    ASSERT_GT(whole.rows.size(), PREVIEW_ROWS);
    for (std::size_t r = 0; r < cut.rows.size(); ++r)
      for (std::size_t c = 0; c < cut.rows[r].size(); ++c)
        EXPECT_EQ(cell_text(cut.rows[r][c]), cell_text(whole.rows[r][c])) << r << "," << c;
  }
}

// An input table too wide for a page: with one or two rows written whole
// as its columns, with three cut into titled parts.
TEST(ReportNarrowTables, OneOrTwoRowsAreWrittenAsTheirColumns) {
  struct Case {
    const char* project;
    std::vector<std::string> headers;  // of "Pile geometry", empty: cut into parts
    std::vector<std::string> length;   // its "Length" row
  };
  const std::vector<Case> cases{
      {"driven", {"Section", "Concrete pile", "Unit"}, {"Length", "20", "m"}},
      {"drilled-us", {"Section", "Drilled shaft", "Unit"}, {"Length", "65.6168", "ft"}},
      {"two-sections", {"Section", "Section 1", "Section 2", "Unit"}, {"Length", "8", "12", "m"}},
      {"three-sections", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    const Document report = number_document(project_named(c.project));
    std::vector<std::string> titles;
    for (const auto& t : testing::tables_of(report))
      if (t.table.title.starts_with("Pile geometry")) titles.push_back(t.table.title);
    if (c.headers.empty()) {
      EXPECT_EQ(titles, (std::vector<std::string>{"Pile geometry (part 1 of 3)",
                                                  "Pile geometry (part 2 of 3)",
                                                  "Pile geometry (part 3 of 3)"}));
      EXPECT_EQ(testing::rows_of(report, "Pile geometry (part 1 of 3)").size(), 3u);
      continue;
    }
    EXPECT_EQ(titles, std::vector<std::string>{"Pile geometry"});
    EXPECT_EQ(testing::headers_of(report, "Pile geometry"), c.headers);
    const auto rows = testing::rows_of(report, "Pile geometry");
    ASSERT_EQ(rows.size(), 9u);  // every column after the first
    EXPECT_EQ(rows.at(1), c.length);
    // Properties too, and nothing else of the geometry is cut.
    EXPECT_TRUE(testing::has_title(report, "Pile properties"));
    EXPECT_FALSE(testing::has_title(report, "Pile properties (part 1 of 2)"));
  }
}

// A place in a heading is printed as a length column prints it, in US
// units too (4 m is 13.1234 ft): the section titles and sheet names the
// headings become read alike.
TEST(ReportNumbers, DepthsInHeadingsAreRoundedAsLengths) {
  for (const char* name : {"drilled", "drilled-us"}) {
    SCOPED_TRACE(name);
    const Document report = number_document(project_named(name));
    const bool us = std::string(name) == "drilled-us";
    std::vector<std::string> places;
    static const std::regex place(R"(^t-z · depth (\S+) (m|ft) · )");
    for (const auto& t : testing::tables_of(report)) {
      std::smatch m;
      if (std::regex_search(t.table.title, m, place)) {
        places.push_back(m[1]);
        EXPECT_EQ(m[2], us ? "ft" : "m");
      }
    }
    EXPECT_EQ(places, us ? (std::vector<std::string>{"0", "13.123", "26.247", "39.37", "65.617"})
                         : (std::vector<std::string>{"0", "4", "8", "12", "20"}));
  }
}

// A result table too wide for a page with one or two rows is written whole
// as its columns, in every format; with more rows it is cut into parts.
TEST(ReportNarrowTables, OneOrTwoResultRowsAreWrittenAsTheirColumns) {
  struct Case {
    const char* project;
    const char* key;  // of the result table
    const char* title;
    std::vector<std::string> headers;  // empty: cut into parts
  };
  const std::vector<Case> cases{
      {"driven", "capacity-summary", "Capacity at pile tip", {"Method", "API", "Unit"}},
      {"driven", "cases", "Load cases", {"Case", "Service", "Test", "Unit"}},
      {"drilled-us", "cases", "Load cases", {"Case", "Service", "Test", "Unit"}},
      {"driven-100-cases", "cases", "Load cases", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.project) + " / " + c.title);
    const NumberProject& p = project_named(c.project);
    const Document report = number_document(p);
    std::vector<std::string> titles;
    for (const auto& t : testing::tables_of(report))
      if (t.table.title.starts_with(c.title) && t.section != t.table.title)
        titles.push_back(t.table.title);
    if (c.headers.empty()) {
      ASSERT_GT(titles.size(), 1u);
      EXPECT_EQ(titles.front(), std::string(c.title) + " (part 1 of " +
                                    std::to_string(titles.size()) + ")");
      continue;
    }
    ASSERT_EQ(titles, std::vector<std::string>{c.title});
    Table turned;
    for (const auto& t : testing::tables_of(report))
      if (t.table.title == c.title && t.section != t.table.title) turned = t.table;
    EXPECT_EQ(turned.headers, c.headers);
    // A row for every column after the first, each with its label and unit.
    const ReportInput in = testing::input_with_result(p);
    const auto tables = results::result_tables(in.result);
    const auto table = std::find_if(tables.begin(), tables.end(),
                                    [&](const results::ResultTable& t) { return t.key == c.key; });
    ASSERT_NE(table, tables.end());
    const std::vector<std::string> headers =
        table->headers(p.project["options"]["units"].get<std::string>());
    ASSERT_EQ(turned.rows.size(), headers.size() - 1);
    for (std::size_t r = 0; r < turned.rows.size(); ++r) {
      const Row& row = turned.rows[r];
      // A control column's unit is its rows' ("Target", in kN).
      const std::string label = cell_text(row.front());
      const std::string unit = cell_text(row.back());
      EXPECT_TRUE(headers[r + 1] == label + (unit.empty() ? "" : " (" + unit + ")") ||
                  headers[r + 1] == label)
          << label << " / " << unit << " for " << headers[r + 1];
      EXPECT_EQ(row.size(), c.headers.size());
    }
  }
}

}  // namespace
}  // namespace tarvex::report
