// tables and table: the result tables of the session's last result as text,
// in the project's display units as they are at the time of the command.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/examples.h"
#include "results/builder.h"
#include "script/handlers/handlers_fixture.h"
#include "script/handlers_tables.h"

namespace tarvex::testing {
namespace {

// Checks the tables and table commands at two levels. The TableCommands tests run lines through a
// session that mostly holds a finished analysis, and compare the replies with each other, with the
// results builder and with the project's units. The TableText tests skip the session and hand
// small made-up tables to the functions that form the replies, so that padding, widths and missing
// cells can be checked to the character. A reply carries the same table twice, as text for reading
// and as data with headers and rows, and both are checked.
constexpr char NO_RESULTS[] = "No results: run the analysis first (run).";
constexpr char TABLE_USAGE[] = "Usage: table <key> [every=n]   ('tables' lists the keys)";

// Splits at line ends and keeps what follows the last one, so an empty text gives one empty line
// and a text ending in a line end gives an extra empty line. The row counts below would therefore
// notice a stray line end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

class TableCommands : public HandlerTest {
 protected:
  // The keys that tables lists, in order.
  std::vector<std::string> keys(Session& s) {
    const Reply r = s.run_line("tables");
    EXPECT_TRUE(r.ok) << r.text;
    std::vector<std::string> out;
    for (const Json& t : r.data) out.push_back(t["key"]);
    return out;
  }
};

TEST_F(TableCommands, WordsAndResultAreCheckedFirst) {
  // Without a result, wrong or missing words still get the usage, but a well-formed command is
  // told to run first: 'table nosuch every=abc' has a bad key and a bad count and gets neither
  // complaint.
  expect_lines(s_, {
                       {"tables x", false, "tables takes no words. Usage: tables"},
                       {"tables every=2", false, "tables takes no words. Usage: tables"},
                       {"table", false, TABLE_USAGE},
                       {"table every=2", false, TABLE_USAGE},
                       {"tables", false, NO_RESULTS},
                       {"table cases", false, NO_RESULTS},
                       {"table nosuch every=abc", false, NO_RESULTS},
                   });
  auto s = session_with_result("driven");
  expect_lines(*s, {
                       {"tables x", false, "tables takes no words. Usage: tables"},
                       {"table", false, TABLE_USAGE},
                   });
}

TEST_F(TableCommands, ListsEveryTableOfTheResultsWindow) {
  auto s = session_with_result("driven");
  const Reply r = s->run_line("tables");
  ASSERT_TRUE(r.ok) << r.text;
  const std::vector<std::string> lines = lines_of(r.text);
  // The key has 16 characters and is padded to 24, then one space follows. The count reads 'rows'
  // even for one.
  EXPECT_EQ(lines.front(), "capacity-summary         Capacity at pile tip  (1 rows)");

  // The listing agrees with the builder and with what table prints.
  const std::vector<results::ResultTable> built = results::result_tables(*s->result());
  // Built afresh from the same result, so the order, titles and counts of the listing are checked
  // against their source.
  ASSERT_EQ(r.data.size(), built.size());
  ASSERT_EQ(lines.size(), built.size());
  for (std::size_t i = 0; i < built.size(); ++i) {
    SCOPED_TRACE(built[i].key);
    EXPECT_EQ(r.data[i], (Json{{"key", built[i].key},
                               {"title", built[i].heading("SI", ".")},
                               {"rows", built[i].row_count()}}));
    const Reply one = s->run_line("table " + built[i].key);
    ASSERT_TRUE(one.ok) << one.text;
    EXPECT_EQ(one.data["title"], r.data[i]["title"]);
    EXPECT_EQ(one.data["rows"].size(), built[i].row_count());
    // Title line, header line, then one line for each row. A table with a note would print one
    // line more.
    EXPECT_EQ(lines_of(one.text).size(), 2 + built[i].row_count());
  }
}

TEST_F(TableCommands, EveryExampleHasTablesToPrint) {
  for (const char* name : {"driven", "drilled", "downdrag"}) {
    SCOPED_TRACE(name);
    auto s = session_with_result(name);
    const std::vector<std::string> k = keys(*s);
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(k.empty());
    for (const std::string& key : k) {
      const Reply r = s->run_line("table " + key + " every=5");
      EXPECT_TRUE(r.ok) << key << ": " << r.text;
    }
  }
}

// A table that shows Revised Lambda's unit shaft column prints what that
// column holds under it; the API profile prints no such line.
TEST_F(TableCommands, RevisedLambdaUnitShaftTablesEndInTheirNote) {
  auto s = session_with_result("driven");
  ASSERT_TRUE(s->run_line("set capacity.methods \"API,Revised Lambda\"").ok);
  // The change of methods needs a new run before the tables can show both. They are numbered in
  // the order of the methods: capacity-0 is API, capacity-1 Revised Lambda.
  ASSERT_TRUE(s->run_line("run").ok);
  const std::string note = results::LAMBDA_UNIT_SHAFT;
  for (const char* key : {"capacity-summary", "capacity-1"}) {
    SCOPED_TRACE(key);
    const Reply r = s->run_line(std::string("table ") + key);
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(lines_of(r.text).back(), note);
    // value() gives an empty text when the key is absent, so a missing note fails the comparison
    // instead of throwing.
    EXPECT_EQ(r.data.value("note", ""), note);
  }
  const Reply api = s->run_line("table capacity-0");
  ASSERT_TRUE(api.ok) << api.text;
  EXPECT_EQ(api.text.find("Revised Lambda:"), std::string::npos);
  // Without a note the key is left out of the data, not set to an empty text.
  EXPECT_FALSE(api.data.contains("note"));
}

TEST_F(TableCommands, KeysAreMatchedExactlyBeforeEveryIsRead) {
  auto s = session_with_result("driven");
  const std::vector<std::string> k = keys(*s);
  std::string listed;
  for (const std::string& key : k) listed += (listed.empty() ? "" : ", ") + key;
  ASSERT_NE(std::find(k.begin(), k.end(), "cases"), k.end());
  // Case counts here, and a near miss such as 'cases-' is not matched to 'cases'. The unknown key
  // is reported although every=abc is wrong too.
  expect_lines(*s, {
                       {"table Cases", false, "No result table 'Cases'. Tables: " + listed + "."},
                       {"table nosuch every=abc", false,
                        "No result table 'nosuch'. Tables: " + listed + "."},
                       {"table cases-", false, "No result table 'cases-'. Tables: " + listed + "."},
                   });
}

TEST_F(TableCommands, EveryThinsTheRowsFromTheFirst) {
  auto s = session_with_result("driven");
  const Reply all = s->run_line("table capacity-0");
  ASSERT_TRUE(all.ok) << all.text;
  const Json& rows = all.data["rows"];
  // With 8 rows or more, steps 1, 2 and 3 pick different numbers of rows (8, 4 and 3 of 8), so a
  // wrong step cannot pass by chance.
  ASSERT_GE(rows.size(), 8u);
  // Takes rows 0, step, 2*step and so on. The step must not be 0, which would loop without end;
  // every=0 is therefore compared with the full rows below.
  const auto picked = [&](std::size_t step) {
    Json out = Json::array();
    for (std::size_t i = 0; i < rows.size(); i += step) out.push_back(rows[i]);
    return out;
  };
  // 0 prints every row, a plus sign and outer spaces are accepted, and a step beyond the last row
  // leaves just the first. The 26-digit count is too large for a 64-bit integer and must act as a
  // very large step, not wrap round or be refused.
  const struct {
    const char* every;
    Json rows;
  } cases[] = {
      {"every=1", rows},
      {"every=0", rows},
      {"every=+2", picked(2)},
      {"every=' 3 '", picked(3)},
      {"every=3", picked(3)},
      {"every=100000", picked(rows.size())},
      {"every=99999999999999999999999999", picked(rows.size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.every);
    const Reply r = s->run_line(std::string("table capacity-0 ") + c.every);
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.data["rows"], c.rows);
    EXPECT_EQ(lines_of(r.text).size(), 2 + c.rows.size());
  }
  // Checks the helper itself, since the expected rows above come from it.
  EXPECT_EQ(picked(3)[1], rows[3]);  // rows 1, 4, 7 ...

  // No word is dropped: a count that is none, a negative one and words the
  // command does not read are refused.
  for (const char* bad :
       {"every=abc", "every=2.5", "every=", "every=1e2", "every=0x3", "every=-1", "every=--1"}) {
    SCOPED_TRACE(bad);
    // Zero is accepted but a negative count is not, and decimals, exponents and hex are refused
    // instead of being read up to the first odd character.
    const Reply r = s->run_line(std::string("table capacity-0 ") + bad);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Usage: table <key> [every=n]   ('tables' lists the keys)");
  }
  expect_lines(*s, {{"table capacity-0 every=3 extra", false,
                     "Unexpected 'extra'. Usage: table <key> [every=n]"},
                    {"table capacity-0 every=3 other=1", false,
                     "'other' is not an option of table: every."}});
}

TEST_F(TableCommands, ReadingTablesChangesNothing) {
  auto s = session_with_result("driven");
  give_history(*s);
  // Copied once, then compared after each command, so a failure points to the line that caused it.
  const State before(*s);
  for (const char* line : {"tables", "table cases", "table capacity-summary every=2"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(s->run_line(line).ok);
    before.expect_held_by(*s);
  }
}

TEST_F(TableCommands, DisplayUnitsAreTheProjectsNow) {
  auto s = session_with_result("driven");
  const Reply si = s->run_line("table cases");
  ASSERT_TRUE(si.ok) << si.text;
  ASSERT_TRUE(s->run_line("units US").ok);
  // Asked for without another run: the result outlives the change of units, and only the display
  // is converted.
  const Reply us = s->run_line("table cases");
  ASSERT_TRUE(us.ok) << us.text;
  EXPECT_EQ(si.data["headers"][1], "Head load (kN)");
  EXPECT_EQ(us.data["headers"][1], "Head load (kip)");
  const double kn = std::stod(si.data["rows"][0][1].get<std::string>());
  const double kip = std::stod(us.data["rows"][0][1].get<std::string>());
  // Both numbers are read back from printed cells, so rounding has to be allowed for: 800 kN is
  // about 179.85 kip, with a margin of about 0.018.
  EXPECT_NEAR(kip, kn / 4.4482216152605, 1e-4 * kip);
}

// A project showing elevations with its surface at 0 m: depth columns and
// places become elevations, negative below the ground.
TEST_F(TableCommands, ElevationsWithTheSurfaceAtZero) {
  Json p = model::example_project("driven");
  p["options"]["use_elevation"] = true;
  // Zero is a real surface level. Code that took 0 to mean 'none given' would fall back to depths,
  // which is why surface_text is expected to give 0.0 here and nullopt for the other session.
  p["options"]["surface_elevation"] = 0.0;
  Session s(p);
  ASSERT_TRUE(s.run_line("run").ok);
  EXPECT_EQ(script::surface_text(s), 0.0);
  // A session made without a project holds the driven example, so the two differ in the elevation
  // options alone.
  Session depths;
  ASSERT_TRUE(depths.run_line("run").ok);
  EXPECT_EQ(script::surface_text(depths), std::nullopt);

  const Reply elevated = s.run_line("table capacity-0");
  const Reply plain = depths.run_line("table capacity-0");
  ASSERT_TRUE(elevated.ok && plain.ok);
  const Json& headers = elevated.data["headers"];
  const auto column = std::find(headers.begin(), headers.end(), "Elevation (m)");
  ASSERT_NE(column, headers.end()) << headers.dump();
  // The position found in one table is used for both, which also requires that showing elevations
  // does not move the column.
  const std::size_t c = static_cast<std::size_t>(column - headers.begin());
  EXPECT_EQ(plain.data["headers"][c], "Depth (m)");
  const Json& last = elevated.data["rows"].back();
  // Must hold before the first character is cut off below. With the surface at 0 the elevation is
  // the depth with a minus sign, so the remaining digits have to equal the depth text.
  ASSERT_EQ(last[c].get<std::string>().front(), '-') << last.dump();
  EXPECT_EQ(last[c].get<std::string>().substr(1), plain.data["rows"].back()[c]);

  // A table at one place names its elevation.
  bool placed = false;
  for (const Json& t : s.run_line("tables").data) {
    const std::string title = t["title"];
    if (title.find("elevation -") != std::string::npos) placed = true;
    EXPECT_EQ(title.find("depth "), std::string::npos) << title;
  }
  // Makes sure at least one title named a place; otherwise the loop could pass on titles that
  // mention neither word.
  EXPECT_TRUE(placed);
}

// ---- The text forms, on tables made for the purpose ----

results::ResultTable made(std::string key, Json rows) {
  // Two columns without a quantity and one of force, so the last header takes its unit from the
  // display system. Rows may leave out any column.
  return results::ResultTable(std::move(key), "capacity", "Made up",
                              {{"name", "Soil", ""}, {"dip", "Dip", ""}, {"load", "Load", "force"}},
                              std::move(rows));
}

TEST(TableText, KeysArePaddedToTwentyFourAndNeverCut) {
  const std::vector<results::ResultTable> tables{
      made("qw", Json::array({{{"name", "a"}}})),
      made("a-key-of-exactly-24-char", Json::array()),
      made("a-key-longer-than-twenty-four", Json::array({{{"name", "a"}}, {{"name", "b"}}})),
  };
  const Reply r = script::tables_reply(tables, "SI");
  // 'qw' gets 22 spaces of padding plus the separating one. The 29-character key is kept whole and
  // pushes its title to the right.
  EXPECT_EQ(r.text,
            "qw                       Made up  (1 rows)\n"
            "a-key-of-exactly-24-char Made up  (0 rows)\n"
            "a-key-longer-than-twenty-four Made up  (2 rows)");
  EXPECT_EQ(r.data[2],
            (Json{{"key", "a-key-longer-than-twenty-four"}, {"title", "Made up"}, {"rows", 2}}));
}

// Widths count characters: "—", "°" and "é" are one each.
TEST(TableText, ColumnsTakeTheirWidestTextInCharacters) {
  const results::ResultTable t =
      made("t", Json::array({{{"name", "Weathered rock layer"}, {"dip", "30°"}, {"load", 1234.5}},
                             {{"name", "Argile"}, {"load", 2.0}},
                             {{"name", "Craie é"}, {"dip", "5°"}}}));
  const Reply r = script::table_reply(t, "SI", 1);
  // The columns are 20, 3 and 9 characters wide with two spaces between, and the last one is
  // padded too. '30°' is 3 characters but 4 bytes in UTF-8, so counting bytes would misalign the
  // rows. A missing value prints as a dash.
  EXPECT_EQ(r.text,
            "Made up\n"
            "Soil                  Dip  Load (kN)\n"
            "Weathered rock layer  30°  1234.5   \n"
            "Argile                —    2        \n"
            "Craie é               5°   —        ");
  // The data holds the cells as shown, numbers included, but without the padding.
  EXPECT_EQ(r.data, (Json{{"title", "Made up"},
                          {"headers", {"Soil", "Dip", "Load (kN)"}},
                          {"rows",
                           {{"Weathered rock layer", "30°", "1234.5"},
                            {"Argile", "—", "2"},
                            {"Craie é", "5°", "—"}}}}));

  // Only the printed rows count: without the wide first row the header rules.
  const results::ResultTable narrow =
      made("t", Json::array({{{"name", "A"}}, {{"name", "Weathered rock layer"}}}));
  // Step 2 prints the first row alone, so the 20-character name in the second must not widen the
  // column beyond 'Soil'.
  EXPECT_EQ(script::table_reply(narrow, "SI", 2).text,
            "Made up\n"
            "Soil  Dip  Load (kN)\n"
            "A     —    —        ");
}

TEST(TableText, AnEmptyTablePrintsItsHeadingAndHeaders) {
  const Reply r = script::table_reply(made("t", Json::array()), "US", 1);
  // No line end follows the headers when there are no rows.
  EXPECT_EQ(r.text, "Made up\nSoil  Dip  Load (kip)");
  EXPECT_EQ(r.data["rows"], Json::array());
}

TEST(TableText, APlaceIsShownAsAnElevationWithAPoint) {
  // The last two arguments are the surface level and the depth of the place: 0.0 - 3.25 gives the
  // elevation -3.25 that replaces {where}.
  const results::ResultTable t("tz-1", "transfer", "Shaft t-z at {where}",
                               {{"z", "Movement", "movement"}}, Json::array(), 0.0, 3.25);
  EXPECT_EQ(script::tables_reply({t}, "SI").text,
            "tz-1                     Shaft t-z at elevation -3.25 m  (0 rows)");
}

}  // namespace
}  // namespace tarvex::testing
