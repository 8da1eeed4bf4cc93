// The Modifiers & Factors step, multipliers by depth that scale the
// load-transfer curves (t and z along the shaft, Q and w at the tip).
#include <QVBoxLayout>

#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/workflow/modifiers_step.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {

using base::Json;

namespace {

// A multiplier column: at least 0, or above 0 when open (a movement scale of
// 0 would make the curve vertical).
Column multiplier(const char* key, const char* title, bool open) {
  Column c = col(key, title, std::nullopt, 0.0);
  c.lo_open = open;
  return c;
}

}  // namespace

void ModifiersStep::build() {
  modifiers_table = frame.table(
      {depth_col(draft), multiplier("shaft", "t-multiplier", false),
       multiplier("tip", "Q-multiplier", false), multiplier("movement", "z-multiplier", true),
       multiplier("tip_movement", "w-multiplier", true)},
      draft["modifiers"], [this] {
        // A new row changes nothing until edited.
        return Json{{"depth", zero_depth(draft)},
                    {"shaft", 1.0},
                    {"tip", 1.0},
                    {"movement", 1.0},
                    {"tip_movement", 1.0}};
      });
  body->addWidget(
      caption("1.0 = unchanged. Shaft factors apply only within the tabulated depth interval. Tip "
              "factors are evaluated at the toe. ASD / LRFD factors are separate."));
  frame.guide("I-07", "Resistance and movement scales");
  body->addStretch();
}

}  // namespace tarvex::ui
