#pragma once
// What the step dialogs and the batch run ask of the window that opens them.
// The main window answers; the dialogs see nothing else of the window room.
#include <memory>
#include <optional>
#include <string>

#include "base/json.h"

class QDialog;
class QLabel;
class QString;
class QWidget;

namespace tarvex::ui {

class AnalysisWorker;
class CanvasView;
class MainWindow;
class StepWindow;

// The main window as a step window (null for null); the window room defines
// it, so that code here may take a MainWindow without knowing the class.
StepWindow* step_window_of(MainWindow* window);

class StepWindow {
 public:
  virtual ~StepWindow() = default;

  // The window as a widget: parent and timer context of what a dialog starts.
  virtual QWidget* window_widget() = 0;
  // The open project and the file it belongs to.
  virtual const base::Json& window_project() const = 0;
  virtual std::optional<std::string> window_file() const = 0;
  // The held result while it matches the project, else null.
  virtual std::shared_ptr<const base::Json> current_results() const = 0;
  // The step dialog open now, else null; the status bar's message.
  virtual QDialog* current_dialog() const = 0;
  virtual QLabel* status_label() const = 0;
  // The 2-D model view and its "fit at the next draw" mark.
  virtual CanvasView* model_view() const = 0;
  virtual bool& view_fit_pending() = 0;
  // Draws doc in the model views. Commits doc as the project, one undo step,
  // through the window session's commit: the refusal, when the commit
  // refuses (a field its record does not take), else none.
  virtual void draw_project(const base::Json& doc, bool fit = false) = 0;
  virtual std::optional<std::string> apply_project(const base::Json& doc) = 0;
  // The window's analysis entry (its Run action), the analysis running now
  // (else null), and one line in the shared command history.
  virtual void start_analysis() = 0;
  virtual AnalysisWorker* running_analysis() const = 0;
  virtual void record_history(const std::string& cmd, bool ok = true,
                              const std::string& output = {}) = 0;
  // Opens the step dialog of key; the report builder; a result profile.
  virtual QDialog* open_step(const std::string& key) = 0;
  virtual QDialog* show_report() = 0;
  virtual void show_result_profile(const base::Json& selection) = 0;
  // A page of the Results step is about to be built (results_window.h,
  // building_page): false when the run it shows was given up meanwhile.
  virtual bool preparing_results(const QString& /*page*/, int /*built*/, int /*pages*/) {
    return true;
  }

 protected:
  StepWindow() = default;
  StepWindow(const StepWindow&) = default;
  StepWindow& operator=(const StepWindow&) = default;
};

}  // namespace tarvex::ui
