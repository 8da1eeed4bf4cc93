// The batch command's work without its dispatch: 1,000 project files (the
// three examples, copied round-robin into a scratch folder) analysed into
// summary rows and the reply table, on one worker and on every core this
// process may use. Target: under 2 s on 16 cores.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/json.h"
#include "model/examples.h"
#include "rounds.h"
#include "script/batch.h"
#include "script/handlers_batch.h"

namespace {

namespace fs = std::filesystem;
using tarvex::script::KeywordArgs;

constexpr int FILES = 1000;

// The folder of the 1,000 files, made once and removed at the end.
struct Projects {
  fs::path folder;
  std::vector<std::string> paths;

  Projects() {
    std::string pattern = (fs::temp_directory_path() / "tarvex-bench-batch-XXXXXX").native();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    const char* kinds[] = {"driven", "drilled", "downdrag"};
    std::string texts[3];
    for (int k = 0; k < 3; ++k)
      texts[k] = tarvex::base::write_project_text(tarvex::model::example_project(kinds[k]));
    for (int i = 0; i < FILES; ++i) {
      const fs::path path =
          folder / (std::string(kinds[i % 3]) + "-" + std::to_string(i) + ".tvxp");
      std::ofstream(path, std::ios::binary) << texts[i % 3];
      paths.push_back(path.native());
    }
  }
  ~Projects() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

const Projects& projects() {
  static Projects p;
  return p;
}

void Batch(benchmark::State& state) {
  const std::vector<std::string>& paths = projects().paths;
  const auto workers = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    const tarvex::script::Reply r = tarvex::script::batch_reply(paths, KeywordArgs{}, workers);
    if (!r.ok || r.text.rfind("1000/1000 files OK", 0) != 0) state.SkipWithError(r.text.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.counters["workers"] = workers;
  state.counters["files_per_s"] = benchmark::Counter(static_cast<double>(paths.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(Batch)
    ->Arg(1)
    ->Arg(tarvex::script::usable_cores())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

}  // namespace

BENCHMARK_MAIN();
