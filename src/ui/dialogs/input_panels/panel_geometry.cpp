// The Geometry and Assign Materials panels: widgets only. Filling them from
// the draft and taking edits back is the dialog's work.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "ui/dialogs/input_panels/input_panels.h"
#include "ui/dialogs/input_panels/panel_parts.h"
#include "ui/kit/common/empty_marker.h"
#include "ui/kit/common/look.h"
#include "ui/kit/forms/section_header.h"
#include "ui/kit/tables/edit_on_click.h"
#include "ui/kit/tables/slot_boundary.h"

namespace tarvex::ui {

using panel_parts::panel_body;
using panel_parts::plain_panel;

// Fallback for hosts without their own numeric fields. The field has no parent until a layout
// takes it.
NumericLineEdit* InputPanels::line(InitialValue value, int width) {
  auto* field = new NumericLineEdit(std::move(value));
  field->setFixedWidth(width);
  return field;
}

// Reaches its host only through the virtual functions, with no cast to the input step dialog, so a
// host that keeps the default handlers can build this panel too. The panel comes back without a
// parent, and its table without rows.
QWidget* InputPanels::panel_geometry() {
  // The receiver of the connections below, so they end with the dialog although the lambdas hold a
  // bare this.
  QDialog* host = &dialog_of();
  QVBoxLayout* outer = nullptr;
  QWidget* panel = plain_panel(outer);
  outer->addWidget(section_header(
      "Geometry",
      "Soil layer thicknesses (downward from the soil top / pile head) and the water table."));

  QWidget* body = nullptr;
  // panel_body sets body through its reference argument and returns the layout, here a horizontal
  // one: the layers go left, the water table right.
  auto* body_layout = panel_body<QHBoxLayout>(body, 10);

  auto* left = new QVBoxLayout;
  left->setSpacing(8);
  auto* button_row = new QHBoxLayout;
  auto* add = new QPushButton("Add Soil Layer");
  auto* del = new QPushButton("Remove Selected");
  button_row->addWidget(add);
  button_row->addWidget(del);
  button_row->addStretch();
  left->addLayout(button_row);
  // The call is virtual and made at click time, so the host's override runs even though the
  // connection is made in this base class.
  QObject::connect(add, &QPushButton::clicked, host,
                   [this] { at_slot_boundary([&] { geometry_add(); }); });
  QObject::connect(del, &QPushButton::clicked, host,
                   [this] { at_slot_boundary([&] { geometry_delete(); }); });

  auto* group = new QGroupBox("Soil Layers");
  // Maximum keeps the group from growing taller than its size hint; the stretch added below it
  // takes the spare height.
  group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* group_layout = new QVBoxLayout(group);
  group_layout->setContentsMargins(8, 6, 8, 8);

  // Read once for the headers and the water field's unit label; a later change of units does not
  // reach these texts by itself.
  const QString unit = unit_label("depth");
  layers_table = new QTableWidget(0, 4);
  layers_table->setObjectName("layers_table");
  layers_table->verticalHeader()->setDefaultSectionSize(ROW_H_DATA);
  install_empty_marker(layers_table);
  layers_table->setHorizontalHeaderLabels(
      {"No", "Thickness t (" + unit + ")", "Top z (" + unit + ")", "Bottom z (" + unit + ")"});
  layers_table->verticalHeader()->hide();
  layers_table->setAlternatingRowColors(false);
  // No column stretches, so fit_table_now would treat this table as fully fixed and pin its width
  // to the columns.
  layers_table->horizontalHeader()->setStretchLastSection(false);
  constexpr std::array<int, 4> widths{42, 132, 116, 126};
  for (int c = 0; c < 4; ++c) layers_table->setColumnWidth(c, widths[c]);
  // The columns add up to 42 + 132 + 116 + 126 = 416, which leaves 44 px under this cap for frame
  // and scroll bar.
  layers_table->setMaximumWidth(460);
  // Any key press edits, so typing into the focused cell replaces its value.
  set_edit_triggers(layers_table,
                    QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // itemChanged also fires when code sets an item, not just on user edits. Code that fills the
  // table must block its signals or have geometry_changed tolerate such calls.
  QObject::connect(layers_table, &QTableWidget::itemChanged, host, [this](QTableWidgetItem* item) {
    at_slot_boundary([&] { geometry_changed(item); });
  });
  group_layout->addWidget(layers_table);

  layers_summary = new QLabel;
  layers_summary->setObjectName("Caption");
  layers_summary->setProperty("part", "layers_summary");
  group_layout->addWidget(layers_summary);
  left->addWidget(group);
  left->addStretch();
  body_layout->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* water = new QGroupBox("Water Table");
  water->setMaximumWidth(280);
  auto* water_layout = new QVBoxLayout(water);
  water_layout->setContentsMargins(10, 8, 10, 8);
  water_layout->setSpacing(6);

  no_water_check = new QCheckBox("No water table");
  no_water_check->setObjectName("no_water_table");
  // toggled fires on a setChecked that changes the state as well as on a click, so restoring a
  // stored state also reaches water_toggle.
  QObject::connect(no_water_check, &QCheckBox::toggled, host,
                   [this](bool on) { at_slot_boundary([&] { water_toggle(on); }); });
  water_layout->addWidget(no_water_check);

  water_depth_label = new QLabel("Water table depth z (\u2265\u00a00)");
  water_depth_label->setObjectName("FieldLabel");
  water_depth_label->setProperty("part", "water_table_label");
  // The group is at most 280 px wide, so a long label has to wrap rather than be cut.
  water_depth_label->setWordWrap(true);
  water_layout->addWidget(water_depth_label);

  auto* field_row = new QHBoxLayout;
  // Goes through the virtual line, so a host that overrides it supplies its own kind of field.
  water_depth_edit = line("", 100);
  water_depth_edit->setObjectName("input_water_table");
  // A lower bound of 0 and no upper one, matching the range given in the label.
  water_depth_edit->configure_range(0.0, std::nullopt, false);
  water_depth_label->setBuddy(water_depth_edit);
  // Fires on Enter and again when focus leaves, so water_commit can run with the text unchanged.
  QObject::connect(water_depth_edit, &QLineEdit::editingFinished, host,
                   [this] { at_slot_boundary([&] { water_commit(); }); });
  water_unit_label = new QLabel(unit);
  water_unit_label->setObjectName("UnitLabel");
  water_unit_label->setProperty("part", "water_table_unit");
  field_row->addWidget(water_depth_edit);
  field_row->addWidget(water_unit_label);
  field_row->addStretch();
  water_layout->addLayout(field_row);
  water_layout->addStretch();

  right->addWidget(water);
  right->addStretch();
  // Added without a stretch factor while the left column has 1, so extra width goes to the layers
  // side.
  body_layout->addLayout(right);

  outer->addWidget(body, 1);
  return panel;
}

// Makes no signal connections: the table refuses in-cell editing, and choosing a material is left
// to whatever the dialog places in its rows.
QWidget* InputPanels::panel_assign() {
  QVBoxLayout* outer = nullptr;
  QWidget* panel = plain_panel(outer);
  outer->addWidget(section_header(
      "Assign Materials",
      "Assign a soil material to each layer. Canvas badges match the No column (L1, L2, \u2026)."));

  QWidget* body = nullptr;
  auto* body_layout = panel_body<QVBoxLayout>(body, 6);

  assignment_table = new QTableWidget(0, 4);
  assignment_table->setObjectName("assignment_table");
  assignment_table->setHorizontalHeaderLabels({"No", "Region", "Detail", "Material"});
  assignment_table->verticalHeader()->hide();
  assignment_table->verticalHeader()->setDefaultSectionSize(ROW_H_DATA);
  assignment_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  assignment_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QHeaderView* header = assignment_table->horizontalHeader();
  for (int c = 0; c < 3; ++c) header->setSectionResizeMode(c, QHeaderView::Interactive);
  // The material column takes what the first three leave: at the minimum width of 620 that is 620
  // - (58 + 110 + 190) = 262, less the frame.
  header->setSectionResizeMode(3, QHeaderView::Stretch);
  constexpr std::array<int, 3> widths{58, 110, 190};
  for (int c = 0; c < 3; ++c) assignment_table->setColumnWidth(c, widths[c]);
  // A starting minimum only: fit_table_now, if run on this table, replaces it with the sum of the
  // non-stretching columns plus frame and allowance. As minimum and maximum differ, uncut_width
  // counts the table.
  assignment_table->setMinimumWidth(620);
  assignment_table->setMaximumWidth(780);
  body_layout->addWidget(assignment_table);

  // Matches the empty table built above; nothing here updates it once rows arrive.
  assignment_note = new QLabel("No layers yet \u2014 add layers in the Geometry step.");
  assignment_note->setObjectName("Caption");
  assignment_note->setProperty("part", "assignment_note");
  body_layout->addWidget(assignment_note);
  body_layout->addStretch();

  outer->addWidget(body, 1);
  return panel;
}

}  // namespace tarvex::ui
