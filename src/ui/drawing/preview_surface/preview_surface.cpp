/*
 * Sets up a display-only graphics view and keeps whatever its scene holds fitted to the widget.
 * Content goes into one scene, which show_empty clears before it puts a sentence there. fit_view
 * is the shared last step: show_empty ends with it and a resize repeats it, so the scale follows
 * both the content and the widget's size.
 */
#include "ui/drawing/preview_surface/preview_surface.h"

#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>

#include "ui/kit/common/look.h"
#include "ui/kit/common/palette.h"

namespace tarvex::ui {

namespace {

// Share of the drawing's larger side kept free around it.
constexpr double PREVIEW_MARGIN_SHARE = 0.03;
// Point size of the empty-state sentence.
constexpr int SENTENCE_POINT_SIZE = 8;

}  // namespace

PreviewSurface::PreviewSurface() : surface_scene(new QGraphicsScene(this)) {
  setScene(surface_scene);
  setMinimumSize(MINIMUM);
  setObjectName(QStringLiteral("PlotSurface"));
  setBackgroundBrush(LIGHT.color("field_bg"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setDragMode(QGraphicsView::NoDrag);
  setInteractive(false);
  setFocusPolicy(Qt::NoFocus);
}

void PreviewSurface::fit_view() {
  const QRectF r = surface_scene->itemsBoundingRect();
  if (r.isEmpty()) return;
  const double m = PREVIEW_MARGIN_SHARE * std::max(r.width(), r.height());
  fitInView(r.adjusted(-m, -m, m, m), Qt::KeepAspectRatio);
}

void PreviewSurface::show_empty(const QString& message) {
  // clear deletes the items, so pointers kept to an earlier drawing dangle after this call.
  surface_scene->clear();
  if (message.isEmpty()) return;
  QFont font;
  font.setFamilies(font_families(FONT_UI));
  font.setPointSize(SENTENCE_POINT_SIZE);
  QGraphicsTextItem* text = surface_scene->addText(message, font);  // plain text, never markup
  text->setDefaultTextColor(LIGHT.color("text_faint"));
  const QRectF b = text->boundingRect();
  text->setPos(-b.width() / 2, -b.height() / 2);
  // A scene's automatic rect only grows, so without this line the extent of an earlier, larger
  // drawing would remain.
  surface_scene->setSceneRect(surface_scene->itemsBoundingRect());
  fit_view();
}

void PreviewSurface::wheelEvent(QWheelEvent* event) { event->ignore(); }

void PreviewSurface::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  fit_view();
}

}  // namespace tarvex::ui
