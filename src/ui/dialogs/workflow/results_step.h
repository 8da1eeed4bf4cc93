#pragma once
// The Results step: the results view of the window's current result.
#include <memory>

#include "ui/dialogs/workflow/workflow_step.h"

namespace tarvex::ui {

class ResultsWidget;
class ResultsWindow;

class ResultsStep final : public WorkflowStep {
 public:
  explicit ResultsStep(WorkflowDialog& frame);
  ~ResultsStep() override;
  void build() override;
  // OK only closes the view: the neutral plane's fields are the page's own.
  bool ok_takes_typed() const override { return false; }

 private:
  std::unique_ptr<ResultsWindow> results_host;
  ResultsWidget* result_widget = nullptr;
};

}  // namespace tarvex::ui
