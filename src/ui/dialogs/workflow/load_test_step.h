#pragma once
// The Load Test step: measured points behind the load-test option's
// check box.
#include "ui/dialogs/workflow/workflow_step.h"

class QCheckBox;

namespace tarvex::ui {

class LoadTestStep final : public WorkflowStep {
 public:
  using WorkflowStep::WorkflowStep;
  void build() override;
  bool fits_height_to_contents() const override { return true; }

 private:
  QCheckBox* load_test_check = nullptr;
  InputTable* test_table = nullptr;
};

}  // namespace tarvex::ui
