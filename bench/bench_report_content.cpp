// Report assembly: the driven example in export and preview form, and the
// worst legal project (10,000-reading sounding, 10,001-row profiles) whose
// export has to convert every row of every table.
#include <benchmark/benchmark.h>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "report/builder.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
namespace report = tarvex::report;

// Analysed on first use and then kept: the library may call a benchmark several times, and a run
// filtered to the driven cases never analyses the worst project.
const report::ReportInput& driven() {
  static const report::ReportInput in = [] {
    report::ReportInput r;
    r.project = tarvex::model::example_project("driven");
    // The analysis reads r.project, so the project has to be assigned before this line.
    r.result = tarvex::engine::analyze(r.project).shared();
    return r;
  }();
  return in;
}

const report::ReportInput& worst() {
  static const report::ReportInput in = [] {
    report::ReportInput r;
    r.project = tarvex::bench::worst_project();
    r.result = tarvex::engine::analyze(r.project).shared();
    return r;
  }();
  return in;
}

// Both forms take their choices from the project's own "report" entry, so export and preview of
// one project differ in the preview flag alone.
void run(benchmark::State& state, const report::ReportInput& in, bool preview) {
  std::size_t sections = 0;
  for (auto _ : state) {
    auto built = report::build_document(in, in.project.at("report"), {.preview = preview, .cancel = {}});
    sections = built.size();
    benchmark::DoNotOptimize(built);
  }
  state.counters["sections"] = static_cast<double>(sections);
}

// The input is an argument, so its analysis is finished before run enters the timed loop; a call
// to driven() inside the loop would add the first analysis to the timing.
void BM_BuildReportDrivenExport(benchmark::State& state) { run(state, driven(), false); }
void BM_BuildReportDrivenPreview(benchmark::State& state) { run(state, driven(), true); }
void BM_BuildReportWorstExport(benchmark::State& state) { run(state, worst(), false); }
void BM_BuildReportWorstPreview(benchmark::State& state) { run(state, worst(), true); }

}  // namespace

BENCHMARK(BM_BuildReportDrivenExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildReportDrivenPreview)->Unit(benchmark::kMillisecond);
// Seconds a round: one round.
BENCHMARK(BM_BuildReportWorstExport)->Unit(benchmark::kMillisecond)->Iterations(1);
// The time shown is the mean of these three rounds.
BENCHMARK(BM_BuildReportWorstPreview)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
