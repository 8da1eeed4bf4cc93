/*
 * Checks ResultTable, which turns stored SI rows and a title template into cells and a heading for
 * a chosen unit system. A column's kind gives the conversion and the header unit, or points to the
 * row's control for the unit. Conversion happens on reading, so the rows stay SI and one table
 * serves both systems. A surface elevation turns depths into elevations, and a place fills the
 * title.
 */
#include <gtest/gtest.h>

#include "base/errors.h"
#include "helpers.h"
#include "results/columns.h"
#include "results/table.h"

namespace tarvex::results {
namespace {

using testing::DecimalPoint;
using TableTexts = std::vector<std::string>;

// Shown in a cell for a missing key, a null or an empty list.
const std::string DASH = "\u2014";

// The rows can stay empty because the heading is built from title, place and surface. The doubled
// braces come out as single ones.
ResultTable tz_table(std::optional<double> surface = std::nullopt) {
  return ResultTable(
      "tz-0", "transfer", "t-z \u00b7 {where} \u00b7 API {{clay}}",
      {{"movement", "Movement", "movement"}, {"resistance", "Shaft stress", "stress"}},
      Json::array(), surface, 12.5);
}

// Without a place the title is not treated as a template: the braces stay, and 1.5 keeps its point
// under a decimal comma.
TEST(Heading, WithoutPlaceTheTitleIsReturnedAsStored) {
  DecimalPoint comma(",");
  const ResultTable table("cases", "settlement", "Load {where} {{x}} 1.5", CASES, Json::array());
  EXPECT_EQ(table.heading("SI"), "Load {where} {{x}} 1.5");
  EXPECT_EQ(table.heading("US", "."), "Load {where} {{x}} 1.5");
}

// Headings carry eight significant digits, more than cells do: 12.5 m reads 41.010499 ft here and
// 41.01 in a cell.
TEST(Heading, PlaceAsDepthOrElevationInDisplayUnits) {
  EXPECT_EQ(tz_table().heading("SI"), "t-z \u00b7 depth 12.5 m \u00b7 API {clay}");
  EXPECT_EQ(tz_table().heading("US"), "t-z \u00b7 depth 41.010499 ft \u00b7 API {clay}");
  EXPECT_EQ(tz_table(100.0).heading("SI"), "t-z \u00b7 elevation 87.5 m \u00b7 API {clay}");
  EXPECT_EQ(tz_table(100.0).heading("US"), "t-z \u00b7 elevation 287.07349 ft \u00b7 API {clay}");
}

TEST(Heading, GivenPointWinsOverTheDisplayPoint) {
  DecimalPoint comma(",");
  EXPECT_EQ(tz_table().heading("SI", "."), "t-z \u00b7 depth 12.5 m \u00b7 API {clay}");
  EXPECT_EQ(tz_table().heading("SI"), "t-z \u00b7 depth 12,5 m \u00b7 API {clay}");
  EXPECT_EQ(tz_table().heading("SI", ""), "t-z \u00b7 depth 12,5 m \u00b7 API {clay}");
}

// The place of 1.0 matters: without one the title would be returned as stored and the open brace
// would raise nothing.
TEST(Heading, MalformedTemplateIsRefused) {
  const ResultTable table("tz-0", "transfer", "t-z {where} {bad", {}, Json::array(), std::nullopt,
                          1.0);
  EXPECT_THROW(table.heading("SI"), InputError);
}

// The second row has a null depth and no force key, two kinds of missing value that both show as a
// dash.
const Json NODE_ROWS = Json::parse(R"([
  {"distance": 0.5, "depth": 12.5, "force": 500.0, "movement": 0.0027270352},
  {"distance": 1.0, "depth": null, "movement": -0.0},
  {"distance": 1.5, "depth": 0.0, "force": -1234567.89, "movement": 0.0254}
])");

// Conversion comes before rounding to five digits: 0.0027270352 m is 2.7270352 mm, shown as 2.727,
// or 0.10736 in.
TEST(Cells, SiAndUsHeadersAndCells) {
  const ResultTable table("nodes-0", "profiles", "Case pile profile", NODES, NODE_ROWS);
  const TableCells si = table.cells("SI");
  EXPECT_EQ(si.headers, (TableTexts{"Distance along pile (m)", "Depth (m)", "Axial force (kN)",
                                    "Pile movement (mm)"}));
  ASSERT_EQ(si.rows.size(), 3u);
  EXPECT_EQ(si.rows[0], (TableTexts{"0.5", "12.5", "500", "2.727"}));
  EXPECT_EQ(si.rows[1], (TableTexts{"1", DASH, DASH, "0"}));
  EXPECT_EQ(si.rows[2], (TableTexts{"1.5", "0", "-1234568", "25.4"}));

  const TableCells us = table.cells("US");
  EXPECT_EQ(us.headers, (TableTexts{"Distance along pile (ft)", "Depth (ft)", "Axial force (kip)",
                                    "Pile movement (in)"}));
  EXPECT_EQ(us.rows[0], (TableTexts{"1.6404", "41.01", "112.4", "0.10736"}));
  EXPECT_EQ(us.rows[2], (TableTexts{"4.9213", "0", "-277542", "1"}));
}

// With the surface at 100 m, depth 12.5 becomes 87.5 and depth 0 becomes 100. A null depth stays a
// dash and is not read as zero.
TEST(Cells, ElevationsReplaceDepthHeadersAndValues) {
  const ResultTable table("nodes-0", "profiles", "Case pile profile", NODES, NODE_ROWS, 100.0);
  const TableCells si = table.cells("SI");
  EXPECT_EQ(si.headers[1], "Elevation (m)");
  EXPECT_EQ(si.headers[0], "Distance along pile (m)");  // distances stay along the pile
  EXPECT_EQ(si.rows[0][1], "87.5");
  EXPECT_EQ(si.rows[0][0], "0.5");
  EXPECT_EQ(si.rows[1][1], DASH);
  EXPECT_EQ(si.rows[2][1], "100");
  const TableCells us = table.cells("US");
  EXPECT_EQ(us.headers[1], "Elevation (ft)");
  EXPECT_EQ(us.rows[0][1], "287.07");
  EXPECT_EQ(table.rows(), NODE_ROWS);  // stored values unchanged
}

const Json CASE_ROWS = Json::parse(R"([
  {"name": "Service", "neutral_depths": [3.0, 7.5], "control": "Head load", "target": 500,
   "control_error": 0.0001, "iterations": 7, "strain": 0.000012345},
  {"name": "Ultimate", "neutral_depths": [], "control": "Tip movement", "target": 0.0254,
   "control_error": -0.0, "iterations": 12},
  {"name": "Odd", "neutral_depths": null, "control": "Head load", "target": null}
])");

// The kind "control" takes its unit from the row's own control field: Head load makes the value a
// force, Tip movement a movement. The unit can differ from row to row, so it stands in the cell
// and not in the header.
const Columns CASE_COLUMNS{
    {"name", "Case", ""},
    {"neutral_depths", "Neutral depths", "length"},
    {"control", "Control", ""},
    {"target", "Target", "control"},
    {"control_error", "Control error", "control"},
    {"iterations", "Iterations", ""},
    {"strain", "Strain", ""},
};

TEST(Cells, ListsControlColumnsAndUnitlessColumns) {
  const ResultTable table("cases", "settlement", "Load cases", CASE_COLUMNS, CASE_ROWS);
  const TableCells si = table.cells("SI");
  EXPECT_EQ(si.headers, (TableTexts{"Case", "Neutral depths (m)", "Control", "Target",
                                    "Control error", "Iterations", "Strain"}));
  EXPECT_EQ(si.rows[0], (TableTexts{"Service", "3, 7.5", "Head load", "500 kN", "0.0001 kN", "7",
                                    "1.2345e-05"}));
  EXPECT_EQ(si.rows[1],
            (TableTexts{"Ultimate", DASH, "Tip movement", "25.4 mm", "0 mm", "12", DASH}));
  EXPECT_EQ(si.rows[2], (TableTexts{"Odd", DASH, "Head load", DASH, DASH, DASH, DASH}));

  const TableCells us = table.cells("US");
  EXPECT_EQ(us.rows[0][1], "9.8425, 24.606");
  EXPECT_EQ(us.rows[0][3], "112.4 kip");
  EXPECT_EQ(us.rows[1][3], "1 in");
  EXPECT_EQ(us.rows[0][5], "7");  // counts are never converted
}

// With a decimal comma the list separator becomes a semicolon, since "3, 7,5" could be read as
// three numbers.
TEST(Cells, DecimalCommaChangesPointAndListSeparator) {
  DecimalPoint comma(",");
  const ResultTable table("cases", "settlement", "Load cases", CASE_COLUMNS, CASE_ROWS);
  const TableCells si = table.cells("SI");
  EXPECT_EQ(si.rows[0][1], "3; 7,5");
  EXPECT_EQ(si.rows[0][6], "1,2345e-05");
  EXPECT_EQ(si.rows[1][3], "25,4 mm");
}

// Each list entry is taken from the surface on its own: 100 - 3 = 97 and 100 - 7.5 = 92.5.
TEST(Cells, NeutralElevations) {
  const ResultTable table("cases", "settlement", "Load cases", CASE_COLUMNS, CASE_ROWS, 100.0);
  const TableCells si = table.cells("SI");
  EXPECT_EQ(si.headers[1], "Neutral elevations (m)");
  EXPECT_EQ(si.rows[0][1], "97, 92.5");
  EXPECT_EQ(si.rows[1][1], DASH);
}

// Missing values give dashes, but columns and rows that do not fit together throw: a list in a
// column without a kind, a control column in a row without a control, and text where a depth must
// be subtracted from the surface.
TEST(Cells, FaultsOfHandMadeTablesPropagate) {
  const Columns list_without_unit{{"values", "Values", ""}};
  const ResultTable lists("x", "capacity", "X", list_without_unit,
                          Json::parse(R"([{"values": [1.0, 2.0]}])"));
  EXPECT_THROW(lists.cells("SI"), NotFoundError);

  const Columns control{{"target", "Target", "control"}};
  const ResultTable no_control("x", "settlement", "X", control,
                               Json::parse(R"([{"target": 1.0}])"));
  EXPECT_THROW(no_control.cells("SI"), NotFoundError);

  const ResultTable text_depth("x", "profiles", "X", NODES, Json::parse(R"([{"depth": "deep"}])"),
                               100.0);
  EXPECT_THROW(text_depth.cells("SI"), WrongTypeError);
}

// Equality compares contents, so a table that shares its rows equals one that owns a copy, while a
// different place or row value breaks it.
TEST(ResultTableRecord, FieldByFieldEquality) {
  const auto rows = std::make_shared<const Json>(Json::parse(R"([{"movement": 0.001}])"));
  const ResultTable shared("qw", "transfer", "Q-w \u00b7 ", NODES, rows);
  const ResultTable owned("qw", "transfer", "Q-w \u00b7 ", NODES, Json(*rows));
  EXPECT_EQ(shared, owned);
  EXPECT_EQ(&shared.rows(), rows.get());  // the shared rows, not a copy
  ResultTable other_place = owned;
  other_place.place = 1.0;
  EXPECT_FALSE(other_place == owned);
  const ResultTable other_rows("qw", "transfer", "Q-w \u00b7 ", NODES,
                               Json::parse(R"([{"movement": 0.002}])"));
  EXPECT_FALSE(other_rows == owned);
  ResultTable copy = owned;
  EXPECT_EQ(copy, owned);
}

}  // namespace
}  // namespace tarvex::results
