// Red warning lines in the log: which lines, continuation by a leading
// blank, one pass per append, forced red, and a log at its line limit; the
// lines of a table, which never wrap.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextEdit>

#include "log_lines.h"
#include "support/qt_app.h"
#include "ui/kit/warning_lines/warning_lines.h"

namespace tarvex::ui {
namespace {

using testing::Color;
using testing::log_lines;
using testing::LogLine;
constexpr Color N = Color::normal;
constexpr Color R = Color::red;

// GoogleTest builds a new fixture for each test, so a test starts with an empty log and leaves no
// lines, palette or line limit to the next.
class WarningLines : public ::testing::Test {
 protected:
  // The application comes first: a widget needs it.
  WarningLines() : app_((testing::qt_app(), 0)) {}
  // Must stay declared before log. Members are built in declaration order, so the comma expression
  // runs qt_app() before the QTextEdit is constructed; the stored 0 only gives that call a member
  // to hang on.
  int app_;
  QTextEdit log;
};

TEST_F(WarningLines, OnePassColorsByTheRuleAndItsContinuation) {
  struct Case {
    const char* text;
    std::vector<Color> colors;
    const char* why;
  };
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
    // Emptied for each case, so a red last line of one case cannot touch the next and the line
    // count is the case's own.
    log.clear();
    write_text(log, QString::fromUtf8(c.text));
    const std::vector<LogLine> got = log_lines(log);
    // Stops the test on a mismatch, because the loop below indexes c.colors by the log's line
    // number.
    ASSERT_EQ(got.size(), c.colors.size()) << c.why;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].paint_color, c.colors[i]) << c.why << ", line " << i;
  }
}

// The log shows control characters of a value instead of acting on them,
// whichever way the lines come in.
TEST_F(WarningLines, ControlCharactersAreShown) {
  // The last two bytes are the UTF-8 form of U+009B, a control character above ASCII, which has to
  // be shown as well.
  write_text(log, QString::fromUtf8("a\x1b[31mb\x07 \xC2\x9B"));
  // The length 4 is given twice because the NUL would otherwise end the text after "n". The
  // carriage return stays inside its entry and starts no new line.
  write_line(log, {QString::fromUtf8(std::string("n\0ul", 4).c_str(), 4), "over\rwrite"});
  EXPECT_EQ(log_lines(log),
            (std::vector<LogLine>{
                {"a\\u001b[31mb\\u0007 \\u009b", N}, {"n\\u0000ul", N}, {"over\\u000dwrite", N}}));
}

TEST_F(WarningLines, EachAppendIsItsOwnPass) {
  write_text(log, "Error: first");
  write_text(log, " indented");
  EXPECT_EQ(log_lines(log), (std::vector<LogLine>{{"Error: first", R}, {" indented", N}}));
}

TEST_F(WarningLines, ForcedRedColorsOnlyTheNewLines) {
  write_text(log, "Error: kept\nplain");
  write_text(log, "a\nb", true);
  EXPECT_EQ(log_lines(log),
            (std::vector<LogLine>{{"Error: kept", R}, {"plain", N}, {"a", R}, {"b", R}}));
}

// The character format is read instead of the painted color: text without a color of its own would
// follow the palette and look right as well. "x" was written under the old palette, so it is the
// pass from block 0 that gives it #123456.
TEST_F(WarningLines, NormalLinesGetTheThemeColorExplicitly) {
  write_text(log, "x");
  QPalette p = log.palette();
  p.setColor(QPalette::Text, QColor("#123456"));
  log.setPalette(p);
  write_text(log, "y");
  color_warnings(log, 0);
  const QTextBlock first = log.document()->firstBlock();
  EXPECT_EQ(first.begin().fragment().charFormat().foreground().color(), QColor("#123456"));
}

TEST_F(WarningLines, ColorWarningsStartsNotRedAtItsFirstLine) {
  log.setPlainText("Error: a\n b\n c");
  // The second argument counts blocks from 0. " c" stays normal too, since the line it would
  // continue is not red.
  color_warnings(log, 1);  // " b" begins the pass: nothing red above it counts
  const std::vector<LogLine> got = log_lines(log);
  EXPECT_EQ(got[1].paint_color, N);
  EXPECT_EQ(got[2].paint_color, N);
}

// At the limit, each append drops blocks from the top and the rest move up. Five lines plus three
// leave the last two old ones, and the new lines sit at 2 to 4; a start taken from the old count,
// 5, would lie past the end.
TEST_F(WarningLines, AFullLogColorsTheAppendedLinesAsOneWithRoom) {
  log.document()->setMaximumBlockCount(5);
  for (int i = 0; i < 5; ++i) write_text(log, i % 2 ? "Error: old" : "old");
  write_text(log, "Error: new\n more\nplain");
  EXPECT_EQ(log_lines(log),
            (std::vector<LogLine>{
                {"Error: old", R}, {"old", N}, {"Error: new", R}, {" more", R}, {"plain", N}}));
  // Seven lines into five places: "a" and "b" fall out with all the old lines, and "c" to "Warning
  // x" remain.
  write_text(log, "a\nb\nc\nd\ne\nf\nWarning x", true);  // more lines than the limit
  const std::vector<LogLine> got = log_lines(log);
  ASSERT_EQ(got.size(), 5u);
  for (const LogLine& l : got) EXPECT_EQ(l.paint_color, R) << l.text.toStdString();
  EXPECT_EQ(got.back().text, "Warning x");
}

// Each entry of write_line is a pass of its own. In one write_text, "      detail" would turn red
// as a continuation of the error line above it.
TEST_F(WarningLines, SeparateLinesNeverContinueEachOther) {
  write_line(log, {"[CLI 10:00:00] x", "    Error: y", "      detail", "    fine"});
  EXPECT_EQ(
      log_lines(log),
      (std::vector<LogLine>{
          {"[CLI 10:00:00] x", N}, {"    Error: y", R}, {"      detail", N}, {"    fine", N}}));
}

// Only a run of two or more blanks with text on both sides counts; indents and trailing padding do
// not.
TEST(TableLines, ARunOfBlanksBetweenWordsMakesATableLine) {
  struct Case {
    const char* line;
    bool table;
    const char* why;
  };
  const Case cases[] = {
      {"#  method  nominal", true, "cells joined by two blanks"},
      {"1  API     1944.17  ", true, "a padded last cell"},
      {"    #  depth  qt", true, "an indented output line of a table"},
      {"  help [command]      the commands", true, "the help's two columns"},
      {"capacity at the toe (kN): API nominal 1944.17", false, "a sentence"},
      {"    Error: disk full", false, "an indent alone"},
      {"trailing  ", false, "blanks at the end only"},
      {"", false, "an empty line"},
  };
  for (const Case& c : cases) EXPECT_EQ(is_table_line(QString(c.line)), c.table) << c.why;
}

// A narrow log wraps a sentence and keeps each table line on one line, so
// the columns stay under each other and the log scrolls sideways.
TEST_F(WarningLines, ATableKeepsItsLinesWholeWhereProseWraps) {
  log.setLineWrapMode(QTextEdit::WidgetWidth);
  log.resize(220, 300);
  log.show();
  const QString prose = "a sentence long enough that it cannot stand on one line of this log";
  const QString table =
      "#  method  depth  shaft    tip      nominal  design\n"
      "1  API     20     1378.68  565.487  1944.17  1944.17";
  write_text(log, prose);
  write_text(log, table);
  // Lets the pending show and layout events run before line counts and the scroll range are read.
  QApplication::processEvents();
  QTextBlock block = log.document()->firstBlock();
  ASSERT_NE(block.layout(), nullptr);
  EXPECT_GT(block.layout()->lineCount(), 1) << "the sentence wraps";
  EXPECT_FALSE(block.blockFormat().nonBreakableLines());
  // Starts at the block after the prose, so both table rows are checked.
  for (block = block.next(); block.isValid(); block = block.next()) {
    SCOPED_TRACE(block.text().toStdString());
    EXPECT_TRUE(block.blockFormat().nonBreakableLines());
    EXPECT_EQ(block.layout()->lineCount(), 1);
  }
  EXPECT_GT(log.horizontalScrollBar()->maximum(), 0) << "the rest of a row is reached sideways";
  // Wrapping is layout only: no line break enters the text.
  EXPECT_EQ(log.toPlainText(), prose + "\n" + table);
}

}  // namespace
}  // namespace tarvex::ui
