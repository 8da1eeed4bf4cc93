#pragma once
// Keeping the annotations of a drawing apart at the zoom it is shown at.
// Labels and aids keep their screen size (ItemIgnoresTransformations) while
// the distances between their places shrink with the zoom, so a deep model
// fitted to a view stacks its layer labels on each other and brings the 3-D
// axis triad onto the pile-head and water-table texts. The drawings mark what
// may move; arrange_annotations then places it for one device transform
// (the view's viewport transform, or the one a figure is rendered with).
// GUI thread only.
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QVector>

class QGraphicsItem;
class QGraphicsScene;

namespace tarvex::ui {

// Item-data keys: a stacked label's own scene y (where it stands when no
// label above crowds it), the scene places an aid may stand at, most wanted
// first (a QVariantList of QPointF), and the point a label placed beside it
// names with its wanted offset (place_beside).
inline constexpr int DATA_STACK_BASE = 14;
inline constexpr int DATA_PLACES = 15;
inline constexpr int DATA_BESIDE = 17;
// Device pixels kept between a stacked label and the one above it.
inline constexpr double STACK_GAP = 2.0;

// Marks label as one of a stack, top down in the order of base_y, and puts
// it at its base.
void stack_label(QGraphicsItem* label, double base_y);
// Offers aid these places; it stands at the first.
void offer_places(QGraphicsItem* aid, const QVector<QPointF>& places);
// Marks label, which keeps its screen size, as the name of anchor (a point
// in the label's parent's coordinates, the scene's for a top-level item):
// it stands wanted device pixels from the anchor (its position's offset),
// or else on another side of it, gap pixels clear. Puts it at its wanted
// place for the identity transform.
void place_beside(QGraphicsItem* label, const QPointF& anchor, const QPointF& wanted, double gap);

// The device rectangle label covers at its wanted place under to_device; an
// empty rectangle for an item not placed beside a point.
QRectF wanted_rect(const QGraphicsItem* label, const QTransform& to_device);

// The device rectangle an item and its children cover under to_device.
QRectF device_rect(const QGraphicsItem* item, const QTransform& to_device);

// Moves each stacked label down, where it would meet the label above it or
// one of the keep_clear rectangles (device pixels: what the view paints over
// the scene, its origin marker, its legend and its switches), to STACK_GAP
// device pixels below it (never above its base). Then, in drawing order,
// stands each label placed beside a point at its wanted offset, else at the
// first side of the point (right, left, above, below, then the corners; one
// gap clear of it, then three) where it meets no keep_clear rectangle, no annotation (DATA_ANNOTATION)
// outside itself but the placed labels still to come, no symbol and no
// curve (DATA_KEEP_OFF), else where it covers the least of them. Last it
// stands each aid at its first place where it meets no annotation outside
// itself and no keep_clear rectangle, or at the place where it covers the
// least of them. A placed label counts what of it lies outside within (the
// device area shown; empty: no bound) as covered. Each item looks only at
// those placed before it, so one pass settles them all. Returns whether an
// item moved.
bool arrange_annotations(QGraphicsScene& scene, const QTransform& to_device,
                         const QVector<QRectF>& keep_clear = {}, const QRectF& within = {});

}  // namespace tarvex::ui
