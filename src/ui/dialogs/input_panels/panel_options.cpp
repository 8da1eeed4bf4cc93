/*
 * Builds a panel that only displays the current options in one text card; changing them happens in
 * a separate dialog opened by its button. The card starts as a dash, and the dialog is expected to
 * fill it through options_summary.
 */
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/input_panels/input_panels.h"
#include "ui/dialogs/input_panels/panel_parts.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/kit/common/toolkit_icons.h"
#include "ui/kit/forms/section_header.h"
#include "ui/kit/tables/slot_boundary.h"

namespace tarvex::ui {

QWidget* InputPanels::panel_options() {
  // Throws std::bad_cast, before any widget exists, when the host is not the input step dialog.
  auto& d = dynamic_cast<FoundationDialog&>(*this);
  QVBoxLayout* outer = nullptr;
  QWidget* panel = panel_parts::plain_panel(outer);
  panel->setMinimumSize(540, 380);
  outer->addWidget(
      section_header("Program Options and Settings",
                     "Analysis mode, units, loading type, output & analysis-control options. These "
                     "options also enable/disable the data steps in the sidebar."));

  QWidget* body = nullptr;
  auto* body_layout = panel_parts::panel_body<QVBoxLayout>(body, 10);
  auto [box, box_layout] = titled_group("Current Settings");
  options_summary = new QLabel("\u2014");
  options_summary->setObjectName("ResultCard");
  options_summary->setProperty("part", "options_summary");
  // Wrapping lets long settings lines follow the panel's width instead of forcing it wider.
  options_summary->setWordWrap(true);
  options_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  box_layout->addWidget(options_summary);
  body_layout->addWidget(box);

  auto* row = new QWidget;
  auto* row_layout = new QHBoxLayout(row);
  row_layout->setContentsMargins(0, 0, 0, 0);
  auto* edit = new QPushButton("  Edit Program Options\u2026");
  edit->setObjectName("PrimaryButton");
  edit->setIcon(load_icon("settings", "#2C2C2C", 16));
  edit->setIconSize(QSize(16, 16));
  // The dialog is both receiver and target, so the captured reference cannot be used after it is
  // destroyed.
  QObject::connect(edit, &QPushButton::clicked, &d,
                   [&d] { at_slot_boundary([&] { d.open_options_dialog(); }); });
  row_layout->addWidget(edit);
  // Keeps the button at its natural width on the left.
  row_layout->addStretch();
  body_layout->addWidget(row);
  body_layout->addStretch();
  outer->addWidget(body, 1);
  return panel;
}

}  // namespace tarvex::ui
