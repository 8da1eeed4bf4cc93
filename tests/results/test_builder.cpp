/*
 * Loads stored result records or builds tiny ones in place, passes them to result_tables,
 * metadata_rows and metadata_text, and compares what comes back with literal lists. The table
 * tests go from outside in: keys and order first, then columns, then titles, headings and
 * formatted cells. Records made by hand start from empty_result, so one changed entry is enough to
 * decide the outcome. Failure tests name the error type a damaged record must raise. The last two
 * groups cover the provenance rows and the text they are shown as, where a guard sets the decimal
 * point for the duration of one case.
 */
#include <gtest/gtest.h>

#include "base/errors.h"
#include "helpers.h"
#include "results/builder.h"

namespace tarvex::results {
namespace {

using testing::load_result;
using Texts = std::vector<std::string>;

Texts keys_of(const std::vector<ResultTable>& tables) {
  Texts keys;
  for (const ResultTable& table : tables) keys.push_back(table.key);
  return keys;
}

Texts column_keys(const ResultTable& table) {
  Texts keys;
  for (const ResultColumn& column : table.columns) keys.push_back(column.key);
  return keys;
}

// Returns a reference into the caller's vector, so that vector must outlive the use of the result.
// The first match wins. An unknown key throws, which GoogleTest reports as a failure of the
// running test, so callers can use the result without a check.
const ResultTable& find(const std::vector<ResultTable>& tables, const std::string& key) {
  for (const ResultTable& table : tables) {
    if (table.key == key) return table;
  }
  throw std::runtime_error("no table " + key);
}

// The smallest record the builder accepts: every required entry, all empty.
Json empty_result() {
  return Json::parse(R"({"capacity": [], "cases": [], "load_settlement": [],
                         "shaft_curves": [], "tip_curve": []})");
}

TEST(ResultTables, CombinedResultInFixedOrderWithCategoriesAndTitles) {
  // The shared pointer lets the address checks at the end compare the tables' rows with this very
  // record; a copy made on the way would have other addresses.
  const auto record = std::make_shared<const Json>(load_result("combined.json"));
  const Json& result = *record;
  const std::vector<ResultTable> tables = result_tables(record);
  // Case 1 has no nodes: its nodes table is left out and the numbering keeps the gap.
  EXPECT_EQ(keys_of(tables),
            (Texts{"capacity-summary", "capacity-0", "capacity-1", "cases", "settlement",
                   "measured", "nodes-0", "elements-0", "elements-1", "sweep-cases",
                   "sweep-nodes-0", "sweep-elements-0", "tz-0", "tz-1", "qw", "auto-tz-0"}));
  // Titles are templates, not display text: {where} is still open and literal braces are doubled.
  // heading() fills the place in and reduces {{clay}} to {clay}, as the tz-1 check below shows.
  const std::pair<const char*, const char*> expected[] = {
      {"capacity", "Capacity at pile tip"},
      {"capacity", "API capacity profile"},
      {"capacity", "USACE capacity profile"},
      {"settlement", "Load cases"},
      {"settlement", "Load\u2013settlement curve"},
      {"settlement", "Measured load test"},
      {"profiles", "Service load pile profile"},
      {"profiles", "Shaft elements \u00b7 Service load"},
      {"profiles", "Shaft elements \u00b7 Ultimate <check> & \"limit\" 'B'"},
      {"sweep_profiles", "Tip-movement steps"},
      {"sweep_profiles", "Tip step 1 pile profile"},
      {"sweep_profiles", "Shaft elements \u00b7 Tip step 1"},
      {"transfer", "t-z \u00b7 {where} \u00b7 Coyle & Reese (1966)"},
      {"transfer", "t-z \u00b7 {where} \u00b7 API {{clay}}"},
      {"transfer", "Q-w \u00b7 API tip"},
      {"generated_transfer", "Layer t-z \u00b7 {where} \u00b7 API {{clay}}"},
  };
  // Must stop the test on a mismatch, because the loop indexes expected with the position of the
  // table and would run past its end if there were more tables than entries.
  ASSERT_EQ(tables.size(), std::size(expected));
  for (std::size_t i = 0; i < tables.size(); ++i) {
    EXPECT_EQ(tables[i].category, expected[i].first) << tables[i].key;
    EXPECT_EQ(tables[i].title, expected[i].second) << tables[i].key;
    EXPECT_FALSE(tables[i].surface.has_value());
  }
  // The place is kept as a plain number beside the title, so the heading can be worded for a unit
  // system or a surface later. A tip curve has no such place, hence the empty optional for qw.
  EXPECT_EQ(find(tables, "tz-1").place, 12.5);
  EXPECT_EQ(find(tables, "tz-1").heading("SI"), "t-z \u00b7 depth 12.5 m \u00b7 API {clay}");
  EXPECT_EQ(find(tables, "auto-tz-0").place, 0.01);
  EXPECT_FALSE(find(tables, "qw").place.has_value());
  // The tables show the shared record's own rows.
  EXPECT_EQ(&find(tables, "cases").rows(), &result["cases"]);
  // The number in the key is the position in the cases array, not a running count of tables:
  // elements-1 belongs to cases[1] even though nodes-1 is absent.
  EXPECT_EQ(&find(tables, "elements-1").rows(), &result["cases"][1]["elements"]);
}

TEST(ResultTables, SummaryLeadsWithCapacityAndKeepsColumnsAnyTipRowHolds) {
  const Json result = load_result("combined.json");
  const std::vector<ResultTable> tables = result_tables(result);
  const ResultTable& summary = tables.front();
  EXPECT_EQ(
      column_keys(summary),
      (Texts{"method", "shaft", "tip", "weight", "nominal", "design_shaft", "design_tip", "design",
             "distance", "depth", "plug_length", "internal_resistance", "unit_shaft"}));
  ASSERT_EQ(summary.rows().size(), 2u);
  // In a row with sorted keys, depth would come before method, so this also holds the row object
  // to its insertion order.
  EXPECT_EQ(summary.rows()[0].begin().key(), "method");
  EXPECT_EQ(summary.rows()[0]["method"], "API");
  EXPECT_EQ(summary.rows()[0]["shaft"], result["capacity"][0]["tip"]["shaft"]);
  // USACE's tip row has no plug length: the column stays, its cell is missing.
  const TableCells cells = summary.cells("SI");
  // Index 10 counts from zero in the column list above, where plug_length follows depth. The
  // header list and every row share these positions, so a missing cell has to be filled with a
  // dash rather than dropped.
  EXPECT_EQ(cells.headers[10], "Plug length (m)");
  EXPECT_EQ(cells.rows[1][10], "\u2014");
  EXPECT_EQ(cells.rows[0][10], "3.5");
  EXPECT_EQ(cells.rows[0][0], "API");

  // Load-case records carry no shaft_force or weight: those columns go.
  EXPECT_EQ(column_keys(find(tables, "cases")),
            (Texts{"name", "head_load", "head_movement", "tip_load", "tip_movement", "max_force",
                   "max_abs_force", "neutral_depths", "balance_error", "control", "target",
                   "control_error", "iterations"}));
  EXPECT_EQ(column_keys(find(tables, "measured")), (Texts{"movement", "load"}));
  EXPECT_EQ(find(tables, "measured").cells("SI").headers,
            (Texts{"Head movement (mm)", "Head load (kN)"}));
  // The unit system changes the header texts, while the column keys stay the same for SI and US.
  EXPECT_EQ(find(tables, "qw").cells("US").headers, (Texts{"Movement (in)", "Toe load (kip)"}));
  EXPECT_EQ(find(tables, "tz-0").cells("US").headers,
            (Texts{"Movement (in)", "Shaft stress (ksf)"}));
}

TEST(ResultTables, CapacityOnlyResultGivesSummaryAndProfilesOnly) {
  const Json result = load_result("capacity_only.json");
  const std::vector<ResultTable> tables = result_tables(result);
  EXPECT_EQ(keys_of(tables), (Texts{"capacity-summary", "capacity-0"}));
  // Compared with the combined record, plug_length and internal_resistance are gone: a column
  // needs at least one tip row that holds its key.
  EXPECT_EQ(column_keys(tables[0]),
            (Texts{"method", "shaft", "tip", "weight", "nominal", "design_shaft", "design_tip",
                   "design", "distance", "depth", "unit_shaft"}));
  EXPECT_EQ(tables[1].title, "FHWA capacity profile");
}

TEST(ResultTables, NoCapacityMeansNoSummaryEither) {
  // An empty capacity list must drop the summary table altogether, not yield one with zero rows.
  const Json result = empty_result();
  EXPECT_TRUE(result_tables(result).empty());
}

TEST(ResultTables, ColumnPresenceNotValueDecides) {
  Json result = empty_result();
  // The first row lacks tip_load and the second holds it as null. The key alone is enough to
  // create the column, and the first row's cell then shows the dash.
  result["load_settlement"] = Json::parse(R"([
      {"head_movement": 0.001, "head_load": 10.0},
      {"head_movement": 0.002, "head_load": 20.0, "tip_load": null}])");
  const std::vector<ResultTable> tables = result_tables(result);
  ASSERT_EQ(keys_of(tables), Texts{"settlement"});
  EXPECT_EQ(column_keys(tables[0]), (Texts{"head_movement", "head_load", "tip_load"}));
  EXPECT_EQ(tables[0].cells("SI").rows[0][2], "\u2014");
}

TEST(ResultTables, SurfaceIsHandedToEveryTableAndStoredValuesStay) {
  const Json result = load_result("combined.json");
  const Json before = result;
  const std::vector<ResultTable> tables = result_tables(result, 100.0);
  for (const ResultTable& table : tables) EXPECT_EQ(table.surface, 100.0) << table.key;
  // With the surface at 100 m, depth 12.5 m becomes elevation 100 - 12.5 = 87.5 m, and the word in
  // the heading changes with it.
  EXPECT_EQ(find(tables, "tz-1").heading("SI"), "t-z \u00b7 elevation 87.5 m \u00b7 API {clay}");
  EXPECT_EQ(find(tables, "nodes-0").cells("SI").rows[2][1], "88");
  // Elevations are worked out for display; the record itself must keep its depths, since other
  // readers use the same values.
  EXPECT_EQ(result, before);
}

TEST(ResultTables, QwTitleWithoutTipModelKeepsItsTrailingBlank) {
  Json result = empty_result();
  result["tip_curve"] = Json::parse(R"([{"movement": 0.0, "resistance": 0.0}])");
  const std::vector<ResultTable> tables = result_tables(result);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].title, "Q-w \u00b7 ");
  // Braces in a model name are literal text. They must come through heading() unchanged instead of
  // being taken for a placeholder.
  result["tip_model"] = "Table {1}";
  EXPECT_EQ(result_tables(result)[0].heading("SI"), "Q-w \u00b7 Table {1}");
}

TEST(ResultTables, IncompleteRecordsFail) {
  // An empty list is accepted but an absent one is not, so a truncated record cannot pass for a
  // result without that part.
  for (const char* key : {"capacity", "cases", "load_settlement", "shaft_curves", "tip_curve"}) {
    Json result = empty_result();
    result.erase(key);
    EXPECT_THROW(result_tables(result), NotFoundError) << key;
  }
  // One entry is left out of each fragment, in turn: tip, rows, method, elements, name, model,
  // depth and points.
  const char* broken[] = {
      R"({"capacity": [{"method": "API", "rows": []}]})",
      R"({"capacity": [{"method": "API", "tip": {}}]})",
      R"({"capacity": [{"rows": [], "tip": {}}]})",
      R"({"cases": [{"name": "A", "nodes": []}]})",
      R"({"cases": [{"nodes": [], "elements": []}]})",
      R"({"shaft_curves": [{"depth": 1.0, "points": []}]})",
      R"({"shaft_curves": [{"model": "API", "points": []}]})",
      R"({"shaft_curves": [{"depth": 1.0, "model": "API"}]})",
  };
  for (const char* text : broken) {
    Json result = empty_result();
    // update replaces the one top-level list named in the fragment and leaves the other lists
    // empty, so the error can come from that fragment alone.
    result.update(Json::parse(text));
    EXPECT_THROW(result_tables(result), Error) << text;
  }
  Json clash = empty_result();
  // The summary row puts the method name in front of the tip's entries. A tip with its own method
  // entry would give two values for one key, so it is rejected instead of letting one overwrite
  // the other.
  clash["capacity"] =
      Json::parse(R"([{"method": "API", "rows": [], "tip": {"method": "X", "shaft": 1.0}}])");
  EXPECT_THROW(result_tables(clash), InputError);
}

TEST(MetadataRows, ProvenanceThenSettingsWithLabels) {
  const Json result = load_result("combined.json");
  const auto rows = metadata_rows(result);
  const std::vector<std::pair<std::string, Json>> expected{
      {"Engine version", "1.0.8"},
      {"Created UTC", "2026-03-04T05:06:07.123456+00:00"},
      {"Input SHA256", "3f1c2a9b0d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8"},
      {"Canonical units", "m, kN, kPa"},
      {"Elements", 4},
      {"Display units at run", "SI"},
      {"Mode", "combined"},
      {"Installation", "Driven pile"},
      {"CPT data", false},
      {"Downdrag", false},
      {"Modifiers", false},
      {"Load test", true},
      {"Elevations at run", false},
      {"Surface elevation at run (m)", 0.0},
      {"Direction", "Compression"},
      {"Control", "Head load"},
      {"Design", "Nominal"},
      {"Tip condition", "Open \u00b7 automatic plug"},
  };
  EXPECT_EQ(rows, expected);
  // The JSON comparison above treats 4 and 4.0 as equal, so the number types need their own
  // checks. They decide the text later: the CSV writes an integer as 4 and a real zero as 0.0.
  EXPECT_TRUE(rows[4].second.is_number_integer());
  EXPECT_TRUE(rows[13].second.is_number_float());
}

TEST(MetadataRows, WithoutElementCountFourRowsPrecedeTheSettings) {
  Json result = load_result("capacity_only.json");
  // Keys without a label of their own get one by rule: underscores become blanks, the first
  // character is upper case and the rest lower. MIXED_case_Key gives "Mixed case key", and _x
  // gives " x" with its leading blank.
  result["settings"] = Json::parse(R"({"MIXED_case_Key": 1, "_x": 2})");
  const auto rows = metadata_rows(result);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[3].first, "Canonical units");
  EXPECT_EQ(rows[4].first, "Mixed case key");
  EXPECT_EQ(rows[5].first, " x");
  result.erase("settings");
  // Settings are optional and simply add no rows, unlike the four provenance entries tried next.
  EXPECT_EQ(metadata_rows(result).size(), 4u);
  for (const char* key : {"engine_version", "created_utc", "input_hash", "units"}) {
    // Loaded afresh in each round, so exactly one entry is missing at a time.
    Json incomplete = load_result("capacity_only.json");
    incomplete.erase(key);
    EXPECT_THROW(metadata_rows(incomplete), NotFoundError) << key;
  }
}

// The provenance as a report's diagnostics show it.
TEST(MetadataText, FlagsTextsIntegersAndRealsToTwelveDigits) {
  struct Case {
    Json value;
    const char* point;
    const char* text;
  };
  // Twelve significant digits turn 0.30000000000000004 into 0.3, and push the thirteen-digit
  // 1234567890123.0 into exponent form with its last digit dropped. The decimal point applies to
  // reals; the commas inside the units text are left alone.
  for (const Case& c : std::vector<Case>{{true, ".", "Yes"},
                                         {false, ".", "No"},
                                         {"m, kN, kPa", ",", "m, kN, kPa"},
                                         {4, ",", "4"},
                                         {Json(), ".", ""},
                                         {0.0, ".", "0"},
                                         {12.5, ",", "12,5"},
                                         {0.1 + 0.2, ",", "0,3"},
                                         {1234567890123.0, ",", "1,23456789012e+12"},
                                         {Json::array({1, "a"}), ".", "[1, \"a\"]"}}) {
    // Has to be in place before metadata_text runs, and is removed at the end of each round so
    // that no case inherits the point of the one before.
    testing::DecimalPoint point(c.point);
    EXPECT_EQ(metadata_text(c.value), c.text) << c.value.dump();
  }
}

}  // namespace
}  // namespace tarvex::results
