// The help command: the whole command table, and the entry of one word.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text_lines.h"
#include "base/utf8.h"
#include "handlers_fixture.h"
#include "script/commands.h"
#include "script/session.h"

namespace tarvex::testing {
namespace {

using Help = HandlerTest;

// Sends help lines through the fixture and compares the replies with text written out here and
// with the entries of script::COMMANDS. The bare command is tested for its title, its rows in
// table order and its closing lines. Help with one word is tested on chosen words, aliases and
// refusals first, then on each entry of the table. lines_of copies a reply's lines into strings so
// that they can be indexed, and head cuts a reply to its first two lines where the rest is not
// under test.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string_view l : base::split_lines(text)) lines.emplace_back(l);
  return lines;
}

TEST_F(Help, ListsTheCommandTable) {
  const Reply r = line("help");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.data.is_null());
  const std::vector<std::string> lines = lines_of(r.text);
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines.front(), "Tarvex 1.0.8 commands (values in the project's display units):");
  EXPECT_EQ(lines[28],
            "Tables: sections, materials, layers, loads, settlement, modifiers, load_test, "
            "output_depths, output_movements, cpt, shaft_curves, tip_points.");
  EXPECT_EQ(lines[29],
            "Examples: new driven | edit loads 1 load=900 | set options.mode settlement | "
            "add layers thickness=4 material=\"Soft clay\" | run | results");
  // The shell's keys, where a newcomer looks first.
  EXPECT_EQ(lines[30],
            "At the shell's prompt: Ctrl+C drops the line being typed; quit, or Ctrl+D on an "
            "empty line, leaves.");
  EXPECT_EQ(r.text.back(), '.');  // no line end after the last line

  // A few lines written out whole, the long ones among them.
  EXPECT_EQ(lines[1],
            "  help [command]                               the commands, or the "
            "details of one");
  // Two leading blanks and the usage take 6 characters, so 41 blanks bring the description to
  // index 47.
  EXPECT_EQ(lines[27], "  redo                                         redo");
  // This usage has 49 characters, 51 with the leading blanks. That is past the 47 of the field, so
  // a single blank follows and the description starts at index 52.
  EXPECT_EQ(lines[16],
            "  results [summary|capacity|cases|profile [method]] capacity and "
            "load-settlement results");
  EXPECT_EQ(lines[18],
            "  report                                       the Report Builder "
            "options for export with= / without=");

  // Every word in table order; the description at the 48th character, or
  // one blank after a usage too long for its field.
  const std::vector<std::string> long_usages = {"results", "export", "cpt", "grlweap", "batch"};
  for (std::size_t i = 0; i < script::COMMANDS.size(); ++i) {
    const script::Command& c = script::COMMANDS[i];
    SCOPED_TRACE(std::string(c.word));
    const std::string& l = lines[i + 1];
    const std::string lead = "  " + std::string(c.usage);
    ASSERT_EQ(l.substr(0, lead.size()), lead);
    // Measured from the end of the line, because a search for the description could stop too
    // early: redo's row holds the same word twice. That row has 51 characters, and 51 less 4 gives
    // 47.
    const std::size_t description = l.size() - c.description.size();
    EXPECT_EQ(l.substr(description), c.description);
    const bool is_long =
        std::find(long_usages.begin(), long_usages.end(), c.word) != long_usages.end();
    if (is_long) {
      EXPECT_EQ(description, lead.size() + 1);
    } else {
      // Counted in characters, not bytes, so the column would also hold for a usage with
      // multi-byte UTF-8. The check after it proves that nothing but blanks lies between usage and
      // description.
      EXPECT_EQ(base::char_count(l.substr(0, description)), 47u);
      EXPECT_EQ(l.find_first_not_of(' ', lead.size()), description);
    }
  }
}

// The first two lines of `help <word>`: the usage, then the description.
std::string head(const Reply& r) {
  // A reply with fewer than two line ends comes back whole: find then gives npos, which substr
  // takes as "to the end". With no line end at all, first + 1 wraps round to 0 and the second
  // search finds nothing either.
  const std::size_t first = r.text.find('\n');
  return r.text.substr(0, r.text.find('\n', first + 1));
}

TEST_F(Help, OneWord) {
  const std::string results =
      "results [summary|capacity|cases|profile [method]]\n  capacity and load-settlement results";
  const std::string help = "help [command]\n  the commands, or the details of one";
  const std::string list =
      "list <table>\n  the rows of a table: sections, materials, layers, loads, settlement, "
      "modifiers, load_test, output_depths, output_movements, cpt, shaft_curves, tip_points";
  const std::string set =
      "set <path> <value>\n  one input: set options.mode settlement, set sections.1.length 22";
  const std::pair<std::string, std::string> cases[] = {
      {"help Summary", results},  // an alias in any letter case
      {"help results", results},
      {"help ?", help},
      {"help HELP", help},
      {"? help", help},
      {"help ls", list},
      {"help redo", "redo\n  redo"},
      {"help report", "report\n  the Report Builder options for export with= / without="},
  };
  for (const auto& [l, text] : cases) {
    SCOPED_TRACE(l);
    const Reply r = line(l);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(head(r), text);
  }
  // A surplus word or a named one is refused even though set itself is known. An empty quoted word
  // is looked up like any other instead of counting as bare help, and the blank inside "set " is
  // kept, so it matches no command.
  expect_lines(s_, {
                       // No word is dropped.
                       {"help set list", false, "Unexpected 'list'. Usage: help [command]"},
                       {"help set x=1", false,
                        "'x=1' is not a word of help; quote a value that holds \"=\". Usage: "
                        "help [command]"},
                       {"help nosuch", false, "Unknown command 'nosuch'."},
                       {"help NoSuch", false, "Unknown command 'NoSuch'."},  // as typed
                       {"help \"\"", false, "Unknown command ''."},
                       {"help \"set \"", false, "Unknown command 'set '."},
                       {"help \u00c9dit", false, "Unknown command '\u00c9dit'."},
                   });
}

// The words that leave the shell are no commands, yet help names them.
TEST_F(Help, QuitWordsAreExplained) {
  const std::string leaving =
      "quit, exit or q alone on a line (or Ctrl+D on an empty line) leaves the shell; command "
      "files, MCP and the window's Command Line have no such word.";
  // EXIT shows that letter case is ignored, and quits that the word must match as a whole.
  expect_lines(s_, {{"help quit", true, leaving}, {"help EXIT", true, leaving},
                    {"help q", true, leaving}, {"help quits", false, "Unknown command 'quits'."}});
}

TEST_F(Help, OneCommandWithItsWordsAndTwoExamples) {
  // Comparing whole replies also fixes the order of the parts and the lack of a line end after the
  // last example. For run, one line stands in for the list of words.
  EXPECT_EQ(line("help set").text,
            "set <path> <value>\n"
            "  one input: set options.mode settlement, set sections.1.length 22\n"
            "Words:\n"
            "  path   one input: a block's field (options.mode) or a row's field "
            "(sections.1.length)\n"
            "  value  in the project's display units; true or false; a list as API,FHWA; a "
            "choice as 'fields' lists it\n"
            "  a choice in any letter case (\"open plugged\" for Open \u00b7 plugged), a list "
            "naming each choice once, a text of at most 10,000 characters\n"
            "Examples:\n"
            "  set options.mode settlement\n"
            "  set capacity.methods API,FHWA");
  EXPECT_EQ(line("help run").text,
            "run\n  run the analysis\nWords: none.\nExamples:\n  run\n  analyse");
}

// Every word's help: usage, description, its words (or none), then one to
// three examples, each one command that the dispatch knows, one of them
// the command itself or one of its aliases. That each runs as typed is
// the console's test (tests/app/test_typed_hints.cpp).
TEST_F(Help, EveryCommandHasWordsAndExamples) {
  for (const script::Command& c : script::COMMANDS) {
    SCOPED_TRACE(std::string(c.word));
    const Reply r = line("help " + std::string(c.word));
    ASSERT_TRUE(r.ok);
    const std::vector<std::string> lines = lines_of(r.text);
    const auto heading = std::find(lines.begin(), lines.end(), "Examples:");
    ASSERT_NE(heading, lines.end());
    // The heading's index separates words from examples. For run it is 3 in a reply of 6 lines,
    // which leaves 6 - 3 - 1 = 2 examples.
    const std::size_t examples = static_cast<std::size_t>(heading - lines.begin());
    EXPECT_GE(lines.size() - examples - 1, 1u);
    EXPECT_LE(lines.size() - examples - 1, 3u);
    EXPECT_EQ(lines[0], c.usage);
    EXPECT_EQ(lines[1], "  " + std::string(c.description));
    // Without words the heading must follow at once, at index 3; otherwise the lines between
    // "Words:" and the heading are the words, each indented by two blanks.
    if (lines[2] == "Words: none.") {
      EXPECT_EQ(examples, 3u);
    } else {
      EXPECT_EQ(lines[2], "Words:");
      for (std::size_t i = 3; i < examples; ++i) EXPECT_EQ(lines[i].substr(0, 2), "  ");
    }
    bool mentions_itself = false;
    for (std::size_t i = examples + 1; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i].substr(0, 2), "  ");
      const std::string command = lines[i].substr(2);
      // The command table joins its examples with " | ", but here each line has to be one command
      // that can be typed as it stands.
      EXPECT_EQ(command.find(" | "), std::string::npos) << command;
      const std::string word = script::dispatched_word(command);
      EXPECT_NE(script::find_command(word), nullptr) << command;
      // One match among the examples is enough, so the flag is gathered over the loop and tested
      // after it.
      mentions_itself = mentions_itself || word == c.word;
    }
    EXPECT_TRUE(mentions_itself);
  }
}

}  // namespace
}  // namespace tarvex::testing
