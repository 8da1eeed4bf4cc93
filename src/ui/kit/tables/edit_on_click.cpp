#include "ui/kit/tables/edit_on_click.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace tarvex::ui {

namespace {

// True while one of the view's cell editors (children of its viewport) has
// the focus.
bool editing(const QAbstractItemView& view) {
  const QWidget* focus = QApplication::focusWidget();
  return focus && focus != view.viewport() && view.viewport()->isAncestorOf(focus);
}

class ClickEditor : public QObject {
 public:
  explicit ClickEditor(QAbstractItemView* view) : QObject(view), view_(view) {}

  bool eventFilter(QObject*, QEvent* event) noexcept override {
    try {
      watch(event);
    } catch (...) {
      // The view went away under the event: nothing to open.
    }
    return false;
  }

 private:
  void watch(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier) {
      pressed_current_ = false;
      return;
    }
    const QModelIndex at = view_->indexAt(mouse->position().toPoint());
    const bool on_current = at.isValid() && at == view_->currentIndex();
    if (type == QEvent::MouseButtonPress) {
      // Judged at the press: a press that makes a cell current opens it
      // through the view's own rule.
      pressed_current_ = on_current && !editing(*view_);
      return;
    }
    if (!pressed_current_ || !on_current) return;
    pressed_current_ = false;
    // After the view has handled the release.
    QTimer::singleShot(0, view_,
                       [view = QPointer<QAbstractItemView>(view_), at = QPersistentModelIndex(at)] {
                         if (!view || !at.isValid() || at != view->currentIndex() || editing(*view))
                           return;
                         view->edit(at);
                       });
  }

  QAbstractItemView* view_;
  bool pressed_current_ = false;
};

}  // namespace

void set_edit_triggers(QAbstractItemView* view, QAbstractItemView::EditTriggers triggers) {
  // The view's own SelectedClicked would start its delayed edit, which also
  // holds off any edit asked for meanwhile.
  view->setEditTriggers(triggers &
                        ~QAbstractItemView::EditTriggers(QAbstractItemView::SelectedClicked));
  if (triggers & QAbstractItemView::SelectedClicked)
    view->viewport()->installEventFilter(new ClickEditor(view));
}

}  // namespace tarvex::ui
