#include "mcp/server.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/failure_log.h"
#include "mcp/guard.h"
#include "mcp/protocol.h"
#include "script/command_history.h"

namespace tarvex::mcp {
namespace {

void say(const std::string& text) { base::write_error_stream(text + "\n"); }

// Moves the protocol's streams to private descriptors that no child
// inherits, and puts the error stream in place of standard output (and
// /dev/null in place of standard input), so a stray write or a child's output
// can never corrupt the protocol. Empty when standard output is not open.
std::string take_streams(int& in_fd, int& out_fd) {
  if (::fcntl(1, F_GETFD) < 0) return "standard output is closed";
  out_fd = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (out_fd < 0) return std::string("standard output cannot be kept: ") + std::strerror(errno);
  in_fd = ::fcntl(0, F_GETFD) < 0 ? -1 : ::fcntl(0, F_DUPFD_CLOEXEC, 3);
  std::fflush(stdout);
  if (::fcntl(2, F_GETFD) >= 0) {
    ::dup2(2, 1);
  } else {
    const int null_out = ::open("/dev/null", O_WRONLY);
    if (null_out >= 0 && null_out != 1) {
      ::dup2(null_out, 1);
      ::close(null_out);
    }
  }
  const int null_in = ::open("/dev/null", O_RDONLY);
  if (null_in >= 0 && null_in != 0) {
    ::dup2(null_in, 0);
    ::close(null_in);
  }
  return {};
}

}  // namespace

int main() {
  const char* headless = std::getenv("TARVEX_MCP_HEADLESS");
  const bool live = !(headless && std::string(headless) == "1");
  script::history::ENABLED = true;
  std::signal(SIGPIPE, SIG_IGN);
  int in_fd = -1;
  int out_fd = -1;
  const std::string failure = take_streams(in_fd, out_fd);
  if (!failure.empty()) {
    say("The MCP server cannot start: the 'mcp' package could not be loaded (" + failure + ").");
    return 1;
  }
  State state;
  state.live = live;
  state.headless = !live;
  if (in_fd < 0) in_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int code = serve(state, in_fd, out_fd);
  ::close(out_fd);
  ::close(in_fd);
  return code;
}

}  // namespace tarvex::mcp
