// capacity_at over every capacity row of the driven example, per method, on a
// fresh profile each time: the grids and histories a sweep builds are timed
// with it, as the capacity driver would meet them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/capacity/lengths.h"
#include "engine/capacity/rows.h"
#include "engine/capacity/run.h"
#include "engine/profile/profile.h"
#include "model/examples.h"

namespace {

using tarvex::base::Json;
using namespace tarvex::engine;

const Method METHODS[] = {Method::api,          Method::usace, Method::fhwa, Method::revised_lambda,
                          Method::user_defined, Method::ngi,   Method::icp,  Method::uwa,
                          Method::fugro};

// The driven example, with the remolded strength that the ICP clay law of
// ICP, UWA and Fugro needs in its clay.
Json driven_project() {
  Json p = tarvex::model::example_project("driven");
  for (auto& m : p["materials"])
    if (m["family"] == "Clay") m["su_remolded"] = 10.0;
  return p;
}

void BM_CapacityRows(benchmark::State& state, Method method) {
  const Json project = driven_project();
  std::size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto profile = std::make_unique<Profile>(project);
    auto run = std::make_unique<CapacityRun>(*profile);
    state.ResumeTiming();
    const std::vector<double>& lengths = capacity_lengths(*run);
    try {
      for (double x : lengths) benchmark::DoNotOptimize(capacity_at(*run, method, x).nominal);
    } catch (const AnalysisError& e) {
      // A method whose soil values the example lacks.
      state.SkipWithError(e.what());
      break;
    }
    rows = lengths.size();
    state.PauseTiming();
    run.reset();
    profile.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

int register_all() {
  for (const Method method : METHODS)
    benchmark::RegisterBenchmark(
        (std::string("capacity_at/driven/") + std::string(method_name(method))).c_str(),
        BM_CapacityRows, method)
        ->Unit(benchmark::kMillisecond);
  return 0;
}
const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
