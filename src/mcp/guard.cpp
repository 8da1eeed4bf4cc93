#include "mcp/guard.h"

#include <exception>

#include "base/errors.h"
#include "mcp/bridge.h"
#include "mcp/equivalent.h"
#include "mcp/tools.h"
#include "script/failures.h"

namespace tarvex::mcp {

using base::Json;

State::State()
    : session(std::make_unique<script::Session>()),
      window([this](const std::string& tool, const Json& args) {
        return client_call(tool, args, [this] { return stop_asked.load(); });
      }) {
  session->set_stop_requested([this] { return stop_asked.load(); });
}

Json guarded_call(State& state, const Tool& tool, const Json& args) {
  std::lock_guard<std::recursive_mutex> hold(state.lock);
  const char* note = nullptr;
  if (state.headless && !state.no_window_seen) {
    note = HEADLESS_NOTE;
    state.no_window_seen = true;
  }
  if (state.live) {
    std::optional<Json> answer;
    try {
      answer = state.window(tool.name, bound_args(tool, args));
    } catch (const WrongTypeError& e) {
      return failed(e.what());
    }
    if (answer) return *answer;
    if (!state.no_window_seen) note = NO_WINDOW_NOTE;
    state.no_window_seen = true;
  }
  Json reply = run_tool(*state.session, tool, args);
  if (note != nullptr && reply.is_object()) reply["note"] = note;
  return reply;
}

Json run_tool(script::Session& session, const Tool& tool, const Json& args) {
  Json reply;
  try {
    reply = tool.body(session, bind(tool, args, true));
  } catch (...) {
    reply = reply_object(script::failed_reply(std::current_exception()));
  }
  record_call(tool, args, reply);
  return reply;
}

}  // namespace tarvex::mcp
