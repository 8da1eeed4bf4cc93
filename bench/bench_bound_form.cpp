// A bound form stores all its values at every keystroke, before the dialog
// redraws, so one store of a 30-field form must stay well under 1 ms.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"
#include "styled_qt_main.h"
#include "ui/kit/widgets/bound_form.h"

namespace {

using tarvex::base::Json;

// 24 bounded numbers with units, two choices, two whole numbers, a check box
// and a text: the mix of a large step dialog.
void thirty_fields(Json& data, std::vector<Json>& fields) {
  const char* units[] = {"length", "stress", "unit_weight", "diameter", "force"};
  for (int i = 0; i < 24; ++i) {
    const std::string key = "f" + std::to_string(i);
    data[key] = 0.123456789 * (i + 1);
    fields.push_back({{"key", key},
                      {"label", "Input number " + std::to_string(i)},
                      {"unit", units[i % 5]},
                      {"lo", 0},
                      {"hi", 1e6}});
  }
  for (int i = 0; i < 2; ++i) {
    const std::string key = "c" + std::to_string(i);
    data[key] = "sand";
    fields.push_back({{"key", key}, {"label", "Choice"}, {"choices", {"clay", "sand", "rock"}}});
  }
  for (int i = 0; i < 2; ++i) {
    const std::string key = "n" + std::to_string(i);
    data[key] = 40;
    fields.push_back({{"key", key}, {"label", "Count"}, {"kind", "int"}, {"lo", 1}, {"hi", 500}});
  }
  data["plug"] = true;
  fields.push_back({{"key", "plug"}, {"label", "Plugged"}, {"kind", "bool"}});
  data["name"] = "Pier 4";
  fields.push_back({{"key", "name"}, {"label", "Name"}, {"kind", "text"}});
}

void BM_BoundFormStore30(benchmark::State& state) {
  Json data = Json::object();
  std::vector<Json> fields;
  thirty_fields(data, fields);
  int changes = 0;
  tarvex::ui::BoundForm form(data, fields, "SI", [&changes] { ++changes; });
  // One edited number and one refused, as while a user types.
  qobject_cast<QLineEdit*>(form.widget("f3"))->setText("12.5");
  qobject_cast<QLineEdit*>(form.widget("f7"))->setText("-4");
  for (auto _ : state) {
    form.store();
    benchmark::DoNotOptimize(data);
  }
  benchmark::DoNotOptimize(changes);
}
BENCHMARK(BM_BoundFormStore30)->Unit(benchmark::kMicrosecond);

// The first store of a fresh form also gives every editor its first mark.
void BM_BoundFormFirstStore30(benchmark::State& state) {
  Json data = Json::object();
  std::vector<Json> fields;
  thirty_fields(data, fields);
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<tarvex::ui::BoundForm>(data, fields);
    state.ResumeTiming();
    form->store();
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
}
// A fresh form per iteration costs far more than the timed store: a fixed
// count keeps the run short.
BENCHMARK(BM_BoundFormFirstStore30)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

// A store restyles the editors whose mark changes.
int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
