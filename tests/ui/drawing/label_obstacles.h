#pragma once
// What the labels placed beside a point (label_room.h) keep off in a shown
// drawing, on the device: the view's switch, the symbols and the profile's
// markers by their rectangles, the profile's curves by their lines; and the
// placed labels themselves, in drawing order.
#include <gtest/gtest.h>

#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>
#include <cmath>
#include <string>
#include <vector>

#include "ui/drawing/canvas/canvas_view.h"
#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/drawing/canvas_results/result_profile.h"
#include "ui/drawing/label_room/label_room.h"
#include "ui/kit/common/segment_meets.h"

namespace tarvex::testing {

struct LabelObstacles {
  QRectF toggle;
  std::vector<QRectF> symbols;
  std::vector<QPolygonF> curves;

  // What r meets first: "switch", "curve", "symbol", or "" for nothing.
  std::string met_by(const QRectF& r) const {
    if (toggle.intersects(r)) return "switch";
    for (const QPolygonF& c : curves)
      for (qsizetype i = 1; i < c.size(); ++i)
        if (ui::segment_meets(QLineF(c[i - 1], c[i]), r)) return "curve";
    for (const QRectF& b : symbols)
      if (b.intersects(r)) return "symbol";
    return "";
  }
};

// What stands in the way in view's drawing now; toggle is a widget over the view.
inline LabelObstacles label_obstacles(const ui::CanvasView& view, const QWidget& toggle) {
  const QTransform to_device = view.viewportTransform();
  LabelObstacles out;
  out.toggle = QRectF(toggle.geometry().translated(-view.viewport()->pos()));
  for (QGraphicsItem* item : view.scene()->items()) {
    if (!item->isVisible()) continue;
    const QString role = item->data(ui::RESULT_TAG).toString();
    if (role == "curve") {
      const auto* path = dynamic_cast<QGraphicsPathItem*>(item);
      for (const QPolygonF& part :
           path->path().toSubpathPolygons(item->deviceTransform(to_device)))
        out.curves.push_back(part);
    } else if (role == "marker" || item->data(ui::DATA_KEEP_OFF).isValid()) {
      out.symbols.push_back(ui::device_rect(item, to_device));
    }
  }
  return out;
}

// The labels placed beside a point, in drawing order.
inline std::vector<QGraphicsSimpleTextItem*> placed_labels(const QGraphicsScene& scene) {
  std::vector<QGraphicsSimpleTextItem*> out;
  for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
    if (item->data(ui::DATA_BESIDE).isValid())
      if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) out.push_back(text);
  return out;
}

// Expects label, as view shows it now, to meet nothing in the way and to
// stand beside its own place (at most about its size away); gives what
// stands in its own place ("" for nothing).
inline std::string expect_clear_beside(const ui::CanvasView& view, const QWidget& toggle,
                                       const QGraphicsItem* label) {
  const QTransform to_device = view.viewportTransform();
  const LabelObstacles in_the_way = label_obstacles(view, toggle);
  const QRectF at = ui::device_rect(label, to_device);
  const QRectF own = ui::wanted_rect(label, to_device);
  EXPECT_EQ(in_the_way.met_by(at), "");
  EXPECT_LE(std::abs(at.center().x() - own.center().x()), 2 * own.width() + 40);
  EXPECT_LE(std::abs(at.center().y() - own.center().y()), 2 * own.height() + 20);
  return in_the_way.met_by(own);
}

}  // namespace tarvex::testing
