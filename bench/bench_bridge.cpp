// The window bridge, a call over the socket from a client thread while the
// window's event loop turns. Aims: tarvex_project info through an offscreen
// window in a few ms; a reply of more than 64 KiB from the listener.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "base/json.h"
#include "mcp/bridge.h"
#include "mcp/live_server.h"
#include "model/examples.h"
#include "scratch_user.h"
#include "styled_qt_main.h"
#include "ui/window/main_window/main_window.h"

namespace {

using tarvex::base::Json;

// The scratch user with its private runtime folder, where the socket lives.
void runtime_folder() {
  const auto& user = tarvex::bench::user();
  const std::filesystem::path runtime = user.root / "XDG_RUNTIME_DIR";
  std::filesystem::create_directories(runtime);
  ::chmod(runtime.c_str(), 0700);
}

// One client call answered by this thread's event loop.
Json call_through_loop(const std::string& tool, const Json& args) {
  auto reply = std::async(std::launch::async, [&] { return tarvex::mcp::client_call(tool, args); });
  while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  const auto got = reply.get();
  return got ? *got : Json();
}

void BM_InfoThroughWindow(benchmark::State& state) {
  runtime_folder();
  ::setenv("TARVEX_MCP_PIPE", "tarvex-live-bench-info", 1);
  tarvex::ui::MainWindow w(tarvex::model::example_project("driven"));
  if (call_through_loop("tarvex_project", Json{{"action", "info"}}).value("ok", false) != true) {
    state.SkipWithError("the window does not answer");
    return;
  }
  for (auto _ : state) {
    const Json r = call_through_loop("tarvex_project", Json{{"action", "info"}});
    if (r.value("ok", false) != true) state.SkipWithError("the call failed");
  }
}
BENCHMARK(BM_InfoThroughWindow)->Unit(benchmark::kMillisecond);

void BM_LargeReply(benchmark::State& state) {
  runtime_folder();
  ::setenv("TARVEX_MCP_PIPE", "tarvex-live-bench-large", 1);
  QObject host;
  const std::string text(100 * 1024, 'x');
  tarvex::mcp::LiveServer server(&host, [&](const std::string&, const Json&, long long) {
    return Json{{"ok", true}, {"text", text}};
  });
  if (!server.listening) {
    state.SkipWithError("the listener does not listen");
    return;
  }
  for (auto _ : state) {
    const Json r = call_through_loop("tarvex_command", Json{{"command", "info"}});
    if (r.value("text", std::string()).size() != text.size()) state.SkipWithError("reply cut");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  server.close();
}
BENCHMARK(BM_LargeReply)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
