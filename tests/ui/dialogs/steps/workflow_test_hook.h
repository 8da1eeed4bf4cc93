#pragma once
// What tests reach of a workflow step dialog past its operations: its widgets and
// state by name, workflow_parts(d).<member>.
#include "ui/dialogs/workflow/workflow_dialog.h"

namespace tarvex::ui {

struct WorkflowDialogTestHook {
  struct Parts {
    decltype(WorkflowDialog::win)& win;
    decltype(WorkflowDialog::key)& key;
    decltype(WorkflowDialog::system)& system;
    decltype(WorkflowDialog::draft)& draft;
    decltype(WorkflowDialog::initial_display)& initial_display;
    decltype(WorkflowDialog::opened_project)& opened_project;
    decltype(WorkflowDialog::view_transform)& view_transform;
    decltype(WorkflowDialog::view_center)& view_center;
    decltype(WorkflowDialog::fit_pending_before)& fit_pending_before;
    decltype(WorkflowDialog::guides)& guides;
    decltype(WorkflowDialog::decided)& decided;
    decltype(WorkflowDialog::panel)& panel;
    decltype(WorkflowDialog::body)& body;
    decltype(WorkflowDialog::body_scroll)& body_scroll;
    decltype(WorkflowDialog::error)& error;
    decltype(WorkflowDialog::buttons)& buttons;
    decltype(WorkflowDialog::guide_check)& guide_check;
    decltype(WorkflowDialog::method_checks)& method_checks;
    decltype(WorkflowDialog::reference_form)& reference_form;
    decltype(WorkflowDialog::user_method_note)& user_method_note;
    decltype(WorkflowDialog::calc_form)& calc_form;
    decltype(WorkflowDialog::capacity_guide)& capacity_guide;
    decltype(WorkflowDialog::design_guide)& design_guide;
    decltype(WorkflowDialog::loading_splitter)& loading_splitter;
    decltype(WorkflowDialog::loading_tabs)& loading_tabs;
    decltype(WorkflowDialog::load_table)& load_table;
    decltype(WorkflowDialog::load_guide)& load_guide;
    decltype(WorkflowDialog::move_plot)& move_plot;
    decltype(WorkflowDialog::move_table)& move_table;
    decltype(WorkflowDialog::output_summary)& output_summary;
    decltype(WorkflowDialog::shaft_table)& shaft_table;
    decltype(WorkflowDialog::tip_summary)& tip_summary;
    decltype(WorkflowDialog::modifiers_table)& modifiers_table;
    decltype(WorkflowDialog::load_test_check)& load_test_check;
    decltype(WorkflowDialog::test_table)& test_table;
    decltype(WorkflowDialog::guide_sized)& guide_sized;
    decltype(WorkflowDialog::result_widget)& result_widget;
  };
  static Parts parts(WorkflowDialog& d) {
    return Parts{d.win,
                 d.key,
                 d.system,
                 d.draft,
                 d.initial_display,
                 d.opened_project,
                 d.view_transform,
                 d.view_center,
                 d.fit_pending_before,
                 d.guides,
                 d.decided,
                 d.panel,
                 d.body,
                 d.body_scroll,
                 d.error,
                 d.buttons,
                 d.guide_check,
                 d.method_checks,
                 d.reference_form,
                 d.user_method_note,
                 d.calc_form,
                 d.capacity_guide,
                 d.design_guide,
                 d.loading_splitter,
                 d.loading_tabs,
                 d.load_table,
                 d.load_guide,
                 d.move_plot,
                 d.move_table,
                 d.output_summary,
                 d.shaft_table,
                 d.tip_summary,
                 d.modifiers_table,
                 d.load_test_check,
                 d.test_table,
                 d.guide_sized,
                 d.result_widget};
  }
};

inline WorkflowDialogTestHook::Parts workflow_parts(WorkflowDialog& d) {
  return WorkflowDialogTestHook::parts(d);
}
inline WorkflowDialogTestHook::Parts workflow_parts(const WorkflowDialog& d) {
  return WorkflowDialogTestHook::parts(const_cast<WorkflowDialog&>(d));
}

}  // namespace tarvex::ui
