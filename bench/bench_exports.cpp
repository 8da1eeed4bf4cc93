// The JSON and CSV exports of the worst legal project's result, as the window
// runs them: text made, written through the temporary file, flushed and
// swapped in over the previous export. Target: each under 1 s.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QString>
#include <filesystem>
#include <string>

#include "base/json.h"
#include "engine/analysis/analysis.h"
#include "rounds.h"
#include "ui/results/exports.h"
#include "worst_project.h"

namespace {

using namespace tarvex;

const engine::Result& worst_result() {
  static const engine::Result result = engine::analyze(bench::worst_project());
  return result;
}

// A scratch folder for one benchmark, removed with it.
struct Scratch {
  std::string folder;
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-bench-XXXXXX").native();
    if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

void run_export(benchmark::State& state, void (*run)(ui::ExportHost&), const char* name) {
  Scratch scratch;
  ui::ExportHost host;
  try {
    host.result = worst_result();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const QString target = QString::fromStdString(scratch.folder + "/" + name);
  host.save_file = [&](QWidget*, const QString&, const QString&, const QString&) { return target; };
  for (auto _ : state) run(host);
  std::error_code ec;
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::file_size(target.toStdString(), ec));
}

void json_export(benchmark::State& state) { run_export(state, ui::export_json, "worst.json"); }
void csv_export(benchmark::State& state) { run_export(state, ui::export_csv, "worst.csv"); }

// The text alone, to tell making it from writing it.
void json_text(benchmark::State& state) {
  const base::Json& record = worst_result().json();
  for (auto _ : state) benchmark::DoNotOptimize(base::write_project_text(record));
}

BENCHMARK(json_text)
    ->Name("Export/json_text_worst")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);
BENCHMARK(json_export)
    ->Name("Export/json_worst")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);
BENCHMARK(csv_export)
    ->Name("Export/csv_worst")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

}  // namespace

BENCHMARK_MAIN();
