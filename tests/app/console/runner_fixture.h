#pragma once
// The console runner in this process: a scratch data folder, the clock fixed
// at 14:02:11 local time, fake open, new and run handlers plugged in (they
// count their calls and need no project files), output caught in memory and
// the shell's input given through a pipe.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/console.h"
#include "app/options.h"
#include "base/errors.h"
#include "cli_history.h"
#include "script/command_history.h"
#include "script/handlers.h"
#include "script/session/session_fixture.h"
#include "support/files.h"
#include "support/fixed_time.h"
#include "support/user_env.h"

namespace tarvex::testing {

// What the fake handlers saw.
struct FakeLog {
  std::vector<std::string> opened;  // the path of every open, as the handler got it
  int runs = 0;
  // The SIGINT action while the last run ran, and whether the session could
  // be asked to stop then.
  void (*sigint_during_run)(int) = nullptr;
  bool stoppable_run = false;
};
inline FakeLog& fake_log() {
  static FakeLog log;
  return log;
}

// open <path>: "Opened <path>." for every path except those that begin with
// "missing", which fail as a file that is not there.
inline script::Reply fake_open(script::Session& s, const std::vector<std::string>& pos,
                               const script::KeywordArgs&) {
  if (pos.size() != 1) throw CommandError("Usage: open <file.tvxp>");
  fake_log().opened.push_back(pos[0]);
  if (pos[0].rfind("missing", 0) == 0)
    throw CommandError("Cannot open " + pos[0] + ": no such file.");
  s.replace(s.project(), pos[0]);
  return {true, "Opened " + pos[0] + "."};
}

inline script::Reply fake_new(script::Session&, const std::vector<std::string>&,
                              const script::KeywordArgs&) {
  return {true, "New project from the driven example."};
}

inline script::Reply fake_run(script::Session& s, const std::vector<std::string>&,
                              const script::KeywordArgs&) {
  ++fake_log().runs;
  struct sigaction now {};
  ::sigaction(SIGINT, nullptr, &now);
  fake_log().sigint_during_run = now.sa_handler;
  fake_log().stoppable_run = static_cast<bool>(s.stop_requested());
  return {true, "Analysis finished."};
}

// A memory stream that collects what is written to it.
class Captured {
 public:
  Captured() : file_(::open_memstream(&data_, &size_)) {}
  ~Captured() {
    std::fclose(file_);
    std::free(data_);
  }
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;
  std::FILE* file() const { return file_; }
  std::string text() const {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() {
    // The program's own handlers first, so that the guard keeps them.
    script::install_handlers();
    handlers_.emplace();
    script::set_handler("open", fake_open);
    script::set_handler("new", fake_new);
    script::set_handler("run", fake_run);
    fake_log() = {};
  }
  ~RunnerTest() override { script::history::ENABLED = false; }

  // A command file in the scratch folder with the given bytes.
  std::string command_file(const std::string& bytes, const std::string& name = "commands.tvxs") {
    const fs::path p = env_.root() / name;
    write_bytes(p, bytes);
    return p.native();
  }

  // Runs the runner with the options, the shell reading input.
  Outcome run(const app::Options& options, const std::string& input = "", bool terminal = false) {
    int in[2];
    if (::pipe(in) != 0) ADD_FAILURE() << "pipe";
    // Small inputs only: the pipe holds them all before the runner reads.
    EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(in[1]);
    Captured out;
    Captured err;
    app::Console io{out.file(), err.file(), in[0], terminal};
    Outcome o;
    o.code = app::commands(options, io);
    ::close(in[0]);
    o.out = out.text();
    o.err = err.text();
    return o;
  }

  static app::Options script_options(const std::string& file, bool keep_going = false) {
    app::Options o;
    o.script = file;
    o.keep_going = keep_going;
    return o;
  }
  static app::Options shell_options(std::optional<std::string> project = std::nullopt) {
    app::Options o;
    o.shell = true;
    o.project = std::move(project);
    return o;
  }

  ScratchUserEnvironment env_;
  FixedTime time_;
  std::optional<HandlerGuard> handlers_;
};

}  // namespace tarvex::testing
