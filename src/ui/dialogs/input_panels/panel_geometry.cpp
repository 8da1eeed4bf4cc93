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
#include "ui/kit/tables/slot_boundary.h"

namespace tarvex::ui {

using panel_parts::panel_body;
using panel_parts::plain_panel;

NumericLineEdit* InputPanels::line(InitialValue value, int width) {
  auto* field = new NumericLineEdit(std::move(value));
  field->setFixedWidth(width);
  return field;
}

QWidget* InputPanels::panel_geometry() {
  QDialog* host = &dialog_of();
  QVBoxLayout* outer = nullptr;
  QWidget* panel = plain_panel(outer);
  outer->addWidget(section_header(
      "Geometry",
      "Soil layer thicknesses (downward from the soil top / pile head) and the water table."));

  QWidget* body = nullptr;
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
  QObject::connect(add, &QPushButton::clicked, host,
                   [this] { at_slot_boundary([&] { geom_add(); }); });
  QObject::connect(del, &QPushButton::clicked, host,
                   [this] { at_slot_boundary([&] { geom_del(); }); });

  auto* group = new QGroupBox("Soil Layers");
  group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* group_layout = new QVBoxLayout(group);
  group_layout->setContentsMargins(8, 6, 8, 8);

  const QString unit = unit_label("depth");
  t_geom = new QTableWidget(0, 4);
  t_geom->verticalHeader()->setDefaultSectionSize(ROW_H_DATA);
  install_empty_marker(t_geom);
  t_geom->setHorizontalHeaderLabels(
      {"No", "Thickness t (" + unit + ")", "Top z (" + unit + ")", "Bottom z (" + unit + ")"});
  t_geom->verticalHeader()->hide();
  t_geom->setAlternatingRowColors(false);
  t_geom->horizontalHeader()->setStretchLastSection(false);
  constexpr std::array<int, 4> widths{42, 132, 116, 126};
  for (int c = 0; c < 4; ++c) t_geom->setColumnWidth(c, widths[c]);
  t_geom->setMaximumWidth(460);
  // Any key press edits, so typing into the focused cell replaces its value.
  t_geom->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  QObject::connect(t_geom, &QTableWidget::itemChanged, host, [this](QTableWidgetItem* item) {
    at_slot_boundary([&] { geom_changed(item); });
  });
  group_layout->addWidget(t_geom);

  lbl_geom_summary = new QLabel;
  lbl_geom_summary->setObjectName("Caption");
  group_layout->addWidget(lbl_geom_summary);
  left->addWidget(group);
  left->addStretch();
  body_layout->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* water = new QGroupBox("Water Table");
  water->setMaximumWidth(280);
  auto* water_layout = new QVBoxLayout(water);
  water_layout->setContentsMargins(10, 8, 10, 8);
  water_layout->setSpacing(6);

  chk_no_wt = new QCheckBox("No water table");
  QObject::connect(chk_no_wt, &QCheckBox::toggled, host,
                   [this](bool on) { at_slot_boundary([&] { wt_toggle(on); }); });
  water_layout->addWidget(chk_no_wt);

  lbl_wt = new QLabel("Water table elevation (\u2264\u00a00)");
  lbl_wt->setObjectName("FieldLabel");
  lbl_wt->setWordWrap(true);
  water_layout->addWidget(lbl_wt);

  auto* field_row = new QHBoxLayout;
  e_wt = line("", 100);
  e_wt->configure_range(std::nullopt, 0.0, false);
  QObject::connect(e_wt, &QLineEdit::editingFinished, host,
                   [this] { at_slot_boundary([&] { wt_commit(); }); });
  lbl_wt_unit = new QLabel(unit);
  lbl_wt_unit->setObjectName("UnitLabel");
  field_row->addWidget(e_wt);
  field_row->addWidget(lbl_wt_unit);
  field_row->addStretch();
  water_layout->addLayout(field_row);
  water_layout->addStretch();

  right->addWidget(water);
  right->addStretch();
  body_layout->addLayout(right);

  outer->addWidget(body, 1);
  return panel;
}

QWidget* InputPanels::panel_assign() {
  QVBoxLayout* outer = nullptr;
  QWidget* panel = plain_panel(outer);
  outer->addWidget(section_header(
      "Assign Materials",
      "Assign a soil material to each layer. Canvas badges match the No column (L1, L2, \u2026)."));

  QWidget* body = nullptr;
  auto* body_layout = panel_body<QVBoxLayout>(body, 6);

  t_asgn = new QTableWidget(0, 4);
  t_asgn->setHorizontalHeaderLabels({"No", "Region", "Detail", "Material"});
  t_asgn->verticalHeader()->hide();
  t_asgn->verticalHeader()->setDefaultSectionSize(ROW_H_DATA);
  t_asgn->setSelectionBehavior(QAbstractItemView::SelectRows);
  t_asgn->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QHeaderView* header = t_asgn->horizontalHeader();
  for (int c = 0; c < 3; ++c) header->setSectionResizeMode(c, QHeaderView::Interactive);
  header->setSectionResizeMode(3, QHeaderView::Stretch);
  constexpr std::array<int, 3> widths{58, 110, 190};
  for (int c = 0; c < 3; ++c) t_asgn->setColumnWidth(c, widths[c]);
  t_asgn->setMinimumWidth(620);
  t_asgn->setMaximumWidth(780);
  body_layout->addWidget(t_asgn);

  asgn_empty = new QLabel("No layers yet \u2014 add layers in the Geometry step.");
  asgn_empty->setObjectName("Caption");
  body_layout->addWidget(asgn_empty);
  body_layout->addStretch();

  outer->addWidget(body, 1);
  return panel;
}

}  // namespace tarvex::ui
