// Reports by command through the real console program (tarvex-cli
// --script): `report` before and after a run, the report options of
// `export`, the refusals, and what the written files hold; and in this
// process, that a command leaves no widget behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "base/memory_budget.h"
#include "model/examples.h"
#include "script/report_service.h"
#include "script/session.h"
#include "support/files.h"
#include "support/process.h"
#include "support/qt_app.h"
#include "support/user_env.h"
#include "ui/report/report_export.h"
#include "ui/window/report/report_service.h"

namespace tarvex::ui {
namespace {

namespace fs = std::filesystem;
using base::Json;
using tarvex::testing::read_bytes;
using tarvex::testing::run_process;
using tarvex::testing::write_bytes;

// Runs each command file in a process of its own, with a scratch folder as working folder,
// settings place and temporary place, so tests share no files and leftovers can be looked for.
class Commands : public ::testing::Test {
 protected:
  // The transcript of a command file run in the scratch folder (--keep-going),
  // as written on standard output.
  std::string transcript(const std::string& commands,
                         const std::map<std::string, std::string>& env = {}) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program starts.
    std::ofstream(scratch / "commands.tvxs") << commands;
    std::map<std::string, std::string> all = {{"APPDATA", (scratch / "appdata").native()},
                                              {"TMPDIR", tmp.native()}};
    // insert does not replace a key that is already there, so a test can add variables but cannot
    // change APPDATA or TMPDIR.
    all.insert(env.begin(), env.end());
    // The cd makes relative names in the commands land in the scratch folder. exec replaces the
    // shell with the program itself. The paths stand in single quotes and so must not contain one.
    const auto run = run_process({"sh", "-c",
                                  "cd '" + scratch.path().native() + "' && exec '" + TARVEX_CLI +
                                      "' --script commands.tvxs --keep-going"},
                                 {.captured = 1, .env = all});
    // The exit code is not passed on, so the callers judge a run by its text and its files.
    return run.output;
  }
  // The folder must exist before a program is pointed at it through TMPDIR.
  void SetUp() override { fs::create_directories(tmp); }

  tarvex::testing::ScratchFolder scratch;
  // Members are initialised in the order they are declared, so this must stay below scratch.
  fs::path tmp = scratch / "tmp";
};

// The exact listing without a result, in the order the choices are offered.
const char* const BEFORE_RUN =
    "Report Builder options (export with=/without= turns them on/off):\n"
    "on   inputs\n"
    "on   soil_parameters\n"
    "on   method_settings\n"
    "on   geometry\n"
    "off  sweep_profiles\n"
    "off  generated_transfer\n"
    "on   model2d\n"
    "off  model3d\n"
    "off  stored_input\n"
    "off  diagnostics\n";

TEST_F(Commands, ReportListsTheOptionsBeforeAndAfterARun) {
  const std::string out = transcript("report\nrun\nreport\n");
  // Position 0 and the echoed run command right behind the list leave no room for an extra option
  // or a message.
  EXPECT_EQ(out.find(std::string("> report\n") + BEFORE_RUN + "> run\n"), 0u) << out;
  // The last echo of report is the one after the run; searching from the front would find the
  // first list again.
  const std::string after = out.substr(out.rfind("> report\n"));
  // The leading line break ties each entry to the start of a line. The table entry stops at its
  // prefix, so any table that is on will do.
  for (const char* line :
       {"\non   capacity\n", "\non   settlement\n", "\non   profiles\n", "\non   transfer\n",
        "\non   chart:capacity\n", "\non   chart:settlement\n", "\noff  chart:force\n",
        "\noff  chart:qw\n", "\non   table:"})
    EXPECT_NE(after.find(line), std::string::npos) << line;
  const std::string end = "\noff  stored_input\noff  diagnostics\n";
  EXPECT_EQ(after.substr(after.size() - end.size()), end);
}

TEST_F(Commands, ExportRefusals) {
  // A file stands where the report's folder would be made.
  write_bytes(scratch / "plain", "x");
  // Each line is wrong in its own way, and --keep-going lets the later ones run after a refusal.
  // Nothing has been run, which is why chart:capacity counts as unknown here.
  const std::string out = transcript(
      "export r.pdf with=chart:capacity\n"
      "export r.pdf with=model3d,zz,aa\n"
      "export r.pdf colour=red\n"
      "report now\n"
      "export r.txt with=model3d\n"
      "export r.json with=model3d\n"
      "export plain/r.pdf\n");
  // The refusal lists the names alphabetically, unlike the report command, which keeps the order
  // of the choices.
  const std::string sorted =
      "Options: diagnostics, generated_transfer, geometry, inputs, method_settings, model2d, "
      "model3d, soil_parameters, stored_input, sweep_profiles.";
  EXPECT_NE(out.find("! Unknown report option 'chart:capacity'. " + sorted), std::string::npos)
      << out;
  // Of the two unknown names, zz and aa, the message gives the one written first, not the first by
  // alphabet.
  EXPECT_NE(out.find("! Unknown report option 'zz'. " + sorted), std::string::npos);
  EXPECT_NE(out.find("! 'colour' is not an export option: with, without (report contents; "
                     "'report' lists them)."),
            std::string::npos);
  EXPECT_NE(out.find("! report takes no words. Usage: report"), std::string::npos);
  EXPECT_NE(out.find("! Export to .pdf/.docx/.xlsx/.html"), std::string::npos);
  EXPECT_NE(out.find("! with= / without= choose report contents"), std::string::npos);
  EXPECT_NE(out.find("! The folder " + (scratch / "plain").native() +
                     " could not be created: Not a directory."),
            std::string::npos)
      << out;
  // Bad options must be refused before the output file is created.
  EXPECT_FALSE(fs::exists(scratch / "r.pdf"));
}

TEST_F(Commands, WhatTheReportHolds) {
  fs::create_directories(scratch / "out");
  // The order matters: before.html is written without a result, the later ones with one. The name
  // given for copy.tvxp is no report option, yet a project copy goes through with it.
  const std::string out = transcript(
      "export before.html\n"
      "export copy.tvxp with=nothing\n"
      "run\n"
      "export both.html with=model3d without=model3d\n"
      "export blanks.html with=\" , \" without=,\n"
      "export out/r.pdf with=model3d without=profiles\n");
  // Refusals start with an exclamation mark and a blank, so none in the transcript means that
  // every command was carried out.
  EXPECT_EQ(out.find("! "), std::string::npos) << out;
  EXPECT_NE(out.find("Exported " + (scratch / "before.html").native() + "."), std::string::npos);
  EXPECT_TRUE(fs::exists(scratch / "copy.tvxp"));

  const std::string before = read_bytes(scratch / "before.html");
  EXPECT_NE(before.find("Model 2D"), std::string::npos);
  EXPECT_EQ(before.find("Computed results"), std::string::npos);  // no result sections

  const std::string both = read_bytes(scratch / "both.html");
  EXPECT_EQ(both.find("Model 3D"), std::string::npos);  // a name in both lists ends off
  EXPECT_NE(both.find("Computed results"), std::string::npos);
  // Lists made only of commas and blanks name no option, so the defaults hold and the capacity
  // chart is still drawn.
  const std::string blanks = read_bytes(scratch / "blanks.html");
  EXPECT_NE(blanks.find(". Capacity</h2>"), std::string::npos);  // the default chart

  const fs::path pdf = scratch / "out" / "r.pdf";
  // pdfinfo has to parse the file to succeed, so exit code 0 shows a readable PDF and not just a
  // file of that name.
  const auto info = run_process({"pdfinfo", pdf.native()});
  EXPECT_EQ(info.exit_code, 0);
  // The final dash sends the text to standard output, where run_process picks it up.
  const auto text = run_process({"pdftotext", "-layout", pdf.native(), "-"}).output;
  EXPECT_NE(text.find("Model 3D"), std::string::npos);
  EXPECT_EQ(text.find("Service pile profile"), std::string::npos);  // profiles off
  EXPECT_NE(text.find("Capacity at pile tip"), std::string::npos);
  std::error_code ec;
  // The exports must clear away their snapshots by the time the program ends.
  for (const auto& e : fs::directory_iterator(tmp, ec))
    EXPECT_FALSE(e.path().filename().native().starts_with("tarvex-snapshot-")) << e.path();
}

TEST_F(Commands, TheShellWritesTheReportAsTheCommandFileDoes) {
  fs::create_directories(scratch / "out");
  const std::string examples = std::string(TARVEX_TEST_DATA) + "/../../examples/driven.tvxp";
  // The doubled backslashes reach printf as line breaks, one command per line. The example's path
  // becomes part of printf's format, so it must hold no quote or percent sign. A pipeline returns
  // the status of its last command, here the program's.
  const auto run =
      run_process({"sh", "-c",
                   "cd '" + scratch.path().native() + "' && printf 'open " + examples +
                       "\\nrun\\nexport out/r.pdf with=model3d without=profiles\\n' | '" +
                       TARVEX_CLI + "' --shell"},
                  {.captured = 1,
                   .env = {{"APPDATA", (scratch / "appdata").native()}, {"TMPDIR", tmp.native()}}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("Exported " + (scratch / "out" / "r.pdf").native() + "."),
            std::string::npos)
      << run.output;
  const auto text =
      run_process({"pdftotext", "-layout", (scratch / "out" / "r.pdf").native(), "-"}).output;
  EXPECT_NE(text.find("Model 3D"), std::string::npos);
  EXPECT_EQ(text.find("Service pile profile"), std::string::npos);
}

TEST_F(Commands, ADisplayPlatformWithoutADisplay) {
  // One command that needs Qt and one that does not: the first must fail with advice, the second
  // must get as far as asking for results.
  const std::string out =
      transcript("report\nexport r.json\n", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}});
  EXPECT_NE(out.find("! Reports need a display for the Qt platform 'xcb'; unset QT_QPA_PLATFORM "
                     "or set it to offscreen."),
            std::string::npos)
      << out;
  // The other exports do not need Qt at all.
  EXPECT_NE(out.find("! No results: run the analysis first (run)."), std::string::npos);
}

TEST(CommandWindows, NoWidgetOutlivesACommand) {
  tarvex::testing::qt_app();
  tarvex::testing::ScratchUserEnvironment env;
  tarvex::testing::ScratchFolder scratch;
  // The service and the worker program are settings of the whole process, so both are cleared at
  // the end for the tests that follow.
  script::set_report_service(command_report_service());
  set_report_worker_program(TARVEX_CLI);
  script::Session s(model::example_project("driven"));
  // The run has to come first: the chart asked for below is offered only when there is a result.
  ASSERT_TRUE(s.command("run").ok);
  // Counted after the run, so widgets that exist by then are part of the baseline.
  const auto before = QApplication::allWidgets().size();
  // Checking after every round catches a widget made once and kept as well as one left behind each
  // time.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(s.command("report").ok);
    const script::Reply r =
        s.command("export '" + (scratch / "r.html").native() + "' with=chart:tz");
    EXPECT_TRUE(r.ok) << r.text;
    EXPECT_EQ(QApplication::allWidgets().size(), before) << i;
  }
  script::set_report_service(nullptr);
  set_report_worker_program("");
}

// An export that cannot fit in the memory the machine has is refused at
// once with its size and what to leave out: nothing is drawn or written,
// the old file, the project and its result stay, no temporary is left. A
// stop asked before the export begins stops it as soon.
TEST(CommandWindows, AReportThatCannotFitIsRefusedBeforeAnythingIsMade) {
  tarvex::testing::qt_app();
  tarvex::testing::ScratchUserEnvironment env;
  tarvex::testing::ScratchFolder scratch;
  script::set_report_service(command_report_service());
  set_report_worker_program(TARVEX_CLI);
  Json project = model::example_project("driven");
  // A name of its own lets the end of the test tell that the session still holds this project.
  project["info"]["name"] = "Kept";
  script::Session s(project);
  ASSERT_TRUE(s.command("run").ok);
  // Known contents at the target show whether a refused or stopped export touched the file.
  write_bytes(scratch / "r.pdf", "old");
  const fs::path tmp = env.root() / "tmp";
  {
    // 100 << 20 is 104,857,600 bytes, the 100 MB named in the message. The override ends with this
    // block, so the later exports see the real memory.
    const base::AvailableMemoryOverride small(std::uint64_t(100) << 20);
    const script::Reply r = s.command("export '" + (scratch / "r.pdf").native() + "'");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text.rfind("This report would need about ", 0), 0u) << r.text;
    EXPECT_NE(r.text.find(" pages); the machine has 100 MB free. Leave out "), std::string::npos)
        << r.text;
    // The expected ending is 25 characters long, leading blank included; the two must change
    // together.
    EXPECT_EQ(r.text.substr(r.text.size() - 25), " or use fewer load cases.") << r.text;
  }
  bool stop = true;
  // The callback refers to the local variable, so it must be removed before that variable goes out
  // of scope.
  s.set_stop_requested([&stop] { return stop; });
  const script::Reply stopped = s.command("export '" + (scratch / "r.pdf").native() + "'");
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.text, "Stopped.");
  // An empty function takes the stop away; otherwise the last export would be stopped too.
  s.set_stop_requested({});
  EXPECT_EQ(read_bytes(scratch / "r.pdf"), "old");
  // The target is the only name in the folder, so no half-written file was left beside it.
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"r.pdf"});
  EXPECT_EQ(tarvex::testing::named_in(tmp, "tarvex-snapshot-"), std::vector<std::string>{});
  EXPECT_EQ(s.command("show info.name").text, "Kept");
  EXPECT_TRUE(s.command("results").ok);
  // With the machine's own memory the same export is written.
  EXPECT_TRUE(s.command("export '" + (scratch / "r.pdf").native() + "'").ok);
  // The first five bytes are the PDF signature, so the old contents have really been replaced.
  EXPECT_EQ(read_bytes(scratch / "r.pdf").substr(0, 5), "%PDF-");
  script::set_report_service(nullptr);
  set_report_worker_program("");
}

}  // namespace
}  // namespace tarvex::ui
