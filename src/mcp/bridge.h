#pragma once
// The client side of the window bridge: a window of this user listens on a
// local socket in the private runtime folder and keeps a marker file beside
// it while it listens; every tool call is offered to it first. One
// connection carries one request line and one reply line, and the reply is
// awaited as long as the window takes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/private_folder.h"

namespace tarvex::mcp {

struct Tool;

// TARVEX_MCP_PIPE when set and not empty, else "tarvex-live-" and the login
// name with every character outside [A-Za-z0-9_.-] as one "_" ("user" when
// the login name is empty). The variable gives a name in the private runtime
// folder, never a place: a value holding "/", or "." or "..", is not used
// (the built name is, and bridge_notices says so).
std::string pipe_name();
// The name built from a login name (for pipe_name and its tests).
std::string built_pipe_name(std::string_view login);
// The socket: <private runtime folder>/<pipe name>.
std::string pipe_path();
// The marker: <private runtime folder>/<pipe name>.jendela.
std::string marker_path();

// What both ends of the bridge say about their places, for the folder that
// base::private_runtime_folder gave: that a folder was passed over ("The
// folder … belongs to another user; the window bridge uses … instead.") and
// that TARVEX_MCP_PIPE held a path. Empty when there is nothing to say.
std::vector<std::string> bridge_notices(const base::RuntimeFolder& folder);
// Hands say each of bridge_notices that this process has not said yet: the
// window's log and the MCP server's error stream get each sentence once.
void say_bridge_notices(const base::RuntimeFolder& folder,
                        const std::function<void(std::string_view)>& say);

// How long a client keeps trying while a marker exists, and how long it
// sleeps between attempts (seconds).
inline constexpr double MARKER_WAIT = 10.0;
inline constexpr double RETRY_SLEEP = 0.05;

// An open connection to the window (a socket descriptor), or -1 when none can
// be reached: one attempt without a marker, attempts for MARKER_WAIT with
// one (then the stale marker is removed).
int connect_window();

// The request line: {"tool", "args", "pid"}, ASCII only, ended by a line feed.
std::string request_line(const std::string& tool, const base::Json& args);

// Offers one call to the window. None when no window listens; the window's
// reply otherwise; {"ok": false, "error": "The window closed before it
// answered."} when nothing but white space came back. InputError for a reply
// that is cut short or is not UTF-8 JSON. While it waits, cancel is asked
// every CANCEL_LOOK seconds: once it answers true the connection is closed,
// which stops the window's call (see LiveServer), and the reply is
// {"ok": false, "error": "Stopped."}.
inline constexpr double CANCEL_LOOK = 0.05;
std::optional<base::Json> client_call(const std::string& tool, const base::Json& args,
                                      const std::function<bool()>& cancel = {});

// The arguments completed with the tool's defaults, in declaration order; a
// missing required one is left out. WrongTypeError for a name the tool lacks.
base::Json bound_args(const Tool& tool, const base::Json& args);

// The action keyword of a call: the action of a *_project call, "run" for
// *_run, the first word of a *_command call's command, all trimmed and in
// lower case; "" otherwise.
std::string command_word(const std::string& tool, const base::Json& args);

}  // namespace tarvex::mcp
