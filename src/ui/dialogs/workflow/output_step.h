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

  void edit_output_depths();
  void edit_output_movements();
  void update_output_summary();

 private:
  friend struct WorkflowDialogTestHook;  // tests reach the widgets by name
  QLabel* output_summary = nullptr;
};

}  // namespace tarvex::ui
