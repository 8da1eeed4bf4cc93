// The drawing view paints on every pan and zoom step: a full paint of a
// maximised view with grid, rulers and origin marker should take well under
// 4 ms, and 300 wheel steps (each a transform change and its repaint request)
// well under 50 ms. Offscreen platform; the scene holds a few soil bands.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QWheelEvent>

#include "ui/drawing/canvas/canvas_view.h"

namespace {

QApplication& app() {
  static int argc = 1;
  static char arg0[] = "bench_canvas";
  static char* argv[] = {arg0, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

struct Drawing {
  Drawing() {
    const double m = tarvex::ui::CanvasView::PX_PER_M;
    for (int i = 0; i < 6; ++i)
      scene.addRect(-15 * m, i * 5 * m, 30 * m, 5 * m, QPen(Qt::NoPen), QColor(200, 180, 120));
    scene.addRect(-0.3 * m, 0, 0.6 * m, 25 * m);
    view.setBackgroundBrush(QColor("#FDFDFD"));  // as the main window's 2-D view
    view.setFrameShape(QFrame::NoFrame);
    view.resize(1920, 1080);
    view.show();
    view.centerOn(0, 12 * m);  // the origin marker and both rulers in view
    QApplication::processEvents();
  }
  QApplication& application = app();  // before any scene or widget
  QGraphicsScene scene;
  tarvex::ui::CanvasView view{&scene};
};

void BM_FullPaint1920x1080(benchmark::State& state) {
  Drawing d;
  for (auto _ : state) d.view.viewport()->repaint();
}
BENCHMARK(BM_FullPaint1920x1080)->Unit(benchmark::kMillisecond);

void BM_ThreeHundredWheelSteps(benchmark::State& state) {
  Drawing d;
  QWidget* vp = d.view.viewport();
  for (auto _ : state) {
    for (int i = 0; i < 300; ++i) {
      const QPoint angle(0, i % 2 == 0 ? 120 : -120);
      QWheelEvent e(QPointF(900, 500), vp->mapToGlobal(QPointF(900, 500)), QPoint(), angle,
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(vp, &e);
    }
  }
}
BENCHMARK(BM_ThreeHundredWheelSteps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
