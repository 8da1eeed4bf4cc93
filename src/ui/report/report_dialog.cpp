/*
 * Builds a small placeholder dialog whose two buttons either close it or pass control back to the
 * main window to export an image.
 */
#include "ui/report/report_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/main_window/main_window.h"
#include "ui/tablekit/slot_boundary.h"

namespace tarvex::ui {

namespace {

QWidget* parent_for(MainWindow& window) {
  // A window-modal dialog blocks its parent and that parent's ancestors, so the dialog on top must
  // be the parent; one that exists but is hidden does not count.
  if (window.dialog && window.dialog->isVisible()) return window.dialog;
  return &window;
}

}  // namespace

ReportDialog::ReportDialog(MainWindow& window) : QDialog(parent_for(window)) {
  setWindowTitle("Report Builder");
  setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel("The Report Builder is not available in this version of Tarvex.");
  text->setObjectName("NotAvailable");
  text->setTextFormat(Qt::PlainText);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // ActionRole emits neither accepted nor rejected, so a click leaves this dialog open.
  model_image = buttons->addButton("Model image...", QDialogButtonBox::ActionRole);
  MainWindow* owner = &window;
  connect(model_image, &QPushButton::clicked, this,
          [owner] { at_slot_boundary([&] { owner->export_image(); }); });
  // The Close button has the reject role, so it arrives here.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

}  // namespace tarvex::ui
