#pragma once
// The Results step: the results view of the window's current result.
#include <memory>

#include "ui/dialogs/workflow/workflow_step.h"

namespace tarvex::ui {

class ResultsWidget;
class ResultsWindow;

class ResultsStep final : public WorkflowStep {
 public:
  using WorkflowStep::WorkflowStep;
  void build() override;
  ~ResultsStep() override;

 private:
  friend struct WorkflowDialogTestHook;  // tests reach the widgets by name
  std::unique_ptr<ResultsWindow> results_host_;
  ResultsWidget* result_widget = nullptr;
};

}  // namespace tarvex::ui
