// The PDF report on generated reports of about 50, 500, 2,000 and 10,000
// pages (a cover, a figure, a long results table of five-cell rows and forty
// short tables, so that headings, figures and table ends meet page feet):
// the whole export, with its pages and the time per page, which should not
// grow with the report.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <QBuffer>
#include <QGuiApplication>
#include <filesystem>
#include <map>
#include <string>

#include "pdf_pages.h"
#include "report/pdf.h"
#include "report/pdf_measure.h"
#include "report/style.h"
#include "report_cells.h"

namespace {

using namespace tarvex::report;
using tarvex::report::bench::chart_png;
using tarvex::report::bench::layers_section;
using tarvex::report::bench::profile_table;

Document generated_report(int rows) {
  Document report;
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

const Document& report_of(int rows) {
  static std::map<int, Document> reports;
  auto it = reports.find(rows);
  if (it == reports.end()) it = reports.emplace(rows, generated_report(rows)).first;
  return it->second;
}

// Laying out, placing and painting every piece, and writing the file.
void BM_PdfExport(benchmark::State& state) {
  const Document& report = report_of(int(state.range(0)));
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-bench-XXXXXX").native();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string folder = pattern;
  // The process's first report loads the fonts: once, before timing.
  static const bool warm = [&] {
    export_pdf(report_of(1), folder + "/warm.pdf", "Wharf extension");
    return true;
  }();
  benchmark::DoNotOptimize(warm);
  for (auto _ : state) export_pdf(report, folder + "/report.pdf", "Wharf extension");
  const int pages = tarvex::bench::pdf_pages(folder + "/report.pdf");
  state.counters["pages"] = pages;
  // Seconds per page.
  state.counters["s_per_page"] = benchmark::Counter(
      pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PdfExport)
    ->Arg(1200)
    ->Arg(16000)
    ->Arg(66000)
    ->Arg(330000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
