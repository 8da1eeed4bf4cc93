// The window's report of the analysed driven example with every chart and
// both models: the figures drawn afresh and taken from the cache, the
// document built, and each format end to end (the figures, the report
// worker child reading the document as it is built, publication). This program is
// its own report worker: started with --report-worker it renders and exits.
// For a long export (the driven example with 1,000 load cases at 300
// increments, as a PDF), still_ms is the longest time the busy dialog's
// label and bar stood still (or no dialog was up to show anything), and
// cancel_ms the longest time from wanting to cancel, at several moments of
// the export, to its end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "busy_dialog.h"
#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "pdf_pages.h"
#include "report/builder.h"
#include "report/pdf.h"
#include "report_bench_main.h"
#include "rounds.h"
#include "script/command_history.h"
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

// The window's figures for choices, through its own cache.
std::vector<tarvex::report::Figure> figures_of(MainWindow& w, const Json& choices) {
  return tarvex::ui::report_figures(w.project(), w.current_results(), choices,
                                    w.report_figure_cache());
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
    benchmark::DoNotOptimize(figures_of(window(), choices));
  }
}

void BM_FiguresCached(benchmark::State& state) {
  const Json choices = every_figure();
  figures_of(window(), choices);
  for (auto _ : state) benchmark::DoNotOptimize(figures_of(window(), choices));
}

void BM_BuildDocument(benchmark::State& state) {
  const Json choices = every_figure();
  const tarvex::report::ReportInput input{window().project(), window().current_results(),
                                          figures_of(window(), choices)};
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
      {w.project(), w.current_results(), figures_of(w, choices)}, choices);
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

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The driven example with 1,000 load cases at 300 increments, analysed.
MainWindow& long_window() {
  static MainWindow* w = [] {
    Json project = tarvex::model::example_project("driven");
    project["loads"] = tarvex::testing::many_loads(project.at("loads"), 1000);
    project["solver"]["increments"] = 300;
    auto* made = new MainWindow(project);
    made->set_analysis_result(tarvex::engine::analyze(made->project()).shared());
    return made;
  }();
  return *w;
}

struct ExportWatch {
  double total_ms = 0.0;    // from the export's start to its end
  double still_ms = 0.0;    // the longest time label and bar stood still
  QString still_after;      // what the dialog showed just before that time
  double cancel_ms = 0.0;   // from wanting to cancel to the export's end
  bool cancelling = false;  // "Cancelling…" shown as Cancel was pressed
};

// One export of w to target with its figures drawn afresh, watched at every
// turn of the event loop (the export's nested ones) until it returns;
// Cancel is pressed as soon as a dialog is up cancel_at_ms into the export
// (never when negative). A turn that is long in coming counts as time
// standing still, and so does the time before a dialog is up.
ExportWatch watched_export(MainWindow& w, const QString& target, const Json& choices,
                           double cancel_at_ms = -1.0) {
  w.report_figure_cache().signature.reset();
  ExportWatch watch;
  const auto start = Clock::now();
  QString shown = "(no dialog)";
  auto changed = start;
  const auto note_still = [&] {
    const double still = ms_since(changed);
    if (still > watch.still_ms) {
      watch.still_ms = still;
      watch.still_after = shown;
    }
  };
  bool pressed = false;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    QProgressDialog* busy = tarvex::bench::busy_dialog(w);
    if (busy == nullptr) return;
    const QString now = tarvex::bench::shown_state(*busy);
    if (now != shown) {
      note_still();
      shown = now;
      changed = Clock::now();
    }
    if (!pressed && cancel_at_ms >= 0 && ms_since(start) >= cancel_at_ms) {
      // As the user does: the dialog's own cancel() would not reach the export.
      if (auto* button = busy->findChild<QPushButton*>()) button->click();
      pressed = true;
      watch.cancelling = busy->labelText() == "Cancelling\u2026";
    }
  });
  sampler.start(1);
  w.export_report(target, &choices);
  sampler.stop();
  note_still();
  watch.total_ms = ms_since(start);
  if (cancel_at_ms >= 0) watch.cancel_ms = watch.total_ms - cancel_at_ms;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return watch;
}

Json every_long_figure() {
  Json choices = long_window().project().at("report");
  for (const char* key : {"model2d", "model3d", "charts"}) choices[key] = true;
  return choices;
}

void BM_LongExportProgress(benchmark::State& state) {
  tarvex::script::history::ENABLED = false;
  tarvex::testing::ScratchFolder scratch;
  const QString target = QString::fromStdString((scratch / "long.pdf").native());
  ExportWatch worst;
  for (auto _ : state) {
    const ExportWatch watch = watched_export(long_window(), target, every_long_figure());
    worst.total_ms = std::max(worst.total_ms, watch.total_ms);
    if (watch.still_ms > worst.still_ms) {
      worst.still_ms = watch.still_ms;
      worst.still_after = watch.still_after;
    }
  }
  if (!std::filesystem::exists(scratch / "long.pdf")) state.SkipWithError("the export failed");
  std::fprintf(stderr, "longest still moment after: %s\n", qPrintable(worst.still_after));
  state.counters["total_ms"] = worst.total_ms;
  state.counters["still_ms"] = worst.still_ms;
}

void BM_LongExportCancel(benchmark::State& state) {
  tarvex::script::history::ENABLED = false;
  tarvex::testing::ScratchFolder scratch;
  const QString target = QString::fromStdString((scratch / "long.pdf").native());
  const double whole = watched_export(long_window(), target, every_long_figure()).total_ms;
  double longest = 0.0;
  bool cancelling = true;
  for (auto _ : state) {
    for (const double part : {0.01, 0.05, 0.25, 0.5, 0.9}) {
      const ExportWatch watch =
          watched_export(long_window(), target, every_long_figure(), part * whole);
      std::fprintf(stderr, "cancel at %.0f ms: done %.0f ms later%s\n", part * whole,
                   watch.cancel_ms, watch.cancelling ? "" : ", no \"Cancelling\u2026\"");
      longest = std::max(longest, watch.cancel_ms);
      cancelling = cancelling && watch.cancelling;
    }
  }
  state.counters["export_ms"] = whole;
  state.counters["cancel_ms"] = longest;
  state.counters["cancelling_shown"] = cancelling ? 1 : 0;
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

// One watched export of about a minute; five cancelled ones after it.
BENCHMARK(BM_LongExportProgress)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LongExportCancel)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return tarvex::bench::run_report_benchmarks(argc, argv); }
