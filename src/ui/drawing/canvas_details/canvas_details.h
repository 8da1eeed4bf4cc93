#pragma once
// Small pieces the model drawings put on their scene: decorations that let
// clicks through to the pile beneath, pile-section items that light up under
// the pointer and carry their section's index, the annotation tag, labels
// that keep their screen size on a white plate, and the water-table symbol.
// The pieces keep nothing beyond the items they make; the scene owns those.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneHoverEvent>
#include <QPen>
#include <QString>

#include "ui/drawing/canvas_materials/drawing_guard.h"
#include "ui/kit/common/look.h"

class QGraphicsScene;
class QGraphicsSimpleTextItem;

namespace tarvex::ui {

// Item-data key of the annotation mark (value true), read by the 3-D fit.
inline constexpr int DATA_ANNOTATION = 7;
// Item-data key of what the labels placed beside a point (label_room.h) keep
// off besides the annotations: a symbol by its device rectangle, or a curve
// by its line, since the rectangle of a long curve spans far more than the
// curve covers.
inline constexpr int DATA_KEEP_OFF = 16;
enum class KeepOff { box = 1, line = 2 };
// Drawn in screen pixels around its scene position at every zoom and rotation.
inline constexpr QGraphicsItem::GraphicsItemFlag IGNORE_TF =
    QGraphicsItem::ItemIgnoresTransformations;

// Makes item accept no mouse button, so a click aimed at the pile passes
// over it to the body beneath; hover acceptance and cursor stay. Returns item.
template <class Item>
Item* not_clickable(Item* item) {
  item->setAcceptedMouseButtons(Qt::NoButton);
  return item;
}

// A pile-section body over a Qt shape item (rectangle or polygon): once armed
// by highlight it lights up (C_HOVER fill, a 2.0-wide C_HOVER_LINE outline in
// scene units) while the pointer is over it and shows a pointing hand; on
// leaving it shows again exactly the brush and pen it was armed with. A
// double-click is not its own: the window finds the section through item
// data 1. In an item group the group must not handle its children's events
// (setHandlesChildEvents(false)), or it swallows their hover.
template <class Shape>
class HighlightSection : public Shape {
 public:
  using Shape::Shape;

  // Keeps the section index (position in the sections table, from 0) and the
  // brush and pen the item is drawn with, accepts hover and sets the cursor.
  // Sets no item data, tool tip, pen, brush or z-value. Returns the item.
  HighlightSection* highlight(int idx, const QBrush& brush, const QPen& pen) {
    idx_ = idx;
    brush0_ = brush;
    pen0_ = pen;
    this->setAcceptHoverEvents(true);
    this->setCursor(Qt::PointingHandCursor);
    return this;
  }
  int idx() const { return idx_; }
  const QBrush& brush0() const { return brush0_; }
  const QPen& pen0() const { return pen0_; }

 protected:
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override {
    guarded([&] {
      const QPen lit(to_qcolor(C_HOVER_LINE), 2.0);
      this->setBrush(QBrush(to_qcolor(C_HOVER)));
      this->setPen(lit);
      Shape::hoverEnterEvent(event);
    });
  }
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override {
    guarded([&] {
      this->setBrush(brush0_);
      this->setPen(pen0_);
      Shape::hoverLeaveEvent(event);
    });
  }

 private:
  int idx_ = -1;
  QBrush brush0_;
  QPen pen0_;
};

// From a QRectF in scene coordinates; every section but a tapered round one.
using SectionRect = HighlightSection<QGraphicsRectItem>;
// From a QPolygonF; a round or pipe section with both diameters given.
using SectionPoly = HighlightSection<QGraphicsPolygonItem>;

// Sets item data DATA_ANNOTATION = true on item and its direct children (not
// their children). Returns item.
QGraphicsItem* mark_annotation(QGraphicsItem* item);

// Sets item data DATA_KEEP_OFF to how on item. A line is read from a
// QGraphicsPathItem's path; any other item counts by its rectangle. Returns
// item.
template <class Item>
Item* keep_labels_off(Item* item, KeepOff how) {
  item->setData(DATA_KEEP_OFF, static_cast<int>(how));
  return item;
}

// Adds text, as plain text (markup shows literally), in font and color with
// its top-left corner at scene (x, y), keeping its screen size (IGNORE_TF),
// z-value 21, on a white plate at alpha 185 without outline. The corner is
// that of a frame 4 px wider than the text on every side (the margin of a
// text document), so the text itself starts 4 px right of and below it (the
// item's own transform); the plate is a child rectangle at (1, 3) of that
// frame, 2 px narrower and 6 px shorter than it: 3 px beyond the text left
// and right, 1 px above and below, stacked behind it and sized once. Both are
// tagged as annotation; mouse acceptance is left alone. Returns the text
// item: a simple text item, since a drawing holds hundreds of labels and a
// document-backed one costs several times as much to make and to delete.
QGraphicsSimpleTextItem* halo_text(QGraphicsScene& scene, const QString& text, const QFont& font,
                                   const QColor& color, double x, double y);

// Adds the water-table symbol at scene (x, y), the water level on its center_point
// line, in WATER: an unfilled inverted triangle 8 px wide and 7 px tall whose
// tip touches the level, then level lines 10 px and 6 px long at 1.5 and
// 3.9 px below it; three separate items of fixed pixel size, z-value 40, not
// tagged as annotations and not made inert; placed labels keep off them.
void water_symbol(QGraphicsScene& scene, double x, double y);

}  // namespace tarvex::ui
