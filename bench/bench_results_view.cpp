// The results view is made anew each time the Results step opens and redraws
// its capacity page on every change of method or kind. Aims: building the
// view for the driven example under 150 ms and for the worst legal project
// (9 methods x 10,000 capacity rows) under 1 s; a change of method or kind
// there under 150 ms; fill_table of its 90,000-row all-methods table under
// 50 ms. The changes are made on the shown Capacity page and include the
// replot and paint they queue. Offscreen platform, the window's look.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTreeWidget>
#include <memory>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "rounds.h"
#include "styled_qt_main.h"
#include "support/analyzed_window.h"
#include "ui/results/result_table.h"
#include "ui/results/results_widget.h"
#include "worst_project.h"

namespace {

using namespace tarvex::ui;
using tarvex::base::Json;

const Json& draft() {
  static const Json d = {{"options", {{"units", "SI"}}}};
  return d;
}

tarvex::testing::AnalyzedWindow& driven() {
  static tarvex::testing::AnalyzedWindow win(tarvex::model::example_project("driven"));
  return win;
}

tarvex::testing::AnalyzedWindow& worst() {
  static tarvex::testing::AnalyzedWindow win(tarvex::bench::worst_project());
  return win;
}

void build(benchmark::State& state, tarvex::testing::AnalyzedWindow& win) {
  for (auto _ : state) {
    auto view = std::make_unique<ResultsWidget>(win, draft());
    QApplication::processEvents();
  }
}

void BM_BuildDriven(benchmark::State& state) { build(state, driven()); }
BENCHMARK(BM_BuildDriven)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

void BM_BuildWorst(benchmark::State& state) { build(state, worst()); }
BENCHMARK(BM_BuildWorst)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

// The worst project's view, shown on its Capacity page.
void show_capacity(ResultsWidget& view) {
  view.resize(950, 650);
  view.show();
  auto* tree = view.findChild<QTreeWidget*>("result_tree");
  tree->setCurrentItem(tree->findItems(CAPACITY_PAGE, Qt::MatchExactly).value(0));
  QApplication::processEvents();
}

void BM_WorstMethodChange(benchmark::State& state) {
  ResultsWidget view(worst(), draft());
  show_capacity(view);
  auto* method = view.findChild<QComboBox*>("capacity_method");
  int i = 0;
  for (auto _ : state) {
    method->setCurrentIndex(++i % 2);  // all methods, then the first
    QApplication::processEvents();
  }
}
BENCHMARK(BM_WorstMethodChange)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

void BM_WorstKindChange(benchmark::State& state) {
  ResultsWidget view(worst(), draft());
  show_capacity(view);
  auto* kind = view.findChild<QComboBox*>("capacity_kind");
  int i = 0;
  for (auto _ : state) {
    kind->setCurrentIndex(++i % 3);  // total, combined, design on all methods
    QApplication::processEvents();
  }
}
BENCHMARK(BM_WorstKindChange)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

// The Capacity page opens on "All methods": its table shows the joined table.
void BM_FillTable90000(benchmark::State& state) {
  ResultsWidget view(worst(), draft());
  auto* table = view.findChild<QTableView*>("capacity_table");
  if (!table || !shown_table(table)) {
    state.SkipWithError("the Capacity page shows no table");
    return;
  }
  const tarvex::results::ResultTable& all = *shown_table(table);
  state.counters["rows"] = double(all.row_count());
  for (auto _ : state) fill_table(table, all, "SI");
}
BENCHMARK(BM_FillTable90000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
