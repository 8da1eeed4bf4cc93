// How lines become readings: fields, units, skipped lines, repeated depths,
// the line range and the line breaks.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/errors.h"
#include "cpt/cpt_import.h"
#include "support/files.h"

namespace {

using namespace tarvex::cpt;

// The rows are listed in ascending depth, the order in which read() returns them, not in the order
// of the text. Settings left out of an initializer keep their defaults.
struct Case {
  const char* edge;
  std::string text;
  ReadSettings settings;
  std::vector<Reading> rows;
  long long skipped;
};

// The failed size check returns from this helper alone, so the caller's loop still goes on to the
// next case. It must come before the loop, which indexes both vectors by the same i.
void expect_read(const Case& c) {
  const ReadResult r = read(c.text, c.settings);
  EXPECT_EQ(r.skipped, c.skipped) << c.edge;
  ASSERT_EQ(r.rows.size(), c.rows.size()) << c.edge;
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    // These comparisons are exact, so an expected value has to be computed with the same order of
    // operations as the reader's. They also take -0.0 and 0.0 as equal, which is why the sign bits
    // are tested separately.
    EXPECT_EQ(r.rows[i].depth, c.rows[i].depth) << c.edge << " row " << i;
    EXPECT_EQ(r.rows[i].qc, c.rows[i].qc) << c.edge << " row " << i;
    EXPECT_EQ(r.rows[i].fs, c.rows[i].fs) << c.edge << " row " << i;
    EXPECT_EQ(r.rows[i].u2, c.rows[i].u2) << c.edge << " row " << i;
    // A stored -0.0 would print as "-0.0"; depth, qc and fs are never negative.
    EXPECT_FALSE(std::signbit(r.rows[i].depth) || std::signbit(r.rows[i].qc) ||
                 std::signbit(r.rows[i].fs))
        << c.edge << " row " << i;
  }
}

// Shared by the Fields test and the decimal-comma locale test, so a case added here is also
// checked under that locale. The list is built once, on the first call.
const std::vector<Case>& field_cases() {
  // Two cases in numbers: a tip of 1e306 MPa is a finite double, but times 1000 it passes the
  // largest one, about 1.8e308, so its line is skipped. With a decimal comma, "1.5" still reads as
  // 1.5 and sorts before the 2.5 of the line above it, while "1.234,5" is refused because it holds
  // both signs.
  static const std::vector<Case> cases = {
      {"three columns with the default pore", "1,2,3\n2,3,4\n", {}, {}, 2},
      {"three columns without pore",
       "1,2,3\n2,3,4\n",
       {.pore = std::nullopt},
       {{1, 2, 3, 0}, {2, 3, 4, 0}},
       0},
      {"comma, spaced comma, spaced semicolon", "0.50,1.2 , 15  ;  3", {}, {{0.5, 1.2, 15, 3}}, 0},
      {"two adjacent commas leave the tip empty", "0.50,,15,3", {}, {}, 1},
      {"runs of spaces", "  0.5    1.2   15     3   ", {}, {{0.5, 1.2, 15, 3}}, 0},
      {"a leading tab leaves the depth empty", "\t1,2,3,4", {}, {}, 1},
      {"comma alone keeps the inner space", "1.0 2.0,3,4,5", {.delimiters = ","}, {}, 1},
      {"comma alone, spaces at the ends of a cell go",
       " 1.0 , 2.0 ,3,4",
       {.delimiters = ","},
       {{1, 2, 3, 4}},
       0},
      {"no delimiters: one field per line", "1,2,3,4\n", {.delimiters = ""}, {}, 1},
      {"no delimiters, every quantity from column 1",
       "5",
       {.tip = {1, "MPa"}, .friction = {1, "kPa"}, .pore = std::nullopt, .delimiters = ""},
       {{5, 5, 5, 0}},
       0},
      {"decimal comma",
       "2,5;10,2;35;0\n1.5;1;1;1\n1.234,5;1;1;1\n",
       {.decimal = ",", .delimiters = ";"},
       {{1.5, 1, 1, 1}, {2.5, 10.2, 35, 0}},
       1},
      {"a multi-byte delimiter taken literally",
       "1\u00A72\u00A73\u00A74\n1|2",
       {.delimiters = "\u00A7|"},
       {{1, 2, 3, 4}},
       1},
      {"pattern characters taken literally", "1.2+3*4", {.delimiters = "+*"}, {}, 1},
      {"pattern characters as delimiters", "1^2$3[4", {.delimiters = "^$["}, {{1, 2, 3, 4}}, 0},
      {"a trailing delimiter adds an empty field", "1,2,3,", {}, {}, 1},
      {"fields beyond the chosen ones are not read", "1,2,3,4,nan,x", {}, {{1, 2, 3, 4}}, 0},
      {"header, unit and blank lines",
       "depth,qc,fs,u2\nm,MPa,kPa,kPa\n\n1,2,3,4\n   \n",
       {},
       {{1, 2, 3, 4}},
       4},
      {"negative depth skipped, zero depth read", "-0.1,1,1,1\n0,1,1,1\n", {}, {{0, 1, 1, 1}}, 1},
      {"negative zero depth reads as zero", "-0,1,1,1", {}, {{0, 1, 1, 1}}, 0},
      {"not-a-number or infinity in a chosen column",
       "nan,1,1,1\n1,inf,1,1\n2,1,-INF,1\n3,1,1,NaN\n4,1,1,1,nan",
       {},
       {{4, 1, 1, 1}},
       4},
      {"tip in kPa becomes MPa", "1,5000,1,1", {.tip = {2, "kPa"}}, {{1, 5, 1, 1}}, 0},
      {"tip in tsf, multiplied first",
       "1,100,1,1",
       {.tip = {2, "tsf"}},
       {{1, 100 * 95.76052 / 1000, 1, 1}},
       0},
      {"negative tip, no-reading code, negative pore", "1,-1,-32768,-15", {}, {{1, 0, 0, -15}}, 0},
      {"negative zero tip and friction read as zero", "1,-0,-0.0,0", {}, {{1, 0, 0, 0}}, 0},
      {"depth in feet", "10,1,1,1", {.depth = {1, "ft"}}, {{3.048, 1, 1, 1}}, 0},
      {"beyond the double range after the unit factor",
       "1,1e306,1,1\n2,1,1,1",
       {},
       {{2, 1, 1, 1}},
       1},
  };
  return cases;
}

TEST(ImportLines, Fields) {
  for (const Case& c : field_cases()) expect_read(c);
}

TEST(ImportLines, RepeatedDepthsKeepTheFirstLine) {
  // A difference of 1e-10 m is one depth and a difference of 1e-9 m is two. In the feet case
  // 1.6e-9 ft becomes about 4.9e-10 m and so repeats depth 0, though the number as written would
  // have counted as a second depth. A dropped repeat adds nothing to skipped, hence the zeros
  // beside dropped lines.
  const Case cases[] = {
      {"1.0 and 1.0000000001 are one depth",
       "1.0,1,1,1\n1.0000000001,2,2,2\n",
       {},
       {{1.0, 1, 1, 1}},
       0},
      {"1.0 and 1.000000001 are two",
       "1.0,1,1,1\n1.000000001,2,2,2\n",
       {},
       {{1.0, 1, 1, 1}, {1.000000001, 2, 2, 2}},
       0},
      {"the metre value decides",
       "0,1,1,1\n0.0000000016,2,2,2\n",
       {.depth = {1, "ft"}},
       {{0, 1, 1, 1}},
       0},
      {"negative zero and zero are one depth", "-0,1,1,1\n0,2,2,2\n", {}, {{0, 1, 1, 1}}, 0},
      {"a skipped line does not claim its depth", "1,x,1,1\n1,2,2,2\n", {}, {{1, 2, 2, 2}}, 1},
      {"sorted whatever the line order",
       "3,3,3,3\n1,1,1,1\n2,2,2,2\n3,9,9,9\n",
       {},
       {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}},
       0},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(ImportLines, LineRange) {
  const std::string text = "1,1,1,1\n2,2,2,2\n3,3,3,3\nx\n";
  // Rows count from 1 and both ends belong to the range. The text ends in a break, which starts no
  // fifth line, so first_row 4 still meets the "x" and first_row 5 meets nothing. Reading past the
  // end is no error.
  const Case cases[] = {
      {"all lines", text, {}, {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}}, 1},
      {"last row beyond the text",
       text,
       {.first_row = 2, .last_row = 99},
       {{2, 2, 2, 2}, {3, 3, 3, 3}},
       1},
      {"first row equal to last row", text, {.first_row = 2, .last_row = 2}, {{2, 2, 2, 2}}, 0},
      {"first row on the last line", text, {.first_row = 4}, {}, 1},
      {"first row past the last line", text, {.first_row = 5}, {}, 0},
      {"lines outside the range are not counted", text, {.last_row = 1}, {{1, 1, 1, 1}}, 0},
      {"empty text", "", {}, {}, 0},
      {"a lone break is one empty line", "\n", {}, {}, 1},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(ImportLines, EveryLineBreak) {
  // Line 2 of each text is the reading; a wrong break count moves it.
  const char* breaks[] = {"\n",   "\r",   "\r\n",     "\v",           "\f",          "\x1C",
                          "\x1D", "\x1E", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
  for (const char* br : breaks) {
    const std::string text = std::string("header") + br + "1,2,3,4" + br + "x" + br;
    const ReadResult line2 = read(text, {.first_row = 2, .last_row = 2});
    ASSERT_EQ(line2.rows.size(), 1u) << testing::PrintToString(std::string(br));
    EXPECT_EQ(line2.rows[0], (Reading{1, 2, 3, 4}));
    // The break at the very end starts no fourth line.
    EXPECT_EQ(read(text, {.first_row = 4}).skipped, 0) << testing::PrintToString(std::string(br));
    // The two skipped lines are "header" and "x".
    EXPECT_EQ(read(text).skipped, 2) << testing::PrintToString(std::string(br));
  }
  // Mixed breaks, and bytes that only look like the start of one.
  const std::string mixed =
      "1,1,1,1\r\n2,2,2,2\r3,3,3,3\n\n4,4,4,4\xE2\x80\xA9"
      "5,5,5\xC2\xA0\n6,6,6\xE2\x80\xA6";
  // The no-break space C2 A0 shares its first byte with U+0085, and the ellipsis E2 80 A6 its
  // first two with U+2028. Taken for breaks, they would leave "5,5,5" and "6,6,6" as good
  // readings. Without a pore column three fields are enough, so only the stray bytes spoil those
  // lines.
  const ReadResult r = read(mixed, {.pore = std::nullopt});
  ASSERT_EQ(r.rows.size(), 4u);
  EXPECT_EQ(r.rows[3].depth, 4);
  EXPECT_EQ(r.skipped, 3);  // the empty line, "5" and "6" with their stray characters
}

TEST(ImportLines, TableLimit) {
  // 10,000 distinct readings among skipped lines and repeated depths.
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    text += std::to_string(i) + ".5,1,2,3\n";
    // True for 100 values of i, each adding a line that is skipped and a repeat that is dropped.
    // The text thus has 10,200 lines, 10,100 of them numeric, but only 10,000 distinct depths, and
    // the limit counts the distinct ones.
    if (i % 100 == 0) text += "header\n" + std::to_string(i) + ".5,9,9,9\n";
  }
  const ReadResult r = read(text);
  ASSERT_EQ(r.rows.size(), 10000u);
  EXPECT_EQ(r.skipped, 100);
  // A 9 here would mean that the repeat had replaced the first line of its depth.
  EXPECT_EQ(r.rows.front().qc, 1);
  EXPECT_EQ(r.rows.back().depth, 9999.5);

  // The 10,001st distinct reading fails the whole import.
  const std::string one_more = text + "10001,1,2,3\n";
  try {
    read(one_more);
    ADD_FAILURE() << "10,001 readings were accepted";
  } catch (const tarvex::InputError& e) {
    EXPECT_STREQ(e.what(),
                 "CPT data exceeds the 10000-row project limit. Select a smaller row range.");
  }
  // The same text read up to the last line of the limit.
  EXPECT_EQ(read(one_more, {.last_row = static_cast<long long>(10000 + 2 * 100)}).rows.size(),
            10000u);
}

// A C library locale whose decimal point is a comma, built for this test with
// localedef (the machine may carry no such locale). Restores the old locale.
class CommaLocale {
 public:
  // The old locale and LOCPATH are saved before either is changed. LOCPATH must be set before the
  // second setlocale call, since glibc looks there for the locale named "comma". Both settings
  // belong to the whole process.
  explicit CommaLocale(const tarvex::testing::ScratchFolder& dir) {
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string behind the pointer.
    saved_ = current ? current : "C";
    const char* locpath = std::getenv("LOCPATH");
    if (locpath) saved_locpath_ = locpath;
    // Tells an unset variable from one set to an empty text, so that the destructor can put back
    // either state.
    had_locpath_ = locpath != nullptr;
    tarvex::testing::write_bytes(dir / "comma.src",
                                 "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\n"
                                 "grouping -1\nEND LC_NUMERIC\n");
    // The -c option has localedef write its output despite warnings. The slash in the output name
    // makes it write a directory at that path instead of adding to the system's locale archive.
    const std::string command = "localedef -c -i '" + (dir / "comma.src").native() + "' '" +
                                (dir / "comma").native() + "' >/dev/null 2>&1";
    // It warns, and exits with 1, about the categories the source leaves out;
    // whether the locale came out is seen from setlocale below.
    const int status = std::system(command.c_str());
    (void)status;
    setenv("LOCPATH", dir.path().c_str(), 1);
    // On failure setlocale returns null and leaves the current locale in force.
    active_ = std::setlocale(LC_ALL, "comma") != nullptr;
  }
  // Runs as well when the test is skipped or an ASSERT returns early, so later tests in the
  // process do not inherit the comma.
  ~CommaLocale() {
    std::setlocale(LC_ALL, saved_.c_str());
    if (had_locpath_) {
      setenv("LOCPATH", saved_locpath_.c_str(), 1);
    } else {
      unsetenv("LOCPATH");
    }
  }
  bool active() const { return active_; }

 private:
  std::string saved_;
  std::string saved_locpath_;
  bool had_locpath_ = false;
  bool active_ = false;
};

TEST(ImportLines, SameReadingsUnderADecimalCommaLocale) {
  tarvex::testing::ScratchFolder dir;
  // Declared after dir and so destroyed before it: the old locale is back before the scratch
  // folder goes.
  CommaLocale comma(dir);
  if (!comma.active()) GTEST_SKIP() << "localedef could not build a decimal-comma locale";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  // Under this locale strtod stops at the point of "2.5" and returns 2. The check also proves that
  // the new locale really governs number parsing, without which the cases below would show
  // nothing.
  ASSERT_EQ(std::strtod("2.5", nullptr), 2.0);  // the trap the reader must avoid
  for (const Case& c : field_cases()) expect_read(c);
  expect_read(
      {"exponents and names", "1.5e1,2.5E-1,+.5,-5.\n2,1,1,inf", {}, {{15, 0.25, 0.5, -5}}, 1});
}

}  // namespace
