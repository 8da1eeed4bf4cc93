// The equivalent commands of a window edit on the driven example: one field
// changed, a material added, a change of 500 lines (every one of 500 load
// cases edited) and the refusal of a replaced 10,000-row CPT table.
// Targets: the one-field edit under 5 ms (it runs on every dialog OK), the
// refusal under 50 ms; the 500-line figure is recorded.
#include <benchmark/benchmark.h>

#include <string>

#include "base/errors.h"
#include "model/examples.h"
#include "model/project.h"
#include "rounds.h"
#include "script/equivalent.h"

namespace {

using tarvex::base::Json;
using tarvex::script::equivalent_commands;

void Run(benchmark::State& state, const Json& old_doc, const Json& new_doc, bool exact) {
  for (auto _ : state) {
    const tarvex::script::EquivalentResult got = equivalent_commands(old_doc, new_doc);
    if (got.exact != exact) state.SkipWithError("unexpected exact flag");
    benchmark::DoNotOptimize(got);
  }
}

void OneFieldEdit(benchmark::State& state) {
  const Json old_doc = tarvex::model::example_project("driven");
  Json new_doc = old_doc;
  new_doc["sections"][0]["diameter"] = 0.61;
  Run(state, old_doc, new_doc, true);
}
BENCHMARK(OneFieldEdit)->Unit(benchmark::kMillisecond);

void AddedMaterial(benchmark::State& state) {
  const Json old_doc = tarvex::model::example_project("driven");
  Json new_doc = old_doc;
  Json peat = tarvex::model::material();
  peat["name"] = "Peat";
  peat["gamma"] = 11.0;
  new_doc["materials"].push_back(peat);
  Run(state, old_doc, new_doc, true);
}
BENCHMARK(AddedMaterial)->Unit(benchmark::kMillisecond);

void FiveHundredLines(benchmark::State& state) {
  Json old_doc = tarvex::model::example_project("driven");
  old_doc["loads"] = Json::array();
  for (int i = 0; i < 500; ++i)
    old_doc["loads"].push_back(
        {{"name", "LC " + std::to_string(i + 1)}, {"load", 800.0}, {"tip_movement", 0.0}});
  Json new_doc = old_doc;
  for (Json& row : new_doc["loads"]) row["load"] = 900.0;
  Run(state, old_doc, new_doc, true);
}
BENCHMARK(FiveHundredLines)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

void CptRefusal(benchmark::State& state) {
  const Json old_doc = tarvex::model::example_project("driven");
  Json new_doc = old_doc;
  new_doc["options"]["cpt"] = true;
  for (int i = 0; i < 10000; ++i)
    new_doc["cpt"].push_back(
        {{"depth", 0.002 * i}, {"qc", 2.0 + 0.001 * i}, {"fs", 0.02}, {"u2", 0.0}});
  for (auto _ : state) {
    try {
      equivalent_commands(old_doc, new_doc);
      state.SkipWithError("not refused");
    } catch (const tarvex::InputError&) {
    }
  }
}
BENCHMARK(CptRefusal)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
