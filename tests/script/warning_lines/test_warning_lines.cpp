#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "script/warning_lines.h"
#include "support/files.h"

namespace {

using tarvex::script::ansi;
using tarvex::script::is_warning_line;

struct LineCase {
  std::string_view line;
  bool warning;
};

const LineCase LINES[] = {
    {"! x", true},
    {"! ", true},  // the blank after "!" is all it needs
    {"!  two blanks", true},
    {"   ! indented", true},
    {"\t! after a tab", true},
    {"\xC2\xA0! after a no-break space", true},
    {"\xE3\x80\x80Warning after an ideographic space", true},
    {"\x1f"
     "Error after the unit separator",
     true},
    {"Warning", true},  // a word at the end of the line
    {"Warning: x", true},
    {"Warning x", true},
    {"Warning.", true},
    {"Warning-x", true},
    {"Error", true},
    {"    Error: four blanks in", true},
    {"Error!", true},
    {"Error\xCC\x81", true},  // a combining accent is no word character
    {"Error\xC2\xA0x", true},
    {"WARNING", true},
    {"ERROR 5", true},
    {"[WARNING] x", true},
    {"[ERROR]x", true},
    {"warning: x", true},
    {"error:x", true},
    {"  error: indented", true},
    {"", false},
    {"   ", false},
    {"!", false},
    {"!x", false},
    {"!\tx", false},  // the mark needs a blank, not a tab
    {"Warnings", false},
    {"Errors", false},
    {"Warning_", false},
    {"Error2", false},
    {"WARNINGS", false},
    {"ERROR_1", false},
    {"Warning\xC3\xA9", false},    // followed by a letter (é)
    {"Error\xC2\xB2", false},      // followed by a number (²)
    {"Error\xE2\x85\xAB", false},  // followed by a Roman numeral
    {"warning", false},            // lower case needs the colon
    {"warning x", false},
    {"error :", false},
    {"WaRNING x", false},
    {"[Warning] x", false},  // only the upper-case words in brackets
    {"[warning] x", false},
    {"x Error", false},  // a marker counts only at the start
    {"Note: Error", false},
    {"\xE2\x80\x8B"
     "Error",
     false},  // a zero-width space is not white space
};

TEST(WarningLines, Rule) {
  for (const LineCase& c : LINES) {
    EXPECT_EQ(is_warning_line(c.line), c.warning) << ::testing::PrintToString(std::string(c.line));
  }
}

// The codes around one red line.
std::string red(std::string_view line) { return "\x1b[91m" + std::string(line) + "\x1b[0m"; }

struct AnsiCase {
  std::string_view text;
  std::string on_terminal;
};

const AnsiCase TEXTS[] = {
    {"", ""},
    {"ok", "ok"},
    {"! failed", red("! failed")},
    // indented lines continue a red line; a tab or a normal line ends the run
    {"! a\n  b\n\tc\n d", red("! a") + "\n" + red("  b") + "\n\tc\n d"},
    {"ok\n  indented", "ok\n  indented"},
    // an empty line is never wrapped and ends the run
    {"! a\n\n  b", red("! a") + "\n\n  b"},
    // three red lines carry three pairs of codes
    {"Error: x\nWarning: y\n  more",
     red("Error: x") + "\n" + red("Warning: y") + "\n" + red("  more")},
    {"! a\nfine\n  not red", red("! a") + "\nfine\n  not red"},
    // CR LF becomes LF and a final line end is dropped
    {"a\r\nb\r\n", "a\nb"},
    {"x\n\n", "x\n"},
    // every Unicode line boundary splits
    {"line\vError x", "line\n" + red("Error x")},
    {"ok\xE2\x80\xA8! bad", "ok\n" + red("! bad")},
    {"! a\x1e  b", red("! a") + "\n" + red("  b")},
};

TEST(WarningLines, AnsiOnATerminal) {
  for (const AnsiCase& c : TEXTS) {
    EXPECT_EQ(ansi(c.text, true), c.on_terminal) << ::testing::PrintToString(std::string(c.text));
  }
}

TEST(WarningLines, AnsiElsewhereKeepsEveryByte) {
  for (const AnsiCase& c : TEXTS) EXPECT_EQ(ansi(c.text, false), c.text);
}

// Puts a descriptor in place of standard output while it lives.
class StdoutSwap {
 public:
  explicit StdoutSwap(int fd) : saved_(::dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    ::dup2(fd, STDOUT_FILENO);
  }
  ~StdoutSwap() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  StdoutSwap(const StdoutSwap&) = delete;
  StdoutSwap& operator=(const StdoutSwap&) = delete;

 private:
  int saved_;
};

TEST(WarningLines, AnsiAsksStandardOutput) {
  const std::string text = "! failed\r\n  detail\r\n";
  tarvex::testing::ScratchFolder scratch;
  const int file = ::open((scratch / "out.txt").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(file, 0);
  std::string to_file;
  {
    StdoutSwap swap(file);
    to_file = ansi(text);
  }
  ::close(file);
  EXPECT_EQ(to_file, text);

  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::string to_terminal;
  {
    StdoutSwap swap(slave);
    to_terminal = ansi(text);
  }
  ::close(slave);
  ::close(master);
  EXPECT_EQ(to_terminal, red("! failed") + "\n" + red("  detail"));
}

}  // namespace
