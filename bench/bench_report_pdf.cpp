// The PDF report on generated reports of 500 and 2,000 five-cell table rows
// (a cover, a figure, a long results table and forty short tables, so that
// headings, figures and table ends meet page feet). For each size: one
// layout of the report's HTML with its header repair, printing a laid-out
// report, and the whole export with the layouts and header-repair rounds it
// ran. Measured for orientation on Qt 6.4, offscreen: about 0.7 ms per
// five-cell row per layout at 150 dpi, and about the same to print. Targets
// for the whole export: 500 rows under 2 s, 2,000 rows under 6 s.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <QBuffer>
#include <QGuiApplication>
#include <filesystem>
#include <map>
#include <string>

#include "report/pdf.h"
#include "report/pdf_measure.h"
#include "report/style.h"
#include "report_cells.h"

namespace {

using namespace tarvex::report;
using tarvex::report::bench::chart_png;
using tarvex::report::bench::layers_section;
using tarvex::report::bench::profile_table;

Report generated_report(int rows) {
  Report report;
  report.push_back({"project",
                    "Project",
                    {Table{"Project",
                           {"Parameter", "Value"},
                           {{std::string("Project Title"), std::string("Wharf extension")},
                            {std::string("Engineer"), std::string("A. Engineer")}}}}});
  report.push_back(
      {"section-1",
       "Model",
       {Paragraph{"The pile and the soil layers."}, Image{"Model 2D", chart_png(1240, 850)}}});
  Section results{"section-2", "Results", {Paragraph{"Response along the pile."}}};
  results.blocks.push_back(profile_table(rows));
  report.push_back(std::move(results));
  report.push_back(layers_section("section-3"));
  return report;
}

const Report& report_of(int rows) {
  static std::map<int, Report> reports;
  auto it = reports.find(rows);
  if (it == reports.end()) it = reports.emplace(rows, generated_report(rows)).first;
  return it->second;
}

void BM_PdfLayout(benchmark::State& state) {
  const Report& report = report_of(int(state.range(0)));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const auto writer = _pdf_writer(&buffer);
  const PdfLayouts layouts(report, "Wharf extension", *writer);
  int pages = 0;
  for (auto _ : state) {
    const auto doc = layouts.lay_out({});
    pages = doc->pageCount();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PdfLayout)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PdfPrint(benchmark::State& state) {
  const Report& report = report_of(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const auto writer = _pdf_writer(&buffer);
    const PdfLayouts layouts(report, "Wharf extension", *writer);
    const auto doc = layouts.lay_out({});
    doc->pageCount();  // laid out before the clock runs
    state.ResumeTiming();
    doc->print(writer.get());
  }
}
BENCHMARK(BM_PdfPrint)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PdfExport(benchmark::State& state) {
  const Report& report = report_of(int(state.range(0)));
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-bench-XXXXXX").native();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string folder = pattern;
  int layouts = 0, header_rounds = 0;
  pdf_loop_watch().laid_out = [&](QTextDocument&, const HtmlOptions&, int rounds) {
    ++layouts;
    header_rounds += rounds;
  };
  for (auto _ : state) export_pdf(report, folder + "/report.pdf", "Wharf extension");
  pdf_loop_watch() = {};
  state.counters["layouts"] = double(layouts) / double(state.iterations());
  state.counters["header_rounds"] = double(header_rounds) / double(state.iterations());
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PdfExport)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The report worker's platform: nothing is shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
