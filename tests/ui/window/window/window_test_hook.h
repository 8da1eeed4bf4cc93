#pragma once
// What window tests reach past the window's own operations: its insides by
// name (window_parts(w).status_message; main_window_private.h), and the open
// project and its file changed in place (no undo entry, no history entry, no
// redraw until the test asks for one).
#include <filesystem>

#include "ui/window/main_window/main_window.h"
#include "ui/window/main_window/main_window_private.h"
#include "ui/window/project/project_document.h"

namespace tarvex::ui {

struct DocumentTestHook {
  static base::Json& project(ProjectDocument& d) { return d.session_.project; }
  static std::filesystem::path& file(ProjectDocument& d) { return d.session_.path; }
};

struct WindowTestHook {
  static MainWindowPrivate& parts(MainWindow& w) { return *w.d_; }
  static ProjectDocument& document(MainWindow& w) { return w.document_; }
  static base::Json& project(MainWindow& w) { return DocumentTestHook::project(w.document_); }
  static std::filesystem::path& file(MainWindow& w) { return DocumentTestHook::file(w.document_); }
};

// The window's insides, found by argument lookup from any namespace.
inline MainWindowPrivate& window_parts(MainWindow& w) { return WindowTestHook::parts(w); }
// A window the test holds as const, or a temporary one.
inline MainWindowPrivate& window_parts(const MainWindow& w) {
  return WindowTestHook::parts(const_cast<MainWindow&>(w));
}

}  // namespace tarvex::ui
