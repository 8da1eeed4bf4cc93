#pragma once
// What the results view needs of the main window. The window implements it;
// tests give the view a fake. GUI thread only.
#include <memory>
#include <optional>
#include <string>

#include "base/json.h"

class QDialog;
class QLabel;
class QString;

namespace tarvex::ui {

class ResultsWindow {
 public:
  virtual ~ResultsWindow() = default;

  // The open project document, stored SI values. Read, never changed.
  virtual const base::Json& project() const = 0;
  // The open project file, none while the project is untitled.
  virtual std::optional<std::string> current_file() const = 0;
  // The last analysis result while it still matches the project, else null.
  // The very handle the window keeps, never a copy: a view tells a stale
  // result from the current one by comparing handles.
  virtual std::shared_ptr<const base::Json> current_results() const = 0;
  // The open input or workflow step dialog, or nullptr.
  virtual QDialog* dialog() const = 0;
  // Analyses the project (or shows why it cannot) under the window's control.
  virtual void run_analysis() = 0;
  // Opens the Report Builder, or raises it when it is open.
  virtual void show_report() = 0;
  // Keeps selection (a result profile record, or null) as the profile drawn
  // beside the pile, and redraws the model drawing.
  virtual void show_result_profile(const base::Json& selection) = 0;
  // The status-bar label.
  virtual QLabel* status_message() const = 0;
  // Called before each page of a view is built, with its title, the pages
  // built so far and the pages to build: a window that shows the building
  // says so; false (the user gave the run up) leaves the other pages unbuilt.
  virtual bool building_page(const QString& /*title*/, int /*built*/, int /*pages*/) {
    return true;
  }
};

}  // namespace tarvex::ui
