#pragma once
// What tests reach of the section editor past its operations: its widgets and
// state by name, section_dialog_parts(d).<member>.
#include "ui/dialogs/editors/axial_section_dialog.h"

namespace tarvex::ui {

struct AxialSectionDialogTestHook {
  struct Parts {
    decltype(AxialSectionDialog::data)& data;
    decltype(AxialSectionDialog::system)& system;
    decltype(AxialSectionDialog::parent_editor)& parent_editor;
    decltype(AxialSectionDialog::shape_at_open)& shape_at_open;
    decltype(AxialSectionDialog::at_toe)& at_toe;
    decltype(AxialSectionDialog::pile)& pile;
    decltype(AxialSectionDialog::forms)& forms;
    decltype(AxialSectionDialog::pile_form)& pile_form;
    decltype(AxialSectionDialog::building)& building;
    decltype(AxialSectionDialog::other_length)& other_length;
    decltype(AxialSectionDialog::name_edit)& name_edit;
    decltype(AxialSectionDialog::type_combo)& type_combo;
    decltype(AxialSectionDialog::total_label)& total_label;
    decltype(AxialSectionDialog::section_tabs)& section_tabs;
    decltype(AxialSectionDialog::preview)& preview;
    decltype(AxialSectionDialog::note)& note;
    decltype(AxialSectionDialog::error)& error;
    decltype(AxialSectionDialog::buttons)& buttons;
    decltype(AxialSectionDialog::tip_guide)& tip_guide;
  };
  static Parts parts(AxialSectionDialog& d) {
    return Parts{d.data,      d.system,     d.parent_editor, d.shape_at_open, d.at_toe,
                 d.pile,      d.forms,      d.pile_form,     d.building,      d.other_length,
                 d.name_edit, d.type_combo, d.total_label,   d.section_tabs,  d.preview,
                 d.note,      d.error,      d.buttons,       d.tip_guide};
  }
};

inline AxialSectionDialogTestHook::Parts section_dialog_parts(AxialSectionDialog& d) {
  return AxialSectionDialogTestHook::parts(d);
}
inline AxialSectionDialogTestHook::Parts section_dialog_parts(const AxialSectionDialog& d) {
  return AxialSectionDialogTestHook::parts(const_cast<AxialSectionDialog&>(d));
}

}  // namespace tarvex::ui
