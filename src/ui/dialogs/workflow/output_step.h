#pragma once
// The Output Depths step and the editors of its two lists; the
// tip-movement editor is opened from the Loading step.
#include "ui/dialogs/workflow/workflow_step.h"

class QLabel;

namespace tarvex::ui {

class OutputStep final : public WorkflowStep {
 public:
  using WorkflowStep::WorkflowStep;
  void build() override;

 private:
  void edit_output_depths();
  void update_output_summary();

  QLabel* output_summary = nullptr;
};

// Opens the editor of the extra tip-movement profiles on frame's draft; its
// button sits on the Loading step.
void edit_output_movements(WorkflowDialog& frame);

}  // namespace tarvex::ui
