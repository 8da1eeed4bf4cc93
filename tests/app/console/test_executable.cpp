// The built programs run command files and the shell, with a scratch data
// folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../run_process.h"
#include "base/files.h"
#include "base/json.h"
#include "cli_history.h"
#include "model/examples.h"
#include "model/reader.h"
#include "script/command_history.h"
#include "support/files.h"
#include "support/user_env.h"

namespace tarvex::testing {
namespace {

const std::string BANNER =
    "Tarvex 1.0.8 command shell \u2014 'help' lists the commands, 'quit' leaves.\n";

class Executable : public ::testing::Test {
 protected:
  std::string command_file(const std::string& bytes) {
    const fs::path p = env_.root() / "commands.tvxs";
    write_bytes(p, bytes);
    return p.native();
  }
  // The driven example as a project file in the scratch folder.
  fs::path driven_file(const std::string& name = "p.tvxp") {
    const fs::path p = env_.root() / name;
    write_bytes(p, base::write_project_text(model::example_project("driven")));
    return p;
  }
  // Standard input is always given, so no test reads the terminal it runs in.
  ProcessResult cli(const std::vector<std::string>& args, const std::string& input = "") {
    return run_process(TARVEX_CLI, args, ChildLimits{.watchdog_seconds = 60}, input);
  }
  ScratchUserEnvironment env_;
};

struct FileCase {
  const char* name;
  std::string bytes;
  int code;
  std::string out;
  std::vector<std::string> cmds;
  friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class ExecutableFile : public Executable, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ExecutableFile, Runs) {
  const FileCase& c = GetParam();
  const ProcessResult r = cli({"--script", command_file(c.bytes)});
  EXPECT_EQ(r.exit_code, c.code) << r.err;
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(cli_commands(), c.cmds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExecutableFile,
    ::testing::Values(
        FileCase{"ByteOrderMark",
                 "\xEF\xBB\xBFhistory 1\r\n",
                 0,
                 "> history 1\nThe command history is empty.\n",
                 {}},
        FileCase{"NotesOnly", "# setup\n\n   \n\t# more\r\n", 0, "", {}},
        FileCase{"UndoThenFoo", "undo\nfoo\n", 1, "> undo\n! Nothing to undo.\n", {"undo"}},
        FileCase{"StopsBeforeTheRest", "redo\nundo\n", 1, "> redo\n! Nothing to redo.\n", {"redo"}},
        FileCase{"TablesBeforeARun",
                 "  tables  \n",
                 1,
                 "> tables\n! No results: run the analysis first (run).\n",
                 {"tables"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Executable, KeepGoing) {
  const ProcessResult r = cli({"--keep-going", "--script", command_file("undo\nfoo\nredo\n")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out,
            "> undo\n! Nothing to undo.\n> foo\n! Unknown command 'foo'. Type 'help'.\n"
            "> redo\n! Nothing to redo.\n");
  EXPECT_EQ(cli_commands(), (std::vector<std::string>{"undo", "foo", "redo"}));
}

TEST_F(Executable, NotUtf8RunsNothing) {
  const std::string file = command_file("undo\n\xC3\x28\n");
  const ProcessResult r = cli({"--script", file});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, file + " is not UTF-8 text; no command was run.\n");
  EXPECT_TRUE(cli_commands().empty());
}

TEST_F(Executable, MissingFile) {
  const std::string file = (env_.root() / "nowhere.tvxs").native();
  const ProcessResult r = cli({"--script", file});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Cannot read " + file + ": No such file or directory\n");
}

TEST_F(Executable, ProjectThatDoesNotOpen) {
  const std::string failed =
      "! my pile.tvxp could not be read: No such file or directory.\n";
  const ProcessResult shell = cli({"my pile.tvxp", "--shell"}, "undo\n");
  EXPECT_EQ(shell.exit_code, 1);
  EXPECT_EQ(shell.out, failed);  // no banner: the shell did not start
  const ProcessResult file = cli({"--script", command_file("undo\n"), "my pile.tvxp"});
  EXPECT_EQ(file.exit_code, 1);
  EXPECT_EQ(file.out, failed);
  EXPECT_EQ(cli_commands(),
            (std::vector<std::string>{"open \"my pile.tvxp\"", "open \"my pile.tvxp\""}));
}

// A command file that types a dimension the section's shape does not read
// runs on to its end, and the file keeps the value for a shape that reads it.
TEST_F(Executable, ACommandFileTypingAnUnreadDimensionRunsOn) {
  const fs::path project = driven_file();
  const ProcessResult r = cli(
      {project.native(), "--script",
       command_file("edit sections 1 shape=Pipe wall=20\nedit sections 1 width=610\nsave\n")});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("> edit sections 1 width=610\nChanged sections row 1.\n"
                       "sections row 1: width is not used by a Pipe section.\n> save\n"),
            std::string::npos)
      << r.out;
  const base::Json saved = model::load_project(project);
  EXPECT_DOUBLE_EQ(saved["sections"][0]["width"].get<double>(), 0.61);
  EXPECT_EQ(saved["sections"][0]["shape"], "Pipe");
}

// A stored project with a wall no pile has opens, checks and runs as before,
// each saying what the wall is; the check run keeps it among its warnings.
TEST_F(Executable, AStoredSizeNoPileHasOpensAndRunsWithAWarning) {
  base::Json p = model::example_project("driven");
  p["sections"][0]["shape"] = "Pipe";
  p["sections"][0]["wall"] = 0.0015;
  const fs::path project = env_.root() / "thin.tvxp";
  write_bytes(project, base::write_project_text(p));
  const std::string note =
      "Note: Section 1: wall 1.5 mm is smaller than any pile: the unit here is mm (1.5 m is "
      "1500)\n";
  const ProcessResult r = cli({project.native(), "--script", command_file("check\nrun\n")});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("> check\nThe input is complete: no findings.\n" + note + "> run\n"
                       "Analysis complete.\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(r.out.ends_with(note)) << r.out;

  const fs::path result = env_.root() / "thin.json";
  const ProcessResult checked = cli({"--check-run", project.native(), result.native()});
  ASSERT_EQ(checked.exit_code, 0) << checked.err;
  const base::Json record = base::read_json(read_bytes(result));
  EXPECT_EQ(record["warnings"][0], note.substr(6, note.size() - 7));
}

struct ShellCase {
  const char* name;
  std::string input;
  std::string after_banner;
  std::vector<std::string> cmds;
  friend void PrintTo(const ShellCase& c, std::ostream* os) { *os << c.name; }
};

class ExecutableShell : public Executable, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(ExecutableShell, FromAPipe) {
  const ShellCase& c = GetParam();
  const ProcessResult r = cli({"--shell"}, c.input);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, BANNER + c.after_banner);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(cli_commands(), c.cmds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExecutableShell,
    ::testing::Values(
        ShellCase{"Quit", "QUIT\nundo\n", "tarvex> ", {}},
        ShellCase{"Q", " q \nundo\n", "tarvex> ", {}},
        ShellCase{"Exit", "Exit\nundo\n", "tarvex> ", {}},
        ShellCase{"BlankLine", "\nquit\n", "tarvex> tarvex> ", {}},
        ShellCase{"EndOfInput", "", "tarvex> \n", {}},
        // what a new user tries first
        ShellCase{"FirstSteps",
                  "history 3\nundo\nquit\n",
                  "tarvex> The command history is empty.\ntarvex> ! Nothing to undo.\ntarvex> ",
                  {"undo"}},
        // no escape sequences into a pipe, failures or not
        ShellCase{"FailuresPlain",
                  "foo\nWarning\n",
                  "tarvex> ! Unknown command 'foo'. Type 'help'.\n"
                  "tarvex> ! Unknown command 'Warning'. Type 'help'.\ntarvex> \n",
                  {"foo", "Warning"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Executable, HistoryAcrossRuns) {
  // Each run's commands are recorded; history numbers them across runs.
  cli({"--shell"}, "undo\nredo\n");
  const ProcessResult r = cli({"--script", command_file("history 5\n")});
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_EQ(cli_commands(), (std::vector<std::string>{"undo", "redo"}));
  EXPECT_NE(r.out.find("    1  [CLI "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("] undo  (failed)\n    2  [CLI "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("] redo  (failed)\n"), std::string::npos) << r.out;
}

// Under a capped address space, a command that needs more memory than is
// left fails alone; the shell, its project and the commands after it go on.
TEST_F(Executable, OutOfMemoryInOneCommandLeavesTheShellRunning) {
  const fs::path input = env_.root() / "input.txt";
  write_bytes(input, "set info.name " + std::string(15'000'000, 'x') +
                         "\nshow info.number\nset info.number TX-002\nshow info.number\n");
  // The program needs about 100 MB of address space to start; the set needs
  // well over 100 MB more (its 15 MB text is copied several times), and
  // recording the failed command needs room of its own: 200 MB fails the
  // one and keeps the other, with a margin on both sides.
  const ProcessResult r =
      run_process("/bin/sh", {"-c", "exec \"$0\" --shell < \"$1\"", TARVEX_CLI, input.native()},
                  ChildLimits{.address_space = 200'000'000, .watchdog_seconds = 60});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, BANNER +
                       "tarvex> ! Not enough memory to run this command.\n"
                       "tarvex> TX-001\ntarvex> info.number = TX-002\n"
                       "tarvex> TX-002\ntarvex> \n");
  // The failed command is recorded as failed, its text cut.
  const std::vector<base::Json> entries = script::history::read_entries().entries;
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_TRUE(script::history::command_was_cut(entries[0]["cmd"].get<std::string>()));
  EXPECT_EQ(entries[0]["ok"], false);
  EXPECT_EQ(entries[0]["out"], "Not enough memory to run this command.");
  EXPECT_EQ(entries[3]["cmd"], "show info.number");
}

// A report from the console starts Qt; without XDG_RUNTIME_DIR (an MCP
// client's reduced environment, a cron job) Qt must not warn on standard error.
TEST_F(Executable, ReportExportsSayNothingOnStandardError) {
  env_.set("XDG_RUNTIME_DIR", std::nullopt);
  const fs::path project = driven_file();
  const fs::path report = env_.root() / "r.html";
  const ProcessResult r =
      cli({project.native(), "--script", command_file("run\nexport " + report.native() + "\n")});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::exists(report));
}

// Starts the console program with args on the offscreen platform, reading
// in and writing its output to out (/dev/null for -1) and its error stream to
// /dev/null. Descriptors opened with O_CLOEXEC stay out of it.
pid_t start_cli(const std::vector<std::string>& args, int in, int out) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // A group of its own, so a test can kill it with the children it forks.
  ::setpgid(0, 0);
  const int null = ::open("/dev/null", O_RDWR);
  dup2(in, 0);
  dup2(out >= 0 ? out : null, 1);
  dup2(null, 2);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::vector<char*> argv{const_cast<char*>(TARVEX_CLI)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(TARVEX_CLI, argv.data());
  _exit(127);
}

// Ctrl+C or SIGTERM while the report worker renders, from a command file or
// over MCP: the worker is stopped, both temporary folders go and the program
// ends by the signal.
TEST_F(Executable, ASignalDuringAReportExportLeavesNothingBehind) {
  const fs::path project = driven_file();
  const fs::path out = env_.root() / "out";
  fs::create_directory(out);
  const fs::path report = out / "r.pdf";
  const std::string file = command_file("run\nexport " + report.native() + "\nshow info\n");
  const std::string mcp_lines =
      R"({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"protocolVersion": "2025-06-18"}})"
      "\n"
      R"({"jsonrpc": "2.0", "method": "notifications/initialized"})"
      "\n"
      R"({"jsonrpc": "2.0", "id": 2, "method": "tools/call", "params": {"name": "tarvex_export", "arguments": {"path": ")" +
      report.native() + "\"}}}\n";
  const fs::path tmp = env_.root() / "tmp";
  for (const bool mcp : {false, true}) {
    for (const int sig : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(mcp ? "MCP " : "command file ") + std::to_string(sig));
      bool caught_in_time = false;
      for (int attempt = 0; attempt < 5 && !caught_in_time; ++attempt) {
        fs::remove(report);
        int input[2];
        ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
        const pid_t pid = start_cli(
            mcp ? std::vector<std::string>{"--mcp"}
                : std::vector<std::string>{project.native(), "--script", file},
            input[0], -1);
        ASSERT_GT(pid, 0);
        close(input[0]);
        // Kept open until the end: the server must not see its input end.
        if (mcp) {
          ASSERT_EQ(write(input[1], mcp_lines.data(), mcp_lines.size()),
                    ssize_t(mcp_lines.size()));
        }
        // Signalled as soon as the export has made its folder beside the target.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (named_in(out, ".tarvex-export-").empty() &&
               std::chrono::steady_clock::now() < until)
          usleep(2000);
        ::kill(pid, sig);
        int status = 0;
        const auto end_by = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool ended = true;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
          if (std::chrono::steady_clock::now() > end_by) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ended = false;
            break;
          }
          usleep(10000);
        }
        close(input[1]);
        ASSERT_TRUE(ended) << "the program did not end";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        caught_in_time = !fs::exists(report);
        EXPECT_EQ(named_in(out, ".tarvex-"), std::vector<std::string>{});
        EXPECT_EQ(named_in(tmp, "tarvex-snapshot-"), std::vector<std::string>{});
      }
      EXPECT_TRUE(caught_in_time) << "every export ended before the signal";
    }
  }
}

// The snapshot folder of an export killed outright (SIGKILL: no clean-up
// runs) goes at the next start of a program, the export's process being gone.
TEST_F(Executable, AKilledExportsSnapshotFolderGoesAtTheNextStart) {
  const fs::path project = driven_file();
  const fs::path out = env_.root() / "out";
  fs::create_directory(out);
  const fs::path tmp = env_.root() / "tmp";
  const std::string file = command_file("run\nexport " + (out / "r.pdf").native() + "\n");
  const pid_t pid = start_cli({project.native(), "--script", file}, -1, -1);
  ASSERT_GT(pid, 0);
  // Killed once the pipe is made: before it, an empty folder stays a while.
  const auto piped = [&] {
    for (const std::string& name : named_in(tmp, "tarvex-snapshot-"))
      if (fs::exists(tmp / name / "snapshot.json")) return true;
    return false;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!piped() && std::chrono::steady_clock::now() < until) usleep(2000);
  // The whole group: a worker caught between fork and exec holds the
  // folder's lock until it ends, as it does when the system kills them all.
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ASSERT_EQ(named_in(tmp, "tarvex-snapshot-").size(), 1u) << "the export made no snapshot folder";
  const ProcessResult r = cli({"--script", command_file("show info.number\n")});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(named_in(tmp, "tarvex-snapshot-"), std::vector<std::string>{});
}

// Every front end removes, at its start, the snapshot folders whose export
// is gone: unlocked with the pipe in them, or unlocked, empty and a few
// minutes old. A locked one belongs to an export that runs; an empty recent
// one may be one that is just being made.
TEST_F(Executable, EveryFrontEndRemovesSnapshotFoldersOfGoneExports) {
  const fs::path tmp = env_.root() / "tmp";
  const fs::path project = driven_file();
  const std::vector<std::pair<const char*, std::vector<std::string>>> starts{
      {"command file", {"--script", command_file("show info.number\n")}},
      {"shell", {"--shell"}},
      {"MCP", {"--mcp"}},
      {"check run", {"--check-run", project.native()}}};
  for (const auto& [name, args] : starts) {
    SCOPED_TRACE(name);
    for (const char* folder : {"tarvex-snapshot-dead0001", "tarvex-snapshot-live0001",
                               "tarvex-snapshot-new00001", "tarvex-snapshot-old00001"})
      fs::create_directories(tmp / folder);
    for (const char* folder : {"tarvex-snapshot-dead0001", "tarvex-snapshot-live0001"})
      ASSERT_EQ(::mkfifo((tmp / folder / "snapshot.json").c_str(), 0600), 0);
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 120;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, (tmp / "tarvex-snapshot-old00001").c_str(), times, 0), 0);
    {
      const base::FileDescriptor live = base::lock_exclusively(tmp / "tarvex-snapshot-live0001");
      ASSERT_TRUE(live);
      cli(args);
    }
    std::vector<std::string> left = named_in(tmp, "tarvex-snapshot-");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"tarvex-snapshot-live0001", "tarvex-snapshot-new00001"}));
    for (const char* folder : {"tarvex-snapshot-live0001", "tarvex-snapshot-new00001"})
      fs::remove_all(tmp / folder);
  }
}

// Refusals name the user's file or folder, without the program's own words.
TEST_F(Executable, RefusalsNameTheFileWithoutProgramWords) {
  fs::create_directory(env_.root() / "folder.tvxp");
  const std::string folder = (env_.root() / "folder.tvxp").native();
  const ProcessResult r =
      cli({"--shell"}, "save /proc/x.tvxp\nsave " + folder + "\nexport /proc/x.tvxp\nquit\n");
  EXPECT_EQ(r.out, BANNER +
                       "tarvex> ! The folder /proc cannot be written. Choose another folder.\n"
                       "tarvex> ! folder.tvxp could not be written: it is a folder, not a file.\n"
                       "tarvex> ! The folder /proc cannot be written. Choose another folder.\n"
                       "tarvex> ");
}

TEST_F(Executable, WindowProgramRunsTheConsoleToo) {
  const std::string file = command_file("undo\n");
  const ProcessResult script = run_process(TARVEX_WINDOW, {"--script", file}, {}, "");
  EXPECT_EQ(script.exit_code, 1);
  EXPECT_EQ(script.out, "> undo\n! Nothing to undo.\n");
  const ProcessResult shell = run_process(TARVEX_WINDOW, {"--shell"}, {}, "undo\n");
  EXPECT_EQ(shell.exit_code, 0);
  EXPECT_EQ(shell.out, BANNER + "tarvex> ! Nothing to undo.\ntarvex> \n");
}

// A batch with a damaged file ends the command file as a failure, exit 1,
// after its rows; --keep-going runs on and still ends with 1.
TEST_F(Executable, BatchWithADamagedFileFailsTheScript) {
  driven_file("good.tvxp");
  write_bytes(env_.root() / "bad.tvxp", "{\"format\": ");
  const std::string file = command_file("batch " + (env_.root() / "*.tvxp").native() + "\ninfo\n");
  const ProcessResult r = cli({"--script", file});
  EXPECT_EQ(r.exit_code, 1);
  const std::string expected_start =
      "> batch " + (env_.root() / "*.tvxp").native() + "\n1/2 files OK\n#  file ";
  EXPECT_EQ(r.out.substr(0, expected_start.size()), expected_start) << r.out;
  // The verdict, marked, after the rows.
  const std::size_t row = r.out.find("\n2  good.tvxp  OK ");
  EXPECT_NE(row, std::string::npos) << r.out;
  EXPECT_GT(r.out.find("\n! 1 of 2 files failed; see the status column.\n"), row) << r.out;
  EXPECT_EQ(r.out.find("> info"), std::string::npos);  // the file stopped there
  const ProcessResult going = cli({"--script", file, "--keep-going"});
  EXPECT_EQ(going.exit_code, 1);
  EXPECT_NE(going.out.find("> info\nname: "), std::string::npos) << going.out;
}

// A name in a sentence is shown escaped through a pipe too: a script that
// reads the error stream line by line must not meet a line the name made.
TEST_F(Executable, ErrorStreamShowsANameEscapedInAPipeToo) {
  const ProcessResult r = cli({"--script", "x\x1b]2;T1\x07\nSaved a.tvxp.\n.tvxs"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err,
            "Cannot read x\\u001b]2;T1\\u0007\\u000aSaved a.tvxp.\\u000a.tvxs: No such file or "
            "directory\n");
}

// Every command that writes a file makes the folders on its way, reports
// included.
TEST_F(Executable, ReportsMakeTheirFoldersLikeEveryExport) {
  const fs::path project = driven_file();
  const fs::path deep = env_.root() / "new" / "deeper";
  const ProcessResult r = cli({project.native(), "--script",
                               command_file("run\nexport " + (deep / "r.html").native() +
                                            "\nexport " + (deep / "r.json").native() + "\n")});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(fs::is_regular_file(deep / "r.html"));
  EXPECT_TRUE(fs::is_regular_file(deep / "r.json"));
}

// Ctrl+C while the shell exports a report stops the export (the worker is
// killed, its folders go) and the shell goes on with its session.
TEST_F(Executable, CtrlCDuringAShellReportExportStopsTheExportOnly) {
  const fs::path project = driven_file();
  const fs::path out = env_.root() / "out";
  fs::create_directory(out);
  const fs::path report = out / "r.pdf";
  const std::string input =
      "set info.name Kept\nrun\nexport " + report.native() + "\nshow info.name\n";
  const fs::path tmp = env_.root() / "tmp";
  bool caught_in_time = false;
  for (int attempt = 0; attempt < 5 && !caught_in_time; ++attempt) {
    fs::remove(report);
    int in[2], output[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    const pid_t pid = start_cli({project.native(), "--shell"}, in[0], output[1]);
    ASSERT_GT(pid, 0);
    close(in[0]);
    close(output[1]);
    ASSERT_EQ(write(in[1], input.data(), input.size()), ssize_t(input.size()));
    close(in[1]);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (named_in(out, ".tarvex-export-").empty() && std::chrono::steady_clock::now() < until)
      usleep(2000);
    ::kill(pid, SIGINT);
    const std::string said = read_all(output[0]);
    close(output[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    caught_in_time = !fs::exists(report);
    if (!caught_in_time) continue;
    EXPECT_NE(said.find("tarvex> Stopped.\ntarvex> Kept\n"), std::string::npos) << said;
    EXPECT_EQ(named_in(out, ".tarvex-"), std::vector<std::string>{});
    EXPECT_EQ(named_in(tmp, "tarvex-snapshot-"), std::vector<std::string>{});
  }
  EXPECT_TRUE(caught_in_time) << "every export ended before the signal";
}

}  // namespace
}  // namespace tarvex::testing

namespace tarvex::testing {
namespace {

// A new user's shared history made a named pipe (mkfifo), or a link: the
// shell, a command file and the MCP server run every command, say once that
// the history is off, and write nothing through the link.
TEST_F(Executable, HistoryThatIsNoFileSwitchesRecordingOffWithOneWarning) {
  const fs::path history = env_.data_folder() / "command_history.jsonl";
  const fs::path elsewhere = env_.root() / "elsewhere.jsonl";
  fs::create_directories(env_.data_folder());
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string kind;
  };
  const Case cases[] = {
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(history.c_str(), 0600), 0); }, "a named pipe"},
      {"link", [&] { fs::create_symlink(elsewhere, history); }, "a link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(history);
    write_bytes(elsewhere, "");
    c.make();
    const std::string warning = "Warning: command history switched off: " + history.native() +
                                " is " + c.kind + ", not a regular file.\n";

    const ProcessResult shell = cli({"--shell"}, "info\nset info.name Pier\nundo\nhistory\n");
    EXPECT_EQ(shell.exit_code, 0);
    EXPECT_NE(shell.out.find("name: Axial pile"), std::string::npos) << shell.out;
    EXPECT_NE(shell.out.find("Undone"), std::string::npos) << shell.out;
    EXPECT_EQ(shell.err, warning);

    const ProcessResult file = cli({"--script", command_file("info\nundo\n")});
    EXPECT_EQ(file.err, warning);
    EXPECT_NE(file.out.find("> undo\n! Nothing to undo.\n"), std::string::npos) << file.out;

    env_.set("TARVEX_MCP_HEADLESS", "1");
    const ProcessResult mcp = run_process(
        TARVEX_CLI, {"--mcp"}, ChildLimits{.watchdog_seconds = 60},
        R"({"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": {"name": "tarvex_command", "arguments": {"command": "info"}}})"
        "\n");
    EXPECT_EQ(mcp.exit_code, 0);
    EXPECT_NE(mcp.out.find("\"id\":1"), std::string::npos) << mcp.out;
    EXPECT_EQ(mcp.err, warning);

    EXPECT_EQ(read_bytes(elsewhere), "") << "written through the link";
  }
}

// A command file's echo of a line and the reply show a name the line
// holds by the rule of sentences naming a file, on a pipe too.
TEST_F(Executable, CommandFileEchoShowsANameEscaped) {
  const struct {
    const char* name;
    std::string raw;
    std::string shown;
  } names[] = {
      {"escape", "L\x1b]2;T\x07", "L\\u001b]2;T\\u0007"},
      {"right-to-left override", "L\xE2\x80\xAEr", "L\\u202er"},
      {"line separator", "L\xE2\x80\xA8r", "L\\u2028r"},
      {"tab", "L\t1", "L\t1"},
      {"next line", "L\xC2\x85r", "L\\u0085r"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    const ProcessResult r = cli({"--script", command_file("set info.name \"" + n.raw + "\"\n")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "> set info.name \"" + n.shown + "\"\ninfo.name = " + n.shown + "\n");
  }
}

}  // namespace
}  // namespace tarvex::testing
