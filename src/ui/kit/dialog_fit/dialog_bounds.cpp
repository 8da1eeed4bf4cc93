#include "ui/kit/dialog_fit/dialog_bounds.h"

#include <QFrame>
#include <QLayout>
#include <QScrollBar>
#include <algorithm>

namespace tarvex::ui {

QScrollArea* scroll_body(QWidget* widget) {
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A hidden bar still scrolls: a body wider than the area would slide
  // sideways to show the focused input, with no bar to bring it back. The
  // bar keeps no range, so the body stays at its left edge.
  QScrollBar* sideways = area->horizontalScrollBar();
  QObject::connect(sideways, &QScrollBar::rangeChanged, sideways, [sideways](int, int max) {
    if (max != 0) sideways->setRange(0, 0);
  });
  area->setFocusPolicy(Qt::NoFocus);
  area->setMinimumSize(0, 0);
  area->setWidget(widget);
  return area;
}

namespace {

// Least room kept free around a dialog: 48 x 72 px in all, at least 12 px
// on each side of the frame; and the smallest limit a tiny screen gets.
constexpr int SPARE_WIDTH = 48;
constexpr int SPARE_HEIGHT = 72;
constexpr int MARGIN = 12;
constexpr int FLOOR_WIDTH = 300;
constexpr int FLOOR_HEIGHT = 240;

}  // namespace

namespace {

QSize limit_of(const QRect& available) {
  return {std::max(FLOOR_WIDTH, available.width() - SPARE_WIDTH),
          std::max(FLOOR_HEIGHT, available.height() - SPARE_HEIGHT)};
}

bool inside_other_scroll_area(const QWidget* area, const QWidget* dialog) {
  for (const QWidget* w = area->parentWidget(); w && w != dialog; w = w->parentWidget())
    if (qobject_cast<const QScrollArea*>(w)) return true;
  return false;
}

}  // namespace

QSize contents_size(const QWidget* dialog) {
  QSize extra(0, 0);
  for (const QScrollArea* area : dialog->findChildren<QScrollArea*>()) {
    const QWidget* body = area->widget();
    if (!body || !area->widgetResizable() || !area->isVisibleTo(dialog) ||
        inside_other_scroll_area(area, dialog))
      continue;
    QSize body_need = body->minimumSizeHint().expandedTo(body->minimumSize());
    if (body->hasHeightForWidth())
      body_need.setHeight(std::max(body_need.height(), body->heightForWidth(area->width())));
    extra = extra.expandedTo(body_need - area->size());
  }
  QSize need = dialog->size() + extra;
  if (const QLayout* layout = dialog->layout()) {
    // Widths as the contents prefer them (a button squeezed below its hint
    // cuts its text); heights only as far as they must be.
    QSize minimum(layout->totalSizeHint().width(), layout->totalMinimumSize().height());
    minimum = minimum.expandedTo(layout->totalMinimumSize());
    if (layout->hasHeightForWidth())
      minimum.setHeight(std::max(
          minimum.height(), layout->totalHeightForWidth(std::max(need.width(), minimum.width()))));
    need = need.expandedTo(minimum);
  }
  return need;
}

QSize grown_size(const QRect& available, const QSize& now, const QSize& need) {
  return need.boundedTo(limit_of(available)).expandedTo(now);
}

void fit_dialog_to_contents(QWidget* dialog) { fit_dialog_to_contents(dialog, dialog->screen()); }

void fit_dialog_to_contents(QWidget* dialog, const QScreen* screen) {
  if (!screen) return;
  const QSize grown =
      grown_size(screen->availableGeometry(), dialog->size(), contents_size(dialog));
  if (grown != dialog->size()) dialog->resize(grown);
  fit_dialog(dialog, screen);
}

DialogBounds fitted_bounds(const QRect& available, const DialogBounds& bounds) {
  const int limit_w = limit_of(available).width();
  const int limit_h = limit_of(available).height();
  DialogBounds out;
  out.minimum =
      QSize(std::min(bounds.minimum.width(), limit_w), std::min(bounds.minimum.height(), limit_h));
  out.size = QSize(std::min(bounds.size.width(), limit_w), std::min(bounds.size.height(), limit_h));
  // The borders stay as they are, so the frame shrinks by what the size lost.
  const QSize frame_size = bounds.frame.size() - (bounds.size - out.size);
  // right() and bottom() are Qt's inclusive edges. The max comes last, so an
  // oversized frame keeps its left and top margins.
  const int x =
      std::max(available.left() + MARGIN,
               std::min(bounds.frame.left(), available.right() - frame_size.width() - MARGIN));
  const int y =
      std::max(available.top() + MARGIN,
               std::min(bounds.frame.top(), available.bottom() - frame_size.height() - MARGIN));
  out.frame = QRect(QPoint(x, y), frame_size);
  return out;
}

void fit_dialog(QWidget* dialog) { fit_dialog(dialog, dialog->screen()); }

void fit_dialog(QWidget* dialog, const QScreen* screen) {
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const DialogBounds fitted =
      fitted_bounds(available, {dialog->minimumSize(), dialog->size(), dialog->frameGeometry()});
  if (fitted.minimum != dialog->minimumSize()) dialog->setMinimumSize(fitted.minimum);
  if (fitted.size != dialog->size()) dialog->resize(fitted.size);
  // The frame as the window system reports it after the resize decides the
  // place; a platform that ignores moves keeps at least the smaller size.
  const DialogBounds placed =
      fitted_bounds(available, {dialog->minimumSize(), dialog->size(), dialog->frameGeometry()});
  dialog->move(placed.frame.topLeft());
}

}  // namespace tarvex::ui
