// The shell on a pseudo-terminal, as a person at a terminal meets it.
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../run_process.h"
#include "base/json.h"
#include "cli_history.h"
#include "model/examples.h"
#include "script/command_history.h"
#include "support/files.h"
#include "support/user_env.h"
#include "terminal_child.h"

namespace tarvex::testing {
namespace {

constexpr std::string_view UNSAVED =
    "The project has unsaved changes. Repeat the command to go on without saving, or save first.";

class Terminal : public ::testing::Test {
 protected:
  ScratchUserEnvironment env_;
};

TEST_F(Terminal, FailedReplyInRed) {
  TerminalChild child({"--shell"});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("undo\n");
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("history\n");
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("quit\n");
  EXPECT_EQ(child.finish(), 0);
  // The terminal turns each line end into CR LF.
  EXPECT_NE(child.out().find("\x1b[91m! Nothing to undo.\x1b[0m\r\n"), std::string::npos)
      << child.out();
  // A successful reply is not coloured.
  EXPECT_NE(child.out().find("\r\n    1  [CLI "), std::string::npos) << child.out();
  EXPECT_EQ(child.out().find("\x1b[91m    1"), std::string::npos) << child.out();
}

// As in other shells: Ctrl+C drops the half-typed line and prompts again,
// also on an empty line and after the unsaved-changes question, which it
// answers no; quit leaves.
TEST_F(Terminal, CtrlCAtThePromptDropsTheLineAndPromptsAgain) {
  TerminalChild child({"--shell"});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for("tarvex> "));
  ASSERT_TRUE(child.enter("set info.name Half"));
  child.type("redo");                   // half a line, then Ctrl+C
  ASSERT_TRUE(child.wait_for("redo"));  // echoed: the terminal holds the half line
  child.type("\x03");
  ASSERT_TRUE(child.wait_for("^C\r\ntarvex> "));
  child.type("\x03");  // on an empty line
  ASSERT_TRUE(child.wait_for("^C\r\ntarvex> "));
  child.type("quit\r");
  ASSERT_TRUE(child.wait_for(UNSAVED));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("\x03");  // no: the next quit asks again
  ASSERT_TRUE(child.wait_for("^C\r\ntarvex> "));
  child.type("quit\r");
  ASSERT_TRUE(child.wait_for(UNSAVED));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("quit\r");
  EXPECT_EQ(child.finish(), 0);
  // The half line ran nowhere.
  EXPECT_EQ(cli_commands(), std::vector<std::string>{"set info.name Half"});
}

// Each editing key in the forms of xterm, rxvt, VT220 and the Linux console
// does what it says, or nothing; no sequence leaves its bytes in the line.
// Each row types a line, the keys, then more text, and the history holds
// the line that ran.
TEST_F(Terminal, EditingKeysOfEveryTerminal) {
  const std::string left = "\x1b[D";
  const std::string home = "\x1b[H";
  const struct {
    const char* key;
    std::string typed;
    std::string line;
  } cases[] = {
      {"Ctrl+Left xterm", "set info.name ab cd\x1b[1;5DX", "set info.name ab Xcd"},
      {"Ctrl+Left older xterm", "set info.name ab cd\x1b[5DX", "set info.name ab Xcd"},
      {"Ctrl+Left rxvt", "set info.name ab cd\x1bOdX", "set info.name ab Xcd"},
      {"Alt+Left as ESC ESC", "set info.name ab cd\x1b\x1b[DX", "set info.name ab Xcd"},
      {"Alt+Left xterm", "set info.name ab cd\x1b[1;3DX", "set info.name ab Xcd"},
      {"Alt+B",
       "set info.name ab cd\x1b"
       "bX",
       "set info.name ab Xcd"},
      {"Ctrl+Left over blanks and marks", "set info.name ab, cd\x1b[1;5D\x1b[1;5DX",
       "set info.name Xab, cd"},
      {"Ctrl+Right xterm", "set info.name ab cd\x1b[1;5D\x1b[1;5D\x1b[1;5CX",
       "set info.name abX cd"},
      {"Ctrl+Right rxvt", "set info.name ab cd\x1bOd\x1bOd\x1bOcX", "set info.name abX cd"},
      {"Alt+F",
       "set info.name ab cd\x1b"
       "b\x1b"
       "b\x1b"
       "fX",
       "set info.name abX cd"},
      {"Left and Right", "set info.name abc" + left + left + "\x1b[CX", "set info.name abXc"},
      {"Left in application mode", "set info.name abc\x1bODX", "set info.name abXc"},
      {"Home xterm", "et info.name ab\x1b[Hs", "set info.name ab"},
      {"Home application mode", "et info.name ab\x1bOHs", "set info.name ab"},
      {"Home VT220", "et info.name ab\x1b[1~s", "set info.name ab"},
      {"Home rxvt", "et info.name ab\x1b[7~s", "set info.name ab"},
      {"Shift+Home rxvt", "et info.name ab\x1b[7$s", "set info.name ab"},
      {"End xterm", "set info.name ab" + home + "\x1b[FX", "set info.name abX"},
      {"End application mode", "set info.name ab" + home + "\x1bOFX", "set info.name abX"},
      {"End VT220", "set info.name ab" + home + "\x1b[4~X", "set info.name abX"},
      {"End rxvt", "set info.name ab" + home + "\x1b[8~X", "set info.name abX"},
      {"Delete", "set info.name abc" + left + left + "\x1b[3~", "set info.name ac"},
      {"Ctrl+Delete rxvt", "set info.name abc" + left + left + "\x1b[3^", "set info.name ac"},
      {"Delete at the end", "set info.name abc\x1b[3~", "set info.name abc"},
      {"Insert", "set info.name ab\x1b[2~c", "set info.name abc"},
      {"Insert rxvt Shift", "set info.name ab\x1b[2$c", "set info.name abc"},
      {"Page Up", "set info.name ab\x1b[5~c", "set info.name abc"},
      {"F1", "set info.name ab\x1bOPc", "set info.name abc"},
      {"F5", "set info.name ab\x1b[15~c", "set info.name abc"},
      {"Ctrl+F5", "set info.name ab\x1b[15;5~c", "set info.name abc"},
      {"F1 Linux console", "set info.name ab\x1b[[Ac", "set info.name abc"},
      {"Shift+Tab", "set info.name ab\x1b[Zc", "set info.name abc"},
      {"a private report", "set info.name ab\x1b[?1;2cc", "set info.name abc"},
      {"keypad digit", "set info.name ab\x1bOq\x1bOp", "set info.name ab10"},
      {"keypad sign", "set info.name ab\x1bOk", "set info.name ab+"},
      {"Alt with a letter", "set info.name ab\x1bxc", "set info.name abc"},
  };
  TerminalChild child({"--shell"});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for("tarvex> "));
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(child.enter(c.typed)) << child.out();
    expected.push_back(c.line);
  }
  child.type("\x04");  // unsaved changes: asked once
  ASSERT_TRUE(child.wait_for(UNSAVED));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("\x04");
  EXPECT_EQ(child.finish(), 0);
  const std::vector<std::string> ran = cli_commands();
  ASSERT_EQ(ran.size(), expected.size());
  for (std::size_t i = 0; i < ran.size(); ++i) EXPECT_EQ(ran[i], expected[i]) << cases[i].key;
}

// The keys of a terminal edit the line instead of landing in it: Left,
// Backspace and typing in the middle, then Up to run the line again.
TEST_F(Terminal, ArrowKeysAndBackspaceEditTheLine) {
  TerminalChild child({"--shell"});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("set info.name abc\x1b[D\x1b[D\x7fX\r");  // Left, Left, Backspace, X, Enter
  ASSERT_TRUE(child.wait_for("info.name = Xbc"));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("show info.name\r");
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("\x1b[A\x1b[A\x1b[H\x1b[3~u\r");  // Up, Up, Home, Delete, "u": "uet info..."
  ASSERT_TRUE(child.wait_for("Unknown command 'uet'"));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("\x1b[A\x1b[A\r");  // back to "show info.name"
  ASSERT_TRUE(child.wait_for("Xbc"));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("\x04");  // Ctrl+D on an empty line: the end of input, asked once
  ASSERT_TRUE(child.wait_for("unsaved changes"));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("\x04");
  EXPECT_EQ(child.finish(), 0);
  // The value and the history hold what the line showed, no escape sequence.
  EXPECT_EQ(cli_commands(), (std::vector<std::string>{"set info.name Xbc", "show info.name",
                                                      "uet info.name Xbc", "show info.name"}));
  EXPECT_EQ(child.out().find("\x1b[D"), std::string::npos) << child.out();
}

// Up goes through this session's lines first, then the shared history's
// commands of earlier runs; Ctrl+R searches them.
TEST_F(Terminal, UpReachesTheSharedHistoryAndCtrlRSearchesIt) {
  script::history::ENABLED = true;
  script::history::record("show info.number", "gui");
  script::history::record("units", "mcp");
  script::history::ENABLED = false;
  TerminalChild child({"--shell"});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("show info.name\r");
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("\x1b[A\x1b[A\x1b[A\r");  // past this session's line and "units"
  ASSERT_TRUE(child.wait_for("TX-001"));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("\x12unit\r");  // Ctrl+R, then what to look for
  ASSERT_TRUE(child.wait_for("Units: SI."));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("quit\r");
  EXPECT_EQ(child.finish(), 0);
  const std::vector<base::Json> entries = script::history::read_entries().entries;
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[3]["cmd"], "show info.number");
  EXPECT_EQ(entries[3]["src"], "cli");
  EXPECT_EQ(entries[4]["cmd"], "units");
}

// A value holding control characters (a project written by another program)
// is shown with its controls visible on a terminal, never sent to it; the
// saved project keeps it exactly, and the history the reply as shown (the
// same text in every door, a pipe's and an MCP reply's too).
TEST_F(Terminal, ControlCharactersOfAValueAreShownNotSent) {
  struct Case {
    const char* name;
    std::string value;
    std::string shown;
  };
  const Case cases[] = {
      {"Escape", "a\x1b[31mRED", "a\\u001b[31mRED"},
      {"Bell", "ring\x07", "ring\\u0007"},
      {"Nul", std::string("x\0y", 3), "x\\u0000y"},
      {"C1Csi",
       "p\xC2\x9B"
       "2Jq",
       "p\\u009b2Jq"},
      // Shown raw, the override would make the name read "pileexe.tvxp".
      {"RightToLeftOverride", "pile\xE2\x80\xAEpvxt.exe", "pile\\u202epvxt.exe"},
      {"FirstStrongIsolate", "\xE2\x81\xA8Pier 3\xE2\x81\xA9", "\\u2068Pier 3\\u2069"},
  };
  for (const Case& c : cases) {
    base::Json project = model::example_project("driven");
    project["info"]["name"] = c.value;
    const fs::path file = env_.root() / "controls.tvxp";
    const fs::path saved = env_.root() / "saved.tvxp";
    write_bytes(file, base::write_project_text(project));
    fs::remove(saved);
    TerminalChild child({file.native(), "--shell"});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.wait_for("tarvex> "));
    child.type("show info.name\r");
    ASSERT_TRUE(child.wait_for("tarvex> ")) << c.name;
    child.type("save " + saved.native() + "\r");
    ASSERT_TRUE(child.wait_for("tarvex> ")) << c.name;
    child.type("quit\r");
    EXPECT_EQ(child.finish(), 0);
    EXPECT_NE(child.out().find("\r\n" + c.shown + "\r\n"), std::string::npos)
        << c.name << ": " << child.out();
    EXPECT_EQ(child.out().find(c.value), std::string::npos) << c.name;
    EXPECT_EQ(base::read_json(read_bytes(saved))["info"]["name"], c.value) << c.name;
    const std::vector<base::Json> entries = script::history::read_entries().entries;
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2]["out"], c.shown) << c.name;
  }
}

// A tab or a C1 control typed inside quotes at the prompt is text, as a
// command file reads it: both store the same name and reply alike, the
// control shown, never sent. The line editor once dropped them with a bell.
TEST_F(Terminal, QuotedTabAndControlsAsInACommandFile) {
  const struct {
    const char* name;
    std::string typed;
    std::string reply;
  } cases[] = {
      {"Tab", "a\tb", "info.name = a\tb"},
      {"NextLine", "a\xC2\x85z", "info.name = a\\u0085z"},
      {"C1Csi", "a\xC2\x9b[2Jz", "info.name = a\\u009b[2Jz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = "set info.name \"" + c.typed + "\"";
    const fs::path typed = env_.root() / "typed.tvxp";
    const fs::path scripted = env_.root() / "scripted.tvxp";

    TerminalChild child({"--shell"});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.wait_for("tarvex> "));
    ASSERT_TRUE(child.enter(line));
    ASSERT_TRUE(child.enter("save " + typed.native()));
    child.type("quit\r");
    EXPECT_EQ(child.finish(), 0);
    EXPECT_NE(child.out().find("\r\n" + c.reply + "\r\n"), std::string::npos) << child.out();

    const fs::path file = env_.root() / "commands.tvxs";
    write_bytes(file, line + "\nsave " + scripted.native() + "\n");
    const ProcessResult r = run_process(TARVEX_CLI, {"--script", file.native()},
                                        ChildLimits{.watchdog_seconds = 60}, "");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("\n" + c.reply + "\n"), std::string::npos) << r.out;

    EXPECT_EQ(base::read_json(read_bytes(typed))["info"]["name"], c.typed);
    EXPECT_EQ(base::read_json(read_bytes(scripted))["info"]["name"], c.typed);
  }
}

// At a terminal, new, open, quit and the end of input ask once before they
// drop unsaved changes; the same command again goes on, and a saved project
// asks nothing.
TEST_F(Terminal, UnsavedChangesAskOnce) {
  const fs::path other = env_.root() / "other.tvxp";
  write_bytes(other, base::write_project_text(model::example_project("drilled")));
  TerminalChild child({"--shell"});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("quit\r");  // nothing changed yet: no question
  EXPECT_EQ(child.finish(), 0);
  EXPECT_EQ(child.out().find(UNSAVED), std::string::npos) << child.out();

  TerminalChild asked({"--shell"});
  ASSERT_TRUE(asked.started());
  ASSERT_TRUE(asked.wait_for("tarvex> "));
  ASSERT_TRUE(asked.enter("set info.name Unsaved"));
  for (const char* command : {"quit\r", "new\r", "open "}) {
    std::string line = command;
    if (line == "open ") line += other.native() + "\r";
    asked.type(line);
    ASSERT_TRUE(asked.wait_for(UNSAVED)) << line;
    ASSERT_TRUE(asked.wait_for("tarvex> "));
  }
  asked.type("show info.name\r");  // nothing was dropped
  ASSERT_TRUE(asked.wait_for("Unsaved\r\n"));
  ASSERT_TRUE(asked.wait_for("tarvex> "));
  asked.type("open " + other.native() + "\r");
  ASSERT_TRUE(asked.wait_for(UNSAVED));
  ASSERT_TRUE(asked.wait_for("tarvex> "));
  asked.type("open " + other.native() + "\r");  // repeated: it goes on
  ASSERT_TRUE(asked.wait_for("Opened " + other.native() + "."));
  ASSERT_TRUE(asked.wait_for("tarvex> "));
  ASSERT_TRUE(asked.enter("set info.name Again"));
  asked.type("\x04");  // the end of input asks too
  ASSERT_TRUE(asked.wait_for(UNSAVED));
  ASSERT_TRUE(asked.wait_for("tarvex> "));
  asked.type("\x04");
  EXPECT_EQ(asked.finish(), 0);
  // The question ran nothing: the history holds the commands that ran.
  EXPECT_EQ(cli_commands(),
            (std::vector<std::string>{"set info.name Unsaved", "show info.name",
                                      "open " + other.native(), "set info.name Again"}));
}

// Saved work leaves without a question.
TEST_F(Terminal, SavedProjectLeavesAtOnce) {
  const fs::path saved = env_.root() / "kept.tvxp";
  TerminalChild child({"--shell"});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for("tarvex> "));
  ASSERT_TRUE(child.enter("set info.name Kept"));
  ASSERT_TRUE(child.enter("save " + saved.native()));
  child.type("q\r");
  EXPECT_EQ(child.finish(), 0);
  EXPECT_EQ(child.out().find(UNSAVED), std::string::npos) << child.out();
}

// Ctrl+C during a long batch stops the batch, not the shell: "Stopped.", the
// prompt again, the session with its unsaved change.
TEST_F(Terminal, CtrlCStopsALongBatchAndTheShellGoesOn) {
  // Each analysis takes some milliseconds: the whole list would take a minute.
  base::Json pile = model::example_project("downdrag");
  pile["solver"]["increments"] = 2000;
  const fs::path project = env_.root() / "pile.tvxp";
  write_bytes(project, base::write_project_text(pile));
  std::string list;
  for (int i = 0; i < 10'000; ++i) list += project.native() + "\n";
  const fs::path files = env_.root() / "files.txt";
  write_bytes(files, list);
  const fs::path csv = env_.root() / "summary.csv";

  TerminalChild child({"--shell"});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for("tarvex> "));
  ASSERT_TRUE(child.enter("set info.name Kept"));
  child.type("batch list=" + files.native() + " csv=" + csv.native() + "\r");
  ::sleep(1);  // the line taken, the batch under way
  child.type("\x03");
  ASSERT_TRUE(child.wait_for("Stopped.\r\n"));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("show info.name\r");
  ASSERT_TRUE(child.wait_for("Kept\r\n"));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("quit\r");
  ASSERT_TRUE(child.wait_for(UNSAVED));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("quit\r");
  EXPECT_EQ(child.finish(), 0);
  EXPECT_FALSE(fs::exists(csv));
  EXPECT_EQ(child.out().find("files OK"), std::string::npos) << child.out();
}

// What the error stream and the replies show of a name or value typed on the
// command line follows one rule on a terminal: its control characters are
// shown, never sent (no retitled terminal), and a line feed or a carriage
// return inside a name, or a bidirectional mark, can neither forge a line of
// the program's own nor reorder one.
TEST_F(Terminal, ANameOrValueIsShownNeverSent) {
  const std::string raw = "x\x1b]2;T1\x07";
  const std::string shown = "x\\u001b]2;T1\\u0007";
  const fs::path project = env_.root() / "p.tvxp";
  write_bytes(project, base::write_project_text(model::example_project("driven")));
  // A project whose name holds a line feed and a right-to-left mark opens,
  // and the reply names it escaped.
  const fs::path odd = env_.root() / "p\n! Refused: nothing\xE2\x80\x8F.tvxp";
  write_bytes(odd, base::write_project_text(model::example_project("driven")));
  const std::string odd_shown = (env_.root() / "p\\u000a! Refused: nothing\\u200f.tvxp").native();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string expected;
    std::vector<std::string> never;  // what must not reach the terminal
  };
  const std::vector<std::string> escape = {"\x1b]", "\x07"};
  const Case cases[] = {
      {"command file",
       {"--script", raw + ".tvxs"},
       "Cannot read " + shown + ".tvxs: No such file or directory",
       escape},
      {"check-run folder",
       {"--check-run", project.native(), (env_.root() / raw / "r.json").native()},
       shown,
       escape},
      {"report worker input",
       {"--report-worker", raw + ".json", "out.html", "html"},
       shown + ".json could not be read",
       escape},
      {"unknown option", {"--" + raw}, "unrecognized arguments: --" + shown, escape},
      {"example value", {"--example", raw}, "invalid choice: '" + shown + "'", escape},
      {"a line forged in a command file's name",
       {"--script", "x\nSaved /home/you/important.tvxp.\ny.tvxs"},
       "Cannot read x\\u000aSaved /home/you/important.tvxp.\\u000ay.tvxs: No such file or "
       "directory\r\n",
       {"\nSaved"}},
      {"carriage return", {"--script", "a\rb.tvxs"}, "Cannot read a\\u000db.tvxs: ", {"a\rb"}},
      {"marks",
       {"--script",
        "\xD8\x9C\xE2\x80\x8E"
        "a.tvxs"},
       "Cannot read \\u061c\\u200ea.tvxs: ",
       {"\xD8\x9C", "\xE2\x80\x8E"}},
      {"the reply that opened a project",
       {odd.native(), "--script", "missing.tvxs"},
       "Opened " + odd_shown + ".\r\n",
       {"\n! Refused", "\xE2\x80\x8F"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalChild child(c.args);
    ASSERT_TRUE(child.started());
    EXPECT_NE(child.finish(), 0);
    EXPECT_NE(child.out().find(c.expected), std::string::npos) << child.out();
    for (const std::string& text : c.never)
      EXPECT_EQ(child.out().find(text), std::string::npos) << child.out();
  }
}

}  // namespace
}  // namespace tarvex::testing
