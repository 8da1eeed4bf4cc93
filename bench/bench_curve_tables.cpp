// The curve editor and the Loading step's soil-movement table at the table's
// row limit. Aims: pasting 10,000 two-column rows into the editor, plot
// redraw included, under 500 ms; one change notice of a 10,000-row
// soil-movement table (plot redraw and the window's redraw from the draft)
// under 50 ms.
#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QGuiApplication>
#include <string>

#include "model/examples.h"
#include "rounds.h"
#include "scratch_user.h"
#include "styled_qt_main.h"
#include "ui/dialogs/curves/curve_input_dialog.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/window/main_window/main_window.h"

namespace {

using tarvex::base::Json;
namespace ui = tarvex::ui;

constexpr int ROWS = 10000;

std::string two_columns(int rows) {
  std::string text;
  for (int i = 0; i < rows; ++i)
    text += std::to_string(0.001 * i) + "\t" + std::to_string(0.5 * i + 0.25) + "\n";
  return text;
}

void paste_ten_thousand_rows(benchmark::State& state) {
  ui::CurveInputDialog d(
      "t-z", {ui::col("z", "Movement z", "movement"), ui::col("t", "Shaft resistance t", "stress")},
      Json::array(),
      [] {
        return Json{{"z", 0.0}, {"t", 0.0}};
      },
      "SI");
  QGuiApplication::clipboard()->setText(QString::fromStdString(two_columns(ROWS)));
  for (auto _ : state) {
    d.paste();
    if (d.rows.size() != ROWS) state.SkipWithError("the paste was refused");
  }
}

void soil_movement_update(benchmark::State& state) {
  Json p = tarvex::model::example_project("downdrag");
  Json rows = Json::array();
  for (int i = 0; i < ROWS; ++i)
    rows.push_back(Json{{"depth", 0.002 * i}, {"movement", 0.03 * (1.0 - i / double(ROWS))}});
  p["settlement"] = rows;
  ui::MainWindow w(p);
  ui::WorkflowDialog d(w, "loads");
  const ui::Callback update = ui::named<ui::InputTable>(d, "move_table")->change_callback();
  for (auto _ : state) update();
  d.reject();
}

BENCHMARK(paste_ten_thousand_rows)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);
BENCHMARK(soil_movement_update)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  tarvex::bench::ScratchUser user;
  return tarvex::bench::run_styled_benchmarks(argc, argv);
}
