#pragma once
// Runs a program as a test's child process and collects what it writes on
// one of its streams, with its exit code.
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace tarvex::testing {

struct ProcessOutcome {
  int exit_code = -1;  // -1: did not exit normally
  std::string output;  // what it wrote on the captured stream
};

struct ProcessOptions {
  int captured = 1;             // the stream collected: 1 (standard output) or 2 (errors)
  bool close_captured = false;  // start the child with that stream closed instead
  std::map<std::string, std::string> env = {};  // set in the child; "" unsets
};

// Runs argv (argv[0] looked up on PATH) and waits for it.
inline ProcessOutcome run_process(const std::vector<std::string>& argv,
                                  const ProcessOptions& options = {}) {
  int out_pipe[2];
  if (pipe(out_pipe) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (options.close_captured) {
      close(options.captured);
    } else {
      dup2(out_pipe[1], options.captured);
    }
    close(out_pipe[0]);
    close(out_pipe[1]);
    for (const auto& [name, value] : options.env) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out_pipe[1]);
  ProcessOutcome outcome;
  char buf[4096];
  ssize_t n;
  while ((n = read(out_pipe[0], buf, sizeof buf)) > 0) outcome.output.append(buf, std::size_t(n));
  close(out_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace tarvex::testing
