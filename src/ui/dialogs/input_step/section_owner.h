#pragma once
// What editing a pile section from the 2-D drawing needs of the input step
// dialog of the "sections" step. The window gets its hooks at construction
// (input_step_section_editing() unless a stand-in is given); empty hooks say
// that the section editor is not available.
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

#include "base/json.h"

class QDialog;
class QObject;

namespace tarvex::ui {

class MainWindow;

// One never-shown "sections" step dialog of the window: the display-unit
// draft of the window's project and the parent of the section editor.
struct SectionOwner {
  // The dialog itself; scheduled for deletion after the edit.
  QPointer<QObject> object;
  // Its draft, owned by the dialog: the window's project in display units.
  base::Json* draft = nullptr;
  // The draft's unit system, "SI" or "US".
  std::string system;
  // Runs the section editor modally on one section record (display units)
  // and gives the edited record, or none when the user cancels.
  std::function<std::optional<base::Json>(const base::Json& section, int index)> section_editor;
};

struct SectionEditing {
  // Builds the owner of one edit outside any open step dialog.
  std::function<SectionOwner(MainWindow& window)> make_owner;
  // The open Pile Sections dialog: selects row index of its table and runs
  // its section editor on that row of its own draft.
  std::function<void(QDialog& dialog, int index)> edit_in_dialog;
};

}  // namespace tarvex::ui
