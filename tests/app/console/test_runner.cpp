// The console runner in this process, with fake open, new and run handlers.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/console_input.h"
#include "runner_fixture.h"

namespace tarvex::testing {
namespace {

const std::string RUNNER_BANNER =
    "Tarvex 1.0.8 command shell \u2014 'help' lists the commands, 'quit' leaves.\n";
const std::string UNKNOWN_FOO = "! Unknown command 'foo'. Type 'help'.\n";

struct RunnerFileCase {
  const char* name;
  friend void PrintTo(const RunnerFileCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  bool keep_going;
  int code;
  std::string out;
  int runs;                       // how often the fake run ran
  std::vector<std::string> cmds;  // the shared history afterwards
};

class CommandFile : public RunnerTest, public ::testing::WithParamInterface<RunnerFileCase> {};

TEST_P(CommandFile, EchoRepliesExitCodeAndHistory) {
  const RunnerFileCase& c = GetParam();
  const Outcome o = run(script_options(command_file(c.bytes), c.keep_going));
  EXPECT_EQ(o.code, c.code);
  EXPECT_EQ(o.out, c.out);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(fake_log().runs, c.runs);
  EXPECT_EQ(cli_commands(), c.cmds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandFile,
    ::testing::Values(
        // the first failure ends the file: run never runs
        RunnerFileCase{"StopsAtFailure",
                       "new\nfoo\nrun\n",
                       false,
                       1,
                       "> new\nNew project from the driven example.\n> foo\n" + UNKNOWN_FOO,
                       0,
                       {"new", "foo"}},
        // --keep-going runs the rest and still ends with 1
        RunnerFileCase{"KeepGoing",
                       "new\nfoo\nrun\n",
                       true,
                       1,
                       "> new\nNew project from the driven example.\n> foo\n" + UNKNOWN_FOO +
                           "> run\nAnalysis finished.\n",
                       1,
                       {"new", "foo", "run"}},
        RunnerFileCase{"KeepGoingAllSucceed",
                       "new\nrun\n",
                       true,
                       0,
                       "> new\nNew project from the driven example.\n> run\nAnalysis finished.\n",
                       1,
                       {"new", "run"}},
        // echoed and recorded trimmed
        RunnerFileCase{"IndentedLine",
                       "   foo sections  \n",
                       false,
                       1,
                       "> foo sections\n" + UNKNOWN_FOO,
                       0,
                       {"foo sections"}},
        RunnerFileCase{"TrimsUnicodeSpace",
                       "\xC2\xA0\tnew\xE3\x80\x80\n",
                       false,
                       0,
                       "> new\nNew project from the driven example.\n",
                       0,
                       {"new"}},
        // blank lines and notes are neither run, echoed nor recorded
        RunnerFileCase{"NotesOnly", "# a note\n\n   \n\t# indented note\r\n", false, 0, "", 0, {}},
        RunnerFileCase{"Empty", "", false, 0, "", 0, {}},
        RunnerFileCase{"NotesBetween",
                       "# start\nrun\n\n  # more\nrun",
                       false,
                       0,
                       "> run\nAnalysis finished.\n> run\nAnalysis finished.\n",
                       2,
                       {"run", "run"}},
        // a byte-order mark does not spoil the first command
        RunnerFileCase{"ByteOrderMark",
                       "\xEF\xBB\xBFrun\n",
                       false,
                       0,
                       "> run\nAnalysis finished.\n",
                       1,
                       {"run"}},
        // lines end at LF, CR LF and a lone CR
        RunnerFileCase{
            "LineEnds",
            "run\r\nnew\rrun\n",
            false,
            0,
            "> run\nAnalysis finished.\n> new\nNew project from the driven example.\n> run\n"
            "Analysis finished.\n",
            2,
            {"run", "new", "run"}},
        // a handler of this version: its failure is marked
        RunnerFileCase{"Undo", "undo\n", false, 1, "> undo\n! Nothing to undo.\n", 0, {"undo"}},
        // history and replay run but are never recorded
        RunnerFileCase{"HistoryNotRecorded",
                       "history\nrun\nhistory 1\n",
                       false,
                       0,
                       "> history\nThe command history is empty.\n> run\nAnalysis finished.\n"
                       "> history 1\n    1  [CLI 14:02:11] run\n",
                       1,
                       {"run"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The open line of the project path: one quoted word, whatever the path holds.
class ProjectPath : public RunnerTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ProjectPath, OpensBeforeTheFirstCommand) {
  const std::string& path = GetParam();
  app::Options o = script_options(command_file("run\n"));
  o.project = path;
  const Outcome out = run(o);
  EXPECT_EQ(out.code, 0);
  EXPECT_EQ(out.out, "Opened " + path + ".\n> run\nAnalysis finished.\n");
  EXPECT_EQ(fake_log().opened, std::vector<std::string>{path});
  const std::vector<std::string> cmds = cli_commands();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[1], "run");
  // The recorded open line replays to the same path.
  fake_log() = {};
  script::Session again;
  EXPECT_TRUE(again.command(cmds[0]).ok);
  EXPECT_EQ(fake_log().opened, std::vector<std::string>{path});
}

INSTANTIATE_TEST_SUITE_P(Table, ProjectPath,
                         ::testing::Values("p.tvxp", "my project.tvxp", "pile's.tvxp",
                                           "the \"best\" pile.tvxp", "a=b.tvxp", "#1.tvxp",
                                           "/tmp/x y/\xC2\xA0pile.tvxp", "C:\\piles\\p.tvxp",
                                           "it's \"it\".tvxp", " both ' and \" #.tvxp "));

TEST_F(RunnerTest, ProjectThatDoesNotOpenStopsBeforeTheFileOrShell) {
  // The command file does not exist: reading it would end with 2.
  app::Options file = script_options((env_.root() / "absent.tvxs").native());
  file.project = "missing.tvxp";
  const Outcome a = run(file);
  EXPECT_EQ(a.code, 1);
  EXPECT_EQ(a.out, "! Cannot open missing.tvxp: no such file.\n");
  EXPECT_EQ(a.err, "");

  const Outcome b = run(shell_options("missing.tvxp"), "run\n");
  EXPECT_EQ(b.code, 1);
  EXPECT_EQ(b.out, "! Cannot open missing.tvxp: no such file.\n");  // no banner
  EXPECT_EQ(fake_log().runs, 0);
  EXPECT_EQ(cli_commands(),
            (std::vector<std::string>{"open \"missing.tvxp\"", "open \"missing.tvxp\""}));
}

TEST_F(RunnerTest, EmptyProjectPathOpensNothing) {
  const Outcome o = run(shell_options(""), "quit\n");
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, RUNNER_BANNER + "tarvex> ");
  EXPECT_TRUE(fake_log().opened.empty());
}

TEST_F(RunnerTest, UnreadableCommandFile) {
  const struct {
    std::string file;
    std::string reason;
  } cases[] = {
      {(env_.root() / "absent.tvxs").native(), "No such file or directory"},
      {env_.root().native(), "Is a directory"},
  };
  for (const auto& c : cases) {
    app::Options o = script_options(c.file);
    o.project = "p.tvxp";
    const Outcome out = run(o);
    EXPECT_EQ(out.code, 2);
    // The project opened first; nothing ran from the file.
    EXPECT_EQ(out.out, "Opened p.tvxp.\n");
    EXPECT_EQ(out.err, "Cannot read " + c.file + ": " + c.reason + "\n");
  }
}

TEST_F(RunnerTest, CommandFileThatIsNotUtf8RunsNothing) {
  const struct {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"a stray byte on a later line", "run\nnew\n\xFF\n"},
      {"Windows-1252 text", "run\n# caf\xE9\n"},
      {"a cut-off character at the end", "run\n\xE2\x80"},
      {"UTF-16 with its mark", std::string("\xFF\xFEr\0u\0n\0", 8)},
  };
  for (const auto& c : cases) {
    const std::string file = command_file(c.bytes);
    const Outcome o = run(script_options(file));
    EXPECT_EQ(o.code, 1) << c.why;
    EXPECT_EQ(o.out, "") << c.why;
    EXPECT_EQ(o.err, file + " is not UTF-8 text; no command was run.\n") << c.why;
  }
  EXPECT_EQ(fake_log().runs, 0);
  EXPECT_TRUE(cli_commands().empty());
}

TEST_F(RunnerTest, ScriptWinsOverShell) {
  app::Options o = script_options(command_file("new\n"));
  o.shell = true;
  const Outcome out = run(o, "run\n");
  EXPECT_EQ(out.code, 0);
  EXPECT_EQ(out.out, "> new\nNew project from the driven example.\n");
  EXPECT_EQ(fake_log().runs, 0);
}

TEST_F(RunnerTest, EmptyScriptValueStartsTheShell) {
  app::Options o = shell_options();
  o.script = "";
  const Outcome out = run(o, "run\n");
  EXPECT_EQ(out.code, 0);
  EXPECT_EQ(out.out, RUNNER_BANNER + "tarvex> Analysis finished.\ntarvex> \n");
}

struct RunnerShellCase {
  const char* name;
  friend void PrintTo(const RunnerShellCase& c, std::ostream* os) { *os << c.name; }
  std::string input;
  std::string after_banner;       // the output after the banner
  std::vector<std::string> cmds;  // the shared history afterwards
};

class Shell : public RunnerTest, public ::testing::WithParamInterface<RunnerShellCase> {};

TEST_P(Shell, PromptsRepliesAndHistory) {
  const RunnerShellCase& c = GetParam();
  const Outcome o = run(shell_options(), c.input);
  EXPECT_EQ(o.code, 0);  // whatever failed
  EXPECT_EQ(o.out, RUNNER_BANNER + c.after_banner);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(cli_commands(), c.cmds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Shell,
    ::testing::Values(
        // quit words, in any case and with white space around, are neither run nor recorded
        RunnerShellCase{"Quit", "QUIT\nrun\n", "tarvex> ", {}},
        RunnerShellCase{"Q", " q \nrun\n", "tarvex> ", {}},
        RunnerShellCase{"Exit", "Exit\nrun\n", "tarvex> ", {}},
        RunnerShellCase{"QuitWithUnicodeSpace", "\xC2\xA0quit\xE3\x80\x80\n", "tarvex> ", {}},
        // not quit words
        RunnerShellCase{"QuitWithArgument",
                        "quit now\n",
                        "tarvex> ! Unknown command 'quit'. Type 'help'.\ntarvex> \n",
                        {"quit now"}},
        // the end of input prints an empty line
        RunnerShellCase{"EndOfInput", "", "tarvex> \n", {}},
        RunnerShellCase{
            "LastLineWithoutLineEnd", "run", "tarvex> Analysis finished.\ntarvex> \n", {"run"}},
        // a blank line prints nothing; a note prints an empty line and is not recorded
        RunnerShellCase{"BlankLines", "\n   \n\t\nquit\n", "tarvex> tarvex> tarvex> tarvex> ", {}},
        RunnerShellCase{"Note", "# a note\nquit\n", "tarvex> \ntarvex> ", {}},
        // a failure goes on to the next command
        RunnerShellCase{"FailureGoesOn",
                        "foo\nrun\nquit\n",
                        "tarvex> " + UNKNOWN_FOO + "tarvex> Analysis finished.\ntarvex> ",
                        {"foo", "run"}},
        RunnerShellCase{"Undo", "undo\nquit\n", "tarvex> ! Nothing to undo.\ntarvex> ", {"undo"}},
        // LF, CR LF and a lone CR end a line
        RunnerShellCase{"LineEnds",
                        "run\r\nnew\rquit\r\n",
                        "tarvex> Analysis finished.\ntarvex> New project from the driven example.\n"
                        "tarvex> ",
                        {"run", "new"}},
        // bytes that are not UTF-8 become U+FFFD before the dispatch
        RunnerShellCase{"InvalidBytes",
                        "foo\xFF\xFE\nquit\n",
                        "tarvex> ! Unknown command 'foo\xEF\xBF\xBD\xEF\xBF\xBD'. Type 'help'.\n"
                        "tarvex> ",
                        {"foo\xEF\xBF\xBD\xEF\xBF\xBD"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, ShellAfterTheProjectOpened) {
  const Outcome o = run(shell_options("p.tvxp"), "run\n");
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, "Opened p.tvxp.\n" + RUNNER_BANNER + "tarvex> Analysis finished.\ntarvex> \n");
  EXPECT_EQ(cli_commands(), (std::vector<std::string>{"open \"p.tvxp\"", "run"}));
}

TEST_F(RunnerTest, LongInputAcrossManyReads) {
  // More lines than one read of the input takes, with a CR LF split between reads.
  std::string input;
  std::string expected;
  for (int i = 0; i < 1500; ++i) {
    input += i % 2 ? "run\r\n" : "new\n";
    expected +=
        i % 2 ? "tarvex> Analysis finished.\n" : "tarvex> New project from the driven example.\n";
  }
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  // Fed by a thread: the input is larger than a pipe holds.
  std::thread feeder([&] {
    std::size_t done = 0;
    while (done < input.size()) {
      const ssize_t n =
          ::write(in[1], input.data() + done, std::min<std::size_t>(1000, input.size() - done));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(in[1]);
  });
  Captured out;
  Captured err;
  const int code =
      app::commands(shell_options(), app::Console{out.file(), err.file(), in[0], false});
  feeder.join();
  ::close(in[0]);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out.text(), RUNNER_BANNER + expected + "tarvex> \n");
  EXPECT_EQ(fake_log().runs, 750);
}

TEST_F(RunnerTest, FailuresRedOnATerminalOnly) {
  const std::string file = command_file("run\nfoo\n");
  const Outcome plain = run(script_options(file, true));
  EXPECT_EQ(plain.out, "> run\nAnalysis finished.\n> foo\n" + UNKNOWN_FOO);
  EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);

  const Outcome terminal = run(script_options(file, true), "", true);
  EXPECT_EQ(terminal.out,
            "> run\nAnalysis finished.\n> foo\n\x1b[91m! Unknown command 'foo'. Type "
            "'help'.\x1b[0m\n");

  const Outcome shell = run(shell_options(), "foo\n", true);
  EXPECT_EQ(shell.out, RUNNER_BANNER +
                           "tarvex> \x1b[91m! Unknown command 'foo'. Type 'help'.\x1b[0m\n"
                           "tarvex> \n");
}

TEST_F(RunnerTest, SayMarksFailuresAndColorsWarningLines) {
  const struct {
    script::Reply reply;
    bool terminal;
    std::string printed;
  } cases[] = {
      {{true, "Done."}, false, "Done.\n"},
      {{true, ""}, false, "\n"},
      {{false, ""}, false, "! \n"},
      {{false, "Refused: a\nb"}, false, "! Refused: a\nb\n"},
      // only the first line of a failure is marked; an indented line continues it
      {{false, "Refused: a\n  b\nc"}, true, "\x1b[91m! Refused: a\x1b[0m\n\x1b[91m  b\x1b[0m\nc\n"},
      // a successful reply's warning lines are red too
      {{true, "Result\nWarning: close to the limit"},
       true,
       "Result\n\x1b[91mWarning: close to the limit\x1b[0m\n"},
      {{true, ""}, true, "\n"},
  };
  for (const auto& c : cases) {
    Captured out;
    app::say(c.reply, app::Console{out.file(), stderr, -1, c.terminal});
    EXPECT_EQ(out.text(), c.printed) << c.reply.text;
  }
}

// In a command file SIGINT keeps the process's own action: Ctrl+C ends the
// run. The prompt's handler is gone after the shell, SIGINT not blocked.
TEST_F(RunnerTest, CtrlCKeepsItsActionInACommandFile) {
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  const Outcome o = run(script_options(command_file("run\n")));
  EXPECT_EQ(o.code, 0);
  ASSERT_EQ(fake_log().runs, 1);
  EXPECT_EQ(fake_log().sigint_during_run, before.sa_handler);
  EXPECT_FALSE(fake_log().stoppable_run);

  EXPECT_EQ(run(shell_options(), "run\n").code, 0);
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  sigset_t mask;
  ::sigprocmask(SIG_BLOCK, nullptr, &mask);
  EXPECT_FALSE(sigismember(&mask, SIGINT));
}

// A command that the user stops: SIGINT while it runs only asks it to stop.
script::Reply fake_stopped_check(script::Session& s, const std::vector<std::string>&,
                                 const script::KeywordArgs&) {
  ::raise(SIGINT);
  if (s.stop_requested() && s.stop_requested()) throw AnalysisCancelled();
  return {true, "Not stopped."};
}

// In the shell, Ctrl+C during a command stops that command: "Stopped.", and
// the shell goes on to the next line with its session.
TEST_F(RunnerTest, CtrlCDuringAShellCommandStopsThatCommand) {
  script::set_handler("check", fake_stopped_check);
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  const Outcome o = run(shell_options(), "set info.name Kept\ncheck\nrun\nshow info.name\n");
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, RUNNER_BANNER +
                       "tarvex> info.name = Kept\ntarvex> Stopped.\ntarvex> Analysis finished.\n"
                       "tarvex> Kept\ntarvex> \n");
  EXPECT_TRUE(fake_log().stoppable_run);
  EXPECT_NE(fake_log().sigint_during_run, before.sa_handler);
  EXPECT_NE(fake_log().sigint_during_run, SIG_IGN);
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  // The history keeps what happened: the command failed, stopped.
  const std::vector<base::Json> entries = script::history::read_entries().entries;
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1]["cmd"], "check");
  EXPECT_EQ(entries[1]["ok"], false);
  EXPECT_EQ(entries[1]["out"], "Stopped.");
}

// Only a person at a terminal is asked about unsaved changes: from a pipe
// (even with the output on a terminal) the commands run as they come.
TEST_F(RunnerTest, UnsavedChangesAskNothingFromAPipe) {
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal);
    const Outcome o =
        run(shell_options(), "set info.name X\nnew\nset info.name Y\nquit\n", terminal);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out.find("unsaved"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("New project from the driven example."), std::string::npos);
  }
}

TEST_F(RunnerTest, OutputThatCannotBeWrittenFails) {
  // A full disk: the run must not end as if every reply had been printed.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  Captured err;
  EXPECT_THROW(app::commands(script_options(command_file("run\nrun\n")),
                             app::Console{full, err.file(), -1, false}),
               SystemError);
  std::fclose(full);
  EXPECT_EQ(fake_log().runs, 0);  // the echo failed before the first command ran
}

// Feeds input to the shell from a thread (it may be larger than a pipe
// holds) and returns what the shell printed and its exit code.
Outcome run_shell_fed(const std::string& input) {
  int in[2];
  EXPECT_EQ(::pipe(in), 0);
  std::thread feeder([&] {
    std::size_t done = 0;
    while (done < input.size()) {
      const ssize_t n =
          ::write(in[1], input.data() + done, std::min<std::size_t>(1 << 20, input.size() - done));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(in[1]);
  });
  Captured out;
  Captured err;
  Outcome o;
  app::Options shell;
  shell.shell = true;
  o.code = app::commands(shell, app::Console{out.file(), err.file(), in[0], false});
  feeder.join();
  ::close(in[0]);
  o.out = out.text();
  o.err = err.text();
  return o;
}

// A line over 20 MB is read to its end and refused; the shell goes on. One of
// exactly 20 MB is run.
TEST_F(RunnerTest, ShellLineOverTheLimitIsRefusedAndTheShellGoesOn) {
  const std::string refused = "tarvex> ! This line is longer than 20 MB; it was not run.\n";
  const std::string ran = "tarvex> Analysis finished.\n";
  struct Case {
    const char* name;
    std::string input;
    std::string after_banner;
    int runs;
  };
  const std::string at_limit = "run" + std::string(app::MAX_SHELL_LINE_BYTES - 3, ' ');
  const Case cases[] = {
      {"AtTheLimit", at_limit + "\nrun\n", ran + ran + "tarvex> \n", 2},
      {"OneByteOver", at_limit + " \nrun\n", refused + ran + "tarvex> \n", 1},
      {"OverWithCrLf", at_limit + "  \r\nrun\r\n", refused + ran + "tarvex> \n", 1},
      {"LastLineWithoutEnd", "run\n" + at_limit + "x", ran + refused + "tarvex> \n", 1},
  };
  for (const Case& c : cases) {
    fake_log() = {};
    const Outcome o = run_shell_fed(c.input);
    EXPECT_EQ(o.code, 0) << c.name;
    EXPECT_EQ(o.out, RUNNER_BANNER + c.after_banner) << c.name;
    EXPECT_EQ(fake_log().runs, c.runs) << c.name;
  }
}

// The shell's reader alone, with a small limit.
TEST(ShellInputTest, LinesOverTheLimitAreDroppedToTheirEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;
    std::vector<std::string> lines;  // "!" for a line over the limit
  };
  const Case cases[] = {
      {"Plain", {"ab\ncd\r\nef\rgh"}, {"ab", "cd", "ef", "gh"}},
      {"CrLfSplitAcrossWrites", {"ab\r", "\ncd\n"}, {"ab", "cd"}},
      {"AtTheLimit", {"12345678\n"}, {"12345678"}},
      {"OverTheLimit", {"123456789\nok\n"}, {"!", "ok"}},
      {"OverAcrossWrites", {"123", "456", "789", "0\r\nok"}, {"!", "ok"}},
      {"FarOverAcrossWrites", {"12345678", "12345678", "12345678", "\nok\n"}, {"!", "ok"}},
      {"OverAtTheEnd", {"ok\n123456789"}, {"ok", "!"}},
  };
  for (const Case& c : cases) {
    int in[2];
    ASSERT_EQ(::pipe(in), 0);
    std::thread feeder([&] {
      for (const std::string& w : c.writes) {
        EXPECT_EQ(::write(in[1], w.data(), w.size()), static_cast<ssize_t>(w.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      ::close(in[1]);
    });
    app::ShellInput input(in[0], 8);
    Captured out;
    std::vector<std::string> got;
    while (const auto line = input.read_line(out.file(), "")) {
      got.push_back(line->too_long ? "!" : line->bytes);
    }
    feeder.join();
    ::close(in[0]);
    EXPECT_EQ(got, c.lines) << c.name;
  }
}

script::Reply run_out_of_memory(script::Session&, const std::vector<std::string>&,
                                const script::KeywordArgs&) {
  throw std::bad_alloc();
}

// Memory running out in one command fails that command; the session, its
// project and its unsaved changes stay.
TEST_F(RunnerTest, OutOfMemoryFailsOneCommandOnly) {
  script::set_handler("run", run_out_of_memory);
  const std::string no_memory = "! Not enough memory to run this command.\n";
  const Outcome shell = run(shell_options("p.tvxp"), "run\nnew\n");
  EXPECT_EQ(shell.code, 0);
  EXPECT_EQ(shell.out, "Opened p.tvxp.\n" + RUNNER_BANNER + "tarvex> " + no_memory +
                           "tarvex> New project from the driven example.\ntarvex> \n");

  const std::string file = command_file("run\nnew\n");
  const Outcome stops = run(script_options(file));
  EXPECT_EQ(stops.code, 1);
  EXPECT_EQ(stops.out, "> run\n" + no_memory);
  const Outcome goes_on = run(script_options(file, true));
  EXPECT_EQ(goes_on.code, 1);
  EXPECT_EQ(goes_on.out, "> run\n" + no_memory + "> new\nNew project from the driven example.\n");
  // Recorded as failed, with the sentence as its reply.
  const std::vector<base::Json> all = script::history::read_entries().entries;
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back()["cmd"], "new");
  EXPECT_EQ(all[all.size() - 2]["cmd"], "run");
  EXPECT_EQ(all[all.size() - 2]["ok"], false);
  EXPECT_EQ(all[all.size() - 2]["out"], "Not enough memory to run this command.");
}

TEST_F(RunnerTest, CommandFileOver20MegabytesIsNotRun) {
  const std::string too_large = ": it is larger than a command file can be (20 MB).\n";
  // A device that never ends, and a file one byte over.
  const std::string over = command_file("run\n" + std::string(20'000'000 - 3, '\n'), "over.tvxs");
  for (const std::string& file : {std::string("/dev/zero"), over}) {
    const Outcome o = run(script_options(file));
    EXPECT_EQ(o.code, 2) << file;
    EXPECT_EQ(o.out, "") << file;
    EXPECT_EQ(o.err, "Cannot read " + file + too_large) << file;
  }
  EXPECT_EQ(fake_log().runs, 0);
  // Exactly 20 MB runs.
  const Outcome at_limit =
      run(script_options(command_file("run\n" + std::string(20'000'000 - 4, '\n'), "at.tvxs")));
  EXPECT_EQ(at_limit.code, 0) << at_limit.err;
  EXPECT_EQ(fake_log().runs, 1);
}

}  // namespace
}  // namespace tarvex::testing
