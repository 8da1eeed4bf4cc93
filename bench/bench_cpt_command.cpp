// The cpt command as a user runs it, through the dispatch of a session.
//
// BM_CptImport: `cpt import` of a 10,000-reading range of a 100,000-line file
// (read, convert to display units, commit). BM_CptFill: `cpt fill` of 200
// layers from 10,000 readings (interpret, project onto the layers, convert,
// commit). BM_FillLayers: the proposal alone, from readings already
// interpreted. Each iteration starts from the same project.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "cpt/cpt_layers.h"
#include "model/examples.h"
#include "scratch_user.h"
#include "script/session.h"

namespace {

using tarvex::base::Json;
using tarvex::script::Reply;
using tarvex::script::Session;

// qc (MPa), fs and u2 (kPa) of a made-up sounding that passes through clay
// and sand every 100 readings.
std::array<double, 3> synthetic(int i, double depth) {
  const double cycle = (i % 100) / 100.0;
  return {0.8 + 12.0 * cycle * cycle + 0.05 * depth, 15.0 + 60.0 * (1.0 - cycle) + 0.8 * depth,
          10.0 * depth * (1.0 - 0.8 * cycle)};
}

const std::string& sounding_file() {
  static const std::string path = [] {
    const std::string p = (tarvex::bench::user().root / "sounding.csv").native();
    std::ofstream out(p);
    out << "depth (m),qc (MPa),fs (kPa),u2 (kPa),incl\n";
    for (int i = 0; i < 100000; ++i) {
      const double depth = 0.01 * (i + 1);
      const auto [qc, fs, u2] = synthetic(i, depth);
      using tarvex::base::format_f;
      out << format_f(depth, 4) << ',' << format_f(qc, 4) << ',' << format_f(fs, 3) << ','
          << format_f(u2, 3) << ",0.012\n";
    }
    return p;
  }();
  return path;
}

// The driven example on 200 layers of 0.5 m, clay and sand in turn, over
// 10,000 readings down to 100 m.
const Json& layered_project() {
  static const Json project = [] {
    Json p = tarvex::model::example_project("driven");
    const Json clay = p["materials"][0]["id"];
    const Json sand = p["materials"][1]["id"];
    p["layers"] = Json::array();
    for (int i = 0; i < 200; ++i)
      p["layers"].push_back({{"thickness", 0.5}, {"material_id", i % 2 ? sand : clay}});
    p["cpt"] = Json::array();
    for (int i = 0; i < 10000; ++i) {
      const double depth = 0.01 * (i + 1);
      const auto [qc, fs, u2] = synthetic(i, depth);
      p["cpt"].push_back({{"depth", depth}, {"qc", qc}, {"fs", fs}, {"u2", u2}});
    }
    return p;
  }();
  return project;
}

void run_command(benchmark::State& state, Session& s, const Json& start, const std::string& line) {
  std::string text;
  for (auto _ : state) {
    state.PauseTiming();
    s.replace(start);
    state.ResumeTiming();
    const Reply r = s.run_line(line);
    if (!r.ok) {
      state.SkipWithError(r.text.c_str());
      break;
    }
    text = r.text;
  }
  state.counters["reply_bytes"] = static_cast<double>(text.size());
}

void BM_CptImport(benchmark::State& state) {
  Session s;
  const Json start = s.project();
  run_command(state, s, start, "cpt import " + sounding_file() + " first=40003 last=50002");
}

void BM_CptFill(benchmark::State& state) {
  Session s(layered_project());
  run_command(state, s, layered_project(), "cpt fill");
}

void BM_FillLayers(benchmark::State& state) {
  const Json& p = layered_project();
  const std::vector<tarvex::cpt::Interpreted> rows = tarvex::cpt::interpreted_rows(p);
  std::size_t changes = 0;
  for (auto _ : state) {
    const tarvex::cpt::LayerFill f = tarvex::cpt::fill_layers(p, rows, "SI");
    changes = f.changes.size();
    benchmark::DoNotOptimize(f.proposal);
  }
  state.counters["changes"] = static_cast<double>(changes);
}

BENCHMARK(BM_CptImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CptFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillLayers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
