// Opening the Load Transfer step, which builds its page at every opening: the
// worst legal project with 200 manual shaft curves of 50 points each, so the
// shaft table makes 200 rows with their editor buttons. Aim: under 150 ms
// per opening, the draft's conversion included.
#include <benchmark/benchmark.h>

#include "rounds.h"
#include "scratch_user.h"
#include "styled_qt_main.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/window/main_window/main_window.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
namespace ui = tarvex::ui;

constexpr int CURVES = 200;
constexpr int POINTS = 50;

Json with_manual_curves() {
  Json p = tarvex::bench::worst_project();
  Json curves = Json::array();
  for (int c = 0; c < CURVES; ++c) {
    Json points = Json::array();
    for (int i = 0; i < POINTS; ++i)
      points.push_back(Json{{"movement", 0.0004 * i}, {"resistance", 1000.0 * i / (i + 5.0)}});
    curves.push_back(Json{{"id", "c" + std::to_string(100000000000 + c).substr(1)},
                          {"name", "Curve " + std::to_string(c + 1)},
                          {"depth", 0.25 * c},
                          {"points", std::move(points)}});
  }
  p["transfer"]["shaft_source"] = "Manual";
  p["transfer"]["tip_source"] = "Manual";
  p["transfer"]["shaft_curves"] = std::move(curves);
  return p;
}

void open_transfer_step(benchmark::State& state) {
  ui::MainWindow w(with_manual_curves());
  for (auto _ : state) {
    ui::WorkflowDialog d(w, "transfer");
    if (ui::named<ui::InputTable>(d, "shaft_table")->t->rowCount() != CURVES)
      state.SkipWithError("the curves are not shown");
    state.PauseTiming();
    d.reject();
    state.ResumeTiming();
  }
}

BENCHMARK(open_transfer_step)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

}  // namespace

int main(int argc, char** argv) {
  tarvex::bench::ScratchUser user;
  return tarvex::bench::run_styled_benchmarks(argc, argv);
}
