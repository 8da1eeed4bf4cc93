// Red warning lines in the log: which lines, continuation by a leading
// blank, one pass per append, forced red, and a log at its line limit.
#include <gtest/gtest.h>

#include <QPalette>
#include <QPlainTextEdit>

#include "log_lines.h"
#include "support/qt_app.h"
#include "ui/warning_lines/warning_lines.h"

namespace tarvex::ui {
namespace {

using testing::Colour;
using testing::log_lines;
using testing::LogLine;
// Short names keep the expected colour lists below readable as tables.
constexpr Colour N = Colour::normal;
constexpr Colour R = Colour::red;

class WarningLines : public ::testing::Test {
 protected:
  // The application comes first: a widget needs it.
  WarningLines() : app_((testing::qt_app(), 0)) {}
  // Holds nothing of use: the comma expression in the constructor calls qt_app() and yields 0.
  // Members are built in the order they are declared, so this one must stay above log, or the
  // widget would be created before the application.
  int app_;
  QPlainTextEdit log;
};

TEST_F(WarningLines, OnePassColoursByTheRuleAndItsContinuation) {
  struct Case {
    const char* text;
    std::vector<Colour> colours;
    const char* why;
  };
  // One expected colour for each line of the text, so a row also fixes how many lines the text
  // makes: "ok\n" gives two, the second one empty.
  const std::vector<Case> cases{
      {"  \tWarning: x", {R}, "marker after spaces and a tab"},
      {"    Error: disk full", {R}, "four-space output line with Error and a colon"},
      {"\u00a0! x", {R}, "no-break space before the failure prefix"},
      {"Warnings: 2\nErrors\nWarning_a\nError2\nwarning here\n!x",
       {N, N, N, N, N, N},
       "plural, underscore, digit, no colon, no blank after !"},
      {"[ERROR] a\nerror: b\nWARNING\nERROR.", {R, R, R, R}, "bracketed, lower case with colon"},
      {"Error: a\n continued\nnext", {R, R, N}, "a blank after a red line continues it"},
      {"fine\n continued", {N, N}, "a blank after a normal line stays normal"},
      {"Error: a\n\tnot continued", {R, N}, "a tab does not continue"},
      {"Error: a\n\n continued?", {R, N, N}, "an empty line ends the red run"},
      {"ok\n", {N, N}, "a final line break adds an empty normal line"},
  };
  for (const Case& c : cases) {
    log.clear();
    tulis(log, QString::fromUtf8(c.text));
    const std::vector<LogLine> got = log_lines(log);
    // Stops here on a different count, since the loop below indexes colours by the log's line
    // number.
    ASSERT_EQ(got.size(), c.colours.size()) << c.why;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].colour, c.colours[i]) << c.why << ", line " << i;
  }
}

// The log shows control characters of a value instead of acting on them,
// whichever way the lines come in.
TEST_F(WarningLines, ControlCharactersAreShown) {
  tulis(log, QString::fromUtf8("a\x1b[31mb\x07 \xC2\x9B"));
  // The length 4 is given twice because a NUL would otherwise end the text at "n", once for
  // std::string and once for fromUtf8.
  tulis_baris(log, {QString::fromUtf8(std::string("n\0ul", 4).c_str(), 4), "over\rwrite"});
  EXPECT_EQ(log_lines(log),
            (std::vector<LogLine>{
                {"a\\u001b[31mb\\u0007 \\u009b", N}, {"n\\u0000ul", N}, {"over\\u000dwrite", N}}));
}

// In a single append " indented" would be red, as " continued" is in the table above. A second
// call starts anew and does not look at the red line before it.
TEST_F(WarningLines, EachAppendIsItsOwnPass) {
  tulis(log, "Error: first");
  tulis(log, " indented");
  EXPECT_EQ(log_lines(log), (std::vector<LogLine>{{"Error: first", R}, {" indented", N}}));
}

TEST_F(WarningLines, ForcedRedColoursOnlyTheNewLines) {
  tulis(log, "Error: kept\nplain");
  // Neither "a" nor "b" carries a marker, so their red can come only from the flag, while "plain"
  // shows that the flag does not reach back.
  tulis(log, "a\nb", true);
  EXPECT_EQ(log_lines(log),
            (std::vector<LogLine>{{"Error: kept", R}, {"plain", N}, {"a", R}, {"b", R}}));
}

TEST_F(WarningLines, NormalLinesGetTheThemeColourExplicitly) {
  tulis(log, "x");
  QPalette p = log.palette();
  p.setColor(QPalette::Text, QColor("#123456"));
  log.setPalette(p);
  tulis(log, "y");
  // Recolours from block 0, so "x", written under the old palette, must take the new colour. The
  // check reads the fragment's own format, which fails if the line merely inherits the palette's
  // text colour.
  warnai(log, 0);
  const QTextBlock first = log.document()->firstBlock();
  EXPECT_EQ(first.begin().fragment().charFormat().foreground().color(), QColor("#123456"));
}

TEST_F(WarningLines, WarnaiStartsNotRedAtItsFirstLine) {
  // setPlainText goes round tulis, so warnai makes the only colouring pass here.
  log.setPlainText("Error: a\n b\n c");
  warnai(log, 1);  // " b" begins the pass: nothing red above it counts
  const std::vector<LogLine> got = log_lines(log);
  EXPECT_EQ(got[1].colour, N);
  EXPECT_EQ(got[2].colour, N);
}

TEST_F(WarningLines, AFullLogColoursTheAppendedLinesAsOneWithRoom) {
  log.setMaximumBlockCount(5);
  for (int i = 0; i < 5; ++i) tulis(log, i % 2 ? "Error: old" : "old");
  // The log holds five lines, with "Error: old" at i = 1 and 3. Three more push out the first
  // three, leaving i = 3 and 4 above the new ones. A start line counted before that trimming would
  // be three too far down.
  tulis(log, "Error: new\n more\nplain");
  EXPECT_EQ(log_lines(log),
            (std::vector<LogLine>{
                {"Error: old", R}, {"old", N}, {"Error: new", R}, {" more", R}, {"plain", N}}));
  // Seven lines into room for five: "a" and "b" of this very append are dropped, and the colouring
  // has to begin at the log's first remaining line.
  tulis(log, "a\nb\nc\nd\ne\nf\nWarning x", true);  // more lines than the limit
  const std::vector<LogLine> got = log_lines(log);
  ASSERT_EQ(got.size(), 5u);
  for (const LogLine& l : got) EXPECT_EQ(l.colour, R) << l.text.toStdString();
  EXPECT_EQ(got.back().text, "Warning x");
}

// With tulis_baris each list entry is judged alone: "      detail" starts with a blank right after
// a red line and still stays normal.
TEST_F(WarningLines, SeparateLinesNeverContinueEachOther) {
  tulis_baris(log, {"[CLI 10:00:00] x", "    Error: y", "      detail", "    fine"});
  EXPECT_EQ(
      log_lines(log),
      (std::vector<LogLine>{
          {"[CLI 10:00:00] x", N}, {"    Error: y", R}, {"      detail", N}, {"    fine", N}}));
}

}  // namespace
}  // namespace tarvex::ui
