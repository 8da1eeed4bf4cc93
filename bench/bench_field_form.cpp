// Dialogs build their forms at every opening, so a grouped two-column form of
// 40 numeric fields, measured labels included, must come up well under 20 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/json.h"
#include "styled_qt_main.h"
#include "ui/kit/forms/field_form.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::FieldSpec;

// Two groups of 20 numeric fields with units, so each gets two columns.
std::vector<FieldSpec> forty_fields() {
  const char* units[] = {"length", "stress", "unit_weight", "diameter", "force"};
  std::vector<FieldSpec> out;
  for (int i = 0; i < 40; ++i) {
    out.push_back({.key = "f" + std::to_string(i),
                   .label = "Input number " + std::to_string(i),
                   .unit = units[i % 5],
                   .lo = 0.0,
                   .hi = 1e6,
                   .group = i < 20 ? "Shaft" : "Toe"});
  }
  return out;
}

void BM_GroupedForm40(benchmark::State& state) {
  const std::vector<FieldSpec> fields = forty_fields();
  Json params = Json::object();
  for (int i = 0; i < 40; ++i) params["f" + std::to_string(i)] = 0.25 * i;
  for (auto _ : state) {
    tarvex::ui::FieldForm form(fields, params, {.system = "US"});
    benchmark::DoNotOptimize(form.layout());
  }
}
BENCHMARK(BM_GroupedForm40)->Unit(benchmark::kMillisecond);

}  // namespace

// Labels are measured in the stylesheet's font.
int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
