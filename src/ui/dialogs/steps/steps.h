#pragma once
// The workflow steps of the window: their one ordered table (sidebar, Data
// menu, the step dialogs' titles, sizes and contents), titled from the
// model's step titles.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "model/step_titles.h"

class QWidget;

namespace tarvex::ui {

class InputPanels;
class WorkflowDialog;
class WorkflowStep;

// What a step dialog builds for its step: the input step dialog one panel of
// its own, the workflow step dialog one step object that fills its body.
using PanelBuilder = QWidget* (InputPanels::*)();
using WorkflowStepBuilder = std::unique_ptr<WorkflowStep> (*)(WorkflowDialog&);

struct Step {
  std::string_view key;
  std::string_view title;
  std::string_view icon;         // icon name for the sidebar button
  std::string_view paint_color;  // its accent
  // The size its dialog takes at first; an input step's width is also its
  // dialog's minimum.
  int width;
  int height;
  // Exactly one of the two for a step with a dialog of its own.
  PanelBuilder panel;
  WorkflowStepBuilder workflow;
};

extern const std::array<Step, 14> STEPS;

// The STEPS row of key, or null.
const Step* find_step(std::string_view key);

// The title of a step key, or the key itself when it has none.
using model::step_title;

}  // namespace tarvex::ui
