// Session operations on the worst legal project: the 44 unit look-ups that
// listing a materials row asks for, resolving a path and applying an edit's
// field=value pairs in a display draft, and the result summary.
// Target: the 44 look-ups under 20 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/analysis/analysis.h"
#include "script/commands.h"
#include "script/session.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
using tarvex::script::Location;
using tarvex::script::Session;

void UnitsOfAMaterialsRow(benchmark::State& state) {
  const Session s(tarvex::bench::worst_project());
  std::vector<Location> fields;
  const Json& row = s.project()["materials"][0];
  for (auto it = row.begin(); it != row.end(); ++it)
    fields.push_back({std::string("materials"), std::size_t{0}, it.key()});
  if (fields.size() != 44) state.SkipWithError("a materials row no longer has 44 fields");
  for (auto _ : state) {
    for (const Location& field : fields) {
      std::string unit = s.unit_label(field);
      benchmark::DoNotOptimize(unit);
    }
  }
}
BENCHMARK(UnitsOfAMaterialsRow)->Unit(benchmark::kMillisecond);

void ResolveAndApplyEdit(benchmark::State& state) {
  const Session s(tarvex::bench::worst_project());
  Json d = s.display_draft();
  tarvex::script::KeywordArgs kv;
  kv.add("su_top", "45");
  kv.add("phi", "30");
  kv.add("name", "Edited layer");
  for (auto _ : state) {
    tarvex::script::Resolved found = s.resolve(d, "soil.20.su_bottom");
    found.value() = 50.0;
    Json& rows = s.rows_of(d, "materials");
    const std::size_t row = s.index_of(rows, "20", "materials");
    s.apply(d, "materials", row + 1, rows[row], kv);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(ResolveAndApplyEdit)->Unit(benchmark::kMicrosecond);

// The library calls a case several times while it settles on a count of
// iterations: the analysed session is made once, not once per call.
const Session& analyzed_worst() {
  static const Session* s = [] {
    auto* made = new Session(tarvex::bench::worst_project());
    made->run();
    return made;
  }();
  return *s;
}

void SummaryOfTheWorstResult(benchmark::State& state) {
  const Session& s = analyzed_worst();
  for (auto _ : state) {
    Json summary = s.summary();
    benchmark::DoNotOptimize(summary);
  }
}
BENCHMARK(SummaryOfTheWorstResult)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
