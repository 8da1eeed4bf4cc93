#include "ui/kit/common/select_all.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace tarvex::ui {

namespace {

// The process-wide slot of the one filter.
ClickFilter* g_click_filter = nullptr;

void set_marker(QLineEdit* le, bool on) { le->setProperty(SELECT_AFTER_CLICK, on); }

bool marker(const QLineEdit* le) { return le->property(SELECT_AFTER_CLICK).toBool(); }

// Dynamic property of a line edit: true from a scheduled select-all until it
// runs or a key cancels it. An item view types the key that opened a cell's
// editor right after focusing it, before the next turn of the event loop.
constexpr const char* SELECT_PENDING = "select_pending";

bool watched_type(QEvent::Type type) {
  return type == QEvent::FocusIn || type == QEvent::KeyPress ||
         type == QEvent::MouseButtonRelease || type == QEvent::FocusOut;
}

}  // namespace

QLineEdit* ClickFilter::box_of(QObject* watched) {
  if (auto* le = qobject_cast<QLineEdit*>(watched)) return le;
  // The spin box's own accessor is protected; its line edit is a direct child.
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched)) {
    return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
  }
  if (auto* combo = qobject_cast<QComboBox*>(watched)) {
    return combo->isEditable() ? combo->lineEdit() : nullptr;
  }
  return nullptr;
}

void ClickFilter::select_all_later(QLineEdit* le) {
  le->setProperty(SELECT_PENDING, true);
  // A dialog may close or rebuild its fields before the next turn: the line
  // edit as context drops the call when it is destroyed, and the guard skips
  // one whose destruction has begun.
  QTimer::singleShot(0, le, [guard = QPointer<QLineEdit>(le)] {
    auto* live = qobject_cast<QLineEdit*>(guard.data());
    if (!live || !live->property(SELECT_PENDING).toBool()) return;
    live->setProperty(SELECT_PENDING, false);
    live->selectAll();
  });
}

void ClickFilter::cancel_select_all(QLineEdit* le) { le->setProperty(SELECT_PENDING, false); }

bool ClickFilter::eventFilter(QObject* watched, QEvent* event) noexcept {
  if (!event || !watched_type(event->type()) || !watched) return false;
  try {
    return filter_event(watched, event);
  } catch (...) {
    // A widget vanished while the rules ran: the event passes on untouched.
    return false;
  }
}

bool ClickFilter::filter_event(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn: {
      QLineEdit* box = box_of(watched);
      if (!box || box->isReadOnly()) break;
      switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::MouseFocusReason:
          // Qt focuses a clicked widget before the press reaches any filter,
          // so only this focus-in tells a first click from a later one.
          set_marker(box, true);
          break;
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
          select_all_later(box);
          break;
        case Qt::ActiveWindowFocusReason:
          if (!box->isModified()) {
            select_all_later(box);
            set_marker(box, true);
          }
          break;
        default:  // a popup or the menu bar handing focus back
          break;
      }
      break;
    }
    case QEvent::KeyPress:
      // Typing cancels a pending select-all, so a later click places the
      // caret and a key typed before the next turn is not selected away.
      if (QLineEdit* box = box_of(watched)) {
        set_marker(box, false);
        cancel_select_all(box);
      }
      break;
    case QEvent::FocusOut:
      if (QLineEdit* box = box_of(watched)) set_marker(box, false);
      break;
    case QEvent::MouseButtonRelease: {
      // Mouse events reach the inner line edit itself, never the box.
      auto* le = qobject_cast<QLineEdit*>(watched);
      if (!le || !marker(le)) break;
      set_marker(le, false);
      if (!le->hasSelectedText()) select_all_later(le);
      break;
    }
    default:
      break;
  }
  return false;
}

void install_select_on_click(QCoreApplication& app) {
  if (g_click_filter) return;
  g_click_filter = new ClickFilter;
  app.installEventFilter(g_click_filter);
}

const ClickFilter* click_filter() { return g_click_filter; }

}  // namespace tarvex::ui
