// Fuzzing harness: the bytes a client sends the MCP server, split into
// messages in pieces of varying size, each message sorted and (for the
// methods and tools that stay in memory) answered. Every reply is one line of
// a JSON-RPC object; nothing throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "fuzz_sandbox.h"
#include "mcp/guard.h"
#include "mcp/protocol.h"

namespace {

using tarvex::base::Json;

void check_reply(const std::string& line) {
  if (line.find('\n') != std::string::npos) std::abort();
  const Json reply = tarvex::base::read_json(line);  // throws (a fault) when it is no JSON
  if (!reply.is_object() || reply.value("jsonrpc", "") != "2.0") std::abort();
}

// Whether answering request stays in memory: no file, no long analysis.
bool answered_here(const Json& request) {
  const Json* method = tarvex::base::find_member(request, "method");
  if (!method || !method->is_string()) return true;
  if (*method != "tools/call") return true;
  const Json& params = tarvex::base::child(request, "params");
  const Json& name = tarvex::base::child(params, "name");
  if (!name.is_string()) return true;  // refused before any tool runs
  if (name == "tarvex_check" || name == "tarvex_model" || name == "tarvex_results") return true;
  if (name != "tarvex_project") return false;
  const Json& action = tarvex::base::child(tarvex::base::child(params, "arguments"), "action");
  return action.is_string() && (action == "new" || action == "info" || action == "units");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarvex::fuzzing::enter_sandbox();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the longest message and the size of a read.
  const std::size_t max_bytes = 16 + data[0] * 16;
  const std::size_t piece = 1 + data[1];
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

  tarvex::mcp::State state;
  tarvex::mcp::Protocol protocol(state);
  tarvex::mcp::MessageSplitter splitter(max_bytes);
  std::size_t delivered = 0;
  const auto take = [&](std::string_view line) {
    if (line.size() > max_bytes) std::abort();
    delivered += line.size() + 1;
    tarvex::mcp::Protocol::Sorted sorted = protocol.sort(line);
    if (sorted.now) check_reply(*sorted.now);
    if (sorted.now && sorted.later) std::abort();
    if (sorted.later && answered_here(*sorted.later)) check_reply(protocol.answer(*sorted.later));
  };
  // A refusal names a request id a reply may carry, or none.
  const auto too_large = [](const Json& id) {
    if (!id.is_null() && !id.is_string() && !id.is_number_integer() && !id.is_number_unsigned())
      std::abort();
  };
  for (std::size_t at = 0; at < input.size(); at += piece)
    splitter.add(input.substr(at, piece), take, too_large);
  splitter.finish(take, too_large);
  if (delivered > input.size() + 1) std::abort();  // no byte is handed on twice
  return 0;
}
