/*
 * Carries one tool call to a running window over a Unix socket and brings back its JSON reply.
 * client_call writes the request as one line, gets a socket from connect_window, sends, then reads
 * until a newline or the end of the stream. The socket's name comes from TARVEX_MCP_PIPE or the
 * login name, and it lies in the user's private runtime folder. A marker file beside it decides
 * whether connecting is tried once or repeated for a while.
 */
#include "mcp/bridge.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/failure_log.h"
#include "base/private_folder.h"
#include "base/textdecode.h"
#include "base/unicode_space.h"
#include "base/utf8.h"
#include "base/visible_text.h"
#include "mcp/equivalent.h"
#include "mcp/tools.h"
#include "script/failures.h"

namespace tarvex::mcp {
namespace {

using base::Json;

bool name_char(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '-';
}

// Empty when the user has no password entry; built_pipe_name then puts "user" in its place.
std::string login_name() {
  const passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_name ? pw->pw_name : "";
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// One attempt: a connected socket of a peer of this user, or -1.
int try_connect(const std::string& path) {
  sockaddr_un addr{};
  // An equal size is refused too, which leaves room for the closing zero byte that the cleared
  // addr supplies.
  if (path.size() >= sizeof addr.sun_path) return -1;
  // Non-blocking, so a listener with a full queue fails this attempt at once instead of holding up
  // the deadline in connect_window.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.data(), path.size());
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  // The kernel reports who owns the other end; a listener run by another user is dropped before
  // anything is sent to it.
  ucred peer{};
  socklen_t len = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid()) {
    ::close(fd);
    return -1;
  }
  // Back to blocking: the send and recv loops of client_call take EAGAIN as a broken connection.
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool only_white(const std::string& bytes) {
  for (char c : bytes) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
  }
  return true;
}

// TARVEX_MCP_PIPE when set and not empty.
std::optional<std::string> given_pipe_name() {
  const char* v = std::getenv("TARVEX_MCP_PIPE");
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

// A name of the runtime folder itself: no folder part, and neither the folder
// nor its parent.
bool is_plain_name(std::string_view name) {
  return name.find('/') == std::string_view::npos && name != "." && name != "..";
}

std::string runtime_path(const base::RuntimeFolder& folder) {
  return folder.path + "/" + pipe_name();
}

}  // namespace

std::string pipe_name() {
  if (const auto given = given_pipe_name(); given && is_plain_name(*given)) return *given;
  return built_pipe_name(login_name());
}

std::vector<std::string> bridge_notices(const base::RuntimeFolder& folder) {
  std::vector<std::string> out;
  if (folder.passed_over) {
    const std::string passed = base::shown_name(folder.passed_over->path);
    const std::string why = folder.passed_over->other_owner ? " belongs to another user"
                                                            : " is not private to this user";
    out.push_back("The folder " + passed + why + "; the window bridge " +
                  (folder.usable ? "uses " + base::shown_name(folder.path) + " instead."
                                 : "has no private folder and stays off."));
  }
  if (const auto given = given_pipe_name(); given && !is_plain_name(*given)) {
    out.push_back("TARVEX_MCP_PIPE holds a path, not a name (" + base::shown_name(*given) +
                  "); the window bridge uses the name " + base::shown_name(pipe_name()) +
                  " instead.");
  }
  return out;
}

void say_bridge_notices(const base::RuntimeFolder& folder,
                        const std::function<void(std::string_view)>& say) {
  // Shared by all calls in the process, so a notice with the same text is said once. The lock
  // covers only the set and is released before say runs.
  static std::mutex guard;
  static std::set<std::string> said;
  for (const std::string& notice : bridge_notices(folder)) {
    {
      const std::lock_guard<std::mutex> lock(guard);
      if (!said.insert(notice).second) continue;
    }
    say(notice);
  }
}

// Each character outside the allowed set becomes one underscore, however many bytes it has: "jo
// hn" gives "tarvex-live-jo_hn", and a two-byte "é" gives a single "_".
std::string built_pipe_name(std::string_view given) {
  const std::string login = given.empty() ? std::string("user") : std::string(given);
  std::string out = "tarvex-live-";
  for (std::size_t i = 0; i < login.size();) {
    char32_t c = 0;
    const std::size_t n = base::decode_char(login, i, c);
    if (name_char(c)) {
      out += static_cast<char>(c);
    } else {
      out += '_';
    }
    // A decoded length of 0 still moves on one byte, or the loop would not end.
    i += n == 0 ? 1 : n;
  }
  return out;
}

std::string pipe_path() { return runtime_path(base::private_runtime_folder()); }

std::string marker_path() { return pipe_path() + ".jendela"; }

int connect_window() {
  const base::RuntimeFolder folder = base::private_runtime_folder();
  // The MCP server's error stream is its log; standard output is the protocol's.
  say_bridge_notices(
      folder, [](std::string_view line) { base::write_error_stream(std::string(line) + "\n"); });
  const std::string path = runtime_path(folder);
  const std::string marker = path + ".jendela";
  // Looked up once, before the loop. Without a marker the deadline is already now, so one attempt
  // is made; with one, attempts repeat every RETRY_SLEEP seconds until MARKER_WAIT has passed.
  const bool had_marker = exists(marker);
  using Clock = std::chrono::steady_clock;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(had_marker ? MARKER_WAIT : 0.0));
  for (;;) {
    if (folder.usable) {
      const int fd = try_connect(path);
      if (fd >= 0) return fd;
    }
    if (Clock::now() >= deadline) {
      // A marker that outlasted the wait is removed, so the next call does not wait for it again.
      if (had_marker) ::unlink(marker.c_str());
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(RETRY_SLEEP));
  }
}

std::string request_line(const std::string& tool, const Json& args) {
  Json request = Json::object();
  request["tool"] = tool;
  request["args"] = args;
  request["pid"] = static_cast<long long>(::getpid());
  return base::write_export_line(request) + "\n";
}

// Absent means no window could be reached. A stop by the user or a window that closes without
// answering comes back as a failed result, while a reply that is not UTF-8 throws.
std::optional<Json> client_call(const std::string& tool, const Json& args,
                                const std::function<bool()>& cancel) {
  const std::string line = request_line(tool, args);
  const int fd = connect_window();
  if (fd < 0) return std::nullopt;
  std::string got;
  std::size_t sent = 0;
  bool broken = false;
  while (sent < line.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end the
    // process. A short send continues from `sent`.
    const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken = true;
      break;
    }
    sent += static_cast<std::size_t>(n);
  }
  std::string chunk(65536, '\0');
  // After a failed send nothing is read, so `got` stays empty and the call ends as a closed
  // window.
  while (!broken && (got.empty() || got.back() != '\n')) {
    if (cancel) {
      pollfd watch{fd, POLLIN, 0};
      // Waits at most CANCEL_LOOK seconds at a time, so cancel is asked between waits while no
      // data is there. Without a cancel function, recv simply blocks.
      const int ready = ::poll(&watch, 1, static_cast<int>(CANCEL_LOOK * 1000));
      if (ready == 0 || (ready < 0 && errno == EINTR)) {
        if (!cancel()) continue;
        ::close(fd);
        return failed(std::string(script::STOPPED));
      }
    }
    const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Also true for an empty reply.
  if (only_white(got)) return failed("The window closed before it answered.");
  if (base::utf8_error_offset(got)) throw InputError("The window's reply is not UTF-8 text.");
  return base::read_json(got, base::JSON_MAX_DEPTH, true);
}

Json bound_args(const Tool& tool, const Json& args) { return bind(tool, args, false); }

// The tool name's ending picks the source of the word: a "_project" tool with action " Save "
// gives "save", and a "_command" tool with command " Pile set" gives "pile". A missing argument or
// another ending gives an empty string.
std::string command_word(const std::string& tool, const Json& args) {
  auto ends = [&](std::string_view tail) {
    return tool.size() >= tail.size() &&
           tool.compare(tool.size() - tail.size(), tail.size(), tail.data(), tail.size()) == 0;
  };
  auto arg = [&](std::string_view name) {
    const Json* v = base::find_member(args, name);
    return v ? text_form(*v) : std::string();
  };
  if (ends("_project")) return base::ascii_lower(base::trim_space(arg("action")));
  if (ends("_run")) return "run";
  if (ends("_command")) {
    const std::string command(base::trim_space(arg("command")));
    std::size_t j = 0;
    while (j < command.size() && base::space_at(command, j) == 0) ++j;
    return base::ascii_lower(command.substr(0, j));
  }
  return {};
}

}  // namespace tarvex::mcp
