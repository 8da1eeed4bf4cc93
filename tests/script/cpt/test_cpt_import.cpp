// cpt import: the options as words, what lands in the CPT table (stored SI,
// depths back from elevations), one undo step, and every refusal as one
// sentence that leaves the session as it was.
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cpt_fixture.h"
#include "script/arguments.h"
#include "script/handlers_cpt.h"

namespace tarvex::testing {
namespace {

using ImportRow = std::array<double, 4>;  // depth m, qc MPa, fs kPa, u2 kPa

// Rows must match in number and order. A wrong size ends only this helper, since ASSERT returns
// from the function it stands in, so the calling test still runs its later checks.
void expect_rows(const Json& table, const std::vector<ImportRow>& expected) {
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const char* keys[] = {"depth", "qc", "fs", "u2"};
    // Four members here and four key lookups below leave no room for an extra field in a stored
    // reading.
    ASSERT_EQ(table[i].size(), 4u);
    // The tolerance grows with the expected value but never falls below 1e-12: an expected 7000
    // kPa may be off by 7e-9, an expected 0 by 1e-12.
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(table[i].at(keys[k]).get<double>(), expected[i][k],
                  1e-12 * std::max(1.0, std::abs(expected[i][k])))
          << keys[k];
  }
}

// What every import into a project with CPT off ends with.
const std::string CPT_OFF =
    "\nThe readings are not in use while CPT is off: turn them on with set options.cpt true.";

// The reply of an import with CPT off; unread: the lines that name the
// header and the lines not read.
std::string imported(int n, int skipped, const std::string& unread = "") {
  // The skipped count takes in the header line, so five readings under one header give 5 and 1.
  // Lines cut off by first= are not counted: first=3 on the same file gives 4 and 0.
  std::string out = "Imported " + std::to_string(n) + " CPT record(s), " + std::to_string(skipped) +
                    " line(s) skipped.";
  if (!unread.empty()) out += "\n" + unread;
  return out + CPT_OFF;
}

// The reply quotes a header as it stands in the file, delimiters included, so each sounding file
// needs its own text.
const std::string FIVE_HEADER = "Header: line 1: \"depth,qc,fs,u2,u2b\".";
const std::string COMMA_HEADER = "Header: line 1: \"Tiefe;qc;fs;u2\".";
const std::string TABS_HEADER = "Header: line 1: \"depth\tqc\tfs\tu2\".";
// Must stay below CPT_OFF and FIVE_HEADER: strings at namespace scope in one source file are
// initialized in the order of their definitions, and building this one reads both.
const std::string FIVE_LABEL = imported(5, 1, FIVE_HEADER);

// The readings of five.csv with u2 from column 4.
const std::vector<ImportRow> FIVE{
    {1, 2, 40, 10}, {2, 3, 50, 20}, {3, 4, 60, 30}, {4, 5, 70, 40}, {5, 6, 80, 50}};

// Swaps the fourth value of each row and keeps the rest. u2 must hold at least five values,
// because the loop runs over the rows of FIVE.
std::vector<ImportRow> five_u2(const std::vector<double>& u2) {
  std::vector<ImportRow> rows = FIVE;
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i][3] = u2[i];
  return rows;
}

using CptImport = HandlerTest;

TEST_F(CptImport, OptionsChooseColumnsUnitsAndLines) {
  const std::string five = sounding("five.csv");
  // With pore=none a stored reading still has its u2 member, holding 0.
  const std::vector<double> no_pore(5, 0.0);
  // The unit after the colon tells what the file's numbers are in; the table holds m, MPa and kPa
  // whatever it is. A tip of 2 tsf is 2 x 95.76052 = 191.52104 kPa, stored as 0.19152104 MPa; a
  // depth of 1 ft becomes 0.3048 m; a pore pressure of 7 MPa becomes 7000 kPa. last=0 reads to the
  // end of the file, and so does a last too large for an integer.
  const struct {
    std::string words;
    std::vector<ImportRow> rows;
    std::string label;
  } cases[] = {
      {"", FIVE, FIVE_LABEL},
      {"pore=none", five_u2(no_pore), FIVE_LABEL},
      {"pore=None", five_u2(no_pore), FIVE_LABEL},
      {"pore=NONE", five_u2(no_pore), FIVE_LABEL},
      {"pore=5", five_u2({7, 8, 9, 10, 11}), FIVE_LABEL},
      {"pore=5:MPa", five_u2({7000, 8000, 9000, 10000, 11000}), FIVE_LABEL},
      {"tip=2", FIVE, FIVE_LABEL},
      {"tip=2:kPa",
       {{1, 0.002, 40, 10},
        {2, 0.003, 50, 20},
        {3, 0.004, 60, 30},
        {4, 0.005, 70, 40},
        {5, 0.006, 80, 50}},
       FIVE_LABEL},
      {"depth=1:ft tip=2:tsf pore=none",
       {{0.3048, 0.19152104, 40, 0},
        {0.6096, 0.28728156, 50, 0},
        {0.9144, 0.38304208, 60, 0},
        {1.2192, 0.4788026, 70, 0},
        {1.524, 0.57456312, 80, 0}},
       FIVE_LABEL},
      {"friction=4 pore=3",
       {{1, 2, 10, 40}, {2, 3, 20, 50}, {3, 4, 30, 60}, {4, 5, 40, 70}, {5, 6, 50, 80}},
       FIVE_LABEL},
      {"last=0", FIVE, FIVE_LABEL},
      {"first=3", {FIVE[1], FIVE[2], FIVE[3], FIVE[4]}, imported(4, 0)},
      {"first=2 last=3", {FIVE[0], FIVE[1]}, imported(2, 0)},
      {"first=+2 last=' 3 '", {FIVE[0], FIVE[1]}, imported(2, 0)},
      {"first=1 last=99999999999999999999999", FIVE, FIVE_LABEL},
      {"depth=' 1 :m'", FIVE, FIVE_LABEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    Session s;
    // A result has to be there first, or the null check at the end of the loop would pass without
    // the import having dropped anything.
    s.set_result(analyzed("driven").result);
    const Json before = s.project();
    const Reply r = s.run_line("cpt import " + five + " " + c.words);
    EXPECT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text, c.label);
    EXPECT_TRUE(r.data.is_null());
    expect_rows(s.project()["cpt"], c.rows);
    // Only the table changed, as one undo step, and the result went.
    Json rest = s.project();
    // With the old table put back, any difference left is a change the import made outside the CPT
    // table.
    rest["cpt"] = before["cpt"];
    EXPECT_EQ(rest, before);
    EXPECT_EQ(s.undo_stack().size(), 1u);
    EXPECT_EQ(s.result(), nullptr);
  }
}

TEST_F(CptImport, SubWordsInAnyCaseAndDelimiters) {
  // The same line can be a reading or not, depending on the delimiters. Split at blanks too, "2.0
  // 5", 3.0, 50, 20 gives the fields 2.0, 5, 3.0, 50 and 20: depth 2, tip 5, friction 3, pore 50,
  // and the fifth is not used. With tabs alone its depth field is "2.0 5", so the line is skipped
  // and, with the header, makes two.
  const struct {
    std::string line;
    std::vector<ImportRow> rows;
    std::string label;
  } cases[] = {
      {"cpt IMPORT " + sounding("five.csv"), FIVE, FIVE_LABEL},
      // Semicolons and tabs separate, commas are decimal points.
      {"cpt import " + sounding("comma.txt") + " decimal=, delimiters=;tab",
       {{1.5, 2.25, 40.5, 10}, {2.5, 3.5, 50, 20.25}},
       imported(2, 1, COMMA_HEADER)},
      // Tabs alone: "2.0 5" is one field and no number.
      {"cpt import " + sounding("tabs.txt") + " delimiters=tab",
       {{1, 2, 40, 10}},
       imported(1, 2,
                TABS_HEADER +
                    "\nSkipped line 3: \"2.0 5\t3.0\t50\t20\": depth (column 1) '2.0 5' is not "
                    "a number.")},
      // The default delimiters split it at the blank.
      {"cpt import " + sounding("tabs.txt"),
       {{1, 2, 40, 10}, {2, 5, 3, 50}},
       imported(2, 1, TABS_HEADER)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Session s;
    const Reply r = s.run_line(c.line);
    EXPECT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text, c.label);
    expect_rows(s.project()["cpt"], c.rows);
  }
}

// Words after the file name are no longer dropped: an unquoted name with a
// blank is the usual cause, so the refusal shows it quoted.
TEST_F(CptImport, WordsAfterTheFileAreRefused) {
  Session s;
  const State before(s);
  const Reply r = s.run_line("CPT Import " + sounding("five.csv") + " surplus words");
  EXPECT_FALSE(r.ok);
  // The reply writes the command word as "cpt" but the sub word as it was typed, and joins all the
  // surplus words to the file name inside the suggested quotes.
  EXPECT_EQ(r.text, "A file name with blanks must be quoted: cpt Import \"" + sounding("five.csv") +
                        " surplus words\".");
  before.expect_held_by(s);
  EXPECT_EQ(s.run_line("cpt import \"\"").text, "cpt import needs a file name.");
}

TEST_F(CptImport, RefusalsLeaveTheSessionAsItWas) {
  const std::string five = sounding("five.csv");
  // Answers a missing or unknown sub word. "importer" gets it too: the sub word must match as a
  // whole, not by its beginning.
  const std::string usage = "Usage: cpt import <file> [options] | cpt table [every=n] | cpt fill";
  // The options are listed in alphabetical order, and of several unknown ones the alphabetically
  // first is named: zeta=1 alpha=2 reports alpha. Option names are case-sensitive, unlike the sub
  // word, so Depth is refused.
  const std::string options = "decimal, delimiters, depth, first, friction, last, pore, tip.";
  // Stands alone when first lies beyond the end of the file: no line is in range, so there is no
  // header or skipped line to name.
  const std::string none = "No CPT records were read; check the columns, rows and delimiters.";
  const std::string none_header = none + "\n" + FIVE_HEADER;
  // Each reading's line is named with its column 9 missing.
  const std::string none_tip9 =
      none_header +
      "\nSkipped line 2: \"1.0,2.0,40,10,7\": no tip (column 9): the line has 5 columns."
      "\nSkipped line 3: \"2.0,3.0,50,20,8\": no tip (column 9): the line has 5 columns."
      "\nSkipped line 4: \"3.0,4.0,60,30,9\": no tip (column 9): the line has 5 columns."
      "\nSkipped line 5: \"4.0,5.0,70,40,10\": no tip (column 9): the line has 5 columns."
      "\nSkipped line 6: \"5.0,6.0,80,50,11\": no tip (column 9): the line has 5 columns.";
  // Option names are checked before the file is opened, so missing.csv with zeta=1 is refused for
  // zeta. Unit names wait until after the row numbers: tip=2:mpa alone is refused for its unit,
  // but together with first=0 for the row. Units are case-sensitive and belong to a kind of
  // quantity, so MPa is no unit for a depth.
  const std::vector<LineCase> cases{
      {"cpt", false, usage},
      {"cpt list", false, usage},
      {"cpt importer " + five, false, usage},
      {"cpt import depth=2", false,
       "Usage: cpt import <file> [depth=1:m] [tip=2:MPa] [friction=3:kPa] [pore=4:kPa|none] ..."},
      {"cpt import data.txt zeta=1 alpha=2", false,
       "'alpha' is not an option of cpt import: " + options},
      {"cpt import " + five + " Depth=2", false,
       "'Depth' is not an option of cpt import: " + options},
      {"cpt import missing.csv zeta=1", false, "'zeta' is not an option of cpt import: " + options},
      {"cpt import missing.csv", false,
       "missing.csv could not be read: No such file or directory."},
      {"cpt import " + five + " depth=x:m", false, "depth: give column[:unit], e.g. 1:m."},
      {"cpt import " + five + " depth=:m", false, "depth: give column[:unit], e.g. 1:m."},
      {"cpt import " + five + " pore=off", false, "pore: give column[:unit], e.g. 4:kPa."},
      {"cpt import " + five + " friction=1.5", false, "friction: give column[:unit], e.g. 3:kPa."},
      {"cpt import " + five + " depth=0", false, "Column number must be an integer of at least 1."},
      {"cpt import " + five + " tip=-2", false, "Column number must be an integer of at least 1."},
      {"cpt import " + five + " tip=2:mpa", false,
       "Unsupported CPT unit: mpa. Choose one of: kPa, MPa, bar, tsf, ksf, psf, psi, "
       "kgf/cm\u00B2."},
      {"cpt import " + five + " depth=1:MPa", false,
       "Unsupported CPT unit: MPa. Choose one of: m, ft, cm, in."},
      {"cpt import " + five + " first=0", false, "First row must be an integer of at least 1."},
      {"cpt import " + five + " last=-1", false, "Last row must be an integer of at least 1."},
      {"cpt import " + five + " first=5 last=3", false, "Last row must not precede the first row."},
      {"cpt import " + five + " first=x", false, "first must be a whole number, not 'x'."},
      {"cpt import " + five + " last=2.5", false, "last must be a whole number, not '2.5'."},
      {"cpt import " + five + " decimal=,", false,
       "The decimal character cannot also be a column delimiter."},
      {"cpt import " + five + " decimal=x", false, "Decimal character must be a dot or comma."},
      // The order of the checks: columns, first, last, then the reader's.
      {"cpt import " + five + " tip=x first=x", false, "tip: give column[:unit], e.g. 2:MPa."},
      {"cpt import " + five + " first=x last=x", false, "first must be a whole number, not 'x'."},
      {"cpt import " + five + " tip=2:mpa first=0", false,
       "First row must be an integer of at least 1."},
      {"cpt import " + five + " tip=9", false, none_tip9},
      {"cpt import " + five + " first=99999999999999999999999", false, none},
      // The first line alone: nothing follows it, so it is no header.
      {"cpt import " + five + " last=1", false,
       none + "\nSkipped line 1: \"depth,qc,fs,u2,u2b\": depth (column 1) 'depth' is not a number."},
  };
  give_history(s_);
  // Taken after give_history, so that what the setup did does not count as a change made by a
  // refused line.
  const State before(s_);
  for (const LineCase& c : cases) {
    // One case at a time, so the state is compared after each line and a change shows up at the
    // line that caused it.
    expect_lines(s_, {c});
    before.expect_held_by(s_);
  }
}

TEST_F(CptImport, FilesThatCannotBeRead) {
  const fs::path root = env_.root();
  // One byte more than 20,000,000, the smallest file over the limit.
  write_bytes(root / "big.csv", std::string(20000001, '1'));
  // The length 6 is needed because the bytes contain zeros, at which a plain C string would end.
  // FF FE marks little-endian UTF-16, 31 00 is the digit 1, and 00 D8 is the first half of a
  // surrogate pair with no second half.
  write_bytes(root / "utf16.csv", std::string("\xFF\xFE\x31\x00\x00\xD8", 6));  // lone surrogate
  fs::create_directory(root / "folder");
  // Nothing writes to this pipe. An ordinary open for reading would wait for a writer and hang the
  // test, so the command has to recognise the file type without that.
  ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
  {
    // The inner block closes the stream, so that all rows are on disk before the import reads
    // them.
    std::ofstream many(root / "many.csv");
    // The loop includes 10000 and so writes 10001 rows, one over the limit. There is no header, so
    // last=10000 later gives exactly 10000 readings and no skipped line.
    for (int i = 0; i <= 10000; ++i) many << i * 0.01 << ",2,40,10\n";
  }
  const std::vector<LineCase> cases{
      {"cpt import big.csv", false,
       "The file exceeds 20 MB; a data table holds at most 10000 rows."},
      {"cpt import utf16.csv", false,
       "The file is damaged UTF-16 text. Save it again as UTF-8 or CSV."},
      {"cpt import folder", false, "folder could not be read: it is a folder, not a file."},
      {"cpt import pipe", false, "pipe could not be read: it is not a regular file."},
      {"cpt import many.csv", false,
       "CPT data exceeds the 10000-row project limit. Select a smaller row range."},
  };
  give_history(s_);
  const State before(s_);
  for (const LineCase& c : cases) {
    expect_lines(s_, {c});
    before.expect_held_by(s_);
  }
  // 10,000 readings are allowed.
  expect_lines(s_, {{"cpt import many.csv last=10000", true, imported(10000, 0)}});
}

TEST_F(CptImport, ReadingsWithoutConeResistanceChangeNothing) {
  // Offshore methods on CPT readings, and no SPT values to fall back on:
  // readings without cone resistance would leave them nothing to use; they
  // are refused before the commit, which would refuse them too.
  Json p = project_named("driven");
  p["options"]["cpt"] = true;
  p["capacity"]["methods"] = Json::array({"API", "NGI"});
  for (Json& m : p["materials"]) m["n60"] = 0.0;
  for (double depth = 0; depth <= 30; depth += 1)
    p["cpt"].push_back({{"depth", depth}, {"qc", 3.0}, {"fs", 40.0}, {"u2", 0.0}});
  Session s(p);
  give_history(s);
  // The project must pass its check with the readings it has; otherwise the refusal below could
  // come from the setup and not from the imported file.
  ASSERT_TRUE(s.check().empty()) << s.check().dump();
  std::string zero;
  // Only the tip is 0. Depth and friction are good numbers, so the lines do count as records and
  // the refusal is not the one for a file without any.
  for (int depth = 0; depth <= 30; ++depth) zero += std::to_string(depth) + ",0,40,0\n";
  write_bytes(env_.root() / "zero.csv", zero);
  const State before(s);
  const Reply r = s.run_line("cpt import zero.csv");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text,
            "Every tip resistance read is 0 (tip=2:MPa). Check tip=, decimal= and delimiters=.");
  before.expect_held_by(s);
}

// The file gives depths even where the project shows elevations. Only the display draft turns them
// into elevations; the stored table keeps depths in metres.
TEST_F(CptImport, DepthsShownAsElevations) {
  const std::string ten = "cpt import " + sounding("ten.csv");
  // US, surface at 100 m: 100 x 3.28... - 10 x 3.28... ft, stored as 10 m again.
  Session us(project_named("us-elevations"));
  ASSERT_TRUE(us.run_line(ten).ok);
  const double f = 3.280839895013123;
  // In numbers: 328.084 - 32.808 = 295.276 ft.
  EXPECT_NEAR(us.display_draft()["cpt"][0]["depth"].get<double>(), 100 * f - 10 * f, 1e-9);
  expect_rows(us.project()["cpt"], {{10, 2, 40, 10}});

  Json si_project = project_named("driven");
  si_project["options"]["use_elevation"] = true;
  si_project["options"]["surface_elevation"] = 100.0;
  Session si(si_project);
  ASSERT_TRUE(si.run_line(ten).ok);
  // Exact comparison works here: no unit factor is involved, and 100 - 10 = 90 has no rounding.
  EXPECT_EQ(si.display_draft()["cpt"][0]["depth"], 90.0);
  EXPECT_EQ(si.project()["cpt"][0]["depth"], 10.0);
}

TEST_F(CptImport, TheSameFileTwiceIsNoChange) {
  s_.set_result(analyzed("driven").result);
  const Json before = s_.project();
  const std::string line = "cpt import " + sounding("five.csv");
  // The second import finds the table equal to what it read and adds no undo step, so the single
  // undo below is enough to get back to the start. Its reply still ends with the CPT_OFF sentence.
  expect_lines(s_, {{line, true, FIVE_LABEL}, {line, true, "No change." + CPT_OFF}});
  EXPECT_EQ(s_.undo_stack().size(), 1u);
  EXPECT_EQ(s_.result(), nullptr);
  expect_lines(s_, {{"undo", true, "Undone."}});
  EXPECT_EQ(s_.project(), before);
  // Undo brings back the project but not the result that the import dropped.
  EXPECT_EQ(s_.result(), nullptr);
}

// A number too large for long long is still a number and takes the nearest limit; only text that
// is no whole number gives nullopt. Thus an enormous first= or last= gets past the parsing and is
// treated as a row beyond the end of the file. Range is left to the caller: -3 parses here, while
// cpt import refuses last=-1 with its own sentence.
TEST(WholeNumber, SignDigitsBlanksAndSaturation) {
  // 9223372036854775807 is the largest long long, and one more gives the same value. Blanks around
  // the number are dropped, but a blank inside it, a second sign, a decimal point, an exponent, a
  // hex prefix or a digit outside ASCII makes it invalid.
  const struct {
    const char* text;
    std::optional<long long> value;
  } cases[] = {
      {"12", 12},
      {" +7\t", 7},
      {"-3", -3},
      {"007", 7},
      {"9223372036854775807", 9223372036854775807LL},
      {"9223372036854775808", 9223372036854775807LL},
      {"123456789012345678901234567890", 9223372036854775807LL},
      {"-123456789012345678901234567890", std::numeric_limits<long long>::min()},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"--1", std::nullopt},
      {"1 2", std::nullopt},
      {"\xEF\xBC\x91", std::nullopt},  // a full-width one
      {"0x10", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(script::whole_number(c.text), c.value);
  }
}

}  // namespace
}  // namespace tarvex::testing
