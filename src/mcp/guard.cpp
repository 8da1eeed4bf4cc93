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
      window([](const std::string& tool, const Json& args) { return client_call(tool, args); }) {}

Json guarded_call(State& state, const Tool& tool, const Json& args) {
  std::lock_guard<std::recursive_mutex> hold(state.lock);
  bool first_without_window = false;
  if (state.live) {
    std::optional<Json> answer;
    try {
      answer = state.window(tool.name, bound_args(tool, args));
    } catch (const TypeError& e) {
      return failed(e.what());
    }
    if (answer) return *answer;
    first_without_window = !state.no_window_seen;
    state.no_window_seen = true;
  }
  Json reply;
  try {
    reply = tool.body(*state.session, bind(tool, args, true));
  } catch (...) {
    reply = reply_object(script::failed_reply(std::current_exception()));
  }
  record_call(tool, args, reply);
  if (first_without_window && reply.is_object()) reply["note"] = NO_WINDOW_NOTE;
  return reply;
}

}  // namespace tarvex::mcp
