// The CSV export of the multi-file analysis dialog: the analysed rows in table
// order, written whole through a temporary file or not at all.
#include <filesystem>

#include "base/errors.h"
#include "base/files.h"
#include "script/batch.h"
#include "ui/dialogs/batch/batch_dialog.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/widgets/export_target.h"

namespace tarvex::ui {

namespace {
const QString EXPORT_TITLE = QStringLiteral("Export batch results");
}  // namespace

void BatchDialog::export_summary() {
  // The dialog is asked through services, so a replacement can answer without a window. An empty
  // answer means the user cancelled: nothing is written and no message appears.
  const QString chosen = services.save_file(this, EXPORT_TITLE, "batch_results.csv", "CSV (*.csv)");
  if (chosen.isEmpty()) return;
  export_csv(chosen);
}

std::optional<QString> BatchDialog::export_csv(const QString& path) {
  const std::optional<QString> target = export_target(this, path, ".csv", EXPORT_TITLE);
  if (!target) return std::nullopt;
  // Rows without a result are left out, so a list of five files with results for two exports two
  // rows.
  std::vector<script::SummaryRow> analyzed;
  for (const SummaryRowPtr& r : rows)
    if (r) analyzed.push_back(*r);
  try {
    // The whole text exists before the file is opened, so a failure while building it cannot touch
    // the target.
    const std::string text = script::csv_text(script::csv_rows(analyzed));
    base::write_atomic(
        std::filesystem::path(target->toStdString()), [&](std::ostream& out) { out << text; },
        std::string_view(""), "utf-8");
  } catch (const SystemError& e) {
    // The user is told here; the caller only sees that no path came back.
    message_box::warning(this, EXPORT_TITLE, QString::fromStdString(e.what()));
    return std::nullopt;
  } catch (const InputError& e) {
    message_box::warning(this, EXPORT_TITLE, QString::fromStdString(e.what()));
    return std::nullopt;
  }
  return target;
}

}  // namespace tarvex::ui
