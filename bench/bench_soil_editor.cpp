// The soil material editor's costs. update_preview builds the engine
// profile of the candidate project and one shaft t-z curve; it runs once
// per pause in typing, aim under 50 ms. apply_use_state greys the parameter
// inputs the analysis does not read and runs on every keystroke, aim under
// 2 ms. Both on the driven example and on the worst legal project, with the
// editor on the first material.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "model/examples.h"
#include "script/command_history.h"
#include "styled_qt_main.h"
#include "ui/dialogs/editors/axial_soil_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/window/main_window/main_window.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::AxialSoilDialog;
using tarvex::ui::FoundationDialog;
using tarvex::ui::MainWindow;

Json project_of(const std::string& which) {
  return which == "worst" ? tarvex::bench::worst_project()
                          : tarvex::model::example_project("driven");
}

struct Editor {
  explicit Editor(const std::string& which) : w(project_of(which)), d(w, "materials") {
    e = std::make_unique<AxialSoilDialog>(d.draft["materials"][0], d.system, d);
  }
  MainWindow w;
  FoundationDialog d;
  std::unique_ptr<AxialSoilDialog> e;
};

void update_preview(benchmark::State& state, const std::string& which) {
  tarvex::script::history::ENABLED = false;
  Editor ed(which);
  for (auto _ : state) ed.e->update_preview();
  const std::vector<tarvex::ui::DataPlot*> plots =
      tarvex::ui::descendants<tarvex::ui::DataPlot>(*ed.e);
  if (plots.size() != 1 || plots[0]->points.size() < 2) state.SkipWithError("no curve was drawn");
}

void apply_use(benchmark::State& state, const std::string& which) {
  tarvex::script::history::ENABLED = false;
  Editor ed(which);
  for (auto _ : state) ed.e->apply_use_state();
}

BENCHMARK_CAPTURE(update_preview, driven, std::string("driven"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(update_preview, worst, std::string("worst"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply_use, driven, std::string("driven"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(apply_use, worst, std::string("worst"))->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
