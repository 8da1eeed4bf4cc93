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

template <class S>
std::unique_ptr<WorkflowStep> make(WorkflowDialog& frame) {
  return std::make_unique<S>(frame);
}

std::array<TitleEntry, 15> make_titles() {
  std::array<TitleEntry, 15> titles{};
  for (std::size_t i = 0; i < STEPS.size(); ++i) titles[i] = {STEPS[i].key, STEPS[i].title};
  titles[STEPS.size()] = {"settlement", "Loading / Soil Movement"};
  return titles;
}

}  // namespace

const std::array<Step, 14> STEPS{{
    {"project", "Project Information", "info", "#1366B0", 421, 283, &InputPanels::panel_project,
     nullptr},
    {"options", "Program Options", "settings", "#7A5AA8", 562, 434, &InputPanels::panel_options,
     nullptr},
    {"sections", "Pile Sections", "columns-3", "#0E8A9A", 758, 348, &InputPanels::panel_sections,
     nullptr},
    {"geometry", "Geometry", "layers", "#1366B0", 703, 297, &InputPanels::panel_geometry, nullptr},
    {"materials", "Soil Parameters", "flask-conical", "#A8732B", 823, 300,
     &InputPanels::panel_soil_parameters, nullptr},
    {"assign", "Assign", "square-stack", "#A8732B", 666, 202, &InputPanels::panel_assign, nullptr},
    {"capacity", "Capacity Methods", "axial-capacity", "#7A5AA8", 790, 650, nullptr,
     &make<CapacityStep>},
    {"transfer", "Load Transfer", "axial-transfer", "#0E8A9A", 720, 740, nullptr,
     &make<TransferStep>},
    {"loads", "Loading", "axial-loading", "#C25B33", 800, 770, nullptr, &make<LoadsStep>},
    {"modifiers", "Modifiers & Factors", "axial-modifiers", "#C25B33", 650, 530, nullptr,
     &make<ModifiersStep>},
    {"load_test", "Load Test", "axial-test", "#C25B33", 650, 720, nullptr, &make<LoadTestStep>},
    {"output", "Output Depths", "axial-depths", "#7A5AA8", 560, 490, nullptr, &make<OutputStep>},
    {"analysis", "Analysis", "play", "#7A5AA8", 810, 560, nullptr, &make<AnalysisStep>},
    {"results", "Results / Graphics", "chart-spline", "#7A5AA8", 950, 650, nullptr,
     &make<ResultsStep>},
}};

const std::array<TitleEntry, 15> TITLES = make_titles();

const Step* find_step(std::string_view key) {
  for (const Step& step : STEPS)
    if (step.key == key) return &step;
  return nullptr;
}

std::string step_title(std::string_view key) {
  for (const auto& [k, title] : TITLES)
    if (k == key) return std::string(title);
  return std::string(key);
}

}  // namespace tarvex::ui
