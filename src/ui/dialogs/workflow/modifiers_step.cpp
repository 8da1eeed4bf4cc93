// The Modifiers & Factors step, multipliers by depth that scale the
// load-transfer curves (t and z along the shaft, Q and w at the tip).
#include <QVBoxLayout>

#include "model/vocabulary.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/workflow/modifiers_step.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {

using base::Json;

void ModifiersStep::build() {
  modifiers_table =
      frame.table({depth_col(draft), col_of("modifiers.shaft"), col_of("modifiers.tip"),
                   col_of("modifiers.movement"), col_of("modifiers.tip_movement")},
                  draft["modifiers"], [this] {
                    // A new row changes nothing until edited.
                    Json row = model::default_fields("modifiers");
                    row["depth"] = zero_depth(draft);
                    return row;
                  });
  modifiers_table->setObjectName("modifiers_table");
  body->addWidget(
      caption("1.0 = unchanged. Shaft factors apply only within the tabulated depth interval. Tip "
              "factors are evaluated at the toe. ASD / LRFD factors are separate."));
  frame.guide("I-07", "Resistance and movement scales");
  body->addStretch();
}

}  // namespace tarvex::ui
