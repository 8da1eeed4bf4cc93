// The per-user files: the data folder's path, appends to the shared command
// history (small, near the trim size, and one that trims a 4 MB file) and a
// poll of the history with nothing new, and recorded commands on an empty
// and on a very large history. Everything lives in a scratch folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/data_folder.h"
#include "scratch_user.h"
#include "script/command_history.h"
#include "script/session.h"

namespace {

namespace fs = std::filesystem;
namespace history = tarvex::script::history;

using tarvex::bench::user;

// History lines of about 150 bytes up to `bytes`; with long replies, lines
// of about 4 kB (replies are kept up to 4,000 characters).
void fill_history(std::size_t bytes, bool long_replies = false) {
  fs::create_directories(user().history().parent_path());
  std::ofstream out(user().history(), std::ios::binary | std::ios::trunc);
  const std::string reply =
      long_replies ? std::string(4000, 'r') : "Layer 3: thickness 2.5 m (was 2.0 m)";
  const std::string line =
      "{\"t\": \"2025-03-01 14:02:11\", \"pid\": 4242, \"src\": \"cli\", \"cmd\": \"layer 3 "
      "thickness=2.5\", \"ok\": true, \"out\": \"" +
      reply + "\"}\n";
  for (std::size_t n = 0; n + line.size() <= bytes; n += line.size()) out << line;
}

void append_one() {
  history::record("layer 3 thickness=2.5", "cli", true, "Layer 3: thickness 2.5 m (was 2.0 m)");
}

void BM_FolderDataWithoutFormerFolder(benchmark::State& state) {
  user();
  for (auto _ : state) benchmark::DoNotOptimize(tarvex::base::folder_data());
}
BENCHMARK(BM_FolderDataWithoutFormerFolder);

void BM_AppendToSmallHistory(benchmark::State& state) {
  fill_history(0);
  for (auto _ : state) append_one();
}
// 2,000 appends keep the file small (about 250 KB).
BENCHMARK(BM_AppendToSmallHistory)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_AppendToHistoryAt3_9MB(benchmark::State& state) {
  fill_history(3'900'000);
  for (auto _ : state) append_one();
}
// 500 appends stay below the trim size.
BENCHMARK(BM_AppendToHistoryAt3_9MB)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_AppendThatTrims4MB(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fill_history(4'000'000);
    state.ResumeTiming();
    append_one();
  }
}
BENCHMARK(BM_AppendThatTrims4MB)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_PollWithNothingNew(benchmark::State& state) {
  fill_history(3'900'000);
  const std::uint64_t end = history::read_entries().end;
  for (auto _ : state) benchmark::DoNotOptimize(history::read_entries(0, end));
}
BENCHMARK(BM_PollWithNothingNew)->Unit(benchmark::kMicrosecond);

// 1,000 recorded commands of a console session, on an empty history and on
// one of 20 MB (5,000 entries of 4 kB) left by an older version: the first
// append trims the large file to its kept tail, after which both cost the
// same.
void BM_ThousandCommandsOnAHistoryOf(benchmark::State& state) {
  tarvex::script::Session session;
  session.set_history_source("cli");
  for (auto _ : state) {
    state.PauseTiming();
    fill_history(static_cast<std::size_t>(state.range(0)), true);
    // On the disk, as an old history is: the trim's flush then writes only
    // its own file, not the 20 MB just made.
    ::sync();
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(session.command("show info.name"));
  }
}
BENCHMARK(BM_ThousandCommandsOnAHistoryOf)
    ->Arg(0)
    ->Arg(20'000'000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
