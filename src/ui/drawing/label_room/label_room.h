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
// label above crowds it), and the scene places an aid may stand at, most
// wanted first (a QVariantList of QPointF).
inline constexpr int DATA_STACK_BASE = 14;
inline constexpr int DATA_PLACES = 15;
// Device pixels kept between a stacked label and the one above it.
inline constexpr double STACK_GAP = 2.0;

// Marks label as one of a stack, top down in the order of base_y, and puts
// it at its base.
void stack_label(QGraphicsItem* label, double base_y);
// Offers aid these places; it stands at the first.
void offer_places(QGraphicsItem* aid, const QVector<QPointF>& places);

// The device rectangle an item and its children cover under to_device.
QRectF device_rect(const QGraphicsItem* item, const QTransform& to_device);

// Moves each stacked label down, where it would meet the label above it or
// one of the keep_clear rectangles (device pixels: what the view paints over
// the scene, its origin marker and its legend), to STACK_GAP device pixels
// below it (never above its base); then stands each aid at its first place
// where it meets no annotation (DATA_ANNOTATION) outside itself and no
// keep_clear rectangle, or at the place where it covers the least of them.
// Returns whether an item moved.
bool arrange_annotations(QGraphicsScene& scene, const QTransform& to_device,
                         const QVector<QRectF>& keep_clear = {});

}  // namespace tarvex::ui
