// Fields in double quotes, and what a read says of the lines it did not
// read: where the header ends, which lines are named and how many more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpt/cpt_import.h"

namespace {

using namespace tarvex::cpt;

TEST(QuotedFields, ReadWithoutTheirQuotes) {
  const struct {
    const char* edge;
    std::string text;
    ReadSettings settings;
    std::vector<double> depths;  // of the rows read; none: the line is skipped
  } cases[] = {
      {"quoted between commas", "\"1.5\",\"2\",\"30\",\"4\"", {}, {1.5}},
      {"quoted between blanks", "\"1.5\"  \"2\" \"30\" \"4\"", {}, {1.5}},
      {"blanks inside the quotes", "\" 1.5 \",\"2\",\"30\",\"4\"", {}, {1.5}},
      {"decimal commas in quotes between semicolons",
       "\"1,5\";\"2\";\"30\";\"4\"",
       {.decimal = ",", .delimiters = ";"},
       {1.5}},
      // A quoted text with delimiters and doubled quotes in it is one field.
      {"a quoted name before the depth",
       "\"pier, \"\"north\"\" side\",1.5,2,30,4",
       {.depth = {2, "m"}, .tip = {3, "MPa"}, .friction = {4, "kPa"}, .pore = FileColumn{5, "kPa"}},
       {1.5}},
      {"a quoted comma parts no columns", "\"1,5\",2,30,4", {}, {}},
      {"an opening quote that never closes is a character", "\"1.5,2,30,4", {}, {}},
      {"text after the closing quote", "\"1.5\"x,2,30,4", {}, {}},
      {"a quote inside a field is a character", "1\"5,2,30,4", {}, {}},
      {"empty quotes are an empty field", "1.5,\"\",30,4", {}, {}},
  };
  for (const auto& c : cases) {
    const ReadResult r = read(c.text, c.settings);
    ASSERT_EQ(r.rows.size(), c.depths.size()) << c.edge;
    for (std::size_t i = 0; i < r.rows.size(); ++i) EXPECT_EQ(r.rows[i].depth, c.depths[i]) << c.edge;
    EXPECT_EQ(r.skipped, c.depths.empty() ? 1 : 0) << c.edge;
  }
}

TEST(UnreadLines, TheHeaderEndsWhereTheReadingsBegin) {
  const struct {
    const char* edge;
    std::string text;
    ReadSettings settings;
    long long from, to;             // the header's lines; 0, 0: no header
    std::vector<long long> unread;  // the lines named
  } cases[] = {
      {"one line of names", "depth,qc,fs,u2\n1,2,3,4\n", {}, 1, 1, {}},
      {"names and units, a blank line between", "depth,qc,fs,u2\n\nm,MPa,kPa,kPa\n1,2,3,4\n", {},
       1, 3, {}},
      // The depth in column 2: the first reading does not begin with a number.
      {"a reading that begins with a name",
       "id,depth,qc,fs,u2\nA,1,2,3,4\nB,x,2,3,4\n",
       {.depth = {2, "m"}, .tip = {3, "MPa"}, .friction = {4, "kPa"}, .pore = FileColumn{5, "kPa"}},
       1, 1, {3}},
      {"blank lines alone are no header", "\n \t\n1,2,3,4\n", {}, 0, 0, {1, 2}},
      {"nothing read after it: no header", "depth,qc,fs,u2\nnotes\n", {}, 0, 0, {1, 2}},
      {"a line of names after the readings is named", "1,2,3,4\ndepth,qc,fs,u2\n", {}, 0, 0, {2}},
      {"the range leaves the names out", "depth,qc,fs,u2\n1,2,3,4\n", {.first_row = 2}, 0, 0, {}},
      {"the range begins in the names", "title\ndepth,qc,fs,u2\n1,2,3,4\n", {.first_row = 2}, 2, 2,
       {}},
  };
  for (const auto& c : cases) {
    const ReadResult r = read(c.text, c.settings);
    EXPECT_EQ(r.header_from, c.from) << c.edge;
    EXPECT_EQ(r.header_to, c.to) << c.edge;
    EXPECT_EQ(r.header_first.has_value(), c.from > 0) << c.edge;
    std::vector<long long> named;
    for (const UnreadLine& l : r.unread) named.push_back(l.line.number);
    EXPECT_EQ(named, c.unread) << c.edge;
  }
}

// The first NAMED_LINES lines not read are named in line order, drops among
// them; the rest are counted by kind, and skipped still counts the header
// and leaves the drops out.
TEST(UnreadLines, TheFirstFewNamedTheRestCounted) {
  std::string text = "depth,qc,fs,u2\n1,2,3,4\n";
  for (int i = 0; i < 4; ++i) text += "x\n";  // lines 3 to 6
  text += "1,9,9,9\n";                        // line 7, a repeated depth
  for (int i = 0; i < 3; ++i) text += "x\n";  // lines 8 to 10
  text += "1,9,9,9\n1,9,9,9\n";               // lines 11 and 12
  const ReadResult r = read(text);
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.skipped, 8);  // the header and seven x
  ASSERT_EQ(r.unread.size(), NAMED_LINES);
  EXPECT_EQ(r.unread.back().line.number, 7);
  EXPECT_EQ(r.unread.back().kind, UnreadLine::dropped);
  EXPECT_EQ(r.unread.back().why, "its depth repeats line 2");
  EXPECT_EQ(r.more_skipped, 3);
  EXPECT_EQ(r.more_dropped, 2);
  const std::vector<std::string> lines = unread_lines(r);
  ASSERT_EQ(lines.size(), 1 + NAMED_LINES + 1);
  EXPECT_EQ(lines.back(), "3 more lines skipped and 2 dropped as repeated depths.");
}

}  // namespace
