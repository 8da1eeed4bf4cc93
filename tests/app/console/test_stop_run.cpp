// Ctrl+C at any moment of a long run in the shell stops it: in the engine's
// load cases, while the record is built and near its end. "Stopped." comes
// long before the run would have ended, the shell goes on with its project,
// and no result is kept. The same for a long report export, from its first
// moment (the figures, the worker's start) to its last pages: no file and
// no temporary is left.
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/json.h"
#include "model/examples.h"
#include "support/files.h"
#include "support/many_loads.h"
#include "support/user_env.h"
#include "terminal_child.h"

namespace tarvex::testing {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

class StopRun : public ::testing::Test {
 protected:
  ScratchUserEnvironment env_;
};

TEST_F(StopRun, CtrlCStopsALongRunAtEveryMoment) {
  // Some seconds of work: the load cases in the engine, then the record.
  base::Json project = model::example_project("driven");
  project["loads"] = many_loads(project["loads"], 5000);
  project["solver"]["increments"] = 300;
  const fs::path file = env_.root() / "long.tvxp";
  write_bytes(file, base::write_project_text(project));

  TerminalChild child({"--shell", file.native()});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for("tarvex> "));
  ASSERT_TRUE(child.enter("set info.name Kept"));
  // The whole run once, for its length.
  const auto whole_start = Clock::now();
  child.type("run\r");
  ASSERT_TRUE(child.wait_for("Analysis complete."));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  const double whole = seconds_since(whole_start);
  ASSERT_TRUE(child.enter("set info.name Kept again"));  // the result goes

  // Later runs are faster than the first, which finds its memory new.
  for (const double part : {0.1, 0.3, 0.5}) {
    SCOPED_TRACE(part);
    child.type("run\r");
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(part * whole));
    child.type("\x03");
    const double pressed = seconds_since(start);
    ASSERT_TRUE(child.wait_for("Stopped.\r\n")) << child.out();
    const double stopped = seconds_since(start) - pressed;
    ASSERT_TRUE(child.wait_for("tarvex> "));
    // Honoured where it was pressed, not at the run's end.
    EXPECT_LT(stopped, 0.5 * (whole - pressed) + 0.5) << "of a run of " << whole << " s";
    RecordProperty("stopped_after_ms_at_" + std::to_string(int(part * 100)), int(stopped * 1000));
  }
  child.type("results\r");
  ASSERT_TRUE(child.wait_for("No results: run the analysis first (run)."));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("show info.name\r");
  ASSERT_TRUE(child.wait_for("Kept again\r\n"));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  // Unsaved changes: the first quit asks, the second leaves.
  child.type("quit\r");
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("quit\r");
  EXPECT_EQ(child.finish(), 0);
}

TEST_F(StopRun, CtrlCStopsALongExportAtEveryMoment) {
  base::Json project = model::example_project("driven");
  project["loads"] = many_loads(project["loads"], 60);
  project["solver"]["increments"] = 300;
  const fs::path file = env_.root() / "long.tvxp";
  write_bytes(file, base::write_project_text(project));
  const fs::path out = env_.root() / "out";
  fs::create_directory(out);
  const std::string target = (out / "r.pdf").native();

  TerminalChild child({"--shell", file.native()});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for("tarvex> "));
  ASSERT_TRUE(child.enter("set info.name Kept"));
  ASSERT_TRUE(child.enter("run"));
  // The whole export twice, the second for its length (the first starts Qt).
  double whole = 0;
  for (int i = 0; i < 2; ++i) {
    const auto whole_start = Clock::now();
    child.type("export " + target + " with=model3d\r");
    ASSERT_TRUE(child.wait_for("Exported "));
    ASSERT_TRUE(child.wait_for("tarvex> "));
    whole = seconds_since(whole_start);
  }
  fs::remove(target);

  // From just after the line is read (a Ctrl+C before it only clears the
  // line being typed).
  for (const double part : {0.0, 0.05, 0.25, 0.5}) {
    SCOPED_TRACE(part);
    child.type("export " + target + " with=model3d\r");
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(0.05 + part * whole));
    child.type("\x03");
    const double pressed = seconds_since(start);
    ASSERT_TRUE(child.wait_for("Stopped.\r\n")) << child.out();
    const double stopped = seconds_since(start) - pressed;
    ASSERT_TRUE(child.wait_for("tarvex> "));
    EXPECT_LT(stopped, 0.5 * (whole - pressed) + 0.5) << "of an export of " << whole << " s";
    RecordProperty("export_stopped_after_ms_at_" + std::to_string(int(part * 100)),
                   int(stopped * 1000));
    EXPECT_EQ(named_in(out, ""), std::vector<std::string>{});
    EXPECT_EQ(named_in(env_.root() / "tmp", "tarvex-snapshot-"), std::vector<std::string>{});
  }
  child.type("show info.name\r");
  ASSERT_TRUE(child.wait_for("Kept\r\n"));
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("info\r");
  ASSERT_TRUE(child.wait_for("results: current\r\n")) << child.out();
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("quit\r");
  ASSERT_TRUE(child.wait_for("tarvex> "));
  child.type("quit\r");
  EXPECT_EQ(child.finish(), 0);
}

// The processes pid started (its threads' children), as /proc lists them.
std::vector<pid_t> children_of(pid_t pid) {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream list(task.path() / "children");
    for (pid_t child = 0; list >> child;) out.push_back(child);
  }
  return out;
}

// Whether a child of pid has the module that adds a PDF's outline and links
// mapped: the report worker opens it when that step begins, and only then.
bool in_outline_step(pid_t pid) {
  for (const pid_t child : children_of(pid)) {
    std::ifstream maps("/proc/" + std::to_string(child) + "/maps");
    std::stringstream text;
    text << maps.rdbuf();
    if (text.str().find("libtarvex_pdf_outline") != std::string::npos) return true;
  }
  return false;
}

// The last step of a long PDF, the outline and links, hears Ctrl+C as every
// other step does: "Stopped." soon, and the file that was there before stays
// as it was.
TEST_F(StopRun, CtrlCStopsAPdfExportInItsOutlineStep) {
  base::Json project = model::example_project("driven");
  project["loads"] = many_loads(project["loads"], 100);
  project["solver"]["increments"] = 300;
  const fs::path file = env_.root() / "long.tvxp";
  write_bytes(file, base::write_project_text(project));
  const fs::path out = env_.root() / "out";
  fs::create_directory(out);
  const fs::path target = out / "r.pdf";
  const std::string old = "%PDF-1.4 the report of yesterday";
  write_bytes(target, old);

  TerminalChild child({"--shell", file.native()});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for("tarvex> "));
  ASSERT_TRUE(child.enter("run"));
  child.type("export " + target.native() + "\r");
  const auto start = Clock::now();
  while (!in_outline_step(child.pid())) {
    ASSERT_LT(seconds_since(start), 300) << "no outline step seen";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto pressed = Clock::now();
  child.type("\x03");
  ASSERT_TRUE(child.wait_for("Stopped.\r\n")) << child.out();
  const double stopped = seconds_since(pressed);
  ASSERT_TRUE(child.wait_for("tarvex> "));
  EXPECT_EQ(child.out().find("Exported"), std::string::npos) << child.out();
  EXPECT_LT(stopped, 0.5);
  RecordProperty("outline_stopped_after_ms", int(stopped * 1000));
  EXPECT_EQ(read_bytes(target), old);
  EXPECT_EQ(named_in(out, ""), std::vector<std::string>{"r.pdf"});
  EXPECT_EQ(named_in(env_.root() / "tmp", "tarvex-snapshot-"), std::vector<std::string>{});
  child.type("quit\r");
  EXPECT_EQ(child.finish(), 0);
}

}  // namespace
}  // namespace tarvex::testing
