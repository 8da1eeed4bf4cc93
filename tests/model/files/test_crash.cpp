// A save killed at any moment leaves the target whole: the old or the new
// document, never a mixture.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "model/examples.h"
#include "model/reader.h"
#include "support/files.h"

// Starts a helper process twenty times that keeps saving two large projects over one target, kills
// it after a random wait and demands that the target hold exactly the bytes of one of them. A pipe
// handed over as descriptor 3 tells the parent when the helper has loaded both, so the wait is
// spent in its saving loop. The target passes from round to round as the last kill left it.
extern char** environ;

namespace tarvex::model {
namespace {

using tarvex::testing::read_bytes;
using tarvex::testing::ScratchFolder;

// The argument sets both the rows and the note: 1.0 gives "first" and 2.0 "second", so the two
// files differ in both places.
Json large_project(double qc) {
  Json p = example_project();
  p["info"]["notes"] = qc > 1.5 ? "second" : "first";
  for (int i = 0; i < MAX_TABLE_ROWS; ++i) {
    Json row = Json::object();
    row["depth"] = 0.01 * i;
    row["qc"] = qc + 0.001 * i;
    row["fs"] = 12.5;
    row["u2"] = 0.0;
    p["cpt"].push_back(std::move(row));
  }
  return p;
}

unsigned random_below(unsigned n) {
  unsigned v = 0;
  if (getrandom(&v, sizeof v, 0) != sizeof v) v = 7;
  return v % n;
}

TEST(SaveProject, KilledSavesLeaveTheOldOrTheNewFile) {
  ScratchFolder dir;
  save_project(dir / "a.tvxp", large_project(1.0));
  save_project(dir / "b.tvxp", large_project(2.0));
  const std::string text_a = read_bytes(dir / "a.tvxp");
  const std::string text_b = read_bytes(dir / "b.tvxp");
  ASSERT_GT(text_a.size(), 500000u);
  ASSERT_NE(text_a, text_b);
  const auto target = dir / "target.tvxp";
  // The target exists before the first kill, so a save that never finishes still leaves a whole
  // file to compare.
  save_project(target, load_project(dir / "a.tvxp"));

  int seen_b = 0;
  for (int round = 0; round < 20; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);  // before the dup2: it may be fd 3
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    const std::string a = (dir / "a.tvxp").native(), b = (dir / "b.tvxp").native();
    const std::string t = target.native();
    char* args[] = {const_cast<char*>(TARVEX_SAVE_LOOP), const_cast<char*>(a.c_str()),
                    const_cast<char*>(b.c_str()), const_cast<char*>(t.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, TARVEX_SAVE_LOOP, &actions, nullptr, args, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The helper must hold the only write end: if it dies before its byte, read then returns 0
    // instead of waiting for ever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the helper did not start";
    close(ready[0]);

    usleep(1000 * random_below(40));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the helper stopped by itself";

    const std::string now = read_bytes(target);
    ASSERT_TRUE(now == text_a || now == text_b)
        << "round " << round << ": " << now.size() << " bytes";
    if (now == text_b) ++seen_b;
    EXPECT_NO_THROW(load_project(target));
  }
  RecordProperty("rounds_ending_on_b", seen_b);
}

}  // namespace
}  // namespace tarvex::model
