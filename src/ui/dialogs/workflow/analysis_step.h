#pragma once
// The Analysis step: lists what stops an analysis and leads to the step
// that fixes it, or runs it.
#include "ui/dialogs/workflow/workflow_step.h"

namespace tarvex::ui {

class AnalysisStep final : public WorkflowStep {
 public:
  using WorkflowStep::WorkflowStep;
  void build() override;
};

}  // namespace tarvex::ui
