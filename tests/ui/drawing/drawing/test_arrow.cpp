// The load arrow glyph: its sizes at several zooms, what a paint draws and in
// which colors, its tags, and that presses pass through it.
#include <gtest/gtest.h>

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLinearGradient>
#include <QStyleOptionGraphicsItem>

#include "recording_painter.h"
#include "support/qt_app.h"
#include "ui/drawing/canvas_materials/drawing_colors.h"
#include "ui/drawing/canvas_materials/load_arrow_glyph.h"
#include "ui/kit/common/look.h"

namespace tarvex::ui {
namespace {

// Tight bound for values that come from a few multiplications. Positions found by subtracting from
// the length, and points mapped through a transform, get 1e-9 instead.
constexpr double TOL = 1e-12;

// Compares x and y separately with a tolerance, since QPointF's own equality is too strict for
// rotated or scaled points; what names the point in a failure.
void expect_near(const QPointF& got, const QPointF& want, const char* what) {
  EXPECT_NEAR(got.x(), want.x(), 1e-9) << what;
  EXPECT_NEAR(got.y(), want.y(), 1e-9) << what;
}

TEST(LoadArrowGlyph, SizesAtEachZoom) {
  // One row per limit on the glyph. Lengths are in the arrow's own units, scale is screen pixels
  // per unit, and edge labels the failing row.
  struct Case {
    double length, scale;
    double tip, half, wing, shaft_end, dashed_end;
    const char* edge;
  };
  // The rows fit one set of proportions. The head length tip is 8.5 / scale, at most 12 and at
  // most 0.45 of the arrow; half is 1.3 / scale, at most a quarter of tip; wing is 0.34 of tip.
  // The shaft ends 0.7 of tip before the point, a dashed one 0.65. At scale 0.5, 8.5 / 0.5 = 17 is
  // cut to 12, so wing is 4.08 and the shaft ends at 54 - 8.4 = 45.6.
  const Case cases[] = {
      {54, 1, 8.5, 1.3, 2.89, 48.05, 48.475, "ordinary zoom: 8.5 px head, 2.6 px shaft"},
      {54, 0.5, 12, 2.6, 4.08, 45.6, 46.2, "zoomed out: the head capped at 12 units"},
      {54, 4, 2.125, 0.325, 0.7225, 52.5125, 52.61875, "zoomed in: sizes stay in pixels"},
      {10, 1, 4.5, 1.125, 1.53, 6.85, 7.075, "short arrow: head 45 % of it"},
      {54, 0, 12, 3, 4.08, 45.6, 46.2, "degenerate transform: scale 1e-4"},
      {54, std::nan(""), 12, 3, 4.08, 45.6, 46.2, "non-finite scale: 1e-4"},
  };
  for (const Case& c : cases) {
    const LoadArrow::Glyph g = LoadArrow::glyph(c.length, c.scale);
    EXPECT_NEAR(g.tip, c.tip, TOL) << c.edge;
    EXPECT_NEAR(g.half, c.half, TOL) << c.edge;
    EXPECT_NEAR(g.wing, c.wing, TOL) << c.edge;
    EXPECT_NEAR(g.shaft_end, c.shaft_end, 1e-9) << c.edge;
    EXPECT_NEAR(g.dashed_end, c.dashed_end, 1e-9) << c.edge;
  }
  // Head corners of the 54-unit arrow at scale 1.
  const LoadArrow::Glyph g = LoadArrow::glyph(54, 1);
  // Both halves share the point and the inner corner, so they meet along the axis and differ only
  // in the sign of the outer corner's y. The outer corners lie at 54 - 8.5 = 45.5. The inner
  // corner at 47.285 lies behind the solid shaft's end at 48.05, so on the axis shaft and head
  // overlap by 0.765.
  expect_near(g.left_head[0], {54, 0}, "point");
  expect_near(g.left_head[1], {45.5, -2.89}, "left outer corner");
  expect_near(g.left_head[2], {47.285, 0}, "inner corner");
  expect_near(g.right_head[0], {54, 0}, "point");
  expect_near(g.right_head[1], {45.5, 2.89}, "right outer corner");
  expect_near(g.right_head[2], {47.285, 0}, "inner corner");
}

TEST(LoadArrow, ItemSettings) {
  testing::qt_app();
  struct Case {
    bool dashed;
    const char* tag;
    Qt::PenStyle style;
  };
  const Case cases[] = {{false, "force", Qt::SolidLine}, {true, "displacement", Qt::DashLine}};
  for (const Case& c : cases) {
    LoadArrow arrow(QPointF(0, -62), QPointF(0, -8), to_qcolor(c.dashed ? MOVEMENT : LOAD),
                    c.dashed);
    EXPECT_EQ(arrow.line(), QLineF(0, -62, 0, -8));
    EXPECT_EQ(arrow.data(DATA_LOAD).toString(), c.tag);
    EXPECT_EQ(arrow.pen().style(), c.style);
    // Twice the 1.3 px half width that the glyph has at scale 1.
    EXPECT_DOUBLE_EQ(arrow.pen().widthF(), 2.6);
    EXPECT_TRUE(arrow.pen().isCosmetic());
    EXPECT_EQ(arrow.pen().color(), to_qcolor(c.dashed ? MOVEMENT : LOAD));
    EXPECT_EQ(arrow.zValue(), 30.0);
    EXPECT_EQ(arrow.acceptedMouseButtons(), Qt::NoButton);
    EXPECT_EQ(arrow.flags(), QGraphicsItem::GraphicsItemFlags());
    // Room for the widest head at any zoom.
    QGraphicsLineItem plain(arrow.line());
    // A line item's bounding rectangle depends on its pen width, so the plain item needs the same
    // pen before the two rectangles can be compared by the margin alone.
    plain.setPen(arrow.pen());
    EXPECT_EQ(arrow.boundingRect(), plain.boundingRect().adjusted(-12, -12, 12, 12));
  }
  // Without the flag the arrow is solid.
  EXPECT_EQ(LoadArrow(QPointF(0, 0), QPointF(1, 1), QColor("#98513D")).data(DATA_LOAD), "force");
}

// Paints arrow on a recording painter scaled by scale.
std::vector<testing::Drawn> paint(LoadArrow& arrow, double scale) {
  // Declared before the painter, so it is destroyed after it; the painter is still active on the
  // device when the function returns.
  testing::RecordingDevice device;
  QPainter painter(&device);
  painter.scale(scale, scale);
  // Taken after scaling, so the check below covers only what the arrow itself changes.
  const QTransform before = painter.worldTransform();
  QStyleOptionGraphicsItem option;
  arrow.paint(&painter, &option, nullptr);
  EXPECT_EQ(painter.worldTransform(), before);  // restored
  // A new painter's pen is solid, while the arrow draws with no pen or a dashed one, so a solid
  // pen here shows that the pen was put back too.
  EXPECT_EQ(painter.pen().style(), Qt::SolidLine);
  // Copies the list, which belongs to the device's engine and goes away with it.
  return device.drawn();
}

TEST(LoadArrow, SolidPaint) {
  testing::qt_app();
  const QColor color("#98513D");
  for (double scale : {1.0, 0.5, 4.0}) {
    // Downward on screen, 54 units, as the 2-D drawing puts it over the head.
    LoadArrow arrow(QPointF(100, 20), QPointF(100, 74), color);
    const LoadArrow::Glyph g = LoadArrow::glyph(54, scale);
    const std::vector<testing::Drawn> drawn = paint(arrow, scale);
    ASSERT_EQ(drawn.size(), 3u) << scale;

    // The local frame: start at 0, end at the length along x.
    for (const testing::Drawn& d : drawn) {
      // The recorded transform includes the painter's scale, so the expected scene points are
      // scaled as well: at 0.5 the start lands on (50, 10) and the end on (50, 37).
      expect_near(d.transform.map(QPointF(0, 0)), QPointF(100, 20) * scale, "start");
      expect_near(d.transform.map(QPointF(54, 0)), QPointF(100, 74) * scale, "end");
      EXPECT_EQ(d.pen.style(), Qt::NoPen);
    }

    const testing::Drawn& shaft = drawn[0];
    EXPECT_EQ(shaft.kind, testing::Drawn::Kind::rect);
    const QRectF r = shaft.rect();
    EXPECT_NEAR(r.left(), 0, 1e-9);
    EXPECT_NEAR(r.right(), g.shaft_end, 1e-9);
    EXPECT_NEAR(r.top(), -g.half, 1e-9);
    EXPECT_NEAR(r.bottom(), g.half, 1e-9);
    // Must stop the test on failure: the cast below is valid only for a linear gradient, and other
    // brushes may have no gradient at all.
    ASSERT_EQ(shaft.brush.style(), Qt::LinearGradientPattern);
    const auto* shade = static_cast<const QLinearGradient*>(shaft.brush.gradient());
    // The shading runs across the shaft, not along it, from the left of travel (negative y) to the
    // right. At scale 1 the bright stop at 0.32 lies at y = -1.3 + 0.32 * 2.6 = -0.468, a little
    // left of the axis.
    EXPECT_EQ(shade->start(), QPointF(0, -g.half));
    EXPECT_EQ(shade->finalStop(), QPointF(0, g.half));
    const QGradientStops stops = shade->stops();
    ASSERT_EQ(stops.size(), 4);
    EXPECT_EQ(stops[0], QGradientStop(0.0, color.darker(116)));
    EXPECT_EQ(stops[1], QGradientStop(0.32, blend(color, "#FFFFFF", 0.44)));
    EXPECT_EQ(stops[2], QGradientStop(0.6, color));
    EXPECT_EQ(stops[3], QGradientStop(1.0, color.darker(127)));

    // Left-hand half first, lighter; then the right-hand half, darker.
    const testing::Drawn& left = drawn[1];
    const testing::Drawn& right = drawn[2];
    EXPECT_EQ(left.kind, testing::Drawn::Kind::polygon);
    EXPECT_EQ(left.points, QPolygonF({g.left_head[0], g.left_head[1], g.left_head[2]}));
    EXPECT_EQ(left.brush, QBrush(color.lighter(119)));
    EXPECT_EQ(right.points, QPolygonF({g.right_head[0], g.right_head[1], g.right_head[2]}));
    EXPECT_EQ(right.brush, QBrush(color.darker(117)));
  }
}

TEST(LoadArrow, DashedPaint) {
  testing::qt_app();
  const QColor color("#386E8D");
  LoadArrow arrow(QPointF(0, -62), QPointF(0, -8), color, true);
  const std::vector<testing::Drawn> drawn = paint(arrow, 1.0);
  ASSERT_EQ(drawn.size(), 3u);
  const testing::Drawn& line = drawn[0];
  EXPECT_EQ(line.kind, testing::Drawn::Kind::line);
  EXPECT_EQ(line.points[0], QPointF(0, 0));
  // The dashed_end of the 54-unit arrow at scale 1, slightly further into the head than the solid
  // shaft's 48.05.
  EXPECT_NEAR(line.points[1].x(), 48.475, 1e-9);
  EXPECT_EQ(line.points[1].y(), 0.0);
  EXPECT_EQ(line.pen.style(), Qt::DashLine);
  EXPECT_DOUBLE_EQ(line.pen.widthF(), 1.3);
  EXPECT_TRUE(line.pen.isCosmetic());
  EXPECT_EQ(line.pen.color(), color);
  // The same two-tone head, drawn without outline.
  EXPECT_EQ(drawn[1].kind, testing::Drawn::Kind::polygon);
  EXPECT_EQ(drawn[1].pen.style(), Qt::NoPen);
  EXPECT_EQ(drawn[1].brush, QBrush(color.lighter(119)));
  EXPECT_EQ(drawn[2].brush, QBrush(color.darker(117)));
}

TEST(LoadArrow, LightFromTheLeftOfTravel) {
  testing::qt_app();
  struct Case {
    QPointF start, end;
    bool lighter_on_screen_right;
  };
  const Case cases[] = {
      {{0, -62}, {0, -8}, true},   // downward: the left of travel is the screen's right
      {{0, -8}, {0, -62}, false},  // upward: swapped ends, the reverse
  };
  for (const Case& c : cases) {
    LoadArrow arrow(c.start, c.end, QColor("#98513D"));
    const std::vector<testing::Drawn> drawn = paint(arrow, 1.0);
    ASSERT_EQ(drawn.size(), 3u);
    // Point 1 is the outer corner, the only one off the axis and so the only one that tells the
    // side. For the downward arrow (45.5, -2.89) maps to (2.89, -16.5), right of the line; for the
    // upward one its x becomes -2.89.
    const QPointF lighter = drawn[1].transform.map(drawn[1].points[1]);
    const QPointF darker = drawn[2].transform.map(drawn[2].points[1]);
    EXPECT_EQ(lighter.x() > 0, c.lighter_on_screen_right);
    EXPECT_EQ(darker.x() > 0, !c.lighter_on_screen_right);
  }
}

TEST(LoadArrow, NothingForALineWithoutLength) {
  testing::qt_app();
  const double nan = std::nan("");
  // No length, a length too small to give a usable direction, and a NaN end. Every ordered
  // comparison with NaN is false, so a plain "length below a limit" test would let the last one
  // through.
  const QLineF lines[] = {QLineF(5, 5, 5, 5), QLineF(5, 5, 5, 5 + 1e-9), QLineF(nan, 0, 0, 10)};
  for (const QLineF& l : lines) {
    LoadArrow arrow(l.p1(), l.p2(), QColor("#98513D"));
    EXPECT_TRUE(paint(arrow, 1.0).empty());
  }
}

// Counts the presses that get through to it and accepts them, which makes it the scene's mouse
// grabber.
class Beneath : public QGraphicsRectItem {
 public:
  using QGraphicsRectItem::QGraphicsRectItem;
  int presses = 0;

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
    ++presses;
    event->accept();
  }
};

TEST(LoadArrow, PressReachesTheItemBeneath) {
  testing::qt_app();
  QGraphicsScene scene;
  // Spans y from -70 to 10 and so lies under the whole arrow. The scene owns both items once they
  // are added.
  auto* beneath = new Beneath(-10, -70, 20, 80);
  scene.addItem(beneath);
  auto* arrow = new LoadArrow(QPointF(0, -62), QPointF(0, -8), QColor("#98513D"));
  scene.addItem(arrow);
  // Without the arrow on top at the pressed point, the rectangle would get the press anyway and
  // the test would prove nothing.
  ASSERT_EQ(scene.items(QPointF(0, -30)).first(), arrow);  // on top there

  QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
  press.setScenePos(QPointF(0, -30));
  press.setButton(Qt::LeftButton);
  press.setButtons(Qt::LeftButton);
  // Delivered synchronously and straight to the scene, so no view is needed and the results can be
  // read at once.
  QApplication::sendEvent(&scene, &press);
  EXPECT_EQ(beneath->presses, 1);
  EXPECT_EQ(scene.mouseGrabberItem(), beneath);
}

}  // namespace
}  // namespace tarvex::ui
