// The Soil Parameters step of the input step dialog: the materials table with
// each material's status, the read-out card of the current row, and adding,
// editing and deleting materials. Every change goes into the draft and is
// followed by changed(); the window's project changes only on the step's OK.
#include <QBrush>
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/choices.h"
#include "model/drafts.h"
#include "model/project.h"
#include "model/validation_materials.h"
#include "model/vocabulary.h"
#include "ui/dialogs/editors/axial_soil_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/kit/common/look.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/widgets/plain_tip.h"

namespace tarvex::ui {

using base::Json;

namespace {

// Escapes the ampersand, both angle brackets and both quote characters.
QString escaped(const std::string& text) {
  QString out;
  for (const QChar c : qs(text)) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else if (c == '\'') out += "&#x27;";
    else out += c;
  }
  return out;
}

// The automatic colour of a new material: the first chip (without the
// first, a new project's own) that no material uses, else one by count.
std::string new_color(const Json& materials) {
  std::vector<std::string> candidates;
  for (std::string_view chip : SOIL_CHIPS)
    if (QString::fromUtf8(chip.data(), static_cast<int>(chip.size())).toUpper() !=
        QString::fromStdString(model::default_text("materials.color")).toUpper())
      candidates.emplace_back(chip);
  std::vector<std::string> used;
  for (const Json& m : materials) used.push_back(base::text_or(m, "color"));
  for (const std::string& c : candidates)
    if (std::find(used.begin(), used.end(), c) == used.end()) return c;
  return candidates[materials.size() % candidates.size()];
}

}  // namespace

void FoundationDialog::fill_table_soilmat() {
  const int current = materials_table->currentRow();
  const Json& materials = draft.at("materials");
  {
    const QSignalBlocker quiet(materials_table);
    materials_table->setRowCount(static_cast<int>(materials.size()));
    materials_table->setHorizontalHeaderLabels({"No", "", "Name", "Soil Model", "Status"});
    int r = 0;
    for (const Json& m : materials) {
      const std::optional<std::string> reason = model::incomplete_reason(m, draft);
      const bool ok = !reason;
      auto* number = new QTableWidgetItem(QString::number(r + 1));
      number->setTextAlignment(Qt::AlignCenter);
      auto* chip = new QTableWidgetItem;
      const QColor paint_color(qs(base::text_or(m, "color")));
      if (paint_color.isValid()) chip->setBackground(paint_color);
      auto* status = new QTableWidgetItem(ok ? "OK" : "Incomplete");
      status->setTextAlignment(Qt::AlignCenter);
      status->setForeground(LIGHT.color(ok ? "success" : "warning"));
      // "Incomplete" alone leaves the user to guess; the check's own sentence
      // says what is missing.
      if (reason) {
        status->setToolTip(plain_tip(qs(*reason)));
        status->setStatusTip(qs(*reason));
      }
      materials_table->setItem(r, 0, number);
      materials_table->setItem(r, 1, chip);
      materials_table->setItem(r, 2, new QTableWidgetItem(qs(base::text_or(m, "name"))));
      materials_table->setItem(r, 3, new QTableWidgetItem(qs(base::text_or(m, "family"))));
      materials_table->setItem(r, 4, status);
      ++r;
    }
  }
  fit_table_h(materials_table);
  if (current >= 0 && materials_table->rowCount() > 0)
    materials_table->selectRow(std::min(current, materials_table->rowCount() - 1));
  material_preview();
  update_soil_actions();
}

void FoundationDialog::material_preview() {
  const int r = materials_table->currentRow();
  const Json& materials = draft.at("materials");
  if (r < 0 || static_cast<std::size_t>(r) >= materials.size()) {
    material_preview_label->setText("Select a soil to preview its parameters.");
    return;
  }
  const Json& m = materials[static_cast<std::size_t>(r)];
  const std::string family = base::text_or(m, "family");
  const QString weight = " " + unit_label("unit_weight");
  const QString stress = " " + unit_label("stress");
  const auto num = [&m](const char* key) { return qs(fmt_num(base::number_or(m, key, 0.0))); };
  QStringList lines{"<b>" + escaped(base::text_or(m, "name")) + "</b>",
                    escaped(family),
                    "<br><b>Unit weights</b>",
                    "\u03b3 unsat: " + num("gamma") + weight,
                    "\u03b3 sat: " + num("gamma_sat") + weight,
                    "<br><b>Model parameters</b>"};
  if (model::spells(family, model::SoilFamily::clay) ||
      model::spells(family, model::SoilFamily::silt)) {
    lines << "Undrained strength, top: " + num("su_top") + stress;
    lines << "Undrained strength, bottom: " + num("su_bottom") + stress;
  }
  if (model::spells(family, model::SoilFamily::sand) ||
      model::spells(family, model::SoilFamily::silt)) {
    lines << "Friction angle: " + num("phi") + "\u00b0";
    lines << "SPT N60: " + num("n60");
  }
  material_preview_label->setText(lines.join("<br>"));
}

void FoundationDialog::update_soil_actions() {
  const bool has_row = materials_table->currentRow() >= 0;
  soil_buttons.at("Edit Soil")->setEnabled(has_row);
  soil_buttons.at("Delete Soil")->setEnabled(has_row && draft.at("materials").size() > 1);
}

void FoundationDialog::material_add() {
  const Json& materials = draft.at("materials");
  const std::size_t n = materials.size();
  const int i = materials_table->currentRow();
  Json row;
  if (i >= 0 && static_cast<std::size_t>(i) < n) {
    row = materials[static_cast<std::size_t>(i)];
  } else {
    Json fresh = model::new_project();
    fresh["materials"] = Json::array({model::material()});
    row = model::convert(fresh, system)["materials"][0];
  }
  row["color"] = new_color(materials);
  row["id"] = model::identifier();
  row["name"] = "Soil " + std::to_string(n + 1);
  auto* editor = new AxialSoilDialog(row, system, *this);
  if (run_modal(editor) != QDialog::Accepted) return;
  draft["materials"].push_back(editor->data);
  fill_table_soilmat();
  materials_table->selectRow(static_cast<int>(n));
  changed();
}

void FoundationDialog::material_edit() {
  const int i = materials_table->currentRow();
  const Json& materials = draft.at("materials");
  if (i < 0 || static_cast<std::size_t>(i) >= materials.size()) return;
  auto* editor = new AxialSoilDialog(materials[static_cast<std::size_t>(i)], system, *this);
  if (run_modal(editor) != QDialog::Accepted) return;
  draft["materials"][static_cast<std::size_t>(i)] = editor->data;
  fill_table_soilmat();
  changed();
}

void FoundationDialog::material_delete() {
  const int i = materials_table->currentRow();
  Json& materials = draft["materials"];
  if (i < 0 || static_cast<std::size_t>(i) >= materials.size() || materials.size() <= 1) return;
  const Json& m = materials[static_cast<std::size_t>(i)];
  const std::string id = base::text_or(m, "id");
  QStringList users;
  int number = 0;
  for (const Json& layer : draft.at("layers")) {
    ++number;
    if (base::text_or(layer, "material_id") == id) users << QString::number(number);
  }
  QString question = "Delete soil material \"" + qs(base::text_or(m, "name")) + "\"?";
  if (!users.isEmpty())
    question += "\n\nLayers using it will become UNASSIGNED: " + users.join(", ");
  // The box shows its text as plain text already: a name that looks like
  // markup stays literal without converting it here.
  if (message_box::question(this, "Delete soil", question, QMessageBox::Ok | QMessageBox::Cancel) !=
      QMessageBox::Ok)
    return;
  materials.erase(materials.begin() + i);
  for (Json& layer : draft["layers"])
    if (base::text_or(layer, "material_id") == id) layer["material_id"] = "";
  fill_table_soilmat();
  changed();
}

}  // namespace tarvex::ui
