// Ctrl+C at any moment of a long run in the shell stops it: in the engine's
// load cases, while the record is built and near its end. "Stopped." comes
// long before the run would have ended, the shell goes on with its project,
// and no result is kept. The same for a long report export, from its first
// moment (the figures, the worker's start) to its last pages: no file and
// no temporary is left.
#include <chrono>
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

}  // namespace
}  // namespace tarvex::testing
