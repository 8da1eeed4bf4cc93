#pragma once
// The Report Builder's place in the window until the Report Builder itself
// exists: a window-modal "Report Builder" that says so and still offers the
// model image. Close hides it; the window builds a new one at the next
// opening.
#include <QDialog>

class QPushButton;

namespace tarvex::ui {

class MainWindow;

class ReportDialog : public QDialog {
 public:
  // Parented to the window's open step dialog while one is visible, else to
  // the window; not shown.
  explicit ReportDialog(MainWindow& window);

  QPushButton* model_image = nullptr;  // "Model image...": the window's export_image
};

}  // namespace tarvex::ui
