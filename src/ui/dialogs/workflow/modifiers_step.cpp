// The Modifiers & Factors step, multipliers by depth that scale the
// load-transfer curves (t and z along the shaft, Q and w at the tip), and the
// Load Test step, measured load-settlement points kept for comparison with
// the computed curve behind the check box of the load-test option.
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/group_box.h"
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

void WorkflowDialog::build_modifiers() {
  modifiers_table =
      table({depth_col(draft), multiplier("shaft", "t-multiplier", false),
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
  guide("I-07", "Resistance and movement scales");
  body->addStretch();
}

void WorkflowDialog::build_load_test() {
  load_test_check = new QCheckBox("Input data from load test for comparison to computed values");
  load_test_check->setChecked(base::truthy(draft["options"].value("load_test", Json(false))));
  body->addWidget(load_test_check);

  auto [box, points] = group("Load Test Data Points");
  body->addWidget(box);
  test_table = table(
      {col("load", "Load", "force"), col("movement", "Settlement", "movement")}, draft["load_test"],
      [] {
        return Json{{"movement", 0.0}, {"load", 0.0}};
      },
      points);

  // The box edits the project's option at once; the points stay either way.
  const auto gate = [this](bool on) {
    draft["options"]["load_test"] = on;
    test_table->setEnabled(on);
    changed();
  };
  connect(load_test_check, &QCheckBox::toggled, this,
          [gate](bool on) { at_slot_boundary([&] { gate(on); }); });
  gate(load_test_check->isChecked());

  guide("I-08", "Schematic of a load test; curves are explanatory, not analysis results.");
  body->addStretch();
}

}  // namespace tarvex::ui
