// CPT soundings: reading delimited text and interpreting the readings.
//
// BM_ReadRange: 100,000 lines (about 5 MB), 10,000 of them chosen by the line
// range. BM_ReadOverLimit: the same text read whole, failing at its 10,001st
// reading. BM_ReadAmongSkipped: 20 MB, 10,000 readings among a million lines
// that hold none. BM_Interpret: 10,000 readings of a layered sounding;
// BM_InterpretTwoHundredPasses: 10,000 readings in the top centimetre, where
// no reading's stress exponent converges.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/numtext.h"
#include "cpt/cpt_import.h"
#include "cpt/cpt_interpret.h"
#include "rounds.h"

namespace {

using namespace tarvex::cpt;

// Depth, qc (MPa), fs and u2 (kPa) of a made-up sounding through soft clay,
// sand and stiff clay; cycle 0..1 repeats every 100 readings.
Reading synthetic(int i, double depth) {
  const double cycle = (i % 100) / 100.0;
  const double qc = 0.8 + 12.0 * cycle * cycle + 0.05 * depth;
  const double fs = 15.0 + 60.0 * (1.0 - cycle) + 0.8 * depth;
  const double u2 = 10.0 * depth * (1.0 - 0.8 * cycle);
  return {depth, qc, fs, u2};
}

std::string line_of(const Reading& r) {
  using tarvex::base::format_f;
  return format_f(r.depth, 4) + "," + format_f(r.qc, 4) + "," + format_f(r.fs, 3) + "," +
         format_f(r.u2, 3) + ",0.012,12.50,3\n";
}

const std::string& hundred_thousand_lines() {
  static const std::string text = [] {
    std::string t = "Sounding B-17\ndepth (m),qc (MPa),fs (kPa),u2 (kPa),incl,temp\n";
    for (int i = 0; i < 100000; ++i) t += line_of(synthetic(i, 0.01 * (i + 1)));
    return t;
  }();
  return text;
}

const std::string& twenty_megabytes() {
  static const std::string text = [] {
    std::string t;
    const std::string filler = "# no reading here.\n";
    for (int i = 0; i < 10000; ++i) {
      t += line_of(synthetic(i, 0.01 * (i + 1)));
      for (int k = 0; k < 100; ++k) t += filler;
    }
    while (t.size() + filler.size() <= 20000000) t += filler;
    return t;
  }();
  return text;
}

void BM_ReadRange(benchmark::State& state) {
  const std::string& text = hundred_thousand_lines();
  std::size_t rows = 0;
  for (auto _ : state) {
    const ReadResult r = read(text, {.first_row = 40003, .last_row = 50002});
    rows = r.rows.size();
    benchmark::DoNotOptimize(r.rows.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_ReadOverLimit(benchmark::State& state) {
  const std::string& text = hundred_thousand_lines();
  int failures = 0;
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(read(text).rows.data());
    } catch (const tarvex::InputError&) {
      ++failures;
    }
  }
  state.counters["failed"] = failures == static_cast<int>(state.iterations()) ? 1 : 0;
}

void BM_ReadAmongSkipped(benchmark::State& state) {
  const std::string& text = twenty_megabytes();
  ReadResult r;
  for (auto _ : state) {
    r = read(text);
    benchmark::DoNotOptimize(r.rows.data());
  }
  state.counters["rows"] = static_cast<double>(r.rows.size());
  state.counters["skipped"] = static_cast<double>(r.skipped);
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

std::vector<Reading> in_kpa(std::vector<Reading> rows) {
  for (Reading& r : rows) r.qc *= 1000.0;
  return rows;
}

void interpret_rows(benchmark::State& state, const std::vector<Reading>& rows,
                    const InterpretSettings& settings) {
  std::vector<Interpreted> out;
  for (auto _ : state) {
    out = interpret(rows, settings);
    benchmark::DoNotOptimize(out.data());
  }
  double passes = 0;
  for (const Interpreted& r : out)
    if (r.valid)
      passes += iterate_exponent(r.net, r.effective_stress, r.normalized_friction_ratio).passes;
  state.counters["readings"] = static_cast<double>(out.size());
  state.counters["mean_passes"] = passes / static_cast<double>(out.size());
}

void BM_Interpret(benchmark::State& state) {
  std::vector<Reading> rows;
  for (int i = 0; i < 10000; ++i) rows.push_back(synthetic(i, 0.005 * (i + 1)));
  interpret_rows(state, in_kpa(rows),
                 {.water_depth = 2.0, .phi_method = std::string(PHI_METHODS[1])});
}

void BM_InterpretTwoHundredPasses(benchmark::State& state) {
  // σ'v of hundredths of a kPa: the exponent keeps oscillating.
  std::vector<Reading> rows;
  for (int i = 0; i < 10000; ++i) rows.push_back({0.005 + 1e-7 * i, 100.0, 0.05, 0.0});
  interpret_rows(state, rows, {});
}

BENCHMARK(BM_ReadRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOverLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAmongSkipped)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);
BENCHMARK(BM_Interpret)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpretTwoHundredPasses)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

}  // namespace

BENCHMARK_MAIN();
