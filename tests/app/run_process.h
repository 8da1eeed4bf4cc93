#pragma once
// Runs the built console executable with arguments and collects its outcome.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <optional>
#include <string>
#include <vector>

namespace tarvex::testing {

struct ProcessResult {
  int exit_code = -1;  // -1 when a signal ended the process
  int signal = 0;      // the signal that ended it, else 0
  std::string out;
  std::string err;
};

// Limits set in the child before it starts the program, as `ulimit` would.
struct ChildLimits {
  rlim_t file_size = RLIM_INFINITY;      // bytes (ulimit -f counts KiB)
  rlim_t address_space = RLIM_INFINITY;  // bytes (ulimit -v counts KiB)
  // Ends a child that hangs (SIGALRM) instead of the whole test run; 0: none.
  unsigned watchdog_seconds = 0;
};

inline std::string read_all(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  return s;
}

// input: the bytes the program reads on standard input, through a pipe that
// ends after them (at most a pipe's capacity, 64 KiB); none: the test's own.
inline ProcessResult run_process(const std::string& exe, const std::vector<std::string>& args,
                                 const ChildLimits& limits = {},
                                 const std::optional<std::string>& input = std::nullopt) {
  int out_pipe[2], err_pipe[2], in_pipe[2] = {-1, -1};
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
  if (input && pipe(in_pipe) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    if (input) {
      dup2(in_pipe[0], 0);
      close(in_pipe[0]);
      close(in_pipe[1]);
    }
    // The program must cope with the signal's default action itself.
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit file_size{limits.file_size, limits.file_size};
    const rlimit address_space{limits.address_space, limits.address_space};
    if (limits.file_size != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &file_size);
    if (limits.address_space != RLIM_INFINITY) setrlimit(RLIMIT_AS, &address_space);
    if (limits.watchdog_seconds > 0) alarm(limits.watchdog_seconds);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (input) {
    close(in_pipe[0]);
    // The program may stop reading early; the rest is simply not read.
    const auto ignore = std::signal(SIGPIPE, SIG_IGN);
    ssize_t ignored = write(in_pipe[1], input->data(), input->size());
    (void)ignored;
    close(in_pipe[1]);
    std::signal(SIGPIPE, ignore);
  }
  ProcessResult r;
  // Small outputs only: reading one pipe after the other cannot deadlock here.
  r.out = read_all(out_pipe[0]);
  r.err = read_all(err_pipe[0]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return r;
}

}  // namespace tarvex::testing
