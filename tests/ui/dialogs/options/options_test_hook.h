#pragma once
// What tests reach of the Program Options editor past its operations: its
// widgets and working copy by name, options_parts(o).<member>.
#include "ui/dialogs/editors/options_dialog.h"

namespace tarvex::ui {

struct OptionsDialogTestHook {
  struct Parts {
    decltype(OptionsDialog::owner)& owner;
    decltype(OptionsDialog::data)& data;
    decltype(OptionsDialog::category_list)& category_list;
    decltype(OptionsDialog::stack)& stack;
    decltype(OptionsDialog::pages)& pages;
    decltype(OptionsDialog::groups)& groups;
    decltype(OptionsDialog::mode_buttons)& mode_buttons;
    decltype(OptionsDialog::install_buttons)& install_buttons;
    decltype(OptionsDialog::response_boxes)& response_boxes;
    decltype(OptionsDialog::install_guide)& install_guide;
    decltype(OptionsDialog::unit_buttons)& unit_buttons;
    decltype(OptionsDialog::elevation_form)& elevation_form;
    decltype(OptionsDialog::direction_buttons)& direction_buttons;
    decltype(OptionsDialog::control_buttons)& control_buttons;
    decltype(OptionsDialog::options_load_guide)& options_load_guide;
    decltype(OptionsDialog::source_buttons)& source_buttons;
    decltype(OptionsDialog::solver_form)& solver_form;
    decltype(OptionsDialog::axial_form)& axial_form;
    decltype(OptionsDialog::cpt_button)& cpt_button;
    decltype(OptionsDialog::error)& error;
    decltype(OptionsDialog::buttons)& buttons;
  };
  static Parts parts(OptionsDialog& o) {
    return Parts{o.owner,
                 o.data,
                 o.category_list,
                 o.stack,
                 o.pages,
                 o.groups,
                 o.mode_buttons,
                 o.install_buttons,
                 o.response_boxes,
                 o.install_guide,
                 o.unit_buttons,
                 o.elevation_form,
                 o.direction_buttons,
                 o.control_buttons,
                 o.options_load_guide,
                 o.source_buttons,
                 o.solver_form,
                 o.axial_form,
                 o.cpt_button,
                 o.error,
                 o.buttons};
  }
};

inline OptionsDialogTestHook::Parts options_parts(OptionsDialog& o) {
  return OptionsDialogTestHook::parts(o);
}

}  // namespace tarvex::ui
