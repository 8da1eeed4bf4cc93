// The window's report export: the figures drawn on the GUI thread, then the
// export driver, which builds the document as its report worker writes it.
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <new>

#include "base/files.h"
#include "report/builder.h"
#include "report/export_memory.h"
#include "report/html.h"
#include "report/low_memory.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/widgets/export_target.h"
#include "ui/report/report_export.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/report/report_figures.h"

namespace tarvex::ui {

using base::Json;

namespace {

const char* const REPORT_FILTERS = "PDF document (*.pdf);;HTML report (*.html)";

// The report input of the window as it is now, with the figures for choices
// drawn here (GUI thread).
report::ReportInput captured_input(MainWindow& win, const Json& choices) {
  report::ReportInput input;
  input.figures = report_figures(win, choices);
  input.project = win.project();
  input.result = win.current_results();
  return input;
}

Json choices_of(const MainWindow& win, const Json* selection) {
  if (selection) return *selection;
  return win.project().is_object() ? win.project().value("report", Json::object()) : Json::object();
}

}  // namespace

bool MainWindow::export_report(const QString& path_in, const Json* selection) {
  QString path = path_in;
  if (path.isEmpty()) {
    const QString proposed =
        export_name(current_file() ? QString::fromStdString(*current_file()) : QString(), "",
                    "Tarvex-report.pdf");
    QString chosen =
        report_save_dialog
            ? report_save_dialog(this, "Export report", proposed, REPORT_FILTERS)
            : QFileDialog::getSaveFileName(this, "Export report", proposed, REPORT_FILTERS);
    if (chosen.isEmpty()) return false;
    const QString suffix =
        QString::fromStdString(std::filesystem::path(chosen.toStdString()).extension().string())
            .toLower();
    if (suffix != ".pdf" && suffix != ".html") {
      const auto completed = export_target(this, chosen, ".pdf", "Export report");
      if (!completed) return false;
      chosen = *completed;
    }
    path = chosen;
  }
  if (std::filesystem::path(path.toStdString()).extension().empty()) path += ".pdf";

  const Json choices = choices_of(*this, selection);
  exporting = true;
  struct Ending {
    MainWindow& win;
    ~Ending() {
      win.exporting = false;
      if (win.close_after_export) {
        win.close_after_export = false;
        QPointer<MainWindow> alive = &win;
        QTimer::singleShot(0, &win, [alive] {
          if (alive) alive->close();
        });
      }
    }
  } ending{*this};

  std::optional<ExportedReport> exported;
  try {
    // The figures are drawn here, on the GUI thread; the document is built
    // on the export's own thread as the report worker writes it.
    const std::uint64_t worker_memory = report::admit_export(
        report::report_size(project(), current_results(), choices), path.toStdString());
    const report::ReportInput input = captured_input(*this, choices);
    const ui::DocumentMaker make = [this, &input, &choices](report::DocumentSink& sink,
                                                            const std::function<bool()>& cancel) {
      if (report_builder) report_builder(input, choices, sink, cancel);
      else report::build_document(input, choices, {.preview = false, .cancel = cancel}, sink);
    };
    exported = ui::export_report(make, report::report_title(input.project), path.toStdString(),
                                 this, {}, NO_PROGRESS_LIMIT, worker_memory);
    if (!exported) {
      status_message->setText("Report export cancelled");
      return false;
    }
  } catch (const ValueError& e) {
    message_box::warning(this, "Export report", QString::fromUtf8(e.what()));
    return false;
  } catch (const OSError& e) {
    message_box::warning(this, "Export report", QString::fromUtf8(e.what()));
    return false;
  } catch (const std::bad_alloc&) {
    message_box::warning(this, "Export report",
                         QString::fromUtf8(report::NOT_ENOUGH_MEMORY.data()));
    return false;
  }
  const std::string file = base::file_name_of(path.toStdString());
  status_message->setText("Report exported \u00b7 " + QString::fromStdString(file));
  // The command replays the export; the log shows the outcome instead of it.
  std::string outcome = "Report exported: " + file;
  if (exported->pages)
    outcome += " (" + std::to_string(*exported->pages) + (*exported->pages == 1 ? " page)" : " pages)");
  record_history(export_command(path.toStdString(), choices_of(*this, selection)), true, outcome);
  return true;
}

std::string MainWindow::report_html(const Json* selection, bool preview) {
  const Json choices = choices_of(*this, selection);
  const report::Document report =
      report::build_document(captured_input(*this, choices), choices, {.preview = preview, .cancel = {}});
  report::HtmlOptions options;
  options.image_width = 620;
  return report::build_report_html(report, report::report_title(project()), options);
}

}  // namespace tarvex::ui
