#pragma once
// What tests reach of a workflow step dialog past its operations: the frame's
// and the steps' widgets and state by name, workflow_parts(d).<member>.
#include "ui/dialogs/workflow/capacity_step.h"
#include "ui/dialogs/workflow/load_test_step.h"
#include "ui/dialogs/workflow/loads_step.h"
#include "ui/dialogs/workflow/modifiers_step.h"
#include "ui/dialogs/workflow/output_step.h"
#include "ui/dialogs/workflow/results_step.h"
#include "ui/dialogs/workflow/transfer_step.h"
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
    decltype(CapacityStep::method_checks)& method_checks;
    decltype(CapacityStep::reference_form)& reference_form;
    decltype(CapacityStep::user_method_note)& user_method_note;
    decltype(CapacityStep::calc_form)& calc_form;
    decltype(CapacityStep::capacity_guide)& capacity_guide;
    decltype(CapacityStep::design_guide)& design_guide;
    decltype(LoadsStep::loading_splitter)& loading_splitter;
    decltype(LoadsStep::loading_tabs)& loading_tabs;
    decltype(LoadsStep::load_table)& load_table;
    decltype(LoadsStep::load_guide)& load_guide;
    decltype(LoadsStep::move_plot)& move_plot;
    decltype(LoadsStep::move_table)& move_table;
    decltype(OutputStep::output_summary)& output_summary;
    decltype(TransferStep::shaft_table)& shaft_table;
    decltype(TransferStep::tip_summary)& tip_summary;
    decltype(ModifiersStep::modifiers_table)& modifiers_table;
    decltype(LoadTestStep::load_test_check)& load_test_check;
    decltype(LoadTestStep::test_table)& test_table;
    decltype(LoadsStep::guide_sized)& guide_sized;
    decltype(ResultsStep::result_widget)& result_widget;
    // The steps whose operations tests and benchmarks call directly.
    CapacityStep& capacity;
    OutputStep& output;
    TransferStep& transfer;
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
                 d.capacity_step_->method_checks,
                 d.capacity_step_->reference_form,
                 d.capacity_step_->user_method_note,
                 d.capacity_step_->calc_form,
                 d.capacity_step_->capacity_guide,
                 d.capacity_step_->design_guide,
                 d.loads_step_->loading_splitter,
                 d.loads_step_->loading_tabs,
                 d.loads_step_->load_table,
                 d.loads_step_->load_guide,
                 d.loads_step_->move_plot,
                 d.loads_step_->move_table,
                 d.output_step_->output_summary,
                 d.transfer_step_->shaft_table,
                 d.transfer_step_->tip_summary,
                 d.modifiers_step_->modifiers_table,
                 d.load_test_step_->load_test_check,
                 d.load_test_step_->test_table,
                 d.loads_step_->guide_sized,
                 d.results_step_->result_widget,
                 *d.capacity_step_,
                 *d.output_step_,
                 *d.transfer_step_};
  }
};

inline WorkflowDialogTestHook::Parts workflow_parts(WorkflowDialog& d) {
  return WorkflowDialogTestHook::parts(d);
}
inline WorkflowDialogTestHook::Parts workflow_parts(const WorkflowDialog& d) {
  return WorkflowDialogTestHook::parts(const_cast<WorkflowDialog&>(d));
}

}  // namespace tarvex::ui
