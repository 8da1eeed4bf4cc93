#pragma once
// The server's state and the guard every tool call goes through: one call at
// a time, the open window first when the server looks for one, failures as
// failed replies, the call recorded as its equivalent command, and the
// one-time note when no window is open.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/json.h"
#include "script/session.h"

namespace tarvex::mcp {

struct Tool;

inline constexpr char NO_WINDOW_NOTE[] =
    "No Tarvex window is open: working on a project in memory, not shown in a window. Open "
    "Tarvex to work in its window (save this project to keep it).";
// The same for a server that never looks for a window (TARVEX_MCP_HEADLESS=1).
inline constexpr char HEADLESS_NOTE[] =
    "TARVEX_MCP_HEADLESS is 1, so no Tarvex window is used: working on a project in memory, not "
    "shown in a window (save this project to keep it).";

// Hands a call to the open window: its reply, or none when no window listens.
using WindowCall =
    std::function<std::optional<base::Json>(const std::string& tool, const base::Json& args)>;

struct State {
  State();
  std::unique_ptr<script::Session> session;  // the project every headless call works on
  std::recursive_mutex lock;                 // held for each whole call
  bool live = false;                         // try the window first
  bool headless = false;                     // never a window: the first reply says so
  bool no_window_seen = false;               // the first reply's note was given
  WindowCall window;                         // the bridge's client call by default
  // The client cancelled the call under way: the session's commands stop
  // (Session::stop_requested) and a call handed to the window is given up.
  std::atomic<bool> stop_asked{false};
};

// One guarded call of tool with the client's arguments (an object). Returns
// the reply object (or the window's reply as it came). Failures of the tool
// of the families in base/errors.h become {"ok": false, "error": sentence},
// the sentence as script::failed_reply words it (never a failure's kind);
// any other failure, and a failure of the window's exchange, leaves the call.
// The first reply of a live server that found no window ends with "note":
// NO_WINDOW_NOTE, the first reply of a headless one with HEADLESS_NOTE.
base::Json guarded_call(State& state, const Tool& tool, const base::Json& args);

// The call itself, on session: the tool's body with args bound, its
// failures as failed replies (as guarded_call), recorded as its equivalent
// command. The window's bridge runs its calls so on the window's session.
base::Json run_tool(script::Session& session, const Tool& tool, const base::Json& args);

}  // namespace tarvex::mcp
