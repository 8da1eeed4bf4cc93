// The 2-D model drawing as the window redraws it: draw_model on each example
// and on the drawing-worst project (200 soil layers, 20 tapered sections, a
// battered pile, a 10,001-point profile beside it), whose rebuild should fit
// in one 60 Hz frame (16 ms); then one paint of the fitted worst drawing in a
// 1600 x 900 view. Labels weigh most: each layer's name is a text item on a
// plate. Offscreen platform, the window's look.
//
// The 3-D view on the same projects: draw_model_3d once per yaw step, as a
// middle drag redraws it on the "loads" step with the 10,001-point profile,
// so with every reading aid (labels, triad, arrow, profile; target: 16 ms
// per rebuild), and one paint of the fitted drawing in a 1280 x 720 view
// (target: 16 ms).
#include <benchmark/benchmark.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <string>

#include "model/examples.h"
#include "styled_qt_main.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/model_2d/model_canvas.h"
#include "ui/drawing/model_3d/model_3d.h"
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
  tab.win.result_profile = long_profile();
  const Json p = tarvex::bench::worst_drawing_project();
  for (auto _ : state) tarvex::ui::draw_model(tab.win, p);
  state.counters["items"] = static_cast<double>(tab.scene.items().size());
}
BENCHMARK(BM_DrawModelWorst)->Unit(benchmark::kMillisecond);

// One paint of the whole view (grid, drawing, rulers) after the fit.
void BM_PaintWorst1600x900(benchmark::State& state) {
  Tab tab;
  tab.win.result_profile = long_profile();
  tarvex::ui::draw_model(tab.win, tarvex::bench::worst_drawing_project(), true);
  QCoreApplication::processEvents();  // the queued fit
  QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    tab.view.render(&painter);
  }
}
BENCHMARK(BM_PaintWorst1600x900)->Unit(benchmark::kMillisecond);

// A 3-D tab: its own scene and view of the given size.
struct Tab3D {
  Tab3D(int width, int height) : view(&scene) {
    view.resize(width, height);
    view.show();
  }
  QGraphicsScene scene;
  CanvasView view;
};

// One rebuild per yaw step of one degree, at the window's default pitch.
void draw_3d_steps(benchmark::State& state, const Json& p) {
  Tab3D tab(1600, 900);
  const Json profile = long_profile();
  double yaw = 34.0;
  for (auto _ : state) {
    tarvex::ui::draw_model_3d(tab.scene, p, {yaw, 22.0}, &tab.view, "loads", profile);
    yaw += 1.0;
    // Between two drag steps the event loop runs: the scene polishes the new
    // items (a scene cleared with thousands of them unpolished is slow to
    // clear) and the view repaints. Neither is part of the rebuild.
    state.PauseTiming();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(tab.scene.items().size());
}

void BM_Draw3DYawStep(benchmark::State& state, const char* kind) {
  draw_3d_steps(state, tarvex::model::example_project(kind));
}
BENCHMARK_CAPTURE(BM_Draw3DYawStep, driven, "driven")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw3DYawStep, drilled, "drilled")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw3DYawStep, downdrag, "downdrag")->Unit(benchmark::kMillisecond);

// Target: under 16 ms per rebuild.
void BM_Draw3DYawStepWorst(benchmark::State& state) {
  draw_3d_steps(state, tarvex::bench::worst_drawing_project());
}
BENCHMARK(BM_Draw3DYawStepWorst)->Unit(benchmark::kMillisecond);

// One paint of the whole 1280 x 720 view after the window's fit.
void paint_3d(benchmark::State& state, const Json& p) {
  Tab3D tab(1280, 720);
  tarvex::ui::draw_model_3d(tab.scene, p, {34.0, 22.0}, &tab.view);
  tab.view.fit_now();
  QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    tab.view.render(&painter);
  }
}

void BM_Paint3D1280x720(benchmark::State& state, const char* kind) {
  paint_3d(state, tarvex::model::example_project(kind));
}
BENCHMARK_CAPTURE(BM_Paint3D1280x720, driven, "driven")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint3D1280x720, drilled, "drilled")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint3D1280x720, downdrag, "downdrag")->Unit(benchmark::kMillisecond);

void BM_Paint3DWorst1280x720(benchmark::State& state) {
  paint_3d(state, tarvex::bench::worst_drawing_project());
}
BENCHMARK(BM_Paint3DWorst1280x720)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
