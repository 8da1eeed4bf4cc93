// The Load Transfer step: whether the shaft t-z curves and the tip Q-w curve
// are generated from the soil or entered by hand, the automatic model, the
// manual shaft curves by depth and the manual tip curve. The point lists are
// edited in the curve editor on copies and land in the draft only on its OK.
// Choosing Automatic hides a manual tab but keeps its curves.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string>

#include "model/choices.h"
#include "model/project.h"
#include "model/vocabulary.h"
#include "ui/dialogs/curves/curve_input_dialog.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/workflow/transfer_step.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {

using base::Json;

namespace {

constexpr const char* USACE_TIP =
    "Needs Capacity + Settlement mode with USACE as the transfer basis.";

QComboBox* combo_of(BoundForm* form, const char* key) {
  return qobject_cast<QComboBox*>(form->editors.value(key));
}

// Runs a curve editor modally, hands its result to take after OK, and
// disposes of it however it closed.
void run_editor(CurveInputDialog* editor, const std::function<void(CurveInputDialog&)>& take) {
  struct Dispose {
    CurveInputDialog* d;
    ~Dispose() { d->deleteLater(); }
  } dispose{editor};
  if (editor->exec() == QDialog::Accepted) take(*editor);
}

Json new_shaft_point() { return model::default_fields("transfer.shaft_curves.points"); }
Json new_tip_point() { return model::default_fields("transfer.tip_points"); }

}  // namespace

void TransferStep::build() {
  Json& transfer = draft["transfer"];
  BoundForm* source_form =
      frame.form(transfer, {field_of("transfer.shaft_source"), field_of("transfer.tip_source")});

  auto* tabs = new QTabWidget;
  tabs->setObjectName("transfer_tabs");
  body->addWidget(tabs, 1);
  auto [auto_page, automatic] = page();
  auto [shaft_page, shaft] = page();
  auto [tip_page, tip] = page();
  tabs->addTab(auto_page, "Automatic models");
  tabs->addTab(shaft_page, "Manual shaft t-z");
  tabs->addTab(tip_page, "Manual tip Q-w");
  build_automatic(automatic);
  build_manual_shaft(shaft);
  build_manual_tip(tip);

  const auto sources = [this, tabs] {
    const Json& t = draft["transfer"];
    const bool shaft_manual =
        model::spells(base::text_or(t, "shaft_source"), model::CurveSource::manual);
    const bool tip_manual =
        model::spells(base::text_or(t, "tip_source"), model::CurveSource::manual);
    tabs->setTabVisible(0, !shaft_manual || !tip_manual);
    tabs->setTabVisible(1, shaft_manual);
    tabs->setTabVisible(2, tip_manual);
  };
  sources();
  for (const char* key : {"shaft_source", "tip_source"})
    connect(combo_of(source_form, key), &QComboBox::currentIndexChanged, this,
            [sources] { at_slot_boundary([&] { sources(); }); });

  frame.guide("I-04", "t-z: local shaft friction \u00b7 Q-w: total tip force");
}

// The installation, USACE's availability and the mode note are taken once,
// from the project as opened.
void TransferStep::build_automatic(QVBoxLayout* automatic) {
  Json& transfer = draft["transfer"];
  const Json& options = draft["options"];
  const std::string mode = base::text_or(options, "mode");
  if (model::spells(base::text_or(options, "installation"), model::Installation::drilled_shaft)) {
    auto* drilled = new QLabel("Drilled shaft \u00b7 Reese & O\u2019Neill (1987), clay / sand");
    drilled->setTextFormat(Qt::PlainText);
    automatic->addWidget(drilled);
  } else {
    if (!transfer.contains("method")) transfer["method"] = model::default_of("transfer.method");
    BoundForm* model_form =
        frame.form(transfer,
                   {field_of("transfer.method"), field_of("transfer.clay_model"),
                    field_of("transfer.sand_model")},
                   automatic);
    const bool usace_available =
        model::spells(mode, model::AnalysisMode::combined) &&
        model::spells(base::text_or(draft["capacity"], "reference"), model::Method::usace);
    QComboBox* method = combo_of(model_form, "method");
    const int usace = method->findText("USACE");
    if (auto* items = qobject_cast<QStandardItemModel*>(method->model()); items && usace >= 0) {
      // A stored USACE stays pickable, so the user may leave it and come back.
      items->item(usace)->setEnabled(
          usace_available ||
          model::spells(base::text_or(transfer, "method"), model::TransferMethod::usace));
      method->setItemData(usace, usace_available ? QString() : QString(USACE_TIP), Qt::ToolTipRole);
    }
    const auto model_fields = [this, model_form] {
      const bool soil_models =
          !model::spells(base::text_or(draft["transfer"], "method"), model::TransferMethod::usace);
      model_form->set_row_visible("clay_model", soil_models);
      model_form->set_row_visible("sand_model", soil_models);
    };
    model_fields();
    connect(method, &QComboBox::currentIndexChanged, this,
            [model_fields] { at_slot_boundary([&] { model_fields(); }); });
    automatic->addWidget(
        caption("USACE needs Capacity + Settlement mode with USACE as the reference method; the "
                "clay / sand choices then do not apply."));
  }
  if (model::spells(mode, model::AnalysisMode::combined))
    automatic->addWidget(
        caption("Combined mode uses the capacity reference for resistance levels."));
  else if (model::spells(mode, model::AnalysisMode::settlement))
    automatic->addWidget(
        caption("Settlement mode uses each soil's unit shaft and tip resistance (Soil Parameters "
                "\u2192 Axial Parameters \u2192 Transfer)."));
  automatic->addStretch();
}

void TransferStep::build_manual_shaft(QVBoxLayout* shaft) {
  Json& transfer = draft["transfer"];
  TableColumn name = col_of("transfer.shaft_curves.name");
  TableColumn points = col("points", "Points");
  points.kind = "button";
  points.text = [](int) { return std::string("Edit t-z\u2026"); };
  points.on_click = [this](Json& curve, int index) { edit_shaft_curve(curve, index); };
  shaft_table = frame.table(
      {name, depth_col(draft), points}, transfer["shaft_curves"],
      [this] {
        Json row = model::default_fields("transfer.shaft_curves");
        row["id"] = model::identifier();
        row["name"] = "Shaft curve";
        row["depth"] = zero_depth(draft);
        return row;
      },
      shaft);
  shaft_table->setObjectName("shaft_table");
  shaft->addWidget(caption("t = unit shaft friction. Curves are defined by depth below ground."));
  shaft->addStretch();
}

void TransferStep::build_manual_tip(QVBoxLayout* tip) {
  auto* row = new QHBoxLayout;
  auto* edit_tip = new QPushButton("Edit Q-w\u2026");
  edit_tip->setObjectName("EditTipCurve");
  connect(edit_tip, &QPushButton::clicked, this,
          [this] { at_slot_boundary([&] { edit_tip_curve(); }); });
  row->addWidget(edit_tip);
  row->addStretch();
  tip->addLayout(row);
  tip_summary = caption(QString());
  tip_summary->setProperty("part", "tip_summary");  // "Caption" names its look
  tip->addWidget(tip_summary);
  update_tip_summary();
  tip->addStretch();
}

void TransferStep::update_tip_summary() {
  const Json& points = draft["transfer"]["tip_points"];
  const std::size_t n = points.is_array() ? points.size() : 0;
  tip_summary->setText(QString::number(n) +
                       " point(s) defined. Q is the total force at the pile tip.");
}

void TransferStep::edit_shaft_curve(Json& curve, int /*index*/) {
  const Json depth = elevation_mode(draft) ? field("depth", "Elevation", "length")
                                           : field("depth", "Depth below ground", "length", 0.0);
  auto* editor = new CurveInputDialog(
      "Shaft Load-transfer Curve t-z",
      {col_of("transfer.shaft_curves.points.movement"),
       col_of("transfer.shaft_curves.points.resistance")},
      curve["points"], &new_shaft_point, system, &frame, curve,
      {field_of("transfer.shaft_curves.name", Json{{"label", "Curve name"}}), depth});
  run_editor(editor, [this, &curve](CurveInputDialog& e) {
    for (const auto& [k, v] : e.data.items()) curve[k] = v;
    curve["points"] = e.rows;
    shaft_table->refresh();
    changed();
  });
}

void TransferStep::edit_tip_curve() {
  auto* editor = new CurveInputDialog(
      "Tip Load-transfer Curve Q-w",
      {col_of("transfer.tip_points.movement"), col_of("transfer.tip_points.resistance")},
      draft["transfer"]["tip_points"], &new_tip_point, system, &frame);
  run_editor(editor, [this](CurveInputDialog& e) {
    draft["transfer"]["tip_points"] = e.rows;
    update_tip_summary();
    changed();
  });
}

}  // namespace tarvex::ui
