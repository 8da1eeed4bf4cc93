#pragma once
// The console program on a pseudo-terminal, as a person at a terminal runs
// it: what it shows, and keys typed at it (Ctrl+C sends SIGINT).
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace tarvex::testing {

// The console program on a new pseudo-terminal, in its own session with the
// terminal as its controlling one, so that Ctrl+C typed there sends SIGINT.
class TerminalChild {
 public:
  explicit TerminalChild(const std::vector<std::string>& args) {
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      std::signal(SIGINT, SIG_DFL);
      // A program that never asks for input again ends here instead of
      // hanging the test run.
      ::alarm(60);
      std::vector<char*> argv{const_cast<char*>(TARVEX_CLI)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(TARVEX_CLI, argv.data());
      ::_exit(127);
    }
  }
  ~TerminalChild() {
    if (master_ >= 0) ::close(master_);
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  TerminalChild(const TerminalChild&) = delete;
  TerminalChild& operator=(const TerminalChild&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  pid_t pid() const { return pid_; }

  // Reads until the output seen since the last call holds text; false when
  // the program ended first.
  bool wait_for(std::string_view text) {
    while (out_.find(text, seen_) == std::string::npos) {
      if (!read_some()) return false;
    }
    seen_ = out_.find(text, seen_) + text.size();
    return true;
  }
  // Types line and Enter at the prompt and waits for the next prompt.
  bool enter(const std::string& line) {
    type(line + "\r");
    return wait_for("tarvex> ");
  }
  void type(std::string_view keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Reads to the end and waits for the program; its exit code, or -1 when a
  // signal ended it.
  int finish() {
    while (read_some()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& out() const { return out_; }

 private:
  bool read_some() {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) {
        out_.append(buf, static_cast<std::size_t>(n));
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      return false;  // EIO once the program has closed the terminal
    }
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool waited_ = false;
  std::string out_;
  std::size_t seen_ = 0;
};

}  // namespace tarvex::testing
