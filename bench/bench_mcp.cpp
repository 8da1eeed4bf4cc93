// One tools/call line in and its reply line out, through the MCP layer of
// a headless server (parse, schema check, guard, handler, reply, history
// record in a scratch folder), beside the same handler called directly on a
// session: the difference is the MCP layer's cost. Target: under 1 ms a call
// over the handler, for tarvex_check and tarvex_run of the driven example.
#include <benchmark/benchmark.h>

#include <string>

#include "mcp/guard.h"
#include "mcp/protocol.h"
#include "scratch_user.h"
#include "script/commands.h"
#include "script/session.h"

namespace {

using tarvex::bench::user;

std::string call_line(const std::string& tool) {
  return R"({"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": {"name": ")" + tool +
         R"(", "arguments": {}}})";
}

void McpLine(benchmark::State& state, const std::string& tool) {
  user();
  tarvex::mcp::State server;
  tarvex::mcp::Protocol protocol(server);
  const std::string line = call_line(tool);
  for (auto _ : state) {
    auto reply = protocol.handle(line);
    benchmark::DoNotOptimize(reply);
  }
}

void McpCheckLine(benchmark::State& state) { McpLine(state, "tarvex_check"); }
void McpRunLine(benchmark::State& state) { McpLine(state, "tarvex_run"); }

void CheckHandler(benchmark::State& state) {
  tarvex::script::Session session;
  for (auto _ : state) {
    auto findings = session.check();
    benchmark::DoNotOptimize(findings);
  }
}

void RunHandler(benchmark::State& state) {
  tarvex::script::Session session;
  const auto run = tarvex::script::handler_of("run");
  for (auto _ : state) {
    auto reply = run(session, {}, {});
    benchmark::DoNotOptimize(reply);
  }
}

}  // namespace

BENCHMARK(CheckHandler)->Unit(benchmark::kMicrosecond);
BENCHMARK(McpCheckLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunHandler)->Unit(benchmark::kMillisecond);
BENCHMARK(McpRunLine)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
