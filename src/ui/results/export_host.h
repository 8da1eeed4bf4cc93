#pragma once
// What the result exports read of the widget they run on. The results view
// and the Report Builder each fill one from themselves; the exports read
// nothing else, and change neither the project nor the result.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "base/json.h"
#include "engine/analysis/result.h"

namespace tarvex::ui {

// The main window as the exports see it. An empty callback reads as an
// untitled window without a status bar; project must be set for the
// wave-equation export.
struct ExportWindow {
  // The open project file, empty while the project is untitled.
  std::function<QString()> current_file;
  // A copy of the open project (stored SI values); the exports never reach
  // the window's own document.
  std::function<base::Json()> project;
  // Replaces the text of the window's status bar.
  std::function<void(const QString&)> set_status;
};

// Qt's own save dialog: (parent, title, proposed path, filter) -> the chosen
// path, empty when the user cancels.
using SaveFileAsker =
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
QString ask_save_file(QWidget* parent, const QString& title, const QString& proposed,
                      const QString& filter);

struct ExportHost {
  ExportWindow win;
  // The result the host shows; none when it has none.
  std::optional<engine::Result> result;
  // Display units of the host: "SI" or "US".
  std::string system = "SI";
  // Parent of every dialog and box an export opens.
  QPointer<QWidget> widget;
  // How a file is asked for; tests answer it instead of a dialog.
  SaveFileAsker save_file = ask_save_file;
};

}  // namespace tarvex::ui
