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
using tarvex::script::perintah_setara;

void Run(benchmark::State& state, const Json& lama, const Json& baru, bool exact) {
  for (auto _ : state) {
    const tarvex::script::Setara got = perintah_setara(lama, baru);
    if (got.persis != exact) state.SkipWithError("unexpected exact flag");
    benchmark::DoNotOptimize(got);
  }
}

void OneFieldEdit(benchmark::State& state) {
  const Json lama = tarvex::model::example_project("driven");
  Json baru = lama;
  baru["sections"][0]["diameter"] = 0.61;
  Run(state, lama, baru, true);
}
BENCHMARK(OneFieldEdit)->Unit(benchmark::kMillisecond);

void AddedMaterial(benchmark::State& state) {
  const Json lama = tarvex::model::example_project("driven");
  Json baru = lama;
  Json peat = tarvex::model::material();
  peat["name"] = "Peat";
  peat["gamma"] = 11.0;
  baru["materials"].push_back(peat);
  Run(state, lama, baru, true);
}
BENCHMARK(AddedMaterial)->Unit(benchmark::kMillisecond);

void FiveHundredLines(benchmark::State& state) {
  Json lama = tarvex::model::example_project("driven");
  lama["loads"] = Json::array();
  for (int i = 0; i < 500; ++i)
    lama["loads"].push_back(
        {{"name", "LC " + std::to_string(i + 1)}, {"load", 800.0}, {"tip_movement", 0.0}});
  Json baru = lama;
  for (Json& row : baru["loads"]) row["load"] = 900.0;
  Run(state, lama, baru, true);
}
BENCHMARK(FiveHundredLines)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

void CptRefusal(benchmark::State& state) {
  const Json lama = tarvex::model::example_project("driven");
  Json baru = lama;
  baru["options"]["cpt"] = true;
  for (int i = 0; i < 10000; ++i)
    baru["cpt"].push_back(
        {{"depth", 0.002 * i}, {"qc", 2.0 + 0.001 * i}, {"fs", 0.02}, {"u2", 0.0}});
  for (auto _ : state) {
    try {
      perintah_setara(lama, baru);
      state.SkipWithError("not refused");
    } catch (const tarvex::ValueError&) {
    }
  }
}
BENCHMARK(CptRefusal)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
