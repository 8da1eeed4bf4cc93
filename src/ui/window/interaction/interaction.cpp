#include "ui/window/interaction/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSpinBox>
#include <QStyleFactory>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include "ui/kit/theme/light_scheme.h"

namespace tarvex::ui {

namespace {

// Marks the installation; Qt owns the style once it is the application's.
bool g_mnemonic_installed = false;
QPointer<MnemonicStyle> g_mnemonic_style;

TitleBarStep g_title_bar_step = &white_title_bar;

bool wheel_guarded(QObject* watched) {
  return qobject_cast<QComboBox*>(watched) || qobject_cast<QSpinBox*>(watched) ||
         qobject_cast<QDoubleSpinBox*>(watched);
}

// The guarded box that a wheel event arriving at window at pos (window
// coordinates) is meant for: the widget under the pointer or its nearest
// ancestor below the window, the way Qt picks the receiver (an open popup
// takes the wheel whichever window reports it). None when there is no box.
QWidget* guarded_box_under(const QWindow* window, const QWheelEvent& wheel) {
  QWidget* root = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window) root = w;
  if (!root) return nullptr;
  QPoint pos = wheel.position().toPoint();
  if (QWidget* popup = QApplication::activePopupWidget(); popup && popup != root) {
    root = popup;
    pos = popup->mapFromGlobal(wheel.globalPosition().toPoint());
  }
  QWidget* hit = root->childAt(pos);
  for (QWidget* w = hit; w && w != root; w = w->parentWidget()) {
    if (wheel_guarded(w)) return w;
    if (w->isWindow()) break;
  }
  return nullptr;
}

}  // namespace

int MnemonicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
  if (hint == QStyle::SH_UnderlineShortcut) return show ? 1 : 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void install_mnemonic_style() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || g_mnemonic_installed) return;
  // The stylesheet's own style carries the name of the style beneath it (see
  // apply_stylesheet), so this is the style the look chose, not the desktop's.
  QStyle* base = QStyleFactory::create(app->style()->objectName());
  auto* style = base ? new MnemonicStyle(base) : new MnemonicStyle();
  g_mnemonic_installed = true;
  g_mnemonic_style = style;
  app->setStyle(style);
}

const MnemonicStyle* installed_mnemonic_style() { return g_mnemonic_style.data(); }

void set_title_bar_step_for_test(TitleBarStep step) {
  g_title_bar_step = step ? step : &white_title_bar;
}

bool WheelFocusFilter::eventFilter(QObject* watched, QEvent* event) noexcept {
  if (!event) return false;
  const QEvent::Type type = event->type();
  try {
    if (type == QEvent::Wheel) {
      // The window system's wheel reaches the window first. Qt then focuses a
      // box with the wheel focus policy before any filter sees the event at
      // the box, so the box's focus is judged here, while it is still true.
      if (auto* window = qobject_cast<QWindow*>(watched)) {
        const QWidget* box = guarded_box_under(window, *static_cast<QWheelEvent*>(event));
        return box && !box->hasFocus();
      }
      if (!wheel_guarded(watched)) return false;
      return !static_cast<QWidget*>(watched)->hasFocus();
    }
    if (type == QEvent::KeyPress) {
      if (MnemonicStyle::show || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt) {
        return false;
      }
      MnemonicStyle::show = true;
      for (QWidget* w : QApplication::topLevelWidgets()) w->update();
      return false;
    }
    if (type == QEvent::Show) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && w->isWindow()) g_title_bar_step(w);
      return false;
    }
  } catch (...) {
    // Nothing here may stop an event: it passes on unchanged.
  }
  return false;
}

}  // namespace tarvex::ui
