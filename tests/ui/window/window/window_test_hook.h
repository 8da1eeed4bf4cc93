#pragma once
// What window tests read past the window's public face, by name and never
// written into: the state no operation shows (the camera of the 3-D view,
// the result overlay and its signature, the drawn revision, the draft on
// show, whether the bridge listens). Widgets are found by object name
// (window_widgets.h); stand-ins are given at construction (services_fake.h).
#include "ui/window/main_window/main_window.h"
#include "ui/window/main_window/main_window_private.h"

namespace tarvex::ui {

struct WindowTestHook {
  static const MainWindowPrivate& parts(const MainWindow& w) { return *w.d_; }
};

// The window's insides, read-only, found by argument lookup from any namespace.
inline const MainWindowPrivate& window_parts(const MainWindow& w) {
  return WindowTestHook::parts(w);
}
// Writable for the tests still to be moved to the public face; goes when
// they are.
inline MainWindowPrivate& window_parts(MainWindow& w) {
  return const_cast<MainWindowPrivate&>(WindowTestHook::parts(w));
}

}  // namespace tarvex::ui
