#include "app/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "base/files.h"

namespace tarvex::app {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void on_interrupt(int) { g_interrupted = 1; }

// Catches SIGINT for as long as it lives. SIGINT stays blocked except inside
// wait_readable, so a Ctrl+C at any moment of the prompt (while the prompt is
// written too) ends the wait instead of the process, with no window where it
// could slip between a check and the wait. On the way out the old mask comes
// back first: a Ctrl+C still pending reaches our handler, not the old action.
class CtrlC {
 public:
  CtrlC() {
    g_interrupted = 0;
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    ::sigprocmask(SIG_BLOCK, &block, &old_mask_);
    struct sigaction current {};
    ::sigaction(SIGINT, nullptr, &current);
    // Started with SIGINT ignored (in the background, say): it stays ignored.
    if (current.sa_handler == SIG_IGN) return;
    struct sigaction caught {};
    caught.sa_handler = on_interrupt;
    sigemptyset(&caught.sa_mask);
    caught.sa_flags = 0;  // no SA_RESTART: the wait returns with EINTR
    installed_ = ::sigaction(SIGINT, &caught, &old_action_) == 0;
  }
  ~CtrlC() {
    ::sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
    if (installed_) ::sigaction(SIGINT, &old_action_, nullptr);
  }
  CtrlC(const CtrlC&) = delete;
  CtrlC& operator=(const CtrlC&) = delete;

  // Waits until fd has input, an end or an error to read; false on SIGINT.
  bool wait_readable(int fd) const {
    // The mask from before: SIGINT gets through unless the process came with it blocked.
    const sigset_t waiting = old_mask_;
    pollfd p{fd, POLLIN, 0};
    for (;;) {
      if (g_interrupted) return false;
      const int r = ::ppoll(&p, 1, nullptr, &waiting);
      if (r > 0) return true;
      if (r < 0 && errno != EINTR) throw base::SystemCallError(errno);
    }
  }

 private:
  sigset_t old_mask_{};
  struct sigaction old_action_ {};
  bool installed_ = false;
};

}  // namespace

void put(std::FILE* out, std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
    const int error = errno;
    std::clearerr(out);
    throw base::SystemCallError(error);
  }
}

std::optional<std::string> ShellInput::read_line(std::FILE* out, std::string_view prompt) {
  std::optional<std::string> line;
  {
    const CtrlC ctrl_c;
    put(out, prompt);
    while (!(line = take_line())) {
      if (at_end_) break;
      if (!ctrl_c.wait_readable(fd_)) break;
      if (!fill()) at_end_ = true;
    }
    if (!line && at_end_ && start_ < buffer_.size()) {
      line = buffer_.substr(start_);  // the last line, without a line end
      start_ = buffer_.size();
    }
  }
  // A Ctrl+C still pending when the line was complete counts too: the prompt
  // was still waiting for the shell.
  if (g_interrupted) return std::nullopt;
  return line;
}

std::optional<std::string> ShellInput::take_line() {
  if (skip_lf_ && start_ < buffer_.size()) {
    if (buffer_[start_] == '\n') ++start_;
    skip_lf_ = false;
  }
  const std::size_t end = buffer_.find_first_of("\r\n", start_);
  if (end == std::string::npos) return std::nullopt;
  std::string line = buffer_.substr(start_, end - start_);
  start_ = end + 1;
  skip_lf_ = buffer_[end] == '\r';
  return line;
}

bool ShellInput::fill() {
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    // A descriptor left non-blocking by whoever started us: wait again.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    throw base::SystemCallError(errno);
  }
}

}  // namespace tarvex::app
