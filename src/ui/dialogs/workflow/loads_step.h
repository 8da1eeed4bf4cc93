#pragma once
// The Loading step: load direction and control, the load cases, and the
// soil-movement profile when downdrag is on.
#include "ui/dialogs/workflow/workflow_step.h"

class QCustomPlot;
class QSplitter;
class QTabWidget;

namespace tarvex::ui {

class LoadsStep final : public WorkflowStep {
 public:
  using WorkflowStep::WorkflowStep;
  void build() override;

  // The splitter between load table and guide, once there, gets its sizes
  // at the first show.
  void shown() override;

 private:
  // The two tabs: the pile head's loads, the soil movement profile.
  void build_pile_head();
  void build_soil_movement();
  // Follows the Direction / Control form (hidden column, guide picture) and
  // redraws.
  void load_changed();

  QSplitter* loading_splitter = nullptr;
  QTabWidget* loading_tabs = nullptr;
  InputTable* load_table = nullptr;
  GuideSlot* load_guide = nullptr;
  QCustomPlot* move_plot = nullptr;
  InputTable* move_table = nullptr;
  bool guide_sized = false;
};

}  // namespace tarvex::ui
