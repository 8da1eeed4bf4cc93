// The console runner over a 10,000-line command file in this process, output
// to /dev/null: per line the echo, the dispatch to a handler, the reply's
// printing and the record in the shared history (in a scratch folder).
// The handler is a stand-in that answers at once, so the figure is the
// runner's own cost. Target: under 100 us a line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/console.h"
#include "scratch_user.h"
#include "script/commands.h"
#include "script/handlers.h"

namespace {

namespace fs = std::filesystem;
using tarvex::bench::user;

constexpr int LINES = 10000;

tarvex::script::Reply quick_info(tarvex::script::Session&, const std::vector<std::string>&,
                                 const tarvex::script::KeywordArgs&) {
  return {true, "Driven pile, 3 sections, 4 layers, SI units."};
}

void CommandFile(benchmark::State& state) {
  user();
  tarvex::script::install_handlers();
  tarvex::script::set_handler("info", quick_info);
  const fs::path file = user().root / "commands.tvxs";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < LINES; ++i) out << "  info\n";
  }
  std::FILE* null = std::fopen("/dev/null", "w");
  tarvex::app::Options options;
  options.script = file.native();
  tarvex::app::Console io{null, null, -1, false};
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(user().history());  // every pass starts from an empty history
    state.ResumeTiming();
    if (tarvex::app::commands(options, io) != 0) state.SkipWithError("a command failed");
  }
  std::fclose(null);
  state.counters["per_line"] = benchmark::Counter(
      LINES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(CommandFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
