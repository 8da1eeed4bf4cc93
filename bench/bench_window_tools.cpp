// The cursor read-out runs on every mouse move over the 2-D drawing.
// Aim: one cursor_mode call under 20 µs, with and without elevations, on the
// driven example and on the worst legal project.
#include <benchmark/benchmark.h>

#include <QPointF>

#include <string>

#include "model/examples.h"
#include "script/command_history.h"
#include "styled_qt_main.h"
#include "ui/window/main_window/main_window.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::MainWindow;

void cursor(benchmark::State& state, const std::string& which, bool elevations) {
  tarvex::script::history::ENABLED = false;
  Json p = which == "worst" ? tarvex::bench::worst_project()
                            : tarvex::model::example_project("driven");
  p["options"]["use_elevation"] = elevations;
  p["options"]["surface_elevation"] = 25.0;
  MainWindow w(p);
  double y = 0;
  for (auto _ : state) {
    w.cursor_mode(QPointF(100, y));
    y = y > 600 ? 0 : y + 0.7;  // a new text on every move, as the mouse gives
  }
}

BENCHMARK_CAPTURE(cursor, driven, std::string("driven"), false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cursor, driven_elevations, std::string("driven"), true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cursor, worst_elevations, std::string("worst"), true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
