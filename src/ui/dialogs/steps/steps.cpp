/*
 * Defines the table that gives a step key its title, icon, colour, first dialog size and builder,
 * and the lookup that finds a row by key. A row carries either a panel method of InputPanels or a
 * function that creates a step object, with null in the other slot. The first six rows use panels
 * and the last eight use step objects.
 */
#include "ui/dialogs/steps/steps.h"

#include "ui/dialogs/input_panels/input_panels.h"
#include "ui/dialogs/workflow/analysis_step.h"
#include "ui/dialogs/workflow/capacity_step.h"
#include "ui/dialogs/workflow/load_test_step.h"
#include "ui/dialogs/workflow/loads_step.h"
#include "ui/dialogs/workflow/modifiers_step.h"
#include "ui/dialogs/workflow/output_step.h"
#include "ui/dialogs/workflow/results_step.h"
#include "ui/dialogs/workflow/transfer_step.h"

namespace tarvex::ui {

namespace {

// Each instantiation is a plain function of the WorkflowStepBuilder type, so the table can hold
// it; the caller owns the step returned.
template <class S>
std::unique_ptr<WorkflowStep> make(WorkflowDialog& frame) {
  return std::make_unique<S>(frame);
}

}  // namespace

// The array size is fixed at 14: an extra row does not compile, while a missing one leaves an
// empty row at the end, so change the size here and in the header together.
const std::array<Step, 14> STEPS{{
    {"project", model::step_title_of("project"), "info", "#1366B0", 421, 283,
     &InputPanels::panel_project, nullptr},
    {"options", model::step_title_of("options"), "settings", "#7A5AA8", 562, 434,
     &InputPanels::panel_options, nullptr},
    {"sections", model::step_title_of("sections"), "columns-3", "#0E8A9A", 758, 348,
     &InputPanels::panel_sections, nullptr},
    {"geometry", model::step_title_of("geometry"), "layers", "#1366B0", 703, 297,
     &InputPanels::panel_geometry, nullptr},
    {"materials", model::step_title_of("materials"), "flask-conical", "#A8732B", 823, 300,
     &InputPanels::panel_soil_parameters, nullptr},
    {"assign", model::step_title_of("assign"), "square-stack", "#A8732B", 666, 202,
     &InputPanels::panel_assign, nullptr},
    {"capacity", model::step_title_of("capacity"), "axial-capacity", "#7A5AA8", 790, 650, nullptr,
     &make<CapacityStep>},
    {"transfer", model::step_title_of("transfer"), "axial-transfer", "#0E8A9A", 720, 740, nullptr,
     &make<TransferStep>},
    {"loads", model::step_title_of("loads"), "axial-loading", "#C25B33", 800, 770, nullptr,
     &make<LoadsStep>},
    {"modifiers", model::step_title_of("modifiers"), "axial-modifiers", "#C25B33", 650, 530,
     nullptr, &make<ModifiersStep>},
    {"load_test", model::step_title_of("load_test"), "axial-test", "#C25B33", 650, 720, nullptr,
     &make<LoadTestStep>},
    {"output", model::step_title_of("output"), "axial-depths", "#7A5AA8", 560, 490, nullptr,
     &make<OutputStep>},
    {"analysis", model::step_title_of("analysis"), "play", "#7A5AA8", 810, 560, nullptr,
     &make<AnalysisStep>},
    {"results", model::step_title_of("results"), "chart-spline", "#7A5AA8", 950, 650, nullptr,
     &make<ResultsStep>},
}};

// Matches the exact spelling; an unknown or empty key gives null, which callers must test.
const Step* find_step(std::string_view key) {
  for (const Step& step : STEPS)
    if (step.key == key) return &step;
  return nullptr;
}

}  // namespace tarvex::ui
