#include "ui/kit/dialog_fit/dialog_bounds.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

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

// The frame of a top-level widget: its geometry (up to date at once, unlike
// its window's, which follows on the event loop) with the borders the window
// system gives its window now. The widget's own frameGeometry keeps the
// borders of its last move or resize: a window moved before the window
// manager framed it reads unframed from then on.
QRect frame_of(const QWidget* w) {
  if (const QWindow* handle = w->isWindow() ? w->windowHandle() : nullptr)
    return w->geometry().marginsAdded(handle->frameMargins());
  return w->frameGeometry();
}

// How often, and how many times, the frame of a dialog not yet framed is looked for.
constexpr int FRAME_POLL_MS = 40;
constexpr int FRAME_POLLS = 75;

// Least room kept free around a dialog: 48 x 72 px in all, at least 12 px
// on each side of the frame; and the smallest limit a tiny screen gets.
constexpr int SPARE_WIDTH = 48;
constexpr int SPARE_HEIGHT = 72;
constexpr int SCREEN_MARGIN = 12;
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
  // At a scale such as 150 % the window system rounds the height in device
  // pixels, which may cost a body that lacked room its last pixel again.
  if (const QScreen* screen = dialog->screen();
      extra.height() > 0 && screen &&
      screen->devicePixelRatio() != std::floor(screen->devicePixelRatio()))
    extra.setHeight(extra.height() + 1);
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

int followed_height(const QRect& available, int now, int viewport, int need, int minimum) {
  return std::max(minimum, std::min(now + need - viewport, limit_of(available).height()));
}

void fit_height_to_body(QWidget* dialog, QScrollArea* area,
                        const std::function<bool()>& make_room) {
  const QScreen* screen = dialog->screen();
  const QWidget* body = area->widget();
  if (!screen || !body || !dialog->isVisible()) return;
  const int width = area->viewport()->width();
  int need = body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
  need = std::max(need, body->minimumSizeHint().height());
  // At a scale such as 150 % the window system rounds the height in device
  // pixels, which may cost the body its last pixel and show a scroll bar.
  if (screen->devicePixelRatio() != std::floor(screen->devicePixelRatio())) need += 1;
  const int minimum = std::max(dialog->minimumHeight(), dialog->minimumSizeHint().height());
  const QRect available = screen->availableGeometry();
  const int viewport = area->viewport()->height();
  if (make_room && dialog->height() + need - viewport > limit_of(available).height() && make_room())
    return;
  const int height = followed_height(available, dialog->height(), viewport, need, minimum);
  if (height != dialog->height()) dialog->resize(dialog->width(), height);
  fit_dialog(dialog, screen);
}

namespace {

// Fits its dialog's height to the body once the body's layout has settled
// after a change; several changes in one turn of the event loop fit once.
class BodyFollower : public QObject {
 public:
  BodyFollower(QWidget* dialog, QScrollArea* area, std::function<bool()> make_room)
      : QObject(dialog), dialog_(dialog), area_(area), make_room_(std::move(make_room)) {
    // The body's hints reach the viewport, its parent without a layout.
    area->viewport()->installEventFilter(this);
    if (area->widget()) area->widget()->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest && !pending_) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        try {
          fit_height_to_body(dialog_, area_, make_room_);
        } catch (...) {
          // Placement is cosmetic; nothing leaves a timer's slot.
        }
      });
    }
    return false;
  }

 private:
  QWidget* dialog_;
  QScrollArea* area_;
  std::function<bool()> make_room_;
  bool pending_ = false;
};

}  // namespace

void follow_body_height(QWidget* dialog, QScrollArea* area, std::function<bool()> make_room) {
  new BodyFollower(dialog, area, std::move(make_room));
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
  const int x = std::max(
      available.left() + SCREEN_MARGIN,
      std::min(bounds.frame.left(), available.right() - frame_size.width() - SCREEN_MARGIN));
  const int y = std::max(
      available.top() + SCREEN_MARGIN,
      std::min(bounds.frame.top(), available.bottom() - frame_size.height() - SCREEN_MARGIN));
  out.frame = QRect(QPoint(x, y), frame_size);
  return out;
}

void fit_dialog(QWidget* dialog) { fit_dialog(dialog, dialog->screen()); }

namespace {

// Fits its dialog again once the window manager has framed it. A dialog
// fitted while it was not yet framed was placed by its inner edge: its title
// bar, added later, could stand above the screen. The window system reports
// the new frame without an event of its own, so the watch looks for it on
// a short timer, for a few seconds at most, and goes.
class FrameWatch : public QObject {
 public:
  explicit FrameWatch(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
    setObjectName(QStringLiteral("frame_watch"));
    timer_.setInterval(FRAME_POLL_MS);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { look(); });
    timer_.start();
  }

 private:
  void look() {
    try {
      if (++looks_ > FRAME_POLLS || !dialog_->isVisible()) return done();
      if (frame_of(dialog_) == dialog_->geometry()) return;
      done();
      // The frame may have cost the window a pixel of its width at a scaled
      // screen, and a text wrapped anew then wants more height: grown again
      // to its contents, within the screen.
      fit_dialog_to_contents(dialog_);
    } catch (...) {
      // Placement is cosmetic; nothing leaves a timer's slot.
    }
  }
  void done() {
    timer_.stop();
    deleteLater();
  }

  QWidget* dialog_;
  QTimer timer_;
  int looks_ = 0;
};

void watch_for_frame(QWidget* dialog) {
  if (dialog->findChild<QObject*>(QStringLiteral("frame_watch"), Qt::FindDirectChildrenOnly))
    return;
  new FrameWatch(dialog);
}

// The frame a dialog not framed yet will have: its own geometry, grown by the
// borders the window manager gave the window it belongs to. Without such a
// window, its geometry.
QRect expected_frame(const QWidget* dialog) {
  const QRect inner = dialog->geometry();
  const QRect frame = frame_of(dialog);
  if (frame != inner || QGuiApplication::platformName() != QLatin1String("xcb")) return frame;
  const QWidget* parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
  if (!parent || !parent->isVisible()) return frame;
  const QRect parent_frame = frame_of(parent);
  const QRect parent_inner = parent->geometry();
  const QMargins borders(
      parent_inner.left() - parent_frame.left(), parent_inner.top() - parent_frame.top(),
      parent_frame.right() - parent_inner.right(), parent_frame.bottom() - parent_inner.bottom());
  return inner.marginsAdded(borders);
}

}  // namespace

void fit_dialog(QWidget* dialog, const QScreen* screen) {
  if (!screen) return;
  // Not framed yet: placed by the frame its window will likely get, and
  // fitted again once the real one is known.
  const bool not_framed = dialog->isWindow() && frame_of(dialog) == dialog->geometry() &&
                          QGuiApplication::platformName() == QLatin1String("xcb");
  if (not_framed) watch_for_frame(dialog);
  const QRect available = screen->availableGeometry();
  const DialogBounds fitted =
      fitted_bounds(available, {dialog->minimumSize(), dialog->size(), expected_frame(dialog)});
  if (fitted.minimum != dialog->minimumSize()) dialog->setMinimumSize(fitted.minimum);
  if (fitted.size != dialog->size()) dialog->resize(fitted.size);
  // The frame as the window system reports it after the resize decides the
  // place; a platform that ignores moves keeps at least the smaller size.
  const QRect frame = expected_frame(dialog);
  const DialogBounds placed =
      fitted_bounds(available, {dialog->minimumSize(), dialog->size(), frame});
  // move() places the corner of the frame the widget last knew (pos()): of
  // a window not framed yet, or framed since, that is not the frame it has.
  dialog->move(placed.frame.topLeft() + dialog->pos() - frame.topLeft());
}

namespace {

class ShowFit : public QObject {
 public:
  explicit ShowFit(QWidget* dialog) : QObject(dialog), dialog_(dialog) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dialog_ && event->type() == QEvent::Show)
      QTimer::singleShot(0, dialog_, [dialog = dialog_] {
        try {
          fit_dialog(dialog);
        } catch (...) {
          // Placement is cosmetic; nothing leaves a timer's slot.
        }
      });
    return false;
  }

 private:
  QWidget* dialog_;
};

}  // namespace

void fit_at_every_show(QWidget* dialog) { dialog->installEventFilter(new ShowFit(dialog)); }

void center_dialog(QWidget* dialog, const QWidget* over) {
  if (over) {
    // By the frame it will have when the window manager has not framed it yet.
    const QRect frame = expected_frame(dialog);
    dialog->move(dialog->pos() + frame_of(over).center() - frame.center());
  }
  fit_dialog(dialog);
}

}  // namespace tarvex::ui
