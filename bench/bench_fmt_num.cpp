// Display texts of numbers: fmt_num runs for every number the window draws,
// tabulates or reports, so a call should stay well under a microsecond.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/common/numbers.h"

namespace {

struct Case {
  double value;
  std::string_view spec;
};

// 100,000 values over the magnitudes a project shows (1e-7 to 1e17, both
// signs, whole numbers, zero) with the specifications callers use.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = [] {
    std::mt19937_64 rng(38);
    std::uniform_real_distribution<double> exponent(-7, 17);
    std::uniform_int_distribution<int> pick(0, 9);
    constexpr std::string_view specs[] = {"g",   "g",   "g", ".5g", ".5g",
                                          ".2f", ".3e", "%", ".4g", "G"};
    std::vector<Case> out;
    out.reserve(100'000);
    for (int i = 0; i < 100'000; ++i) {
      double x = std::pow(10.0, exponent(rng));
      if (pick(rng) < 3) x = -x;
      if (pick(rng) == 0) x = std::round(x);
      if (i % 997 == 0) x = 0;
      out.push_back({x, specs[pick(rng)]});
    }
    return out;
  }();
  return all;
}

void BM_FmtNumMixed(benchmark::State& state) {
  const auto& all = cases();
  tarvex::ui::fmt_num(0.5);  // the decimal point is asked once, before timing
  for (auto _ : state) {
    std::size_t chars = 0;
    for (const Case& c : all) chars += tarvex::ui::fmt_num(c.value, c.spec).size();
    benchmark::DoNotOptimize(chars);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
}
BENCHMARK(BM_FmtNumMixed)->Unit(benchmark::kMillisecond);

void BM_FmtNumText(benchmark::State& state) {
  const std::string_view texts[] = {" 2.5 ", "1234567.891", "abc", "1e-05", "1,5"};
  for (auto _ : state) {
    for (std::string_view t : texts) benchmark::DoNotOptimize(tarvex::ui::fmt_num(t));
  }
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_FmtNumText);

}  // namespace
BENCHMARK_MAIN();
