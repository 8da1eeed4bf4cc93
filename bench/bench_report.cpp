// The report worker's three steps on a large report: a generated snapshot of
// 300 load cases (a summary table, one 40-row response profile per case cut
// into five-column tables, as report assembly cuts wide tables, and eight
// chart pictures). Writing the snapshot text, reading it back with every
// check, and the HTML report. Each is meant to stay under 1 s.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <string>

#include "report/html.h"
#include "report/snapshot.h"
#include "report_cells.h"
#include "rounds.h"

namespace {

using namespace tarvex::report;
using tarvex::report::bench::chart_png;
using tarvex::report::bench::shown;

// Each case adds one row to the case list and two profile tables, so these values give 600 profile
// tables with 24,000 rows, or 120,000 cells. Changing either constant scales that load in
// proportion.
constexpr int LOAD_CASES = 300;
constexpr int PROFILE_ROWS = 40;

// The large tables are filled first and then moved into their section, and the section into the
// report, so their rows are not copied on the way; nothing may be added to a table or section
// after its move. The order of the push_back calls is the order of the sections.
Document large_report() {
  Document report;
  report.push_back(
      {"project",
       "Project",
       {Table{"Project",
              {"Parameter", "Value"},
              {{std::string("Project Title"), std::string("Wharf extension")},
               {std::string("Notes"), std::string("Generated for the benchmark.")}}}}});
  Section summary{"section-1", "Load cases", {Paragraph{""}}};
  Table cases{
      "Load cases",
      {"Case", "Head load (kN)", "Head movement (mm)", "Toe load (kN)", "Toe movement (mm)"},
      {}};
  for (int c = 0; c < LOAD_CASES; ++c)
    cases.rows.push_back({std::string("Case " + std::to_string(c + 1)), shown(100.0 * c),
                          shown(0.05 * c), shown(12.5 * c), shown(0.01 * c)});
  summary.blocks.push_back(std::move(cases));
  report.push_back(std::move(summary));
  Section profiles{"section-2", "Response profiles", {Paragraph{""}}};
  for (int c = 0; c < LOAD_CASES; ++c) {
    // Both tables of a case share title, headings and depths; group only raises the axial force by
    // 1, so the second differs from the first in that column alone.
    for (int group = 0; group < 2; ++group) {
      Table t{"Case " + std::to_string(c + 1),
              {"Depth (m)", "Axial force (kN)", "Movement (mm)", "Unit shaft (kPa)", "t/tmax"},
              {}};
      for (int r = 0; r < PROFILE_ROWS; ++r) {
        const double z = 0.5 * r;
        // For c = 4, group = 1 and r = 10 the values are depth 5, force 1000 - 123 + 4 + 1 = 882,
        // movement 2.7, shaft 57 and ratio 0.1.
        t.rows.push_back({shown(z), shown(1000.0 - 12.3 * r + c + group), shown(3.2 - 0.05 * r),
                          shown(40.0 + 1.7 * r), shown(0.01 * r)});
      }
      profiles.blocks.push_back(std::move(t));
    }
  }
  report.push_back(std::move(profiles));
  Section charts{"section-3", "Charts", {Paragraph{""}}};
  // Painted once and given to all eight images, so the charts differ in their titles but not in
  // their pixels.
  const std::string png = chart_png(1240, 850);
  for (int i = 0; i < 8; ++i) charts.blocks.push_back(Image{"Chart " + std::to_string(i + 1), png});
  report.push_back(std::move(charts));
  return report;
}

const Document& report() {
  static const Document r = large_report();
  return r;
}

void BM_WriteSnapshot(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(snapshot_text(report(), "Wharf extension"));
}
BENCHMARK(BM_WriteSnapshot)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

// The snapshot is written before the loop, so the timing covers parsing alone.
void BM_ReadSnapshotChecked(benchmark::State& state) {
  const std::string text = snapshot_text(report(), "Wharf extension");
  state.counters["MB"] = double(text.size()) / 1e6;
  for (auto _ : state) benchmark::DoNotOptimize(parse_snapshot(text));
}
BENCHMARK(BM_ReadSnapshotChecked)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

void BM_ReportHtml(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(build_report_html(report(), "Wharf extension"));
}
BENCHMARK(BM_ReportHtml)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
