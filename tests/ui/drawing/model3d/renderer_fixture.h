#pragma once
// A 3-D renderer over its own scene and view, and small renderer records
// to draw: a pile of given sections with no soil, or soil with no pile.
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/qt_app.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/drawing/model_3d/model_3d.h"

namespace tarvex::testing {

using ui::Face3D;
using ui::FaceItem;
using ui::Frame3D;
using ui::Record3D;
using ui::Section3D;

struct Renderer3D {
  struct AppFirst {
    AppFirst() { qt_app(); }
  } app_first;  // before any widget or scene
  QGraphicsScene scene;
  ui::CanvasView view{&scene};
  ui::Model3D r;

  Renderer3D() {
    r.scene = &scene;
    r.view = &view;
  }
  Frame3D frame(const Record3D& rec) {
    r.proj = rec;
    return r.frame_3d();
  }
  void draw(const Record3D& rec) {
    r.proj = rec;
    r.draw_3d();
  }
};

// A section record from top to bottom (m) with its sizes in mm.
inline Section3D section(const std::string& shape, double top, double bottom, ui::Params3D params) {
  params["length"] = bottom - top;
  return Section3D{top, bottom, std::move(params), shape};
}

// A vertical pile of these sections, laid end to end, with no soil.
inline Record3D pile_record(std::vector<Section3D> sections) {
  Record3D rec;
  rec.options.incl_batter_slope = true;
  double length = 0.0;
  for (const Section3D& s : sections) length = std::max(length, s.bottom);
  rec.pile_total_length = length;
  rec.sections = std::move(sections);
  return rec;
}

// Soil layers of these thicknesses (m) over no pile, one soil per layer.
inline Record3D soil_record(const std::vector<double>& thicknesses) {
  Record3D rec;
  rec.options.incl_batter_slope = true;
  std::int64_t i = 0;
  for (double t : thicknesses) {
    rec.layers.push_back({t, i});
    rec.soils.push_back({QStringLiteral("Soil %1").arg(i + 1), std::nullopt});
    ++i;
  }
  return rec;
}

inline std::vector<const Face3D*> faces_of(const Frame3D& f, FaceItem kind) {
  std::vector<const Face3D*> out;
  for (const Face3D& face : f.faces)
    if (face.item == kind) out.push_back(&face);
  return out;
}

inline const QPolygonF& polygon(const Face3D& face) { return std::get<QPolygonF>(face.shape); }

// The items of the model itself: faces, silhouettes and ground lines,
// leaving out the reading aids (texts and plates, leaders, water marker,
// triad, load arrow, result profile), which all stack above 0 or carry an
// aid mark or the leader colour.
inline std::vector<QGraphicsItem*> model_items(const QGraphicsScene& scene) {
  std::vector<QGraphicsItem*> out;
  for (QGraphicsItem* item : scene.items()) {
    if (item->zValue() != 0.0 || item->data(ui::DATA_ANNOTATION).toBool() ||
        item->data(ui::DATA_TRIAD).toBool())
      continue;
    if (auto* line = dynamic_cast<QGraphicsLineItem*>(item);
        line && line->pen().color() == QColor("#9AA4A6"))
      continue;
    out.push_back(item);
  }
  return out;
}

inline bool near(const QPointF& a, const QPointF& b, double tol = 1e-9) {
  return std::abs(a.x() - b.x()) <= tol && std::abs(a.y() - b.y()) <= tol;
}

}  // namespace tarvex::testing
