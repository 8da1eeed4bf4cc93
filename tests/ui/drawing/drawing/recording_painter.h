#pragma once
// A paint device that keeps what is drawn on it instead of pixels: each
// primitive with the painter's transform, pen, brush, antialiasing hint and
// clip at the moment it was drawn. Lets a test read an item's paint as
// geometry and colors.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <memory>
#include <vector>

namespace tarvex::testing {

struct Drawn {
  enum class Kind { rect, line, polygon, path };
  Kind kind;
  QPolygonF points;  // rect: its four corners from the top left; line: both ends
  QPainterPath path;
  QTransform transform;
  QPen pen;
  QBrush brush;
  bool antialiased = false;
  bool clipped = false;
  QPainterPath clip;  // in the painter's logical coordinates
  QRectF rect() const { return points.boundingRect(); }
};

class RecordingEngine : public QPaintEngine {
 public:
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  std::vector<Drawn> drawn;

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) keep(Drawn::Kind::rect, QPolygonF(rects[i]), {});
  }
  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i)
      keep(Drawn::Kind::line, QPolygonF({lines[i].p1(), lines[i].p2()}), {});
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
    keep(Drawn::Kind::polygon, QPolygonF(QList<QPointF>(points, points + count)), {});
  }
  void drawPath(const QPainterPath& path) override { keep(Drawn::Kind::path, {}, path); }

 private:
  void keep(Drawn::Kind kind, const QPolygonF& points, const QPainterPath& path) {
    QPainter* p = painter();
    drawn.push_back({kind, points, path, p->worldTransform(), p->pen(), p->brush(),
                     p->testRenderHint(QPainter::Antialiasing), p->hasClipping(),
                     p->hasClipping() ? p->clipPath() : QPainterPath()});
  }
};

class RecordingDevice : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return engine_.get(); }
  std::vector<Drawn>& drawn() { return engine_->drawn; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
      case PdmHeight:
        return 1000;
      case PdmWidthMM:
      case PdmHeightMM:
        return 264;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 32;
    }
  }

 private:
  std::unique_ptr<RecordingEngine> engine_ = std::make_unique<RecordingEngine>();
};

}  // namespace tarvex::testing
