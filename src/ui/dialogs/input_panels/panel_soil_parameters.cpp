// The Soil Parameters panel: widgets only. Filling the table and the card
// from the draft, and every change to it, are the dialog's work.
#include <QAbstractItemView>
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

// Builds the step's widget tree and returns its root; the table starts with no rows. The header
// sits on top, and below it the button bar and materials table stand left of a read-out card. User
// actions go to the handlers that the dialog overrides: the buttons add, edit or delete, a double
// click edits, and a new selection refreshes the card and the button states. Each connection has
// the dialog as its context and runs its handler inside at_slot_boundary, so a failure does not
// escape into Qt's event loop.
QWidget* InputPanels::panel_soil_parameters() {
  QDialog* host = &dialog_of();
  QVBoxLayout* outer = nullptr;
  QWidget* panel = panel_parts::plain_panel(outer);
  outer->addWidget(section_header(
      "Soil Parameters",
      "Define soil materials (p-y model + TOTAL unit weight + model parameters). Parameters "
      "shown depend on the selected p-y model."));

  QWidget* body = nullptr;
  auto* body_layout = panel_parts::panel_body<QHBoxLayout>(body, 10);

  auto* left = new QVBoxLayout;
  left->setSpacing(8);
  auto* bar = new QHBoxLayout;
  // Pointers from an earlier build of the panel must not stay in the map.
  soil_buttons.clear();
  using Handler = void (InputPanels::*)();
  const std::array<std::pair<const char*, Handler>, 3> actions{{
      {"Add Soil", &InputPanels::material_add},
      {"Edit Soil", &InputPanels::material_edit},
      {"Delete Soil", &InputPanels::material_delete},
  }};
  for (const auto& [text, handler] : actions) {
    auto* button = new QPushButton(text);
    button->setMinimumWidth(90);
    // The lambda takes its own copy of the member pointer, because the array it comes from ends
    // with this method. Calling through it still reaches the dialog's override.
    QObject::connect(button, &QPushButton::clicked, host,
                     [this, h = handler] { at_slot_boundary([&] { (this->*h)(); }); });
    bar->addWidget(button);
    // The caption doubles as the lookup key, so rewording a button changes the key as well.
    soil_buttons[text] = button;
  }
  bar->addStretch();
  left->addLayout(bar);

  auto* group = new QGroupBox("Soil Materials");
  auto* group_layout = new QVBoxLayout(group);
  group_layout->setContentsMargins(8, 6, 8, 8);
  materials_table = new QTableWidget(0, 5);
  materials_table->setObjectName("materials_table");
  materials_table->setHorizontalHeaderLabels({"No", "", "Name", "p-y Model", "Status"});
  materials_table->verticalHeader()->hide();
  materials_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  materials_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  materials_table->verticalHeader()->setDefaultSectionSize(ROW_H_DATA);
  install_empty_marker(materials_table);
  materials_table->horizontalHeader()->setStretchLastSection(false);
  // The widths add up to 468, which leaves 52 of the 520 allowed below for the frame and a scroll
  // bar.
  constexpr std::array<int, 5> widths{40, 28, 140, 172, 88};
  for (int c = 0; c < 5; ++c) materials_table->setColumnWidth(c, widths[c]);
  materials_table->setMaximumWidth(520);
  // A cell's status tip (why a material is incomplete) is sent as the
  // pointer passes over it, not only while a button is held.
  materials_table->setMouseTracking(true);
  // The double click has already made its row current.
  QObject::connect(materials_table, &QTableWidget::doubleClicked, host,
                   [this] { at_slot_boundary([&] { material_edit(); }); });
  // Two separate connections, run in this order: a failure while the card is filled is caught in
  // its own slot and does not keep the button states from being updated.
  QObject::connect(materials_table, &QTableWidget::itemSelectionChanged, host,
                   [this] { at_slot_boundary([&] { material_preview(); }); });
  QObject::connect(materials_table, &QTableWidget::itemSelectionChanged, host,
                   [this] { at_slot_boundary([&] { update_soil_actions(); }); });
  group_layout->addWidget(materials_table);
  left->addWidget(group);
  left->addStretch();
  body_layout->addLayout(left, 1);

  material_preview_label = new QLabel("Select a soil to preview its parameters.");
  material_preview_label->setObjectName("ResultCard");
  material_preview_label->setProperty("part", "material_card");
  material_preview_label->setWordWrap(true);
  material_preview_label->setAlignment(Qt::AlignTop);
  material_preview_label->setMinimumWidth(255);
  material_preview_label->setMaximumWidth(310);
  body_layout->addWidget(material_preview_label);

  outer->addWidget(body, 1);
  return panel;
}

}  // namespace tarvex::ui
