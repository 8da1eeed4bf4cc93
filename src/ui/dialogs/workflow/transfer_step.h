#pragma once
// The Load Transfer step: where the shaft t-z and tip Q-w curves come
// from, the automatic models, the manual shaft curves by depth and the manual
// tip curve, each edited in the curve editor on copies.
#include "ui/dialogs/workflow/workflow_step.h"

class QLabel;

namespace tarvex::ui {

class TransferStep final : public WorkflowStep {
 public:
  using WorkflowStep::WorkflowStep;
  void build() override;

  // Opens the tip's Q-w curve editor.
  void edit_tip_curve();

 private:
  // The three tabs: automatic models, manual shaft t-z, manual tip Q-w.
  void build_automatic(QVBoxLayout* automatic);
  void build_manual_shaft(QVBoxLayout* shaft);
  void build_manual_tip(QVBoxLayout* tip);
  void edit_shaft_curve(base::Json& curve, int index);
  void update_tip_summary();

  InputTable* shaft_table = nullptr;
  QLabel* tip_summary = nullptr;
};

}  // namespace tarvex::ui
