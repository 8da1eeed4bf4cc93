#pragma once
// What tests reach of the input step dialog past its operations: its widgets and
// state by name, foundation_parts(d).<member>.
#include "ui/dialogs/input_step/foundation_dialog.h"

namespace tarvex::ui {

struct FoundationDialogTestHook {
  struct Parts {
    decltype(FoundationDialog::water_text_filled)& water_text_filled;
    decltype(FoundationDialog::water_depth_filled)& water_depth_filled;
    decltype(FoundationDialog::win)& win;
    decltype(FoundationDialog::key)& key;
    decltype(FoundationDialog::system)& system;
    decltype(FoundationDialog::draft)& draft;
    decltype(FoundationDialog::initial)& initial;
    decltype(FoundationDialog::baseline)& baseline;
    decltype(FoundationDialog::view_transform)& view_transform;
    decltype(FoundationDialog::view_center)& view_center;
    decltype(FoundationDialog::fit_pending_before)& fit_pending_before;
    decltype(FoundationDialog::filling)& filling;
    decltype(FoundationDialog::decided)& decided;
    decltype(FoundationDialog::size_ready)& size_ready;
    decltype(FoundationDialog::panel)& panel;
    decltype(FoundationDialog::body_scroll)& body_scroll;
    decltype(FoundationDialog::error)& error;
    decltype(FoundationDialog::buttons)& buttons;
    decltype(FoundationDialog::panel_frame)& panel_frame;
    decltype(FoundationDialog::growing)& growing;
    decltype(FoundationDialog::follow_ups)& follow_ups;
    decltype(FoundationDialog::info_title_edit)& info_title_edit;
    decltype(FoundationDialog::info_company_edit)& info_company_edit;
    decltype(FoundationDialog::info_description_edit)& info_description_edit;
    decltype(FoundationDialog::free_length_edit)& free_length_edit;
    decltype(FoundationDialog::total_length_label)& total_length_label;
    decltype(FoundationDialog::section_buttons)& section_buttons;
    decltype(FoundationDialog::sections_table)& sections_table;
    decltype(FoundationDialog::pile_preview)& pile_preview;
    decltype(FoundationDialog::layers_table)& layers_table;
    decltype(FoundationDialog::layers_summary)& layers_summary;
    decltype(FoundationDialog::no_water_check)& no_water_check;
    decltype(FoundationDialog::water_depth_label)& water_depth_label;
    decltype(FoundationDialog::water_depth_edit)& water_depth_edit;
    decltype(FoundationDialog::water_unit_label)& water_unit_label;
    decltype(FoundationDialog::assignment_table)& assignment_table;
    decltype(FoundationDialog::assignment_note)& assignment_note;
    decltype(FoundationDialog::options_summary)& options_summary;
    decltype(FoundationDialog::soil_buttons)& soil_buttons;
    decltype(FoundationDialog::materials_table)& materials_table;
    decltype(FoundationDialog::material_preview_label)& material_preview_label;
  };
  static Parts parts(FoundationDialog& d) {
    return Parts{d.water_text_filled,
                 d.water_depth_filled,
                 d.win,
                 d.key,
                 d.system,
                 d.draft,
                 d.initial,
                 d.baseline,
                 d.view_transform,
                 d.view_center,
                 d.fit_pending_before,
                 d.filling,
                 d.decided,
                 d.size_ready,
                 d.panel,
                 d.body_scroll,
                 d.error,
                 d.buttons,
                 d.panel_frame,
                 d.growing,
                 d.follow_ups,
                 d.info_title_edit,
                 d.info_company_edit,
                 d.info_description_edit,
                 d.free_length_edit,
                 d.total_length_label,
                 d.section_buttons,
                 d.sections_table,
                 d.pile_preview,
                 d.layers_table,
                 d.layers_summary,
                 d.no_water_check,
                 d.water_depth_label,
                 d.water_depth_edit,
                 d.water_unit_label,
                 d.assignment_table,
                 d.assignment_note,
                 d.options_summary,
                 d.soil_buttons,
                 d.materials_table,
                 d.material_preview_label};
  }
};

inline FoundationDialogTestHook::Parts foundation_parts(FoundationDialog& d) {
  return FoundationDialogTestHook::parts(d);
}
inline FoundationDialogTestHook::Parts foundation_parts(const FoundationDialog& d) {
  return FoundationDialogTestHook::parts(const_cast<FoundationDialog&>(d));
}

}  // namespace tarvex::ui
