// The settlement-side pages of the results view. Aims: the first neutral
// plane of the downdrag example (FHWA enabled) under 100 ms, a second one
// with a new permanent load under 5 ms and without new capacity rows; a
// change of load case on the Profiles page of the worst legal project
// (10,000 solver increments) under 100 ms, with the replot and paint it
// queues. Offscreen platform, the window's look.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <memory>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "styled_qt_main.h"
#include "support/analyzed_window.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/results/results_widget.h"
#include "worst_project.h"

namespace {

using namespace tarvex::ui;
using tarvex::base::Json;

const Json& draft() {
  static const Json d = {{"options", {{"units", "SI"}}}};
  return d;
}

tarvex::testing::AnalyzedWindow& downdrag() {
  static tarvex::testing::AnalyzedWindow win([] {
    Json p = tarvex::model::example_project("downdrag");
    p["capacity"]["methods"] = Json::array({"API", "FHWA"});
    return p;
  }());
  return win;
}

tarvex::testing::AnalyzedWindow& worst() {
  static tarvex::testing::AnalyzedWindow win(tarvex::bench::worst_project());
  return win;
}

// A view whose neutral plane page counts the capacity rows it asks the engine for.
std::unique_ptr<ResultsWidget> counting_view(tarvex::testing::AnalyzedWindow& win, int& rows) {
  return std::make_unique<ResultsWidget>(
      win, draft(), nullptr,
      [&rows](tarvex::engine::CapacityRun& run, tarvex::engine::Method method, double length) {
        ++rows;
        return tarvex::engine::capacity_at(run, method, length);
      });
}

// Chooses the page in the view's tree, as a click on its item does.
void go(ResultsWidget& view, const QString& page) {
  auto* tree = view.findChild<QTreeWidget*>("result_tree");
  tree->setCurrentItem(tree->findItems(page, Qt::MatchExactly).value(0));
}

void BM_NeutralPlaneFirst(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto view = counting_view(downdrag(), rows);
    QApplication::processEvents();
    state.ResumeTiming();
    go(*view, NEUTRAL_PLANE_PAGE);
    state.PauseTiming();
    view.reset();
    state.ResumeTiming();
  }
  state.counters["capacity_rows"] = double(rows) / double(state.iterations());
}
// Each round makes and deletes a whole results view outside the timing: a
// fixed count of rounds, or the view would be built some 150 times.
BENCHMARK(BM_NeutralPlaneFirst)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_NeutralPlaneNewLoad(benchmark::State& state) {
  int rows = 0;
  const std::unique_ptr<ResultsWidget> view = counting_view(downdrag(), rows);
  go(*view, NEUTRAL_PLANE_PAGE);
  rows = 0;
  QLineEdit* load = named<NumericLineEdit>(*view, "neutral_plane_load");
  int i = 0;
  for (auto _ : state) {
    load->setText(QString::number(100 + (++i % 50) * 10));
    emit load->editingFinished();
  }
  state.counters["new_capacity_rows"] = double(rows);
}
BENCHMARK(BM_NeutralPlaneNewLoad)->Unit(benchmark::kMillisecond);

void BM_WorstProfilesCaseChange(benchmark::State& state) {
  ResultsWidget view(worst(), draft());
  view.resize(950, 650);
  view.show();
  go(view, PROFILES_PAGE);
  QApplication::processEvents();
  auto* cases = view.findChild<QComboBox*>("profile_case");
  int i = 0;
  for (auto _ : state) {
    cases->setCurrentIndex(++i % cases->count());
    QApplication::processEvents();
  }
}
BENCHMARK(BM_WorstProfilesCaseChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
