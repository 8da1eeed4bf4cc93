// The scripting session: the dispatch of a failing `undo` (its overhead), a
// recorded one-field commit through an `edit` handler on the driven example
// and on the worst legal project, `history` over a 10,000-entry history and
// `replay 1-10000` of one-field edits on the driven example. The shared
// history lives in a scratch folder.
// Targets: dispatch under 5 us, a commit under 1 ms (driven) and 20 ms
// (worst), history under 50 ms, the replay under 10 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/script/session/fake_handlers.h"
#include "model/examples.h"
#include "rounds.h"
#include "scratch_user.h"
#include "script/commands.h"
#include "script/session.h"
#include "worst_project.h"

namespace {

namespace fs = std::filesystem;
using tarvex::base::Json;
using tarvex::bench::user;
using tarvex::script::Session;

// A history of n one-field edits of the first load case, each a change.
void write_edits(int n) {
  fs::create_directories(user().history().parent_path());
  std::ofstream out(user().history(), std::ios::binary | std::ios::trunc);
  for (int i = 0; i < n; ++i) {
    out << "{\"t\": \"2025-03-01 14:02:11\", \"pid\": 4242, \"src\": \"cli\", \"cmd\": \"edit "
           "loads 1 load="
        << 900 + i % 2 << "\", \"ok\": true, \"out\": \"Edited loads row 1.\"}\n";
  }
}

void FailingUndo(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    auto reply = s.command("undo");
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(FailingUndo)->Unit(benchmark::kMicrosecond);

void RecordedEdit(benchmark::State& state, Json project) {
  user();
  fs::remove(user().history());
  tarvex::script::set_handler("edit", tarvex::testing::fake_edit);
  Session s(std::move(project));
  s.set_history_source("cli");
  int i = 0;
  for (auto _ : state) {
    auto reply = s.command(++i % 2 ? "edit loads 1 load=900" : "edit loads 1 load=1000");
    if (!reply.ok) state.SkipWithError(reply.text.c_str());
  }
}
BENCHMARK_CAPTURE(RecordedEdit, driven, tarvex::model::example_project("driven"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecordedEdit, worst, tarvex::bench::worst_project())
    ->Unit(benchmark::kMillisecond);

void History(benchmark::State& state, const char* line) {
  user();
  write_edits(10000);
  Session s;
  for (auto _ : state) {
    auto reply = s.command(line);
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK_CAPTURE(History, last_30, "history")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(History, all_10000, "history 10000")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

void Replay10000Edits(benchmark::State& state) {
  user();
  tarvex::script::set_handler("edit", tarvex::testing::fake_edit);
  for (auto _ : state) {
    state.PauseTiming();
    write_edits(10000);
    Session s;
    s.set_history_source("cli");
    state.ResumeTiming();
    auto reply = s.command("replay 1-10000");
    if (!reply.ok || reply.data["ran"] != 10000) state.SkipWithError("the replay stopped");
  }
}
BENCHMARK(Replay10000Edits)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
