// The Output Depths step: the extra depths of t-z curves, the offset of the
// generated layer curves, and the editor of the extra tip-movement profiles
// (its button sits on the Loading step). The lists are edited in the curve
// editor on copies and land in the draft only on its OK.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "model/messages.h"
#include "model/vocabulary.h"
#include "ui/dialogs/curves/curve_input_dialog.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/workflow/output_step.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"

namespace tarvex::ui {

using base::Json;

namespace {

// Runs the editor modally; on OK gives its rows to take, then disposes of it.
void edit_list(CurveInputDialog* editor, const std::function<void(Json&)>& take) {
  struct Dispose {
    CurveInputDialog* d;
    ~Dispose() { d->deleteLater(); }
  } dispose{editor};
  if (editor->exec() == QDialog::Accepted) take(editor->rows);
}

}  // namespace

void OutputStep::build() {
  auto* row = new QHBoxLayout;
  auto* edit = new QPushButton("  Output Depths of t-z Curves\u2026");
  edit->setObjectName("EditOutputDepths");
  connect(edit, &QPushButton::clicked, this,
          [this] { at_slot_boundary([&] { edit_output_depths(); }); });
  row->addWidget(edit);
  row->addStretch();
  body->addLayout(row);

  output_summary = caption(QString());
  output_summary->setProperty("part", "output_summary");  // "Caption" names its look
  body->addWidget(output_summary);
  update_output_summary();

  frame.form(draft, {field_of("output_curve_offset")});

  const QString where = elevation_mode(draft)
                            ? "Elevations follow the soil-surface elevation of Program Options."
                            : "Depths are measured below ground.";
  body->addWidget(caption(where + " Edit the pile position in Pile Sections."));
  frame.guide("I-10", "Curve locations below ground");
  body->addStretch();
}

void OutputStep::update_output_summary() {
  const Json& depths = draft["output_depths"];
  const std::size_t n = depths.is_array() ? depths.size() : 0;
  output_summary->setText(
      qs(model::counted_text(n, "additional output depth")) +
      ". Layer top, middle and bottom curves are generated automatically.");
}

void OutputStep::edit_output_depths() {
  auto* editor = new CurveInputDialog(
      "Output Depths of t-z Curves", {depth_col(draft)}, draft["output_depths"],
      [this] {
        Json row = model::default_fields("output_depths");
        row["depth"] = zero_depth(draft);
        return row;
      },
      system, &frame);
  edit_list(editor, [this](Json& rows) {
    draft["output_depths"] = rows;
    update_output_summary();
    changed();
  });
}

void edit_output_movements(WorkflowDialog& frame) {
  Json& draft = frame.step_draft();
  auto* editor = new CurveInputDialog(
      "Additional tip-movement profiles", {col_of("output_movements.movement")},
      draft["output_movements"], [] { return model::default_fields("output_movements"); },
      frame.step_system(), &frame);
  edit_list(editor, [&](Json& rows) {
    draft["output_movements"] = rows;
    frame.changed();
  });
}

}  // namespace tarvex::ui
