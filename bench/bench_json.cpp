// JSON reader and writers on a project text at the 20 MB file cap.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "base/json.h"
#include "base/numtext.h"
#include "rounds.h"

using namespace tarvex::base;

namespace {

// A project-like document of about 20 MB: long tables of small rows with
// floats, integers, texts and nested points.
const std::string& big_text() {
  // Built on the first call and kept for the whole run, so the benchmarks that need the text share
  // one copy and only the first of them waits for it. The fixed seed gives the same numbers each
  // time.
  static const std::string text = [] {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1e4, 1e4);
    Json doc = Json::object();
    doc["format"] = "tarvex-project";
    doc["version"] = 2;
    Json rows = Json::array();
    std::string out;
    // The size tested here changes only when the text is rewritten, every 1000 rows. The loop
    // therefore ends just after a rewrite, and the returned text holds all rows made so far.
    for (int i = 0; out.size() < 19'000'000; ++i) {
      Json row = Json::object();
      row["id"] = "0a1b2c3d4e5f";
      row["name"] = "Layer é " + std::to_string(i);
      row["depth"] = u(rng);
      row["unit_weight"] = 18.5;
      row["count"] = i;
      row["enabled"] = (i % 2) == 0;
      Json points = Json::array();
      for (int k = 0; k < 4; ++k)
        points.push_back(Json{{"z", u(rng)}, {"resistance", u(rng) * 1e-3}});
      row["points"] = std::move(points);
      rows.push_back(std::move(row));
      if (i % 1000 == 999) {
        // A copy, not a move, because rows keeps growing over the next batches.
        doc["layers"] = rows;
        out = write_project_text(doc);
      }
    }
    return out;
  }();
  return text;
}

void BM_ReadJson20MB(benchmark::State& state) {
  const std::string& text = big_text();
  for (auto _ : state) {
    Json v = read_json(text);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadJson20MB)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

void BM_WriteProjectText20MB(benchmark::State& state) {
  // Parsed before the loop, so only the writing is timed.
  const Json doc = read_json(big_text());
  for (auto _ : state) {
    std::string s = write_project_text(doc);
    benchmark::DoNotOptimize(s);
  }
  // The rate counts the length of the text that was read in, not that of the string written.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(big_text().size()));
}
BENCHMARK(BM_WriteProjectText20MB)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

void BM_WriteFingerprint20MB(benchmark::State& state) {
  const Json doc = read_json(big_text());
  for (auto _ : state) {
    std::string s = write_fingerprint_text(doc);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_WriteFingerprint20MB)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

void BM_Shortest(benchmark::State& state) {
  double x = 0.1;
  for (auto _ : state) {
    std::string s = shortest(x);
    benchmark::DoNotOptimize(s);
    // A new value each round, 0.1, 1.437, 2.774 and so on, so the conversion is not timed on one
    // number alone.
    x += 1.337;
  }
}
BENCHMARK(BM_Shortest);

void BM_RoundTo(benchmark::State& state) {
  // The digit count comes from the Arg values at the registration: 3, 12 and -2.
  const int n = static_cast<int>(state.range(0));
  double x = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(round_to(x, n));
    x += 1.337;
  }
}
BENCHMARK(BM_RoundTo)->Arg(3)->Arg(12)->Arg(-2);

}  // namespace

BENCHMARK_MAIN();
