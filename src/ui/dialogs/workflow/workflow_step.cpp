/*
 * Binds a step to its dialog's window, unit system, draft and body, and passes its edits to the
 * dialog's live preview.
 */
#include "ui/dialogs/workflow/workflow_step.h"

#include "ui/dialogs/workflow/workflow_dialog.h"

namespace tarvex::ui {

WorkflowStep::WorkflowStep(WorkflowDialog& dialog)
    : QObject(nullptr),
      frame(dialog),
      win(dialog.step_window()),
      system(dialog.step_system()),
      draft(dialog.step_draft()),
      body(dialog.step_body()) {}

WorkflowStep::~WorkflowStep() = default;

void WorkflowStep::changed() { frame.changed(); }

}  // namespace tarvex::ui
