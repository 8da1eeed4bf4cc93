// The Pile Sections step of the input step dialog: the sections table and
// its caption from the draft, the five section actions with the section
// editor, and the window's hooks for editing a section from its drawing.
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>
#include <string>

#include "model/drafts.h"
#include "model/project.h"
#include "model/units.h"
#include "ui/dialogs/editors/axial_section_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/step_window.h"
#include "ui/drawing/pile_preview/pile_preview.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/qt_text.h"
#include "ui/kit/common/validation_marks.h"

namespace tarvex::ui {

using base::Json;

namespace {}  // namespace

void FoundationDialog::fill_table_sections() {
  const int current = sections_table->currentRow();
  const Json& rows = draft.at("sections");
  double top = 0.0;
  {
    const QSignalBlocker quiet(sections_table);
    sections_table->setRowCount(static_cast<int>(rows.size()));
    int r = 0;
    for (const Json& row : rows) {
      const double length = row.at("length").get<double>();
      const QString texts[] = {QString::number(r + 1), qs(row.at("shape").get<std::string>()),
                               qs(fmt_num(top)), qs(fmt_num(top + length)), qs(fmt_num(length))};
      for (int c = 0; c < 5; ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        const Qt::Alignment across = c == 0   ? Qt::AlignHCenter
                                     : c == 1 ? Qt::AlignLeft
                                              : Qt::AlignRight;
        item->setTextAlignment(across | Qt::AlignVCenter);
        sections_table->setItem(r, c, item);
      }
      top += length;
      ++r;
    }
  }
  fit_table_h(sections_table);
  if (current >= 0 && sections_table->rowCount() > 0)
    sections_table->selectRow(std::min(current, sections_table->rowCount() - 1));
  total_length_label->setText(
      qs("Total pile length: " + fmt_num(top) + " " + model::unit_label(system, "length")));
  update_section_actions();
  pile_preview->update();
}

void FoundationDialog::update_section_actions() {
  const bool has_row = sections_table->currentRow() >= 0;
  section_buttons.at("Insert Section")->setEnabled(has_row);
  section_buttons.at("Edit Section")->setEnabled(has_row);
  section_buttons.at("Copy Section")->setEnabled(has_row);
  section_buttons.at("Delete Section")->setEnabled(has_row && draft.at("sections").size() > 1);
}

std::optional<Json> FoundationDialog::open_section_editor(const Json& row, int index, bool is_new) {
  auto* editor = new AxialSectionDialog(row, system, *this, index, is_new);
  if (run_modal(editor) != QDialog::Accepted) return std::nullopt;
  return editor->data;  // the editor is deleted on a later turn
}

namespace {

// A copy of row as a new section: its own id, and the name of the
// (count + 1)th section, whatever the other rows are called.
Json as_new_section(Json row, std::size_t count) {
  row["id"] = model::identifier();
  row["name"] = "Section " + std::to_string(count + 1);
  return row;
}

}  // namespace

void FoundationDialog::section_add() {
  Json& rows = draft.at("sections");
  const std::size_t n = rows.size();
  const int i = sections_table->currentRow();
  Json base;
  if (i >= 0 && static_cast<std::size_t>(i) < n) {
    base = rows[static_cast<std::size_t>(i)];
  } else {
    Json fresh = model::new_project();
    fresh["sections"] = Json::array({model::section()});
    base = model::convert(fresh, system)["sections"][0];
  }
  const auto edited = open_section_editor(as_new_section(base, n), static_cast<int>(n), true);
  if (!edited) return;
  draft["sections"].push_back(*edited);
  fill_table_sections();
  sections_table->selectRow(static_cast<int>(n));
  changed();
}

void FoundationDialog::section_insert() {
  const Json& rows = draft.at("sections");
  const std::size_t n = rows.size();
  const int i = sections_table->currentRow();
  if (i < 0 || static_cast<std::size_t>(i) >= n) return;
  const auto edited =
      open_section_editor(as_new_section(rows[static_cast<std::size_t>(i)], n), i, true);
  if (!edited) return;
  Json& target = draft["sections"];
  target.insert(target.begin() + i, *edited);
  fill_table_sections();
  sections_table->selectRow(i + 1);
  changed();
}

void FoundationDialog::section_edit() {
  const int i = sections_table->currentRow();
  const Json& rows = draft.at("sections");
  if (i < 0 || static_cast<std::size_t>(i) >= rows.size()) return;
  const auto edited = open_section_editor(rows[static_cast<std::size_t>(i)], i, false);
  if (!edited) return;
  draft["sections"][static_cast<std::size_t>(i)] = *edited;
  fill_table_sections();
  changed();
}

void FoundationDialog::edit_section_row(int index) {
  if (!sections_table) return;
  sections_table->selectRow(index);
  section_edit();
}

void FoundationDialog::section_copy() {
  const int i = sections_table->currentRow();
  Json& rows = draft["sections"];
  if (i < 0 || static_cast<std::size_t>(i) >= rows.size()) return;
  Json copy = as_new_section(rows[static_cast<std::size_t>(i)], rows.size());
  rows.insert(rows.begin() + i + 1, std::move(copy));
  fill_table_sections();
  sections_table->selectRow(i + 1);
  changed();
}

void FoundationDialog::section_delete() {
  const int i = sections_table->currentRow();
  Json& rows = draft["sections"];
  if (i < 0 || static_cast<std::size_t>(i) >= rows.size() || rows.size() <= 1) return;
  rows.erase(rows.begin() + i);
  fill_table_sections();
  changed();
}

SectionEditing input_step_section_editing() {
  SectionEditing hooks;
  hooks.make_owner = [](MainWindow& window) {
    auto* dialog = new FoundationDialog(*step_window_of(&window), "sections");
    SectionOwner owner;
    owner.object = dialog;
    owner.draft = &dialog->draft;
    owner.system = dialog->system;
    QPointer<FoundationDialog> guard(dialog);
    owner.section_editor = [guard](const Json& section, int index) -> std::optional<Json> {
      if (!guard) return std::nullopt;
      return guard->open_section_editor(section, index);
    };
    return owner;
  };
  hooks.edit_in_dialog = [](QDialog& dialog, int index) {
    auto* steps = dynamic_cast<FoundationDialog*>(&dialog);
    if (!steps) return;
    steps->raise();
    steps->activateWindow();
    steps->edit_section_row(index);
  };
  return hooks;
}

}  // namespace tarvex::ui
