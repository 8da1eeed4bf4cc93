// The canvas view itself: construction, setters, the guarded fits and resizes.
#include "ui/drawing/canvas/canvas_view.h"

#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "base/unhandled_failure.h"
#include "ui/kit/common/palette.h"

namespace tarvex::ui {

namespace {

// The least scrollable area, set on the view: +-8000 scene units, +-666.7 m
// at 12 per metre. A drawing that reaches further widens it (follow_items).
const QRectF SCENE_RECT(-8000, -8000, 16000, 16000);
// The scroll bars count in whole pixels: an area beyond this many scene units
// from the origin is not scrolled to.
constexpr double SCENE_REACH = 1e8;

// Grid colour #283C50, stored at these alphas (drawn capped at 9 and 24).
const QColor GRID_COLOR(40, 60, 80);
constexpr int GRID_MINOR_ALPHA = 15;
constexpr int GRID_MAJOR_ALPHA = 42;

// fit_now's margin: this share of the longer side of the items, plus MARGIN_FIXED.
constexpr double MARGIN_SHARE = 0.08;
constexpr double MARGIN_FIXED = 20;

QColor with_alpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

}  // namespace

CanvasView::CanvasView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
  setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                 QPainter::TextAntialiasing);
  setDragMode(QGraphicsView::NoDrag);  // panning is the view's own
  setInteractive(true);
  setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  setSceneRect(SCENE_RECT);

  readout_ = new QLabel(this);  // a child of the view, not of its viewport
  readout_->setObjectName("HoverReadout");
  readout_->setTextFormat(Qt::PlainText);
  readout_->setAttribute(Qt::WA_TransparentForMouseEvents);
  readout_->hide();

  ruler_bg = LIGHT.color("ruler_bg");
  ruler_text = LIGHT.color("ruler_text");
  ruler_line = LIGHT.color("ruler_line");
  grid_minor_ = with_alpha(GRID_COLOR, GRID_MINOR_ALPHA);
  grid_major_ = with_alpha(GRID_COLOR, GRID_MAJOR_ALPHA);
}

void CanvasView::set_grid_colors(const QColor& minor, const QColor& major) {
  grid_minor_ = minor;
  grid_major_ = major;
  viewport()->update();
}

void CanvasView::set_ruler_colors(const QColor& bg, const QColor& text, const QColor& line) {
  ruler_bg = bg;
  ruler_text = text;
  ruler_line = line;
  viewport()->update();
}

void CanvasView::set_elev_ruler(std::optional<double> elev0, std::optional<double> ppm) {
  if (elev0) elev_ruler_ = ElevRuler{*elev0, ppm.value_or(PX_PER_M)};
  else elev_ruler_.reset();
  viewport()->update();
}

void CanvasView::set_lock_fit(bool lock) {
  lock_fit_ = lock;
  if (lock) fit_now();
}

QRectF CanvasView::scroll_area_for(const QRectF& items) {
  if (!finite_rect(items) || (items.width() <= 0 && items.height() <= 0)) return SCENE_RECT;
  const auto bounded = [](double v) { return std::clamp(v, -SCENE_REACH, SCENE_REACH); };
  const double left = bounded(items.left()), right = bounded(items.right());
  const double top = bounded(items.top()), bottom = bounded(items.bottom());
  // As much room again as the drawing is long: its far end can be panned to
  // the middle of a view fitted to it.
  const double m = std::max(right - left, bottom - top);
  const QRectF wide = QRectF(QPointF(bounded(left - m), bounded(top - m)),
                             QPointF(bounded(right + m), bounded(bottom + m)));
  return SCENE_RECT.united(wide);
}

void CanvasView::follow_items() {
  const QRectF area = scroll_area_for(scene() ? scene()->itemsBoundingRect() : QRectF());
  if (area != sceneRect()) setSceneRect(area);
}

void CanvasView::home_view() {
  follow_items();
  resetTransform();
  const QRectF r = scene() ? scene()->itemsBoundingRect() : QRectF();
  // A non-finite rectangle has no center_point to show: the origin stands in.
  const bool usable = !r.isEmpty() && finite_rect(r) && std::isfinite(r.center().x()) &&
                      std::isfinite(r.center().y());
  centerOn(usable ? r.center() : QPointF(0, 0));
}

bool CanvasView::finite_view() const {
  const QTransform t = transform();
  for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool CanvasView::finite_rect(const QRectF& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
         std::isfinite(r.height());
}

void CanvasView::fit_rect(const QRectF& r) {
  // fitInView centres on r through the scroll bars, which stop at the area.
  follow_items();
  if (!finite_view()) resetTransform();
  if (r.isEmpty() || !finite_rect(r)) return;
  fitInView(r, Qt::KeepAspectRatio);
  if (!finite_view()) resetTransform();
}

void CanvasView::fit_now() {
  follow_items();
  const QRectF r = scene() ? scene()->itemsBoundingRect() : QRectF();
  if (r.isEmpty() || !finite_rect(r)) {
    if (!finite_view()) resetTransform();
    return;
  }
  const double m = std::max(r.width(), r.height()) * MARGIN_SHARE + MARGIN_FIXED;
  fit_rect(r.adjusted(-m, -m, m, m));
}

CanvasView::FailureSink& CanvasView::failure_sink() {
  static FailureSink sink = &base::handle_unhandled_failure;
  return sink;
}

void CanvasView::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  if (on_resize && !call_owner(on_resize)) return;
  if (lock_fit_ && scene()) fit_rect(scene()->itemsBoundingRect());
}

}  // namespace tarvex::ui
