#pragma once
// The Capacity Methods step: the methods compared, the transfer basis, the
// design factors and the calculation settings the ticked methods read.
#include "ui/dialogs/workflow/workflow_step.h"
#include "ui/kit/forms/keyed_list.h"

class QCheckBox;
class QLabel;

namespace tarvex::ui {

class CapacityStep final : public WorkflowStep {
 public:
  using WorkflowStep::WorkflowStep;
  void build() override;

  // Ticking edits the draft's method list, keeps the transfer basis among
  // the ticked methods and greys the calculation settings no ticked method
  // reads.
  void set_method(const std::string& method, bool on);

 private:
  // The three tabs: Methods, Design Factors, Calculation.
  void build_methods(QVBoxLayout* methods);
  void build_design_factors(QVBoxLayout* design);
  void build_calculation(QVBoxLayout* calc);
  void sync_methods();
  void calc_use();

  KeyedList<QCheckBox*> method_checks;  // in METHODS order
  BoundForm* reference_form = nullptr;
  QLabel* user_method_note = nullptr;
  BoundForm* calc_form = nullptr;
  GuideSlot* capacity_guide = nullptr;
  GuideSlot* design_guide = nullptr;
};

}  // namespace tarvex::ui
