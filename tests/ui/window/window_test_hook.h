#pragma once
// What window tests set up past the window's own operations: the open
// project and its file, changed in place (no undo entry, no history entry,
// no redraw until the test asks for one).
#include <optional>
#include <string>

#include "ui/window/main_window/main_window.h"
#include "ui/window/project/project_document.h"

namespace tarvex::ui {

struct DocumentTestHook {
  static base::Json& project(ProjectDocument& d) { return d.project_; }
  static std::optional<std::string>& file(ProjectDocument& d) { return d.file_; }
};

struct WindowTestHook {
  static ProjectDocument& document(MainWindow& w) { return w.document_; }
  static base::Json& project(MainWindow& w) { return DocumentTestHook::project(w.document_); }
  static std::optional<std::string>& file(MainWindow& w) {
    return DocumentTestHook::file(w.document_);
  }
};

}  // namespace tarvex::ui
