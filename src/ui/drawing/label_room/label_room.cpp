#include "ui/drawing/label_room/label_room.h"

#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "ui/drawing/canvas_details/canvas_details.h"
#include "ui/kit/common/segment_meets.h"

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

// What a label placed beside a point knows of it.
struct Beside {
  QPointF anchor;  // parent coordinates
  QPointF wanted;  // device pixels from the anchor
  double gap = 0.0;
};

std::optional<Beside> beside_of(const QGraphicsItem* item) {
  const QVariantList v = item->data(DATA_BESIDE).toList();
  if (v.size() != 3) return std::nullopt;
  return Beside{v[0].toPointF(), v[1].toPointF(), v[2].toDouble()};
}

// Parent coordinates of item to device pixels.
QTransform parent_device(const QGraphicsItem* item, const QTransform& to_device) {
  const QGraphicsItem* parent = item->parentItem();
  return parent ? parent->deviceTransform(to_device) : to_device;
}

// The device rectangle of label about its own position: its size never
// changes, as it ignores the view's transformations.
QRectF own_box(const QGraphicsItem* label, const QTransform& to_device) {
  return device_rect(label, to_device)
      .translated(-parent_device(label, to_device).map(label->pos()));
}

// Offsets from the anchor, wanted first: right of it, left, above, below,
// then the four corners, each gap pixels clear of the anchor; then the same
// sides three gaps clear, past a symbol that sits close to the point.
std::vector<QPointF> offsets_around(const Beside& b, const QRectF& box) {
  const double x0 = box.left(), y0 = box.top(), w = box.width(), h = box.height();
  std::vector<QPointF> out{b.wanted};
  for (const double g : {b.gap, 3 * b.gap}) {
    const double right = g - x0, left = -g - w - x0, middle = -w / 2 - x0;
    const double above = -g - h - y0, below = g - y0, level = -h / 2 - y0;
    out.insert(out.end(), {QPointF(right, level), QPointF(left, level), QPointF(middle, above),
                           QPointF(middle, below), QPointF(right, above), QPointF(right, below),
                           QPointF(left, above), QPointF(left, below)});
  }
  return out;
}

bool line_meets(const QPolygonF& line, const QRectF& r) {
  // By coordinates: the rectangle of an upright line is empty, and an empty
  // rectangle meets nothing.
  const QRectF b = line.boundingRect();
  if (b.right() < r.left() || b.left() > r.right() || b.bottom() < r.top() || b.top() > r.bottom())
    return false;
  for (qsizetype i = 1; i < line.size(); ++i)
    if (segment_meets(QLineF(line[i - 1], line[i]), r)) return true;
  return false;
}

// A curve's lines on the device, one per part of its path.
QList<QPolygonF> device_lines(const QGraphicsItem* item, const QTransform& to_device) {
  const auto* path = dynamic_cast<const QGraphicsPathItem*>(item);
  if (!path) return {};
  return path->path().toSubpathPolygons(item->deviceTransform(to_device));
}

// Whether item is, or lies in, one of items.
bool part_of_any(const QGraphicsItem* item, const std::vector<QGraphicsItem*>& items) {
  for (const QGraphicsItem* i = item; i; i = i->parentItem())
    if (std::find(items.begin(), items.end(), i) != items.end()) return true;
  return false;
}

bool arrange_beside(const std::vector<QGraphicsItem*>& placed,
                    const std::vector<QGraphicsItem*>& annotations,
                    const std::vector<QGraphicsItem*>& keep_off, const QTransform& to_device,
                    const QVector<QRectF>& keep_clear, const QRectF& within) {
  // What the view paints over, and the symbols by their rectangles.
  std::vector<QRectF> boxes(keep_clear.begin(), keep_clear.end());
  std::vector<QPolygonF> curves;
  for (const QGraphicsItem* k : keep_off) {
    if (!k->isVisible()) continue;
    if (k->data(DATA_KEEP_OFF).toInt() == static_cast<int>(KeepOff::line)) {
      for (const QPolygonF& part : device_lines(k, to_device)) curves.push_back(part);
    } else {
      boxes.push_back(device_rect(k, to_device));
    }
  }
  bool moved = false;
  for (std::size_t n = 0; n < placed.size(); ++n) {
    QGraphicsItem* label = placed[n];
    const std::optional<Beside> b = beside_of(label);
    const QTransform parent = parent_device(label, to_device);
    bool has_inverse = false;
    const QTransform to_parent = parent.inverted(&has_inverse);
    if (!b || !has_inverse || !label->isVisible()) continue;
    std::vector<QRectF> taken = boxes;
    const std::vector<QGraphicsItem*> to_come(placed.begin() + std::ptrdiff_t(n), placed.end());
    for (const QGraphicsItem* a : annotations)
      if (a->isVisible() && !part_of_any(a, to_come)) taken.push_back(device_rect(a, to_device));
    const QRectF box = own_box(label, to_device);
    const QPointF anchor = parent.map(b->anchor);
    QPointF best = b->wanted;
    double least = std::numeric_limits<double>::infinity();
    for (const QPointF& offset : offsets_around(*b, box)) {
      const QRectF covers = box.translated(anchor + offset);
      double covered = within.isEmpty() ? 0.0
                                        : covers.width() * covers.height() -
                                              overlap_area(covers, within);
      for (const QRectF& t : taken) covered += overlap_area(covers, t);
      for (const QPolygonF& c : curves)
        if (line_meets(c, covers)) covered += covers.width() * covers.height();
      if (covered < least) {
        least = covered;
        best = offset;
      }
      if (covered == 0.0) break;
    }
    moved = move_to(label, to_parent.map(anchor + best)) || moved;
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

void place_beside(QGraphicsItem* label, const QPointF& anchor, const QPointF& wanted, double gap) {
  label->setData(DATA_BESIDE, QVariantList{anchor, wanted, gap});
  label->setPos(anchor + wanted);
}

QRectF wanted_rect(const QGraphicsItem* label, const QTransform& to_device) {
  const std::optional<Beside> b = beside_of(label);
  if (!b) return {};
  return own_box(label, to_device)
      .translated(parent_device(label, to_device).map(b->anchor) + b->wanted);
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
                         const QVector<QRectF>& keep_clear, const QRectF& within) {
  std::vector<QGraphicsItem*> stacked, placed, aids, annotations, keep_off;
  // In drawing order: a placed label makes way for those drawn before it.
  for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
    if (item->data(DATA_STACK_BASE).isValid()) stacked.push_back(item);
    if (item->data(DATA_BESIDE).isValid()) placed.push_back(item);
    if (item->data(DATA_PLACES).isValid()) aids.push_back(item);
    if (item->data(DATA_ANNOTATION).toBool()) annotations.push_back(item);
    if (item->data(DATA_KEEP_OFF).isValid()) keep_off.push_back(item);
  }
  if (stacked.empty() && placed.empty() && aids.empty()) return false;
  bool moved = arrange_stacks(std::move(stacked), to_device, keep_clear);
  moved = arrange_beside(placed, annotations, keep_off, to_device, keep_clear, within) || moved;
  for (QGraphicsItem* aid : aids)
    moved = arrange_aid(aid, annotations, to_device, keep_clear) || moved;
  return moved;
}

}  // namespace tarvex::ui
