// cpt import of small files as they come from the field: columns cut by
// commas, semicolons or tabs, numbers with a decimal point or comma, in
// quotes or not, a header, bad lines. Each gives the readings it holds and
// names the lines it did not read and why, or a sentence that says what to
// give; nothing that is not in the file is stored.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cpt_fixture.h"
#include "support/files.h"

namespace tarvex::testing {
namespace {

using Row = std::array<double, 4>;  // depth m, qc MPa, fs kPa, u2 kPa

// Added to the expected reply of each accepted file, since the sessions there start with CPT off.
// It begins with the line break that parts it from the reply.
const std::string FILES_CPT_OFF =
    "\nThe readings are not in use while CPT is off: turn them on with set options.cpt true.";
// The options that read a file each way, with the delimiters of its lines.
const std::string GIVE_BLANKS =
    " Give decimal= and delimiters= for this file, e.g. decimal=, delimiters=\" \" or decimal=. "
    "delimiters=\", \".";
// Starts with a blank because it continues a refusal sentence. The last point ends the sentence
// and is no delimiter: the second choice is a decimal point with comma and semicolon as
// delimiters.
const std::string GIVE_SEMICOLONS =
    " Give decimal= and delimiters= for this file, e.g. decimal=, delimiters=; or decimal=. "
    "delimiters=,;.";

// One file, the import options, and the whole outcome. A case without rows is a refusal, so a file
// that is accepted must list at least one reading.
struct FileCase {
  const char* name;
  // Written byte for byte, CR LF included. Line numbers in the replies count from 1 and include
  // header and blank lines, but a final line break starts no further line: "1,2,40,1\n\n" has two
  // lines, the second blank.
  std::string content;
  // Left empty, the import works out decimal sign and delimiters itself, and the reply says so
  // when it settled on decimal commas. With the options given, the same file is read without that
  // sentence.
  std::string options;
  // Values are in stored units, after conversion. With friction=3:MPa a field of 0.05 becomes 50
  // kPa, while 1e306 would pass the largest double when multiplied by 1000, so its line is
  // skipped.
  std::vector<Row> rows;  // none: refused
  std::string text;       // the reply, without CPT_OFF when accepted
};

// The same two readings written in many ways. The depths differ only in their decimals, so a
// decimal sign misread as a column break cannot go unnoticed.
const std::vector<Row> TWO{{1.02, 2.25, 40.5, 10}, {1.04, 3.5, 50, 20.25}};

// Lines before the first reading form the header, but if no reading follows they are reported as
// skipped lines with their faults. Bad lines are tolerated up to a point: 1 of 2 or 3 of 6 lines
// that begin with a number may fail, but 3 of 5 refuse the file. A column of tip, friction or pore
// pressure that is 0 throughout also refuses it, and a friction of -32768 counts as 0. For pore
// pressure, pore=none lifts the refusal.
const FileCase CASES[] = {
    {"commas and points, a header", "depth,qc,fs,u2\n1.02,2.25,40.5,10\n1.04,3.5,50,20.25\n", "",
     TWO,
     "Imported 2 CPT record(s), 1 line(s) skipped.\nHeader: line 1: \"depth,qc,fs,u2\"."},
    // Cut at every comma, 1,02 and 1,04 would be one depth of 1 m.
    {"semicolons and decimal commas, a header",
     "Tiefe;qc;fs;u2\n1,02;2,25;40,5;10\n1,04;3,5;50;20,25\n", "", TWO,
     "Imported 2 CPT record(s), 1 line(s) skipped.\nHeader: line 1: \"Tiefe;qc;fs;u2\".\n"
     "Read with decimal commas and semicolons between columns (decimal=, delimiters=;)."},
    {"tabs and decimal commas", "1,02\t2,25\t40,5\t10\r\n1,04\t3,5\t50\t20,25\r\n", "", TWO,
     "Imported 2 CPT record(s), 0 line(s) skipped.\n"
     "Read with decimal commas and tabs between columns (decimal=, delimiters=tab)."},
    {"semicolons and tabs and decimal commas", "1,02;2,25\t40,5;10\n1,04;3,5\t50;20,25\n", "", TWO,
     "Imported 2 CPT record(s), 0 line(s) skipped.\n"
     "Read with decimal commas and semicolons and tabs between columns (decimal=, "
     "delimiters=;tab)."},
    {"tabs and points", "1.02\t2.25\t40.5\t10\n1.04\t3.5\t50\t20.25\n", "", TWO,
     "Imported 2 CPT record(s), 0 line(s) skipped."},
    {"semicolons and points", "1.02;2.25;40.5;10\n1.04;3.5;50;20.25\n", "", TWO,
     "Imported 2 CPT record(s), 0 line(s) skipped."},
    {"semicolons and whole numbers",
     "1;2;40;10\n2;3;50;20\n",
     "",
     {{1, 2, 40, 10}, {2, 3, 50, 20}},
     "Imported 2 CPT record(s), 0 line(s) skipped."},
    {"decimal commas as the options say", "1,02;2,25;40,5;10\n1,04;3,5;50;20,25\n",
     "decimal=, delimiters=;", TWO, "Imported 2 CPT record(s), 0 line(s) skipped."},
    {"a bad line in the middle", "1.02,2.25,40.5,10\nabc\n1.04,3.5,50,20.25\n", "", TWO,
     "Imported 2 CPT record(s), 1 line(s) skipped.\nSkipped line 2: \"abc\": depth (column 1) "
     "'abc' is not a number."},
    {"a reading with no tip in the middle",
     "1.02,2.25,40.5,10\n1.03,n/a,45,12\n1.04,3.5,50,20.25\n", "", TWO,
     "Imported 2 CPT record(s), 1 line(s) skipped.\nSkipped line 2: \"1.03,n/a,45,12\": tip "
     "(column 2) 'n/a' is not a number."},
    // A header, a bad number, a short line, a negative and a repeated depth:
    // each named with its line and why, the header as a header.
    {"a header and lines of every fault",
     "depth,qc,fs,u2\n1.0,2,30,5\n9.5,abc,12,3\n9.6,12\n-1,2,3,4\n1.0,5,6,7\n2.0,3,40,6\n",
     "",
     {{1, 2, 30, 5}, {2, 3, 40, 6}},
     "Imported 2 CPT record(s), 4 line(s) skipped.\n"
     "Header: line 1: \"depth,qc,fs,u2\".\n"
     "Skipped line 3: \"9.5,abc,12,3\": tip (column 2) 'abc' is not a number.\n"
     "Skipped line 4: \"9.6,12\": no friction (column 3): the line has 2 columns.\n"
     "Skipped line 5: \"-1,2,3,4\": depth (column 1) '-1' is negative.\n"
     "Dropped line 6: \"1.0,5,6,7\": its depth repeats line 2."},
    {"five lines named, the rest counted",
     "1,2,40,1\nnote\nnote\nnote\nnote\nnote\nnote\nnote\n2,3,50,2\n1,9,9,9\n",
     "",
     {{1, 2, 40, 1}, {2, 3, 50, 2}},
     "Imported 2 CPT record(s), 7 line(s) skipped.\n"
     "Skipped line 2: \"note\": depth (column 1) 'note' is not a number.\n"
     "Skipped line 3: \"note\": depth (column 1) 'note' is not a number.\n"
     "Skipped line 4: \"note\": depth (column 1) 'note' is not a number.\n"
     "Skipped line 5: \"note\": depth (column 1) 'note' is not a number.\n"
     "Skipped line 6: \"note\": depth (column 1) 'note' is not a number.\n"
     "2 more lines skipped and 1 dropped as a repeated depth."},
    {"a header of several lines, a blank one among them",
     "CPT 12\n\nDepth,qc,fs,u2\nm,MPa,kPa,kPa\n1,2,40,1\n\n",
     "",
     {{1, 2, 40, 1}},
     "Imported 1 CPT record(s), 5 line(s) skipped.\n"
     "Header: lines 1 to 4, line 1: \"CPT 12\" to line 4: \"m,MPa,kPa,kPa\".\n"
     "Skipped line 6: a blank line."},
    {"quoted fields", "\"depth\",\"qc\",\"fs\",\"u2\"\n\"0.0\",\"2.000\",\"30\",\"5\"\n"
     "\"1.0\",\"2.500\",\"31\",\"6\"\n",
     "",
     {{0, 2, 30, 5}, {1, 2.5, 31, 6}},
     "Imported 2 CPT record(s), 1 line(s) skipped.\n"
     "Header: line 1: \"\"depth\",\"qc\",\"fs\",\"u2\"\"."},
    {"quoted decimal commas between semicolons",
     "\"1,02\";\"2,25\";\"40,5\";\"10\"\n\"1,04\";\"3,5\";\"50\";\"20,25\"\n", "", TWO,
     "Imported 2 CPT record(s), 0 line(s) skipped.\n"
     "Read with decimal commas and semicolons between columns (decimal=, delimiters=;)."},
    // Inside quotes a comma parts no columns.
    {"a quoted comma", "1.0,\"2,5\",40,10\n2.0,3,50,20\n", "", {{2, 3, 50, 20}},
     "Imported 1 CPT record(s), 1 line(s) skipped.\n"
     "Skipped line 1: \"1.0,\"2,5\",40,10\": tip (column 2) '2,5' is not a number."},
    {"quoted fields between blanks", "\"1.0\" \"2\" \"40\" \"10\"\n\"2.0\"  \"3\" \"50\" \"20\"\n", "",
     {{1, 2, 40, 10}, {2, 3, 50, 20}}, "Imported 2 CPT record(s), 0 line(s) skipped."},
    {"an empty field, a blank line and an infinity",
     "1,,40,1\n\n2,inf,50,2\n3,4,60,3\n4,5,70,4\n5,6,80,5\n",
     "",
     {{3, 4, 60, 3}, {4, 5, 70, 4}, {5, 6, 80, 5}},
     "Imported 3 CPT record(s), 3 line(s) skipped.\n"
     "Skipped line 1: \"1,,40,1\": tip (column 2) is empty.\n"
     "Skipped line 2: a blank line.\n"
     "Skipped line 3: \"2,inf,50,2\": tip (column 2) 'inf' is not a finite number."},
    {"a number too large for its unit", "1,2,1e306,1\n2,3,0.05,2\n3,4,0.06,3\n", "friction=3:MPa",
     {{2, 3, 50, 2}, {3, 4, 60, 3}},
     "Imported 2 CPT record(s), 1 line(s) skipped.\n"
     "Skipped line 1: \"1,2,1e306,1\": friction (column 3) '1e306' is too large in its unit."},
    // Refused: how the numbers are written cannot be told, or was told wrong.
    {"decimal commas between blanks",
     "1,02 2,25 40,5 10\n1,04 3,5 50 20,25\n",
     "",
     {},
     "The numbers of line 1: \"1,02 2,25 40,5 10\" read one way with a decimal comma and another "
     "with commas between columns." +
         GIVE_BLANKS},
    {"decimal commas and points in one file",
     "1,02;2,25;40,5;10\n1.04;3.5;50;20.25\n",
     "",
     {},
     "The file writes numbers with a decimal comma (line 1: \"1,02;2,25;40,5;10\") and with a "
     "decimal point or commas between columns (line 2: \"1.04;3.5;50;20.25\")." +
         GIVE_SEMICOLONS},
    {"decimal commas read as columns",
     "1,02;2,25;40,5;10\n1,04;3,5;50;20,25\n",
     "decimal=.",
     {},
     "The numbers of line 1: \"1,02;2,25;40,5;10\" have decimal commas, which decimal=. reads as "
     "columns. Give decimal=, delimiters=;."},
    {"most readings bad",
     "1.02,2.25,40.5,10\n1.03,x,45,12\n1.035,,45,12\n1.04,3.5\n1.05,3.5,50,20.25\n",
     "",
     {},
     "3 of the 5 lines that begin with a number give no reading, the first line 2: "
     "\"1.03,x,45,12\". Check the columns (depth=, tip=, friction=, pore=), decimal= and "
     "delimiters=.\n"
     "Skipped line 2: \"1.03,x,45,12\": tip (column 2) 'x' is not a number.\n"
     "Skipped line 3: \"1.035,,45,12\": tip (column 2) is empty.\n"
     "Skipped line 4: \"1.04,3.5\": no friction (column 3): the line has 2 columns."},
    {"no line of readings",
     "depth,qc\nabc\n",
     "",
     {},
     "No CPT records were read; check the columns, rows and delimiters.\n"
     "Skipped line 1: \"depth,qc\": depth (column 1) 'depth' is not a number.\n"
     "Skipped line 2: \"abc\": depth (column 1) 'abc' is not a number."},
    {"no tip resistance anywhere",
     "1,0,40,10\n2,0,50,20\n",
     "",
     {},
     "Every tip resistance read is 0 (tip=2:MPa). Check tip=, decimal= and delimiters=."},
    {"an instrument's no-reading code for friction",
     "1,2,-32768,10\n2,3,-32768,20\n",
     "",
     {},
     "Every sleeve friction read is 0 (friction=3:kPa). Check friction=, decimal= and "
     "delimiters=."},
    {"no pore pressure in column 4",
     "1,2,40,0\n2,3,50,0\n",
     "",
     {},
     "Every pore pressure read is 0 (pore=4:kPa). Check pore=, decimal= and delimiters=, or give "
     "pore=none for a sounding without pore pressure."},
    {"no pore pressure, as the options say",
     "1,2,40,0\n2,3,50,0\n",
     "pore=none",
     {{1, 2, 40, 0}, {2, 3, 50, 0}},
     "Imported 2 CPT record(s), 0 line(s) skipped."},
    {"a long line shown in part",
     std::string(70, 'x') + "\n1,2,40,1\n",
     "",
     {{1, 2, 40, 1}},
     "Imported 1 CPT record(s), 1 line(s) skipped.\nHeader: line 1: \"" + std::string(60, 'x') +
         "\u2026\"."},
    {"control characters shown escaped",
     "\x1b[31mred\n1,2,40,1\n",
     "",
     {{1, 2, 40, 1}},
     "Imported 1 CPT record(s), 1 line(s) skipped.\nHeader: line 1: \"\\u001b[31mred\"."},
};

using CptFiles = HandlerTest;

TEST_F(CptFiles, EachFileGivesItsReadingsOrASentence) {
  for (const FileCase& c : CASES) {
    SCOPED_TRACE(c.name);
    // Each pass overwrites the same file, and the command names it relative to this folder.
    write_bytes(env_.root() / "sounding.txt", c.content);
    // A new session for each case, so readings stored by an earlier file cannot pass for those of
    // this one.
    Session s;
    // A copy, taken before the import, to compare with the project after a refusal.
    const Json before = s.project();
    const Reply r = s.run_line("cpt import sounding.txt " + c.options);
    // A refusal must leave the whole project as it was, not only the readings. The loop then goes
    // on, as there is no table to compare.
    if (c.rows.empty()) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.text, c.text);
      EXPECT_EQ(s.project(), before);
      continue;
    }
    EXPECT_TRUE(r.ok);
    // The full text is compared, so an extra or a missing sentence fails the case.
    EXPECT_EQ(r.text, c.text + FILES_CPT_OFF);
    const Json& table = s.project()["cpt"];
    // Must stop the test on a mismatch, because the loop below indexes the table by the expected
    // rows.
    ASSERT_EQ(table.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      // In the order of the values in Row, so that k picks the same quantity on both sides.
      const char* keys[] = {"depth", "qc", "fs", "u2"};
      // The small tolerance allows for rounding when a field is converted from its unit. A failure
      // prints the row index and the key.
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(table[i].at(keys[k]).get<double>(), c.rows[i][k], 1e-12) << i << keys[k];
    }
  }
}

// With CPT on, the readings are in use and the reply says nothing of it.
TEST_F(CptFiles, NoWordOfTheOptionWhenCptIsOn) {
  // A changed copy of the fixture's project. The option and some readings are in place before the
  // session is made, so the import meets a project that already uses CPT.
  Json p = s_.project();
  p["options"]["cpt"] = true;
  p["cpt"] = readings();
  Session s(p);
  // The pore pressures are not 0, since a column of zeros would be refused.
  write_bytes(env_.root() / "sounding.txt", "1,2,40,1\n2,3,50,2\n");
  const Reply r = s.run_line("cpt import sounding.txt");
  EXPECT_TRUE(r.ok) << r.text;
  // Equality with the whole reply is what shows that the sentence about CPT being off is absent.
  EXPECT_EQ(r.text, "Imported 2 CPT record(s), 0 line(s) skipped.");
}

}  // namespace
}  // namespace tarvex::testing
