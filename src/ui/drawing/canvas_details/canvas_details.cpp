#include "ui/drawing/canvas_details/canvas_details.h"

#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPolygonF>
#include <array>

#include "ui/drawing/canvas_materials/drawing_colors.h"

namespace tarvex::ui {

namespace {

// A label's frame: its text with a 4 px margin on every side, as a text
// document lays it out. The white plate behind the label sits at (1, 3) in
// that frame and is 2 px narrower and 6 px shorter than it, so it reaches
// 3 px beyond the text on the left and right and 1 px above and below.
constexpr double FRAME_MARGIN = 4.0;
constexpr double PLATE_X = 1.0, PLATE_Y = 3.0;
constexpr double PLATE_NARROWER = 2.0, PLATE_SHORTER = 6.0;
constexpr int PLATE_ALPHA = 185;
constexpr double LABEL_Z = 21.0;
constexpr double SYMBOL_Z = 40.0;

}  // namespace

QGraphicsItem* mark_annotation(QGraphicsItem* item) {
  item->setData(DATA_ANNOTATION, true);
  for (QGraphicsItem* child : item->childItems()) child->setData(DATA_ANNOTATION, true);
  return item;
}

QGraphicsSimpleTextItem* halo_text(QGraphicsScene& scene, const QString& text, const QFont& font,
                                   const QColor& color, double x, double y) {
  QGraphicsSimpleTextItem* label = scene.addSimpleText(text, font);
  label->setBrush(color);
  label->setFlag(IGNORE_TF);
  label->setPos(x, y);
  // In screen pixels, since the label ignores the view's transformations.
  label->setTransform(QTransform::fromTranslate(FRAME_MARGIN, FRAME_MARGIN));
  label->setZValue(LABEL_Z);

  // The plate in the label's own coordinates, whose origin is the text's.
  const QRectF frame =
      label->boundingRect().adjusted(-FRAME_MARGIN, -FRAME_MARGIN, FRAME_MARGIN, FRAME_MARGIN);
  auto* plate =
      new QGraphicsRectItem(frame.x() + PLATE_X, frame.y() + PLATE_Y,
                            frame.width() - PLATE_NARROWER, frame.height() - PLATE_SHORTER, label);
  plate->setBrush(QColor(255, 255, 255, PLATE_ALPHA));
  plate->setPen(Qt::NoPen);
  plate->setFlag(QGraphicsItem::ItemStacksBehindParent);
  mark_annotation(label);
  return label;
}

void water_symbol(QGraphicsScene& scene, double x, double y) {
  const QPen pen(to_qcolor(WATER), 1.0);
  auto place = [&](QGraphicsItem* item) {
    item->setFlag(IGNORE_TF);
    item->setPos(x, y);
    item->setZValue(SYMBOL_Z);
    keep_labels_off(item, KeepOff::box);
  };
  place(scene.addPolygon(QPolygonF({QPointF(-4.0, -7.0), QPointF(4.0, -7.0), QPointF(0.0, 0.0)}),
                         pen, Qt::NoBrush));
  // Line j has half-width (5, 3)[j] and lies 1.5 + 2.4 j below the level.
  const std::array<double, 2> half_widths = {5.0, 3.0};
  for (std::size_t j = 0; j < half_widths.size(); ++j) {
    const double below = 1.5 + 2.4 * static_cast<double>(j);
    place(scene.addLine(QLineF(-half_widths[j], below, half_widths[j], below), pen));
  }
}

}  // namespace tarvex::ui
