#include "app/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <new>
#include <utility>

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

std::optional<ShellLine> ShellInput::read_line(std::FILE* out, std::string_view prompt) {
  std::optional<ShellLine> line;
  {
    const CtrlC ctrl_c;
    put(out, prompt);
    while (!(line = take_line())) {
      if (at_end_) break;
      if (!ctrl_c.wait_readable(fd_)) break;
      if (!fill()) at_end_ = true;
    }
    if (!line && at_end_) line = take_rest();
  }
  // A Ctrl+C still pending when the line was complete counts too: the prompt
  // was still waiting for the shell.
  if (g_interrupted) return std::nullopt;
  return line;
}

std::optional<ShellLine> ShellInput::take_line() {
  for (;;) {
    if (skip_lf_ && start_ < buffer_.size()) {
      if (buffer_[start_] == '\n') ++start_;
      skip_lf_ = false;
    }
    // Only the bytes not searched before: a long line is scanned once.
    const std::size_t end = buffer_.find_first_of("\r\n", std::max(scanned_, start_));
    if (end == std::string::npos) {
      scanned_ = buffer_.size();
      if (scanned_ - start_ > max_line_bytes_)
        drop_line(dropping_ == Dropping::lost ? Dropping::lost : Dropping::too_long);
      return std::nullopt;
    }
    const std::size_t start = start_;
    // Taken off the buffer first: a copy that runs out of memory drops the line.
    start_ = scanned_ = end + 1;
    skip_lf_ = buffer_[end] == '\r';
    const Dropping dropped = std::exchange(dropping_, Dropping::nothing);
    if (dropped == Dropping::lost) continue;  // its failure was said already
    ShellLine line;
    if (dropped == Dropping::too_long || end - start > max_line_bytes_) {
      line.too_long = true;
    } else {
      line.bytes = buffer_.substr(start, end - start);
    }
    return line;
  }
}

std::optional<ShellLine> ShellInput::take_rest() {
  const Dropping dropped = std::exchange(dropping_, Dropping::nothing);
  if (dropped == Dropping::lost || (dropped == Dropping::nothing && start_ >= buffer_.size())) {
    drop_line(Dropping::nothing);
    return std::nullopt;
  }
  ShellLine line;
  if (dropped == Dropping::too_long || buffer_.size() - start_ > max_line_bytes_) {
    line.too_long = true;
  } else {
    line.bytes = buffer_.substr(start_);  // the last line, without a line end
  }
  drop_line(Dropping::nothing);
  return line;
}

void ShellInput::drop_line(Dropping why) {
  dropping_ = why;
  buffer_.clear();
  start_ = scanned_ = 0;
}

bool ShellInput::fill() {
  if (start_ > 0) {
    buffer_.erase(0, start_);
    scanned_ -= std::min(scanned_, start_);
    start_ = 0;
  }
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      try {
        buffer_.append(chunk, static_cast<std::size_t>(n));
      } catch (const std::bad_alloc&) {
        // These bytes are lost, so the rest of their line goes too.
        drop_line(Dropping::lost);
        buffer_.shrink_to_fit();
        throw;
      }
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
