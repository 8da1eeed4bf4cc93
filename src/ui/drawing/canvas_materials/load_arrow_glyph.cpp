/*
 * Draws a load arrow by working out its proportions anew at each paint. The constructor stores
 * color and variant in the pen; paint reads them back, measures the painter's scale, asks glyph
 * for the sizes and draws in a frame turned along the line. The shaft goes first and the two head
 * halves over its end.
 */
#include "ui/drawing/canvas_materials/load_arrow_glyph.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/drawing/canvas_materials/drawing_guard.h"

namespace tarvex::ui {

namespace {

// On-screen sizes (px) at ordinary zoom, and the caps in scene units.
constexpr double TIP_PX = 8.5;
constexpr double HALF_SHAFT_PX = 1.3;
constexpr double MAX_TIP = 12.0;
constexpr double TIP_SHARE = 0.45;   // of the arrow's length
constexpr double WING_SHARE = 0.34;  // of the head's length
constexpr double MIN_SCALE = 1e-4;   // keeps the divisions finite
constexpr double MIN_LENGTH = 1e-8;
// The margin of boundingRect covers the widest head (0.34 x 12) and shaft.
constexpr double MARGIN = 12.0;

}  // namespace

LoadArrow::LoadArrow(const QPointF& start, const QPointF& end, const QColor& color, bool dashed)
    : QGraphicsLineItem(QLineF(start, end)) {
  QPen pen(color, 2.6);
  pen.setCosmetic(true);
  pen.setStyle(dashed ? Qt::DashLine : Qt::SolidLine);
  setPen(pen);
  setData(DATA_LOAD, dashed ? QStringLiteral("displacement") : QStringLiteral("force"));
  setAcceptedMouseButtons(Qt::NoButton);
  setZValue(30.0);
}

LoadArrow::Glyph LoadArrow::glyph(double length, double scale) {
  // MIN_SCALE has to come first: std::max returns its first argument when the comparison with NaN
  // fails.
  scale = std::max(MIN_SCALE, scale);
  Glyph g{};
  // At length 100 and scale 1 the tip is 8.5, half 1.3 and the shaft ends at 94.05. At length 10
  // the share of the length wins: tip 4.5, half 1.125. At length 100 and scale 0.5 the cap holds
  // the tip at 12.
  g.tip = std::min({TIP_PX / scale, TIP_SHARE * length, MAX_TIP});
  g.half = std::min(HALF_SHAFT_PX / scale, 0.25 * g.tip);
  g.wing = WING_SHARE * g.tip;
  g.shaft_end = length - 0.7 * g.tip;
  g.dashed_end = length - 0.65 * g.tip;
  const double inner = length - 0.79 * g.tip;
  g.left_head = {QPointF(length, 0.0), QPointF(length - g.tip, -g.wing), QPointF(inner, 0.0)};
  g.right_head = {QPointF(length, 0.0), QPointF(length - g.tip, g.wing), QPointF(inner, 0.0)};
  return g;
}

QRectF LoadArrow::boundingRect() const {
  return QGraphicsLineItem::boundingRect().adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN);
}

void LoadArrow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  guarded([&] {
    const QLineF l = line();
    const double length = l.length();
    if (!(length >= MIN_LENGTH)) return;

    const QTransform& world = painter->worldTransform();
    // The length of a transformed unit x vector, so rotating the view leaves it unchanged. It is
    // read before the painter is turned below.
    const Glyph g = glyph(length, std::hypot(world.m11(), world.m12()));
    const QColor color = pen().color();

    PainterSaved saved(*painter);
    // Translate before rotate, so the turn is about the start point. A line pointing straight down
    // the scene gives 90 degrees.
    painter->translate(l.p1());
    painter->rotate(std::atan2(l.dy(), l.dx()) * 180.0 / std::numbers::pi);
    painter->setPen(Qt::NoPen);

    if (pen().style() == Qt::DashLine) {
      QPen dash(color, 1.3);
      dash.setCosmetic(true);
      dash.setStyle(Qt::DashLine);
      painter->setPen(dash);
      painter->drawLine(QPointF(0.0, 0.0), QPointF(g.dashed_end, 0.0));
      // Cleared again, or the head halves would get a dashed outline.
      painter->setPen(Qt::NoPen);
    } else {
      QLinearGradient shade(0.0, -g.half, 0.0, g.half);
      shade.setColorAt(0.0, color.darker(116));
      shade.setColorAt(0.32, blend(color, QColor("#FFFFFF"), 0.44));
      shade.setColorAt(0.6, color);
      shade.setColorAt(1.0, color.darker(127));
      painter->fillRect(QRectF(QPointF(0.0, -g.half), QPointF(g.shaft_end, g.half)), QBrush(shade));
    }

    painter->setBrush(color.lighter(119));
    painter->drawPolygon(QPolygonF({g.left_head[0], g.left_head[1], g.left_head[2]}));
    painter->setBrush(color.darker(117));
    painter->drawPolygon(QPolygonF({g.right_head[0], g.right_head[1], g.right_head[2]}));
  });
}

}  // namespace tarvex::ui
