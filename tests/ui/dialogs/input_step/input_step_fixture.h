#pragma once
// The input step dialog's tests: a real main window (history on, message
// boxes answered) and keys typed into whatever has the focus.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_test_hook.h"

namespace tarvex::testing {

// The focus widget of the application, which keys go to.
inline QWidget* focused() { return QApplication::focusWidget(); }

inline void type_text(const QString& text) { QTest::keyClicks(focused(), text); }
inline void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(focused(), key, mods);
}

// Shows d as the active window, so that keys and Tab reach its fields.
inline bool show_active(QWidget& d) {
  d.show();
  QApplication::setActiveWindow(&d);
  d.activateWindow();
  return QTest::qWaitForWindowActive(&d);
}

// Whether d has taken OK or Cancel: a change of its draft draws nothing more.
// While open, the change is drawn at once.
inline bool ended(ui::MainWindow& w, ui::FoundationDialog& d) {
  const int before = window_view(w).canvas_revision;
  d.changed();
  return window_view(w).canvas_revision == before;
}

}  // namespace tarvex::testing
