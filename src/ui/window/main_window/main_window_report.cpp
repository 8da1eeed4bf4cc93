// The window's report export: the figures drawn on the GUI thread, then the
// export driver, which builds the document as its report worker writes it,
// both under one busy dialog.
#include <QCoreApplication>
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
#include "ui/window/main_window/main_window_private.h"
#include "ui/window/report/report_figures.h"

namespace tarvex::ui {

using base::Json;

namespace {

const char* const REPORT_FILTERS = "PDF document (*.pdf);;HTML report (*.html)";

// The report input of the window as it is now, with the figures for choices
// drawn here (GUI thread) from that copy of the project, whatever the event
// loop does meanwhile; progress as for report_figures.
report::ReportInput captured_input(MainWindow& win, const Json& choices,
                                   const std::function<bool()>& stop = {},
                                   const FigureProgress& progress = {}) {
  report::ReportInput input;
  input.project = win.project();
  input.result = win.current_results();
  input.figures = report_figures(input.project, input.result, choices, win.report_figure_cache(),
                                 stop, progress);
  return input;
}

// The figures' step in the export's dialog, the event loop turned after
// each so that the window paints and Cancel is seen. Requests of the window
// bridge wait for the export driver's loop.
void show_figure_step(ExportDialog& dialog, int done, int count) {
  dialog.show_step("Drawing the figures " + QString::number(done) + "/" + QString::number(count),
                   done, count);
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

// The most pages a paged report is written without asking first: beyond,
// the export takes minutes and the file is larger than anyone reads.
constexpr std::uint64_t PAGES_WITHOUT_ASKING = 5000;

// Whether the user still wants a report of that many pages, asked when it
// is many; an HTML report has no pages and is not asked about.
bool many_pages_wanted(QWidget* parent, const std::string& format, std::uint64_t pages) {
  if (format == "html" || format == "xlsx" || pages <= PAGES_WITHOUT_ASKING) return true;
  const QString text = "This report will have about " + QString::number(pages) +
                       " pages (an estimate from the tables chosen), and writing it can take "
                       "many minutes. Export it anyway?";
  return message_box::question(parent, "Export report", text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

Json selection_choices(const MainWindow& win, const Json* selection) {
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
        d_->services.report_save_dialog
            ? d_->services.report_save_dialog(this, "Export report", proposed, REPORT_FILTERS)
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

  const Json choices = selection_choices(*this, selection);
  try {
    const std::uint64_t pages = report::report_size(project(), current_results(), choices).pages();
    if (!many_pages_wanted(this, report_format(path.toStdString()), pages)) {
      d_->status_message->setText("Report export cancelled");
      return false;
    }
  } catch (const InputError& e) {
    message_box::warning(this, "Export report", QString::fromUtf8(e.what()));
    return false;
  }
  d_->exporting = true;
  struct Ending {
    MainWindow& win;
    ~Ending() {
      win.d_->exporting = false;
      if (win.d_->close_after_export) {
        win.d_->close_after_export = false;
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
    // on the export's own thread as the report worker writes it. One dialog
    // covers both, from the start.
    ExportDialog dialog(this, report_format(path.toStdString()));
    const report::ReportSize size = report::report_size(project(), current_results(), choices);
    const std::uint64_t worker_memory = report::admit_export(size, path.toStdString());
    // Memory running out once admitted is said with the report's size.
    try {
      std::optional<report::ReportInput> input;
      try {
        input = captured_input(
            *this, choices, [&dialog] { return dialog.cancelled(); },
            [&dialog](int done, int count) { show_figure_step(dialog, done, count); });
      } catch (const AnalysisCancelled&) {
        // Cancel while the figures were drawn: nothing was made yet.
      }
      if (input) {
        const ui::DocumentMaker make = [this, &input, &choices](
                                           report::DocumentSink& sink,
                                           const std::function<bool()>& cancel) {
          if (d_->services.report_builder)
            d_->services.report_builder(*input, choices, sink, cancel);
          else report::build_document(*input, choices, {.preview = false, .cancel = cancel}, sink);
        };
        exported = ui::export_report(make, report::report_title(input->project), path.toStdString(),
                                     dialog, {}, NO_PROGRESS_LIMIT, worker_memory);
      }
    } catch (...) {
      report::rethrow_export_failure(std::current_exception(), size, path.toStdString());
    }
    if (!exported) {
      d_->status_message->setText("Report export cancelled");
      return false;
    }
  } catch (const InputError& e) {
    message_box::warning(this, "Export report", QString::fromUtf8(e.what()));
    return false;
  } catch (const SystemError& e) {
    message_box::warning(this, "Export report", QString::fromUtf8(e.what()));
    return false;
  } catch (const std::bad_alloc&) {
    message_box::warning(this, "Export report",
                         QString::fromUtf8(report::NOT_ENOUGH_MEMORY.data()));
    return false;
  }
  const std::string file = base::file_name_of(path.toStdString());
  d_->status_message->setText("Report exported \u00b7 " + QString::fromStdString(file));
  // The command replays the export; the log shows the outcome instead of it.
  std::string outcome = "Report exported: " + file;
  if (exported->pages)
    outcome +=
        " (" + std::to_string(*exported->pages) + (*exported->pages == 1 ? " page)" : " pages)");
  record_history(export_command(path.toStdString(), selection_choices(*this, selection)), true,
                 outcome);
  return true;
}

std::string MainWindow::report_html(const Json* selection, bool preview) {
  const Json choices = selection_choices(*this, selection);
  const report::Document report = report::build_document(captured_input(*this, choices), choices,
                                                         {.preview = preview, .cancel = {}});
  report::HtmlOptions options;
  options.image_width = 620;
  return report::build_report_html(report, report::report_title(project()), options);
}

}  // namespace tarvex::ui
