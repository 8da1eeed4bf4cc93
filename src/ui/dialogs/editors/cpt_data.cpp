/*
 * Runs the modal editor of the CPT readings and commits or rolls back what was done in it. The
 * table and the button handlers share one separate list of readings, which reaches data only on
 * OK. Import replaces the content of that list, interpretation is handed it once the table is
 * valid, and Cancel writes back the materials, layers and cpt_options copied before the dialog
 * opened.
 */
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/project.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "ui/dialogs/editors/options_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/caption.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {

using base::Json;

namespace {

// A missing key gives a null Json, which the Cancel branch takes as nothing to put back.
Json copy_of(const Json& doc, const char* key) {
  auto it = doc.find(key);
  return it == doc.end() ? Json() : *it;
}

}  // namespace

void OptionsDialog::open_cpt() {
  // Taken before exec, since the buttons act while the dialog is still open, and by value, so that
  // later writes to data cannot alter them.
  const Json before_materials = copy_of(data, "materials");
  const Json before_layers = copy_of(data, "layers");
  const Json before_cpt_options = copy_of(data, "cpt_options");

  auto* dialog = new QDialog(this);
  dialog->setWindowTitle(CPT_TITLE);
  dialog->resize(740, 440);
  fit_at_every_show(dialog);
  // The table edits this list in place; it outlives the dialog's loop.
  auto rows = std::make_shared<Json>(
      data.contains("cpt") && data["cpt"].is_array() ? data["cpt"] : Json::array());

  // The form data holds the readings in: the draft's, not an unapplied tick.
  const Json& options = owner.draft.at("options");
  const bool elevation = model::detail::elevation_use(options);
  double start = 0.0;
  if (elevation) {
    auto surface = options.find("surface_elevation");
    if (surface != options.end() && surface->is_number()) start = surface->get<double>();
  }

  std::vector<TableColumn> columns{col_of("cpt.depth", elevation ? "Elevation" : ""), col_of("cpt.qc"),
                              col_of("cpt.fs"), col_of("cpt.u2")};
  // Depths count down from 0 and cannot be negative; elevations may lie below zero, so they keep
  // the limits col_of gave.
  if (!elevation) columns[0].lo = 0.0;
  // With a surface_elevation of 12.5 in elevation use, a new row starts at 12.5; in depth use, or
  // without a numeric surface, at 0.
  const RowFactory new_row = [start] {
    Json row = model::default_fields("cpt");
    row["depth"] = start;
    return row;
  };

  auto* lay = new QVBoxLayout(dialog);
  auto* table = new InputTable(columns, *rows, new_row, owner.system);
  table->setObjectName("CptTable");
  lay->addWidget(table);
  lay->addWidget(
      caption("Right-click the table for Copy, Paste or Import CSV. Use the displayed "
              "units."));
  auto* tools = new QHBoxLayout;
  auto* import_button = new QPushButton("Import CPT Data\u2026");
  auto* interpret_button = new QPushButton("Interpret CPT\u2026");
  tools->addWidget(import_button);
  tools->addWidget(interpret_button);
  tools->addStretch();
  lay->addLayout(tools);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  lay->addWidget(box);

  // The handlers hold the shared pointer, so the list lives as long as these connections do.
  connect(import_button, &QPushButton::clicked, dialog, [this, table, rows, elevation] {
    at_slot_boundary([&] { import_cpt(table, *rows, elevation); });
  });
  connect(interpret_button, &QPushButton::clicked, dialog, [this, table, rows, elevation] {
    at_slot_boundary([&] {
      if (table->valid()) interpret_cpt(*rows, elevation);
    });
  });
  connect(box, &QDialogButtonBox::accepted, dialog, [dialog, table, rows] {
    at_slot_boundary([&] {
      // Exactly MAX_TABLE_ROWS rows still pass. Either refusal, by count or by an invalid cell,
      // leaves the dialog open with the rows intact.
      if (rows->size() > static_cast<std::size_t>(model::MAX_TABLE_ROWS)) {
        message_box::warning(
            dialog, CPT_TITLE,
            "CPT data is limited to " + QString::number(model::MAX_TABLE_ROWS) + " rows.");
        return;
      }
      if (table->valid()) dialog->accept();
    });
  });
  connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

  const int result = dialog->exec();
  if (result == QDialog::Accepted) {
    data["cpt"] = *rows;
  } else {
    // A block the copy never had stays absent.
    for (const auto& [key, value] :
         {std::pair{"materials", &before_materials}, std::pair{"layers", &before_layers},
          std::pair{"cpt_options", &before_cpt_options}})
      if (!value->is_null()) data[key] = *value;
  }
  // The dialog is a child of this editor: without this, each opening would leave a hidden dialog
  // behind until the editor itself goes.
  dialog->deleteLater();
}

}  // namespace tarvex::ui
