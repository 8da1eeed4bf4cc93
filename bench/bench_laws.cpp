// unit_resistance per capacity method: on the driven example and on a
// synthetic profile of 100 layers (graded clays and SPT sands under water).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/laws/frame.h"
#include "engine/profile/profile.h"
#include "model/examples.h"
#include "model/project.h"

namespace {

using tarvex::base::Json;
using namespace tarvex::engine;

// The 100 layers of 0.5 add up to 50, which is more than the section length of 45. Clay takes the
// even indices and sand the odd ones, 50 layers each.
Json hundred_layers() {
  Json p = tarvex::model::new_project();
  Json section = tarvex::model::section();
  section["length"] = 45.0;
  section["diameter"] = 0.9;
  section["shape"] = "Pipe";
  section["wall"] = 0.025;
  section["material"] = "Steel";
  section["modulus"] = 210000.0;
  section["unit_weight"] = 78.5;
  p["sections"] = Json::array({section});
  p["pile"]["free_length"] = 2.0;
  p["water"]["enabled"] = true;
  p["water"]["depth"] = 3.0;
  p["materials"] = Json::array();
  p["layers"] = Json::array();
  for (int i = 0; i < 100; ++i) {
    Json m = tarvex::model::material();
    m["id"] = "m" + std::to_string(i);
    const bool clay = i % 2 == 0;
    m["family"] = clay ? "Clay" : "Sand";
    m["gamma"] = 18.0;
    m["gamma_sat"] = 19.5 + 0.01 * i;
    m["su_top"] = 20.0 + 2.0 * i;
    // Strength runs on without a jump from one index to the next: the bottom value for i = 0 is
    // 22, the same as the top value for i = 1.
    m["su_bottom"] = 22.0 + 2.0 * i;
    m["su_remolded"] = clay ? 8.0 + 0.5 * i : 0.0;  // the ICP clay law needs it
    m["n60"] = clay ? 0.0 : 10.0 + 0.3 * i;         // SPT friction angle in the sands
    m["gradient"] = clay;
    m["bottom"]["gamma"] = 18.5;
    m["bottom"]["gamma_sat"] = 20.0 + 0.01 * i;
    m["bottom"]["n60"] = clay ? 0.0 : 12.0 + 0.3 * i;
    p["materials"].push_back(m);
    Json layer = Json::object();
    layer["thickness"] = 0.5;
    // A layer finds its material by this id, so the ids m0 to m99 must stay unique.
    layer["material_id"] = m["id"];
    p["layers"].push_back(layer);
  }
  return p;
}

// The example leaves the remolded strength blank, which the ICP clay law
// (ICP, UWA and Fugro in clay) refuses.
Json with_remolded_strength(Json p) {
  for (auto& m : p["materials"])
    if (m["family"] == "Clay") m["su_remolded"] = 10.0;
  return p;
}

void run(benchmark::State& state, const Json& project, std::string_view name) {
  const Profile profile(project);
  // One LawRun serves the trial call and all timed calls, so building it and the profile stays out
  // of the timing.
  LawRun law_run(profile);
  const Method method = method_of(name);
  std::vector<double> depths;
  // Midpoints of 256 equal slices, from 1/512 to 511/512 of the profile depth, so neither the
  // surface nor the very bottom is asked for.
  for (int i = 0; i < 256; ++i) depths.push_back(profile.depth * (i + 0.5) / 256.0);
  try {
    // A trial call before timing: a method that refuses this project is reported as skipped with
    // its message, and the other benchmarks still run.
    unit_resistance(law_run, method, depths[0]);
  } catch (const tarvex::AnalysisError& e) {
    state.SkipWithError(e.what());
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(unit_resistance(law_run, method, depths[i]));
    // Steps through the depths and goes back to the first after index 255.
    i = (i + 1) % depths.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void register_all() {
  // Static because the registered functions run only after register_all has returned, and they use
  // both projects without capturing them.
  static const Json driven = with_remolded_strength(tarvex::model::example_project("driven"));
  static const Json layered = hundred_layers();
  for (const std::string_view method : tarvex::model::METHODS) {
    benchmark::RegisterBenchmark(("unit_resistance/driven/" + std::string(method)).c_str(),
                                 [method](benchmark::State& s) { run(s, driven, method); });
    benchmark::RegisterBenchmark(("unit_resistance/100_layers/" + std::string(method)).c_str(),
                                 [method](benchmark::State& s) { run(s, layered, method); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The benchmarks are named at run time from the method list, so they must be registered before
  // RunSpecifiedBenchmarks looks for them.
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
