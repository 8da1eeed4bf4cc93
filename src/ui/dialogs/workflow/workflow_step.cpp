#include "ui/dialogs/workflow/workflow_step.h"

#include "ui/dialogs/workflow/workflow_dialog.h"

namespace tarvex::ui {

WorkflowStep::WorkflowStep(WorkflowDialog& dialog)
    : QObject(nullptr),
      frame(dialog),
      win(dialog.win),
      system(dialog.system),
      draft(dialog.draft),
      body(dialog.body),
      guides(dialog.guides) {}

WorkflowStep::~WorkflowStep() = default;

void WorkflowStep::changed() { frame.changed(); }

OutputStep& WorkflowStep::output_step() { return *frame.output_step_; }

}  // namespace tarvex::ui
