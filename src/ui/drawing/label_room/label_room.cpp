#include "ui/drawing/label_room/label_room.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "ui/drawing/canvas_details/canvas_details.h"

namespace tarvex::ui {

namespace {

bool is_part_of(const QGraphicsItem* item, const QGraphicsItem* whole) {
  for (const QGraphicsItem* i = item; i; i = i->parentItem())
    if (i == whole) return true;
  return false;
}

double overlap_area(const QRectF& a, const QRectF& b) {
  const QRectF both = a.intersected(b);
  return both.isEmpty() ? 0.0 : both.width() * both.height();
}

bool move_to(QGraphicsItem* item, const QPointF& at) {
  if (item->pos() == at) return false;
  item->setPos(at);
  return true;
}

// The device rectangle item would cover standing at scene point at: its
// present one moved by as much as its place moves on the device. Right for
// the items marked here, which keep their screen size.
QRectF rect_at(const QGraphicsItem* item, const QPointF& at, const QTransform& to_device) {
  return device_rect(item, to_device)
      .translated(to_device.map(at) - to_device.map(item->scenePos()));
}

// The shift down, from shift on, at which rect meets none of keep_clear:
// below each one it meets, as below a label above it. Each step passes the
// bottom of one more rectangle, so there are at most as many as rectangles.
double clear_of(const QRectF& rect, double shift, const QVector<QRectF>& keep_clear) {
  for (qsizetype step = 0; step <= keep_clear.size(); ++step) {
    bool moved = false;
    for (const QRectF& r : keep_clear) {
      if (!rect.translated(0.0, shift).intersects(r)) continue;
      shift = r.bottom() + STACK_GAP - rect.top();
      moved = true;
    }
    if (!moved) break;
  }
  return shift;
}

bool arrange_stacks(std::vector<QGraphicsItem*> stacked, const QTransform& to_device,
                    const QVector<QRectF>& keep_clear) {
  std::stable_sort(
      stacked.begin(), stacked.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        return a->data(DATA_STACK_BASE).toDouble() < b->data(DATA_STACK_BASE).toDouble();
      });
  bool has_inverse = false;
  const QTransform to_scene = to_device.inverted(&has_inverse);
  if (!has_inverse) return false;
  bool moved = false;
  double floor = -std::numeric_limits<double>::infinity();  // device y the next may start at
  for (QGraphicsItem* label : stacked) {
    const QPointF base(label->pos().x(), label->data(DATA_STACK_BASE).toDouble());
    const QRectF at_base = rect_at(label, base, to_device);
    const double shift = clear_of(at_base, std::max(0.0, floor - at_base.top()), keep_clear);
    const QPointF lowered = to_scene.map(to_device.map(base) + QPointF(0.0, shift));
    moved = move_to(label, QPointF(base.x(), shift > 0.0 ? lowered.y() : base.y())) || moved;
    floor = at_base.bottom() + shift + STACK_GAP;
  }
  return moved;
}

bool arrange_aid(QGraphicsItem* aid, const std::vector<QGraphicsItem*>& annotations,
                 const QTransform& to_device, const QVector<QRectF>& keep_clear) {
  const QVariantList places = aid->data(DATA_PLACES).toList();
  if (places.isEmpty()) return false;
  std::vector<QRectF> taken(keep_clear.begin(), keep_clear.end());
  for (const QGraphicsItem* a : annotations)
    if (!is_part_of(a, aid) && a->isVisible()) taken.push_back(device_rect(a, to_device));
  QPointF best = places.front().toPointF();
  double least = std::numeric_limits<double>::infinity();
  for (const QVariant& place : places) {
    const QRectF covers = rect_at(aid, place.toPointF(), to_device);
    double covered = 0.0;
    for (const QRectF& t : taken) covered += overlap_area(covers, t);
    if (covered < least) {
      least = covered;
      best = place.toPointF();
    }
    if (covered == 0.0) break;
  }
  return move_to(aid, best);
}

}  // namespace

void stack_label(QGraphicsItem* label, double base_y) {
  label->setData(DATA_STACK_BASE, base_y);
  label->setPos(label->pos().x(), base_y);
}

void offer_places(QGraphicsItem* aid, const QVector<QPointF>& places) {
  QVariantList list;
  for (const QPointF& p : places) list.push_back(p);
  aid->setData(DATA_PLACES, list);
  if (!places.isEmpty()) aid->setPos(places.front());
}

QRectF device_rect(const QGraphicsItem* item, const QTransform& to_device) {
  const QTransform t = item->deviceTransform(to_device);
  return t.mapRect(item->boundingRect() | item->childrenBoundingRect());
}

bool arrange_annotations(QGraphicsScene& scene, const QTransform& to_device,
                         const QVector<QRectF>& keep_clear) {
  std::vector<QGraphicsItem*> stacked, aids, annotations;
  for (QGraphicsItem* item : scene.items()) {
    if (item->data(DATA_STACK_BASE).isValid()) stacked.push_back(item);
    if (item->data(DATA_PLACES).isValid()) aids.push_back(item);
    if (item->data(DATA_ANNOTATION).toBool()) annotations.push_back(item);
  }
  if (stacked.empty() && aids.empty()) return false;
  bool moved = arrange_stacks(std::move(stacked), to_device, keep_clear);
  for (QGraphicsItem* aid : aids)
    moved = arrange_aid(aid, annotations, to_device, keep_clear) || moved;
  return moved;
}

}  // namespace tarvex::ui
