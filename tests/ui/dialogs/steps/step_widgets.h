#pragma once
// What workflow step tests find in a step dialog: the frame's parts by
// object name ("ErrorText", "StepPanel", "ShowVisualGuide", the button box),
// each step's widgets by the names it gives them, and the step built, for
// its public operations.
#include <qcustomplot.h>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/dialogs/workflow/capacity_step.h"
#include "ui/dialogs/workflow/output_step.h"
#include "ui/dialogs/workflow/transfer_step.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/results/results_widget.h"

namespace tarvex::ui {

// The step of the dialog's key, as the step class S.
template <class S>
S& step_of(const WorkflowDialog& d) {
  return dynamic_cast<S&>(*d.step());
}

}  // namespace tarvex::ui
