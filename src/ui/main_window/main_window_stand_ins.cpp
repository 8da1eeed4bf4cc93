// Minimal saving and analysis runs of the window, enough for the Command
// Line to route save and run to: the project written atomically with the
// suffix rule and the replace and changed-on-disk questions; the analysis run
// on the next turn of the event loop. The full versions, with the background
// worker and its progress dialog, replace this file.
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <filesystem>

#include "base/ascii.h"
#include "engine/analysis/analysis.h"
#include "engine/analysis/fingerprint.h"
#include "engine/checks/checks.h"
#include "model/reader.h"
#include "script/value_tokens.h"
#include "ui/main_window/main_window.h"
#include "ui/message_box/message_box.h"
#include "ui/tablekit/slot_boundary.h"

namespace tarvex::ui {

using base::Json;

// Returns true only after the project has been written; a cancelled dialog, a "No" or a failed
// write returns false with current_file, _disk_stamp and saved_state unchanged. A given path wins
// over the current file, and without either the dialog asks.
bool MainWindow::save_file(bool save_as, const std::optional<std::string>& path) {
  std::string target = path ? *path : current_file.value_or(std::string());
  if (target.empty() || save_as) {
    QFileDialog chooser(this, "Save Tarvex project",
                        QString::fromStdString(current_file.value_or("Untitled.tvxp")),
                        "Tarvex project (*.tvxp)");
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return false;
    target = chooser.selectedFiles().front().toStdString();
  }
  namespace fs = std::filesystem;
  // The comparison ignores case, so "pier.TVXP" stays as it is, while "pier.v2" becomes
  // "pier.v2.tvxp".
  if (base::ascii_lower(fs::path(target).extension().string()) != ".tvxp") {
    target += ".tvxp";
    std::error_code ec;
    // The added suffix yields a name other than the one given, so a file already there gets its
    // own question. The error_code overload returns false instead of throwing when the path cannot
    // be examined.
    if (fs::exists(target, ec) && target != current_file.value_or(std::string())) {
      const auto answer =
          message_box::question(this, "Save project",
                                QString::fromStdString(fs::path(target).filename().string()) +
                                    " already exists. Replace it?",
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
      if (answer != QMessageBox::Yes) return false;
    }
  }
  // The ui:: prefix is needed because the member _disk_stamp hides the function of the same name.
  // The question applies only when saving over the current file, whose stamp was kept from
  // earlier.
  if (current_file && target == *current_file && ui::_disk_stamp(current_file) != _disk_stamp) {
    const auto answer = message_box::question(
        this, "Save project",
        "The project file changed on disk since it was opened or saved. Overwrite it?",
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return false;
  }
  try {
    model::save_project(target, project);
  } catch (const std::exception& e) {
    message_box::warning(this, "Save project", QString::fromUtf8(e.what()));
    return false;
  }
  current_file = target;
  // Taken after the write, so that the window's own save does not look like a change on disk next
  // time.
  _disk_stamp = ui::_disk_stamp(current_file);
  saved_state = project;
  refresh(false);
  status_message->setText("Project saved \u00b7 " +
                          QString::fromStdString(fs::path(target).filename().string()));
  // A path that cannot be written as a token is passed on as a "#" line instead of a save command.
  const std::optional<std::string> token = script::_token(Json(target));
  _riwayat(token ? "save " + *token : "# save: a path holding both kinds of quote");
  return true;
}

// Does nothing while a worker is set, and brings an already visible dialog to the front instead of
// starting. Input with issues opens the analysis step rather than running.
void MainWindow::run_analysis() {
  if (analysis_worker) return;
  if (dialog && dialog->isVisible()) {
    dialog->raise();
    return;
  }
  if (!engine::analysis_issues(project).empty()) {
    open_step("analysis");
    return;
  }
  // The project is copied now and analysed once control is back in the event loop, still on this
  // thread. With this as context object, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this, input = project] {
    at_slot_boundary([&] {
      std::shared_ptr<const Json> result;
      try {
        result = engine::analyse(input).shared();
      } catch (const std::exception&) {
        // An earlier analysis_result stays in place, both here and when the input has changed.
        status_message->setText("Analysis failed");
        return;
      }
      // The project may have been edited between the copy and this point; a result for the old
      // input is thrown away rather than shown against the new one.
      if (engine::fingerprint(input) != engine::fingerprint(project)) {
        status_message->setText("Input changed during analysis \u00b7 run again");
        return;
      }
      analysis_result = result;
      refresh(false);
      status_message->setText("Analysis complete");
      _riwayat("run", true, "Analysis complete.");
    });
  });
}

}  // namespace tarvex::ui
