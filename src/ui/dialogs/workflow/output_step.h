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

  // Opens the tip-movement editor; the Loading step opens it too.
  void edit_output_movements();

 private:
  void edit_output_depths();
  void update_output_summary();

  friend struct WorkflowDialogTestHook;  // tests reach the widgets by name
  QLabel* output_summary = nullptr;
};

}  // namespace tarvex::ui
