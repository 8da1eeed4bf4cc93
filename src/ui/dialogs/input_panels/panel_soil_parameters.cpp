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

QWidget* InputPanels::panel_soilparams() {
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
  soil_buttons.clear();
  using Handler = void (InputPanels::*)();
  const std::array<std::pair<const char*, Handler>, 3> actions{{
      {"Add Soil", &InputPanels::soilmat_add},
      {"Edit Soil", &InputPanels::soilmat_edit},
      {"Delete Soil", &InputPanels::soilmat_del},
  }};
  for (const auto& [text, handler] : actions) {
    auto* button = new QPushButton(text);
    button->setMinimumWidth(90);
    QObject::connect(button, &QPushButton::clicked, host,
                     [this, h = handler] { at_slot_boundary([&] { (this->*h)(); }); });
    bar->addWidget(button);
    soil_buttons[text] = button;
  }
  bar->addStretch();
  left->addLayout(bar);

  auto* group = new QGroupBox("Soil Materials");
  auto* group_layout = new QVBoxLayout(group);
  group_layout->setContentsMargins(8, 6, 8, 8);
  t_soilmat = new QTableWidget(0, 5);
  t_soilmat->setHorizontalHeaderLabels({"No", "", "Name", "p-y Model", "Status"});
  t_soilmat->verticalHeader()->hide();
  t_soilmat->setSelectionBehavior(QAbstractItemView::SelectRows);
  t_soilmat->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t_soilmat->verticalHeader()->setDefaultSectionSize(ROW_H_DATA);
  install_empty_marker(t_soilmat);
  t_soilmat->horizontalHeader()->setStretchLastSection(false);
  constexpr std::array<int, 5> widths{40, 28, 140, 172, 88};
  for (int c = 0; c < 5; ++c) t_soilmat->setColumnWidth(c, widths[c]);
  t_soilmat->setMaximumWidth(520);
  // The double click has already made its row current.
  QObject::connect(t_soilmat, &QTableWidget::doubleClicked, host,
                   [this] { at_slot_boundary([&] { soilmat_edit(); }); });
  QObject::connect(t_soilmat, &QTableWidget::itemSelectionChanged, host,
                   [this] { at_slot_boundary([&] { soilmat_preview(); }); });
  QObject::connect(t_soilmat, &QTableWidget::itemSelectionChanged, host,
                   [this] { at_slot_boundary([&] { update_soil_actions(); }); });
  group_layout->addWidget(t_soilmat);
  left->addWidget(group);
  left->addStretch();
  body_layout->addLayout(left, 1);

  lbl_soilmat_prev = new QLabel("Select a soil to preview its parameters.");
  lbl_soilmat_prev->setObjectName("ResultCard");
  lbl_soilmat_prev->setWordWrap(true);
  lbl_soilmat_prev->setAlignment(Qt::AlignTop);
  lbl_soilmat_prev->setMinimumWidth(255);
  lbl_soilmat_prev->setMaximumWidth(310);
  body_layout->addWidget(lbl_soilmat_prev);

  outer->addWidget(body, 1);
  return panel;
}

}  // namespace tarvex::ui
