#pragma once
// The Pile Sections step's tests: the section editor runs modally, so a
// test queues what it does in the editor before the action that opens it.
#include <QApplication>
#include <QTimer>
#include <functional>

#include "ui/dialogs/editors/axial_section_dialog.h"
#include "ui/dialogs/input_step/input_step_fixture.h"

namespace tarvex::testing {

// Runs act on the next editor that opens (the active modal widget once the
// event loop turns); act ends the editor with accept or reject. When no
// editor is up, the test fails and the modal widget found is closed.
inline void in_next_editor(std::function<void(ui::AxialSectionDialog&)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* editor = dynamic_cast<ui::AxialSectionDialog*>(modal);
    if (!editor) {
      ADD_FAILURE() << "no section editor is open";
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      return;
    }
    act(*editor);
    if (editor->isVisible()) {
      ADD_FAILURE() << "the editor was left open";
      editor->reject();
    }
  });
}

inline void accept_editor(ui::AxialSectionDialog& e) { e.accept(); }
inline void cancel_editor(ui::AxialSectionDialog& e) { e.reject(); }

}  // namespace tarvex::testing
