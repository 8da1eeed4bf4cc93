// The canvas view's background grid and pointer handling: wheel zoom about
// the pointer, left-drag pan, middle-drag rotation reports, position and
// double-click reports, and the read-out hidden on leaving.
//
// Which events go on to QGraphicsView (and from there to the scene):
//   wheel         never; under the fit lock it is ignored so the parent may take it
//   press         under the fit lock; not in a ruler strip; not a rotation start
//   move          only plain moves (no rotation or pan step)
//   release       all but the middle release that ends a rotation
//   double-click  all but those in a ruler strip
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "ui/drawing/canvas/canvas_overlay.h"
#include "ui/drawing/canvas/canvas_view.h"

namespace tarvex::ui {

namespace {

constexpr double ZOOM_IN = 1.18;  // one wheel event, whatever its size

// The wheel's vertical turn; a touchpad that reports pixels alone says it in
// those. Zero for a sideways wheel or swipe, and for the delta-less events that
// open and close every touchpad gesture.
int vertical_delta(const QWheelEvent& event) {
  const int angle = event.angleDelta().y();
  return angle != 0 ? angle : event.pixelDelta().y();
}

}  // namespace

GridLines CanvasView::grid_for(const QRectF& exposed) const {
  if (model_3d) return {};
  return grid_lines(exposed, grid_step_, grid_minor_, grid_major_);
}

void CanvasView::drawBackground(QPainter* painter, const QRectF& rect) {
  QGraphicsView::drawBackground(painter, rect);
  paint_grid(*painter, grid_for(rect));
}

bool CanvasView::in_ruler_strip(const QPointF& view_pos) const {
  return elev_ruler_ && (view_pos.x() < RULER_LEFT || view_pos.y() < RULER_TOP);
}

QPointF CanvasView::scene_at(const QPointF& view_pos) const {
  return mapToScene(nearest_pixel(view_pos));
}

void CanvasView::wheelEvent(QWheelEvent* event) {
  if (lock_fit_) {
    event->ignore();
    return;
  }
  event->accept();
  // Only a vertical turn zooms: a sideways one would otherwise zoom out.
  const int vertical = vertical_delta(*event);
  if (vertical == 0) return;
  // Qt keeps the point under the mouse only while the pointer is over the
  // view, and otherwise recentres on a stale center_point; with the anchor off
  // during the step the correction below does it in every case.
  setTransformationAnchor(QGraphicsView::NoAnchor);
  const QPointF pos = event->position();
  const QPointF before = scene_at(pos);
  const double factor = vertical > 0 ? ZOOM_IN : 1.0 / ZOOM_IN;
  scale(factor, factor);
  const QPointF after = scene_at(pos);
  translate(after.x() - before.x(), after.y() - before.y());
  setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
}

void CanvasView::mousePressEvent(QMouseEvent* event) {
  if (lock_fit_) {
    QGraphicsView::mousePressEvent(event);
    return;
  }
  if (in_ruler_strip(event->position())) {
    event->accept();
    return;
  }
  if (event->button() == Qt::MiddleButton && on_rotate) {
    rotating_ = true;
    rot_start_ = event->position();
    setCursor(Qt::SizeAllCursor);
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    follow_items();  // a drawing redrawn without a fit may reach further
    panning_ = true;
    pan_start_ = event->position();
    setCursor(Qt::ClosedHandCursor);
  }
  QGraphicsView::mousePressEvent(event);  // the left press reaches the scene too
}

void CanvasView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (rotating_) {
    const QPointF d = pos - rot_start_;
    rot_start_ = pos;
    if (on_rotate) call_owner(on_rotate, d.x(), d.y());
    return;
  }
  if (!lock_fit_ && panning_) {
    // Fractions of a pixel are dropped at each step, not carried over.
    const QPointF d = pos - pan_start_;
    pan_start_ = pos;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - whole_pixel(d.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - whole_pixel(d.y()));
    return;
  }
  if (on_cursor) {
    try {
      on_cursor(scene_at(pos));
    } catch (...) {
      // A failing status read-out must not stop the pointer.
    }
  }
  QGraphicsView::mouseMoveEvent(event);
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
  if (rotating_ && event->button() == Qt::MiddleButton) {
    rotating_ = false;
    setCursor(Qt::ArrowCursor);
    event->accept();
    return;
  }
  if (panning_) {  // whichever button
    panning_ = false;
    setCursor(Qt::ArrowCursor);
  }
  QGraphicsView::mouseReleaseEvent(event);
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (in_ruler_strip(event->position())) {
    event->accept();
    return;
  }
  // Reported here rather than by the items: the scene turns a double-click on
  // another item than the last one into a plain press. The report waits for
  // the event loop, as the owner may open a modal dialog.
  if (on_double_click && event->button() == Qt::LeftButton) {
    const QPointF at = scene_at(event->position());
    QTimer::singleShot(0, this, [this, at] {
      if (on_double_click) call_owner(on_double_click, at);
    });
  }
  QGraphicsView::mouseDoubleClickEvent(event);
}

void CanvasView::leaveEvent(QEvent* event) {
  hide_readout();
  QGraphicsView::leaveEvent(event);
}

void CanvasView::scrollContentsBy(int dx, int dy) {
  QGraphicsView::scrollContentsBy(dx, dy);
  if (elev_ruler_) viewport()->update();
}

}  // namespace tarvex::ui
