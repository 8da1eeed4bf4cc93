// A command file of a first session run by the built console program with
// --keep-going, its whole standard output (echo lines, replies, "! "
// failures) and exit code against a golden transcript. The fixture folder
// tests/data/script/first_session holds the command file, the projects it
// opens and the transcript; the transcript depends on the engine's numbers
// and is written again, after checking the change by eye, with
//   cd <a copy of the fixture folder> &&
//   tarvex-cli --keep-going --script session.tvxs > transcript.txt;
//   echo "exit code: $?" >> transcript.txt
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_process.h"
#include "support/files.h"
#include "support/user_env.h"

namespace tarvex::testing {
namespace {

const fs::path FIXTURE = fs::path(TARVEX_TEST_DATA) / "script" / "first_session";

TEST(Transcript, FirstSession) {
  ScratchUserEnvironment env;
  const fs::path work = env.root() / "work";
  fs::create_directory(work);
  for (const char* name : {"session.tvxs", "pier.tvxp", "damaged.tvxp"})
    fs::copy_file(FIXTURE / name, work / name);

  // The command file names its projects from its own folder.
  const ProcessResult r =
      run_process("/bin/sh",
                  {"-c", "cd \"$1\" && exec \"$2\" --keep-going --script session.tvxs", "sh",
                   work.native(), TARVEX_CLI},
                  ChildLimits{.watchdog_seconds = 120}, "");
  EXPECT_EQ(r.err, "");
  // Replies name written files by their absolute path; the golden copy holds
  // them relative to the work folder, which differs from run to run.
  std::string out = r.out;
  const std::string folder = fs::canonical(work).native() + "/";
  for (std::size_t at; (at = out.find(folder)) != std::string::npos;) out.erase(at, folder.size());
  EXPECT_EQ(out + "exit code: " + std::to_string(r.exit_code) + "\n",
            read_bytes(FIXTURE / "transcript.txt"));
  // The save of the session wrote its file under the project suffix.
  EXPECT_TRUE(fs::is_regular_file(work / "out" / "blank.json.tvxp"));
}

// The console runner opens a project named on the command line through open
// and goes on only when its reply is a success.
TEST(Transcript, ProjectNamedOnTheCommandLine) {
  ScratchUserEnvironment env;
  const fs::path project = env.root() / "my pier.tvxp";
  fs::copy_file(FIXTURE / "pier.tvxp", project);
  const fs::path commands = env.root() / "commands.tvxs";
  write_bytes(commands, "info\n");
  const ProcessResult r = run_process(TARVEX_CLI, {project.native(), "--script", commands.native()},
                                      ChildLimits{.watchdog_seconds = 120}, "");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string head = "Opened " + project.native() +
                           ".\n> info\nname: Pier 7\nfile: " + project.native() + "\nunits: SI\n";
  EXPECT_EQ(r.out.substr(0, head.size()), head);
}

// What a new user types first at the shell's prompt.
TEST(Transcript, ShellFirstWords) {
  ScratchUserEnvironment env;
  const ProcessResult r = run_process(TARVEX_CLI, {"--shell"}, ChildLimits{.watchdog_seconds = 120},
                                      "help\nrun\nunits US\nresults\nquit\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  for (const char* part :
       {"tarvex> Tarvex 1.0.8 commands (values in the project's display units):\n",
        "\n  redo                                         redo\nTables: ",
        "tarvex> Analysis complete.\n", "tarvex> Units: US.\n",
        "tarvex> Capacity at the toe [kip]\n#  method  depth    shaft   tip      weight  nominal",
        "\n1  API     65.6168  309.94  127.126  0       437.067  437.067\nLoad cases [kip, "
        "in]\n"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
}

// A new user's first edits with a grouped number and a unit: both refused
// with a sentence, and the loads listed unchanged.
TEST(Transcript, ShellRefusesValuesItWouldMisread) {
  ScratchUserEnvironment env;
  const ProcessResult r =
      run_process(TARVEX_CLI, {"--shell"}, ChildLimits{.watchdog_seconds = 120},
                  "new drilled\nedit loads 2 load=3,000\nset sections.1.length 22 ft\nlist "
                  "loads\nquit\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string expected =
      "tarvex> New project (drilled). info shows it; list sections, list layers, list loads.\n"
      "tarvex> ! loads row 2: load: Ambiguous number: '3,000' is written with a thousands "
      "separator. Type 3000 or 3.0; the point is the decimal point.\n"
      "tarvex> ! sections.1.length takes one number in m; units are those of the project (units "
      "SI / units US).\n"
      "tarvex> #  name     load  tip_movement\n"
      "1  Service  800   2           \n"
      "2  Test     1200  10          \n"
      "units: load [kN]  tip_movement [mm]\n"
      "tip_movement: not used while loading.control is Head load\n"
      "tarvex> ";
  const std::size_t start = r.out.find("tarvex> ");
  ASSERT_NE(start, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(start), expected);
}

}  // namespace
}  // namespace tarvex::testing
