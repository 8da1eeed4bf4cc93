#pragma once
// What tests reach of the axial soil parameter dialog past its operations: its widgets and
// state by name, soil_dialog_parts(d).<member>.
#include "ui/dialogs/editors/axial_soil_dialog.h"

namespace tarvex::ui {

struct AxialSoilDialogTestHook {
  struct Parts {
    decltype(AxialSoilDialog::data)& data;
    decltype(AxialSoilDialog::system)& system;
    decltype(AxialSoilDialog::project)& project;
    decltype(AxialSoilDialog::host)& host;
    decltype(AxialSoilDialog::form)& form;
    decltype(AxialSoilDialog::name_edit)& name_edit;
    decltype(AxialSoilDialog::color_button)& color_button;
    decltype(AxialSoilDialog::model_combo)& model_combo;
    decltype(AxialSoilDialog::weight_fields)& weight_fields;
    decltype(AxialSoilDialog::initial_weights)& initial_weights;
    decltype(AxialSoilDialog::parameters_box)& parameters_box;
    decltype(AxialSoilDialog::parameters_layout)& parameters_layout;
    decltype(AxialSoilDialog::preview_box)& preview_box;
    decltype(AxialSoilDialog::preview_depth)& preview_depth;
    decltype(AxialSoilDialog::preview_context)& preview_context;
    decltype(AxialSoilDialog::plot)& plot;
    decltype(AxialSoilDialog::preview_timer)& preview_timer;
    decltype(AxialSoilDialog::engine_button)& engine_button;
    decltype(AxialSoilDialog::error)& error;
    decltype(AxialSoilDialog::buttons)& buttons;
    decltype(AxialSoilDialog::preview_runs)& preview_runs;
  };
  static Parts parts(AxialSoilDialog& d) {
    return Parts{d.data,          d.system,          d.project,         d.host,
                 d.form,          d.name_edit,       d.color_button,    d.model_combo,
                 d.weight_fields, d.initial_weights, d.parameters_box,  d.parameters_layout,
                 d.preview_box,   d.preview_depth,   d.preview_context, d.plot,
                 d.preview_timer, d.engine_button,   d.error,           d.buttons,
                 d.preview_runs};
  }
};

inline AxialSoilDialogTestHook::Parts soil_dialog_parts(AxialSoilDialog& d) {
  return AxialSoilDialogTestHook::parts(d);
}
inline AxialSoilDialogTestHook::Parts soil_dialog_parts(const AxialSoilDialog& d) {
  return AxialSoilDialogTestHook::parts(const_cast<AxialSoilDialog&>(d));
}

}  // namespace tarvex::ui
