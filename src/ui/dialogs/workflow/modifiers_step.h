#pragma once
// The Modifiers & Factors step: multipliers by depth that scale the
// load-transfer curves.
#include "ui/dialogs/workflow/workflow_step.h"

namespace tarvex::ui {

class ModifiersStep final : public WorkflowStep {
 public:
  using WorkflowStep::WorkflowStep;
  void build() override;
  bool fits_height_to_contents() const override { return true; }

 private:
  InputTable* modifiers_table = nullptr;
};

}  // namespace tarvex::ui
