// The whole analysis as a front end calls it: each example in its own mode
// and in combined mode where its pile allows, and the worst project:
// 10,000 solver increments and 10,000 capacity rows (a 60 m open pipe),
// all nine capacity methods, LRFD with factors per layer over 20 layers and
// a 10,000-reading sounding, in combined mode. The worst legal project (the
// same with 10,000 load cases and 200 tip-movement profiles) runs once, as a
// check run keeps it (rows) and as a session does (tree), where this machine
// can hold it; peak_mb is the process's peak resident memory then. Where it
// cannot, the case reports the sentence the front end answers with.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "model/project.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
using namespace tarvex;

using bench::worst_project;

// The analysis as the engine returns it: its large row arrays still rows, as
// a check run writes them. With `tree`, the record is also read as a tree,
// as the window and the command language read it.
void analysis(benchmark::State& state, const Json& project, bool tree) {
  std::size_t warnings = 0;
  for (auto _ : state) {
    try {
      // As a front end holds it: the shared record, not a copy.
      const engine::Result r = engine::analyze(project);
      if (tree) {
        warnings = r->at("warnings").size();
        benchmark::DoNotOptimize(r->size());
      } else {
        benchmark::DoNotOptimize(&r);
      }
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
  if (tree) state.counters["warnings"] = static_cast<double>(warnings);
}

// The peak resident memory of this process (VmHWM), MB.
double resident_peak_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

void worst_legal(benchmark::State& state, engine::ResultUse use) {
  const Json project = bench::worst_legal_project();
  for (auto _ : state) {
    try {
      const engine::Result r = engine::analyze(project, {}, {}, engine::memory_admission(use));
      if (use == engine::ResultUse::tree) benchmark::DoNotOptimize(engine::assembled(r, {}).get());
      state.counters["peak_mb"] = resident_peak_mb();
    } catch (const AnalysisError& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
}

Json example(const char* kind, const char* mode) {
  Json p = model::example_project(kind);
  if (mode != nullptr) p["options"]["mode"] = mode;
  return p;
}

const bool registered = [] {
  struct Case {
    const char* name;
    Json project;
  };
  static const std::vector<Case> cases = {
      {"Analyse/driven_combined", example("driven", "combined")},
      {"Analyse/driven_capacity", example("driven", "capacity")},
      {"Analyse/driven_settlement", example("driven", "settlement")},
      {"Analyse/drilled_settlement", example("drilled", "settlement")},
      {"Analyse/downdrag_combined", example("downdrag", "combined")},
      {"Analyse/worst_combined", worst_project()},
  };
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark(c.name, analysis, c.project, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(c.name) + "+tree").c_str(), analysis, c.project, true)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("Analyse/worst_legal_combined", worst_legal, engine::ResultUse::rows)
      ->Unit(benchmark::kSecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("Analyse/worst_legal_combined+tree", worst_legal,
                               engine::ResultUse::tree)
      ->Unit(benchmark::kSecond)
      ->Iterations(1);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
