// The Word and Excel reports of a long generated report: one table of 2,000
// five-cell rows, four chart-sized figures and forty short tables, written
// whole through the atomic output (cleaning, building, zipping, writing,
// flushing, publishing). Targets: each under 1 s.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <QGuiApplication>
#include <filesystem>
#include <string>

#include "report/docx.h"
#include "report/xlsx.h"
#include "report_cells.h"
#include "rounds.h"

namespace {

using namespace tarvex::report;
using tarvex::report::bench::chart_png;
using tarvex::report::bench::layers_section;
using tarvex::report::bench::profile_table;

// rows sets the length of the profile table only; the figures and the short tables stay the same,
// so a change of rows shows what table length costs.
Document long_report(int rows) {
  Document report;
  report.push_back({"project",
                    "Project",
                    {Table{"Project",
                           {"Parameter", "Value"},
                           {{std::string("Project Title"), std::string("Wharf extension")},
                            {std::string("Engineer"), std::string("A. Engineer")}}}}});
  Section results{"section-1", "Results", {Paragraph{"Response along the pile."}}};
  for (int f = 0; f < 4; ++f)
    results.blocks.push_back(Image{"Chart " + std::to_string(f + 1), chart_png(1240, 850)});
  results.blocks.push_back(profile_table(rows));
  report.push_back(std::move(results));
  report.push_back(layers_section("section-2"));
  return report;
}

// The first call decides the size: the document is built once, and later calls return it whatever
// rows they pass. Both benchmarks therefore have to use the same Arg, 2000 here; a second size
// would need a document of its own.
const Document& report_of(int rows) {
  static const Document report = long_report(rows);
  return report;
}

// A scratch folder for one benchmark, removed with it.
struct Scratch {
  // Stays empty when the folder could not be made, which is what the benchmarks test before they
  // write.
  std::string folder;
  Scratch() {
    // mkdtemp writes the chosen name over the six X characters in place, so the pattern must be a
    // modifiable string that ends in them.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-bench-XXXXXX").native();
    if (::mkdtemp(pattern.data())) folder = pattern;
  }
  ~Scratch() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

void BM_DocxExport(benchmark::State& state) {
  const Document& report = report_of(int(state.range(0)));
  // Declared outside the loop, so every round writes to the same path and the folder still exists
  // when the file size is read below.
  const Scratch scratch;
  if (scratch.folder.empty()) return state.SkipWithError("no scratch folder");
  const std::string target = scratch.folder + "/report.docx";
  for (auto _ : state) export_docx(report, target, "Wharf extension");
  state.counters["bytes"] = double(std::filesystem::file_size(target));
}
BENCHMARK(BM_DocxExport)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

void BM_XlsxExport(benchmark::State& state) {
  const Document& report = report_of(int(state.range(0)));
  const Scratch scratch;
  if (scratch.folder.empty()) return state.SkipWithError("no scratch folder");
  const std::string target = scratch.folder + "/report.xlsx";
  int sheets = 0;
  for (auto _ : state) sheets = export_xlsx(report, target, "Wharf extension");
  state.counters["sheets"] = sheets;
  state.counters["bytes"] = double(std::filesystem::file_size(target));
}
BENCHMARK(BM_XlsxExport)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The charts are painted with Qt; nothing is shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt picks its platform while this object is constructed, so the variable must be set before it.
  // The object must also exist before the benchmarks run, since the charts are painted on the
  // first call of report_of.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
