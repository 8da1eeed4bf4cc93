// The Results step: the results view of the window's current result.
#include "ui/dialogs/workflow/results_step.h"

#include <QVBoxLayout>

#include "ui/dialogs/step_window.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/results/results_widget.h"
#include "ui/results/results_window.h"

namespace tarvex::ui {

using base::Json;

namespace {

// What the results view asks of the window, answered by the main window.
class WindowResults final : public ResultsWindow {
 public:
  explicit WindowResults(StepWindow& win) : win_(win) {}
  const Json& project() const override { return win_.window_project(); }
  std::optional<std::string> current_file() const override { return win_.window_file(); }
  std::shared_ptr<const Json> current_results() const override { return win_.current_results(); }
  QDialog* dialog() const override { return win_.current_dialog(); }
  void run_analysis() override { run_window_analysis(win_); }
  void show_report() override { win_.show_report(); }
  void show_result_profile(const Json& selection) override { win_.show_result_profile(selection); }
  QLabel* status_message() const override { return win_.status_label(); }
  bool building_page(const QString& title, int built, int pages) override {
    return win_.preparing_results(title, built, pages);
  }

 private:
  StepWindow& win_;
};

}  // namespace

ResultsStep::ResultsStep(WorkflowDialog& frame) : WorkflowStep(frame) {}

ResultsStep::~ResultsStep() {
  // The results view refers to the host this step owns.
  delete result_widget;
}

void ResultsStep::build() {
  results_host = std::make_unique<WindowResults>(win);
  result_widget = new ResultsWidget(*results_host, draft, &frame);
  result_widget->setObjectName("result_widget");
  body->addWidget(result_widget, 1);
}

}  // namespace tarvex::ui
