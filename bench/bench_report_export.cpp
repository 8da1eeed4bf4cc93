// The window's report of the analysed driven example with every chart and
// both models: the figures drawn afresh and taken from the cache, the
// document built, and each format end to end (the figures, the report
// worker child reading the document as it is built, publication). This program is
// its own report worker: started with --report-worker it renders and exits.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "pdf_pages.h"
#include "report/builder.h"
#include "report/pdf.h"
#include "report_bench_main.h"
#include "rounds.h"
#include "support/files.h"
#include "support/many_loads.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/report/report_figures.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::MainWindow;

MainWindow& window() {
  static MainWindow* w = [] {
    auto* made = new MainWindow(tarvex::model::example_project("driven"));
    made->set_analysis_result(tarvex::engine::analyze(made->project()).shared());
    return made;
  }();
  return *w;
}

Json every_figure() {
  Json choices = window().project().at("report");
  for (const char* key : {"model2d", "model3d", "charts"}) choices[key] = true;
  return choices;
}

void BM_FiguresFirst(benchmark::State& state) {
  const Json choices = every_figure();
  for (auto _ : state) {
    window().report_figure_cache().signature.reset();
    benchmark::DoNotOptimize(tarvex::ui::report_figures(window(), choices));
  }
}

void BM_FiguresCached(benchmark::State& state) {
  const Json choices = every_figure();
  tarvex::ui::report_figures(window(), choices);
  for (auto _ : state) benchmark::DoNotOptimize(tarvex::ui::report_figures(window(), choices));
}

void BM_BuildDocument(benchmark::State& state) {
  const Json choices = every_figure();
  const tarvex::report::ReportInput input{window().project(), window().current_results(),
                                          tarvex::ui::report_figures(window(), choices)};
  std::size_t sections = 0;
  for (auto _ : state) sections = tarvex::report::build_document(input, choices).size();
  state.counters["sections"] = double(sections);
}

void BM_Export(benchmark::State& state, const std::string& extension) {
  const Json choices = every_figure();
  tarvex::testing::ScratchFolder scratch;
  const QString target = QString::fromStdString((scratch / ("driven." + extension)).native());
  bool ok = true;
  for (auto _ : state) ok = window().export_report(target, &choices) && ok;
  if (!ok) state.SkipWithError("the export failed");
}

// The PDF writer alone on the driven example's report grown by load cases
// (every chart and both models): 10 cases give about 150 pages, 100 about
// 1,300. The time per page should not grow with the report.
void BM_PdfLoadCases(benchmark::State& state) {
  Json project = tarvex::model::example_project("driven");
  project["loads"] = tarvex::testing::many_loads(project.at("loads"), int(state.range(0)));
  MainWindow w(project);
  w.set_analysis_result(tarvex::engine::analyze(w.project()).shared());
  Json choices = w.project().at("report");
  for (const char* key : {"model2d", "model3d", "charts"}) choices[key] = true;
  const tarvex::report::Document report = tarvex::report::build_document(
      {w.project(), w.current_results(), tarvex::ui::report_figures(w, choices)}, choices);
  tarvex::testing::ScratchFolder scratch;
  const auto target = scratch / "cases.pdf";
  for (auto _ : state)
    tarvex::report::export_pdf(report, target, tarvex::report::report_title(w.project()));
  const int pages = tarvex::bench::pdf_pages(target);
  state.counters["pages"] = pages;
  // Seconds per page.
  state.counters["s_per_page"] = benchmark::Counter(
      pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_FiguresFirst)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);
BENCHMARK(BM_FiguresCached)->Unit(benchmark::kMillisecond);
// The exports run on the report's own thread and process: the iteration
// count follows the wall time, or the benchmark would run a hundred rounds
// of a tenth of a second each on the main thread's idle time.
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, html, std::string("html"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);
BENCHMARK_CAPTURE(BM_Export, docx, std::string("docx"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);
BENCHMARK_CAPTURE(BM_Export, xlsx, std::string("xlsx"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);
// Seconds a round (the worker renders every page): one round.
BENCHMARK_CAPTURE(BM_Export, pdf, std::string("pdf"))->Unit(benchmark::kMillisecond)->Iterations(1);

// One round each; the large one takes about a minute.
BENCHMARK(BM_PdfLoadCases)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return tarvex::bench::run_report_benchmarks(argc, argv); }
