#pragma once
// The head-load arrow of the model drawings: a line item from start to end,
// head at end, whose shaft width and head size are worked out at every paint
// from the painter's scale, so the glyph keeps a slim, readable look at any
// zoom. Solid: a narrow bar shaded like a cylinder and a two-tone head split
// along the axis. Dashed (a prescribed movement): a thin dashed line and the
// same head.
//
// The line is in scene units (the item has no position or transform of its
// own). In the local frame of a paint x runs along the arrow from 0 at start
// to length at end and +y lies on the right-hand side of travel (scene y
// grows downward); the light falls from the left-hand side.
#include <QColor>
#include <QGraphicsLineItem>
#include <QPointF>
#include <array>

namespace tarvex::ui {

class LoadArrow : public QGraphicsLineItem {
 public:
  // Pen color, 2.6 px cosmetic, a dash line when dashed, else solid: the pen
  // is the only record of colour and variant, and nothing is stroked with
  // it. DATA_LOAD = "displacement" when dashed, else "force"; accepts no
  // mouse button; z-value 30.
  LoadArrow(const QPointF& start, const QPointF& end, const QColor& color, bool dashed = false);

  // The glyph of a line length long (scene units) painted at scale px per
  // scene unit, in the local frame:
  //   tip  = min(8.5 / scale, 0.45 length, 12)   head length
  //   half = min(1.3 / scale, tip / 4)            half the solid shaft's width
  //   wing = 0.34 tip                             half the head's width
  // The solid shaft fills x 0 to length - 0.7 tip, y -half to half; the dashed
  // line runs to length - 0.65 tip; both reach a little into the head. A
  // scale below 1e-4 (or NaN) counts as 1e-4.
  struct Glyph {
    double tip, half, wing;
    double shaft_end;   // solid shaft
    double dashed_end;  // dashed line
    // Point, outer corner and inner (swept-back) corner of each half-head.
    std::array<QPointF, 3> left_head, right_head;
  };
  static Glyph glyph(double length, double scale);

  // The line's extent widened by the pen, grown by 12 units on every side:
  // room for the widest head at any zoom.
  QRectF boundingRect() const override;
  // Nothing for a line shorter than 1e-8 (or of no finite length); else the
  // shaft and then the left-hand and right-hand half of the head, each
  // filled without outline. The painter is restored.
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
             QWidget* widget = nullptr) override;
};

}  // namespace tarvex::ui
