// Plots are redrawn after every edit of a table and every change of a result
// page: a redraw of three 10,000-point series with its replot should stay
// under 40 ms, the legend's corner choice over 100,000 points under 3 ms, and
// a paint of a 500-layer soil strip under 2 ms. Offscreen platform, the
// window's look.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>
#include <cmath>

#include <qcustomplot.h>

#include "base/json.h"
#include "styled_qt_main.h"
#include "ui/drawing/soil_strip/soil_strip.h"
#include "ui/kit/plots/legend_place.h"
#include "ui/kit/plots/plot_series.h"
#include "ui/kit/plots/plot_style.h"
#include "ui/kit/result_style/result_style.h"

namespace {

using namespace tarvex::ui;
using tarvex::base::Json;

// n points of a capacity-like curve against depth, one series per shape.
SeriesList depth_series(int count, int n) {
  SeriesList out;
  for (int s = 0; s < count; ++s) {
    QVector<QPointF> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i) {
      const double z = 30.0 * i / n;
      points << QPointF((s + 1) * (40 * z + 1.5 * z * z) + 50 * std::sin(z), z);
    }
    out.push_back({QString("Series %1").arg(s + 1), "", points});
  }
  return out;
}

QCustomPlot* depth_plot() {
  QCustomPlot* pw = make_plot("Capacity (kN)", "Depth (m)");
  x_axis_top(pw);
  pw->yAxis->setRangeReversed(true);
  pw->resize(900, 700);
  return pw;
}

void BM_RedrawAndReplot3x10000(benchmark::State& state) {
  QCustomPlot* pw = depth_plot();
  const SeriesList series = depth_series(3, 10000);
  for (auto _ : state) {
    redraw_series(pw, series);
    QApplication::processEvents();  // the legend placement, then the replot it queued
  }
  delete pw;
}
BENCHMARK(BM_RedrawAndReplot3x10000)->Unit(benchmark::kMillisecond);

void BM_LegendCorner100000(benchmark::State& state) {
  QCustomPlot* pw = depth_plot();
  redraw_series(pw, depth_series(1, 10));
  const SeriesList series = depth_series(4, 25000);
  for (auto _ : state) place_legend(pw, series);
  delete pw;
}
BENCHMARK(BM_LegendCorner100000)->Unit(benchmark::kMillisecond);

void BM_StripPaint500Layers(benchmark::State& state) {
  Json layers = Json::array();
  for (int i = 0; i < 500; ++i)
    layers.push_back({{"thickness", 0.05 + 0.01 * (i % 7)}, {"material_id", i % 3 ? "a" : "b"}});
  const Json project = {{"options", {{"use_elevation", false}, {"surface_elevation", 0.0}}},
                        {"materials",
                         {{{"id", "a"}, {"name", "Soft clay"}, {"color", "#E7C66B"}},
                          {{"id", "b"}, {"name", "Dense sand"}, {"color", "#9FB87A"}}}},
                        {"layers", layers}};
  QCustomPlot* pw = depth_plot();
  pw->yAxis->setRange(0, 20);  // most of the 40 m of layers in view
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  row->addWidget(pw, 1);
  auto* strip = new SoilStrip(pw, project, "SI");
  row->addWidget(strip);
  window.resize(1000, 800);
  window.show();
  QApplication::processEvents();
  pw->replot();
  for (auto _ : state) strip->repaint();
}
BENCHMARK(BM_StripPaint500Layers)->Unit(benchmark::kMillisecond);

}  // namespace

// Fonts and the stylesheet change what painting costs.
int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
