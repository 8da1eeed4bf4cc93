// The Load Test step, measured load-settlement points kept for comparison with
// the computed curve behind the check box of the load-test option.
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "model/vocabulary.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/workflow/load_test_step.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/group_box.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {

using base::Json;

void LoadTestStep::build() {
  load_test_check = new QCheckBox("Input data from load test for comparison to computed values");
  load_test_check->setObjectName("load_test_check");
  load_test_check->setChecked(base::truthy(draft["options"].value("load_test", Json(false))));
  body->addWidget(load_test_check);

  auto [box, points] = group("Load Test Data Points");
  body->addWidget(box);
  test_table = frame.table(
      {col_of("load_test.load"), col_of("load_test.movement")}, draft["load_test"],
      [] { return model::default_fields("load_test"); }, points);
  test_table->setObjectName("test_table");

  // The box edits the project's option at once; the points stay either way.
  const auto gate = [this](bool on) {
    draft["options"]["load_test"] = on;
    test_table->setEnabled(on);
    changed();
  };
  connect(load_test_check, &QCheckBox::toggled, this,
          [gate](bool on) { at_slot_boundary([&] { gate(on); }); });
  gate(load_test_check->isChecked());

  frame.guide("I-08", "Schematic of a load test; curves are explanatory, not analysis results.");
  body->addStretch();
}

}  // namespace tarvex::ui
