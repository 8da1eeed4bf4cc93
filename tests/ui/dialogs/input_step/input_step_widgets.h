#pragma once
// The widgets of the input step dialog and of the section and soil editors
// it opens, found as a user would tell them apart: by object name, by "part"
// (where the object name gives the look) or by the text they show. A look-up
// that finds nothing fails the test that asked.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <string>

#include "ui/dialogs/editors/editor_forms.h"
#include "ui/drawing/pile_preview/pile_preview.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::testing {

// widget; a failure naming what was looked for when it is none.
template <class T>
T* found(T* widget, const QString& what) {
  if (!widget) ADD_FAILURE() << "no widget " << what.toStdString();
  return widget;
}

// The descendant of class T whose "part" property is name.
template <class T>
T* part_of(const QWidget& parent, const QString& name) {
  return found(ui::part<T>(parent, name), "of part " + name);
}

// The push button showing text.
inline QPushButton* button(const QWidget& parent, const QString& text) {
  for (QPushButton* b : parent.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return found<QPushButton>(nullptr, "showing " + text);
}

// A dialog's own OK / Cancel box and refusal line: its direct children, so
// that an editor open on top of it, with its own, is not searched.
inline QDialogButtonBox* button_box(const QDialog& d) {
  return found(d.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly), "OK box");
}
inline QLabel* refusal_line(const QDialog& d) {
  return found(d.findChild<QLabel*>("ErrorText", Qt::FindDirectChildrenOnly), "ErrorText");
}
inline QPushButton* ok_button(const QDialog& d) {
  return button_box(d)->button(QDialogButtonBox::Ok);
}

// The input step dialog.
inline QWidget* step_panel(const QWidget& d) { return widget<QWidget>(d, "StepPanel"); }
inline QLineEdit* title_edit(const QWidget& d) { return widget<QLineEdit>(d, "input_name"); }
inline QLineEdit* company_edit(const QWidget& d) { return widget<QLineEdit>(d, "input_company"); }
inline QPlainTextEdit* description_edit(const QWidget& d) {
  return widget<QPlainTextEdit>(d, "input_notes");
}
inline ui::NumericLineEdit* free_length_edit(const QWidget& d) {
  return widget<ui::NumericLineEdit>(d, "input_free_length");
}
inline QLabel* total_length_label(const QWidget& d) { return part_of<QLabel>(d, "total_length"); }
inline QTableWidget* sections_table(const QWidget& d) {
  return widget<QTableWidget>(d, "sections_table");
}
inline ui::PilePreview* pile_preview(const QWidget& d) {
  const auto previews = ui::descendants<ui::PilePreview>(d);
  return found(previews.empty() ? nullptr : previews.front(), "PilePreview");
}
inline QTableWidget* layers_table(const QWidget& d) {
  return widget<QTableWidget>(d, "layers_table");
}
inline QLabel* layers_summary(const QWidget& d) { return part_of<QLabel>(d, "layers_summary"); }
inline QCheckBox* no_water_check(const QWidget& d) {
  return widget<QCheckBox>(d, "no_water_table");
}
inline QLabel* water_depth_label(const QWidget& d) {
  return part_of<QLabel>(d, "water_table_label");
}
inline ui::NumericLineEdit* water_depth_edit(const QWidget& d) {
  return widget<ui::NumericLineEdit>(d, "input_water_table");
}
inline QLabel* water_unit_label(const QWidget& d) { return part_of<QLabel>(d, "water_table_unit"); }
inline QTableWidget* assignment_table(const QWidget& d) {
  return widget<QTableWidget>(d, "assignment_table");
}
inline QLabel* assignment_note(const QWidget& d) { return part_of<QLabel>(d, "assignment_note"); }
inline QLabel* options_summary(const QWidget& d) { return part_of<QLabel>(d, "options_summary"); }
inline QTableWidget* materials_table(const QWidget& d) {
  return widget<QTableWidget>(d, "materials_table");
}
inline QLabel* material_preview_label(const QWidget& d) {
  return part_of<QLabel>(d, "material_card");
}

// The section editor.
inline QLineEdit* name_edit(const QWidget& e) { return widget<QLineEdit>(e, "input_name"); }
inline QComboBox* shape_combo(const QWidget& e) { return widget<QComboBox>(e, "input_shape"); }
inline QLabel* section_total(const QWidget& e) { return widget<QLabel>(e, "total_length"); }
inline QTabWidget* section_tabs(const QWidget& e) { return widget<QTabWidget>(e, "section_tabs"); }
inline QLabel* shape_note(const QWidget& e) { return part_of<QLabel>(e, "shape_note"); }
// The form of tab 0 (Dimensions) or 1 (Properties).
inline ui::InputForm* section_form(const QWidget& e, int tab) {
  return found(dynamic_cast<ui::InputForm*>(section_tabs(e)->widget(tab)),
               "form of tab " + QString::number(tab));
}
// The Pile Options form of the Options tab.
inline ui::InputForm* pile_form(const QWidget& e) {
  const auto forms = ui::descendants<ui::InputForm>(*found(section_tabs(e)->widget(2), "tab 2"));
  return found(forms.empty() ? nullptr : forms.front(), "form of the Options tab");
}

// The soil material editor.
inline QComboBox* family_combo(const QWidget& e) { return widget<QComboBox>(e, "input_family"); }
inline QPushButton* color_button(const QWidget& e) {
  return widget<QPushButton>(e, "color_button");
}
inline ui::InputForm* parameters_form(const QWidget& e) {
  return widget<ui::InputForm>(e, "parameters_form");
}
inline QGroupBox* preview_group(const QWidget& e) { return widget<QGroupBox>(e, "preview_group"); }
inline QComboBox* preview_depth(const QWidget& e) { return widget<QComboBox>(e, "preview_depth"); }
inline QLabel* preview_context(const QWidget& e) { return part_of<QLabel>(e, "preview_context"); }
inline ui::DataPlot* preview_plot(const QWidget& e) {
  const auto plots = ui::descendants<ui::DataPlot>(e);
  return found(plots.empty() ? nullptr : plots.front(), "DataPlot");
}
inline QTimer* preview_timer(const QWidget& e) {
  return found(e.findChild<QTimer*>("preview_timer"), "preview_timer");
}

}  // namespace tarvex::testing
