// The input commands on the worst legal project (a 10,000-reading CPT
// table): list cpt, show cpt and fields materials, each one command, and
// edit loads 1 load=..., each a full commit (draft, way back to stored units,
// structure check, input checks of the old and the new project, undo step),
// timed with the undo history already full, as in a long editing session.
// Targets: each inspection command under 50 ms, each edit under 20 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "script/commands.h"
#include "script/reply.h"
#include "script/session.h"
#include "worst_project.h"

namespace {

using tarvex::script::Reply;
using tarvex::script::Session;

void RunLine(benchmark::State& state, const char* line) {
  Session s(tarvex::bench::worst_project());
  for (auto _ : state) {
    Reply r = s.run_line(line);
    if (!r.ok) state.SkipWithError(r.text.c_str());
    benchmark::DoNotOptimize(r);
  }
}

void ListCpt(benchmark::State& state) { RunLine(state, "list cpt"); }
BENCHMARK(ListCpt)->Unit(benchmark::kMillisecond);

void ShowCpt(benchmark::State& state) { RunLine(state, "show cpt"); }
BENCHMARK(ShowCpt)->Unit(benchmark::kMillisecond);

void FieldsMaterials(benchmark::State& state) { RunLine(state, "fields materials"); }
BENCHMARK(FieldsMaterials)->Unit(benchmark::kMillisecond);

// Every line changes the load, so each one commits a new undo step. The
// history is filled first, so every timed commit also drops the oldest step.
void EditLoad(benchmark::State& state) {
  Session s(tarvex::bench::worst_project());
  int n = 0;
  const auto edit = [&] {
    const std::string line = "edit loads 1 load=" + std::to_string(3000 + (++n % 2));
    Reply r = s.run_line(line);
    if (!r.ok || r.text == "No change.") state.SkipWithError(r.text.c_str());
    return r;
  };
  for (std::size_t i = 0; i < tarvex::script::MAX_UNDO; ++i) edit();
  if (s.undo_stack().size() != tarvex::script::MAX_UNDO)
    state.SkipWithError("the history is not full");
  for (auto _ : state) benchmark::DoNotOptimize(edit());
}
BENCHMARK(EditLoad)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
