#include "ui/results/exports.h"

#include <QFileDialog>

#include <filesystem>
#include <ostream>
#include <string>

#include "base/errors.h"
#include "base/files.h"
#include "base/json.h"
#include "results/csv.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/widgets/export_target.h"

namespace tarvex::ui {

namespace {

// The file to write, asked for with the save dialog and completed by
// export_target; none when the user cancels or declines to replace.
std::optional<QString> chosen_target(ExportHost& host, const QString& extension,
                                     const QString& filter) {
  const QString chosen = host.save_file(host.widget, EXPORT_RESULTS_TITLE,
                                        proposed_results_file(host, extension), filter);
  if (chosen.isEmpty()) return std::nullopt;
  return export_target(host.widget, chosen, extension, EXPORT_RESULTS_TITLE);
}

// Runs one export's write, showing the system's and the values' refusals;
// anything else passes on.
template <class Write>
void showing_failures(ExportHost& host, Write&& write) {
  try {
    write();
  } catch (const SystemError& e) {
    message_box::warning(host.widget, EXPORT_RESULTS_TITLE, QString::fromStdString(e.what()));
  } catch (const InputError& e) {
    message_box::warning(host.widget, EXPORT_RESULTS_TITLE, QString::fromStdString(e.what()));
  }
}

// Without a result there is nothing to write: say so before asking for a file.
bool has_result(ExportHost& host) {
  if (host.result) return true;
  message_box::warning(host.widget, EXPORT_RESULTS_TITLE,
                       "There are no current results to export. Run the analysis first.");
  return false;
}

std::filesystem::path path_of(const QString& target) {
  return std::filesystem::path(target.toStdString());
}

}  // namespace

QString ask_save_file(QWidget* parent, const QString& title, const QString& proposed,
                      const QString& filter) {
  return QFileDialog::getSaveFileName(parent, title, proposed, filter);
}

QString proposed_results_file(const ExportHost& host, const QString& extension) {
  const QString file = host.win.current_file ? host.win.current_file() : QString();
  return export_name(file, "-results", "Tarvex-results" + extension);
}

void export_json(ExportHost& host) {
  if (!has_result(host)) return;
  const std::optional<QString> target = chosen_target(host, ".json", "JSON (*.json)");
  if (!target) return;
  showing_failures(host, [&] {
    // Made whole first: a result that cannot be written never makes a file.
    const std::string text = base::write_project_text(host.result->json());
    base::write_atomic(path_of(*target), [&](std::ostream& out) { out << text; });
  });
}

void export_csv(ExportHost& host) {
  if (!has_result(host)) return;
  const std::optional<QString> target = chosen_target(host, ".csv", "CSV (*.csv)");
  if (!target) return;
  showing_failures(host, [&] {
    base::write_atomic(
        path_of(*target), [&](std::ostream& out) { results::write_csv(host.result->json(), out); },
        "", "utf-8-sig");
  });
}

}  // namespace tarvex::ui
