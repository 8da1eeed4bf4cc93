// The CPT interpretation dialog on long soundings: the whole refresh, and
// its parts apart (the interpretation, the depth profile and the behaviour
// chart; the table is what the refresh costs beyond them). 10,000 readings
// should refresh in under 250 ms, and draw_sbt of 10,000 markers take under
// 30 ms.
#include <benchmark/benchmark.h>

#include <QTableWidget>
#include <cmath>
#include <vector>

#include "cpt/cpt_interpret.h"
#include "model/project.h"
#include "rounds.h"
#include "styled_qt_main.h"
#include "ui/dialogs/cpt/cpt_interpret_dialog.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::CptInterpretDialog;

// Alternating clay and sand every 2 m, readings every 1 cm or so.
Json sounding(int n) {
  Json p = tarvex::model::new_project();
  p["cpt"] = Json::array();
  for (int i = 0; i < n; ++i) {
    const double z = 0.05 + 60.0 * i / n;
    const bool sand = static_cast<int>(z / 2.0) % 2 == 1;
    const double qc = (sand ? 8.0 : 0.8) + 0.1 * z + 0.3 * std::sin(i * 0.37);
    const double fs = sand ? 40.0 + z : 25.0 + 0.5 * z;
    p["cpt"].push_back({{"depth", z}, {"qc", qc}, {"fs", fs}, {"u2", sand ? 10.0 * z : 30.0 * z}});
  }
  p["water"]["enabled"] = true;
  p["water"]["depth"] = 1.5;
  return p;
}

void refresh(benchmark::State& state) {
  CptInterpretDialog d(sounding(static_cast<int>(state.range(0))));
  for (auto _ : state) d.refresh();
  // The dialog's one table: the interpreted readings.
  state.counters["valid"] = static_cast<double>(d.findChild<QTableWidget*>()->rowCount());
}

void interpretation(benchmark::State& state) {
  const Json p = sounding(static_cast<int>(state.range(0)));
  std::vector<tarvex::cpt::Reading> readings;
  for (const Json& r : p["cpt"])
    readings.push_back({r["depth"].get<double>(), r["qc"].get<double>() * 1000.0,
                        r["fs"].get<double>(), r["u2"].get<double>()});
  tarvex::cpt::InterpretSettings s;
  s.water_depth = 1.5;
  for (auto _ : state) benchmark::DoNotOptimize(tarvex::cpt::interpret(readings, s));
}

void draw_profile(benchmark::State& state) {
  CptInterpretDialog d(sounding(static_cast<int>(state.range(0))));
  for (auto _ : state) d.draw_profile();
}

void draw_sbt(benchmark::State& state) {
  CptInterpretDialog d(sounding(static_cast<int>(state.range(0))));
  for (auto _ : state) d.draw_sbt();
}

}  // namespace

BENCHMARK(refresh)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);
BENCHMARK(interpretation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(draw_profile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(draw_sbt)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
