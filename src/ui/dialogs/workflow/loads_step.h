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
  // at the first show: the guide its whole picture, the table the rest.
  void shown() override;
  // The guide keeps its height as the splitter grows or shrinks.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The load table takes the rows it holds and one to add, not the screen.
  bool fits_height_to_contents() const override { return true; }
  // Short of room, the load table gives up its spare row; a row added or
  // deleted asks for it again.
  bool make_room() override;

 private:
  // The two tabs: the pile head's loads, the soil movement profile.
  void build_pile_head();
  void build_soil_movement();
  // Follows the Direction / Control form (hidden column, guide picture) and
  // redraws.
  void load_changed();
  // The guide at guide_height (the user's drag keeps it), the table the rest.
  void keep_guide_height();

  QSplitter* loading_splitter = nullptr;
  QTabWidget* loading_tabs = nullptr;
  InputTable* load_table = nullptr;
  GuideSlot* load_guide = nullptr;
  QCustomPlot* move_plot = nullptr;
  InputTable* move_table = nullptr;
  int guide_height = 0;  // none before the first show
};

}  // namespace tarvex::ui
