// The drawing materials on a redraw of a large model: textures for 100 soil
// layers should take well under 20 ms, a full paint of 100 textured bands
// under 30 ms, and a result profile of 4 series of 10,000 points under
// 20 ms. Offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "base/json.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/drawing/canvas_materials/soil_texture.h"
#include "ui/drawing/canvas_results/result_profile.h"
#include "ui/kit/common/look.h"

namespace {

using tarvex::base::Json;

QApplication& app() {
  static int argc = 1;
  static char arg0[] = "bench_drawing";
  static char* argv[] = {arg0, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

const char* const KINDS[] = {"Sand", "Clay", "Silt", "Rock", "Gravel"};

// 100 layers of 2 m under a 30 m wide drawing, at 12 units per metre.
QPolygonF layer(int i) { return QPolygonF(QRectF(-180, i * 24.0, 360, 24)); }

void add_layers(QGraphicsScene& scene) {
  for (int i = 0; i < 100; ++i) {
    const QColor color(QLatin1String(tarvex::ui::soil_chip(i).data()));
    scene.addPolygon(layer(i), QPen(Qt::NoPen),
                     tarvex::ui::soil_brush(color, i * 24.0, i * 24.0 + 24));
    tarvex::ui::soil_texture(scene, layer(i), KINDS[i % 5], color);
  }
}

void BM_SoilTextures100Layers(benchmark::State& state) {
  app();
  for (auto _ : state) {
    QGraphicsScene scene;
    for (int i = 0; i < 100; ++i)
      benchmark::DoNotOptimize(
          tarvex::ui::soil_texture(scene, layer(i), KINDS[i % 5], QColor("#E7C66B")));
  }
}
BENCHMARK(BM_SoilTextures100Layers)->Unit(benchmark::kMillisecond);

void BM_PaintHundredTexturedBands(benchmark::State& state) {
  app();
  QGraphicsScene scene;
  add_layers(scene);
  // The whole model fitted into a maximised view, as after a redraw.
  QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    scene.render(&painter, QRectF(0, 0, 1920, 1080), scene.itemsBoundingRect());
  }
}
BENCHMARK(BM_PaintHundredTexturedBands)->Unit(benchmark::kMillisecond);

void BM_DrawProfile4x10000(benchmark::State& state) {
  app();
  Json series = Json::array();
  for (int s = 0; s < 4; ++s) {
    Json points = Json::array();
    for (int i = 0; i < 10000; ++i)
      points.push_back(Json::array({i * 0.003, 1000.0 * std::cos(i * 1e-3 + s)}));
    series.push_back(Json::array({"LC " + std::to_string(s + 1), points}));
  }
  const Json selection{{"label", "Axial force (kN)"}, {"series", series}};
  for (auto _ : state) {
    QGraphicsScene scene;
    tarvex::ui::draw_profile(
        scene, selection, [](double d, double o) { return QPointF(o, d * 12); }, 72.0, 30.0);
  }
}
BENCHMARK(BM_DrawProfile4x10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
