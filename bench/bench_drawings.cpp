// The 2-D model drawing as the window redraws it: draw_model on each example
// and on the drawing-worst project (200 soil layers, 20 tapered sections, a
// battered pile, a 10,001-point profile beside it), whose rebuild should fit
// in one 60 Hz frame (16 ms); then one paint of the fitted worst drawing in a
// 1600 x 900 view. Labels weigh most: each layer's name is a text item on a
// plate. Offscreen platform, the window's look.
#include <benchmark/benchmark.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <string>

#include "model/examples.h"
#include "styled_qt_main.h"
#include "ui/canvas/canvas_view.h"
#include "ui/model_canvas/model_canvas.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::CanvasView;
using tarvex::ui::ModelCanvasHost;

// Axial force along the 60 m pile in 10,001 points.
Json long_profile() {
  Json points = Json::array();
  for (int i = 0; i <= 10000; ++i) {
    const double d = tarvex::bench::WORST_LENGTH * i / 10000.0;
    points.push_back(Json::array({d, 3000.0 * std::exp(-d / 40.0)}));
  }
  return {{"label", "Axial force (kN)"},
          {"series", Json::array({Json::array({"Service", points})})}};
}

// A 2-D tab of the window's size on the loads step, so the arrow is drawn.
struct Tab {
  Tab() : view(&scene) {
    view.resize(1600, 900);
    view.show();
    win.scene = &scene;
    win.view = &view;
    win.current_step = "loads";
  }
  QGraphicsScene scene;
  CanvasView view;
  ModelCanvasHost win;
};

void BM_DrawModelExample(benchmark::State& state, const char* kind) {
  Tab tab;
  const Json p = tarvex::model::example_project(kind);
  for (auto _ : state) tarvex::ui::draw_model(tab.win, p);
  state.counters["items"] = static_cast<double>(tab.scene.items().size());
}
BENCHMARK_CAPTURE(BM_DrawModelExample, driven, "driven")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawModelExample, drilled, "drilled")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawModelExample, downdrag, "downdrag")->Unit(benchmark::kMillisecond);

// Target: under 16 ms per rebuild.
void BM_DrawModelWorst(benchmark::State& state) {
  Tab tab;
  tab.win._result_profile = long_profile();
  const Json p = tarvex::bench::worst_drawing_project();
  for (auto _ : state) tarvex::ui::draw_model(tab.win, p);
  state.counters["items"] = static_cast<double>(tab.scene.items().size());
}
BENCHMARK(BM_DrawModelWorst)->Unit(benchmark::kMillisecond);

// One paint of the whole view (grid, drawing, rulers) after the fit.
void BM_PaintWorst1600x900(benchmark::State& state) {
  Tab tab;
  tab.win._result_profile = long_profile();
  tarvex::ui::draw_model(tab.win, tarvex::bench::worst_drawing_project(), true);
  QCoreApplication::processEvents();  // the queued fit
  QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    tab.view.render(&painter);
  }
}
BENCHMARK(BM_PaintWorst1600x900)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
