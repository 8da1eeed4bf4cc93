// The whole analysis as a front end calls it: each example in its own mode
// and in combined mode where its pile allows, and a worst legal project:
// 10,000 solver increments and 10,000 capacity rows (a 60 m open pipe),
// all nine capacity methods, LRFD with factors per layer over 20 layers and
// a 10,000-reading sounding, in combined mode.
#include <benchmark/benchmark.h>

#include <cmath>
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
    benchmark::RegisterBenchmark(c.name, analysis, c.project, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(c.name) + "+tree").c_str(), analysis, c.project,
                                 true)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
