// The window's report export: the figures drawn on the GUI thread, the
// report built on a worker thread, then the export driver.
#include <pthread.h>

#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "base/files.h"
#include "report/html.h"
#include "report/low_memory.h"
#include "report/snapshot.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/export_target.h"
#include "report/builder.h"
#include "ui/report/report_export.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/report/report_figures.h"

namespace tarvex::ui {

using base::Json;

namespace {

constexpr int PREPARE_DIALOG_DELAY_MS = 400;
constexpr int PREPARE_POLL_MS = 40;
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

// What the worker thread leaves for the GUI thread: written by the worker
// only, read only after it has been joined. cancelled goes the other way.
struct PrepareBox {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> done{false};
  std::optional<MainWindow::PreparedReport> value;
  std::exception_ptr error;
};

// A thread that cannot start (no memory for its stack) fails the export
// with the report's sentence instead of leaving the window.
template <typename Body>
std::thread started_thread(Body&& body) {
  try {
    return std::thread(std::forward<Body>(body));
  } catch (const std::system_error&) {
    report::fail_for_memory();
  }
}

}  // namespace

std::optional<MainWindow::PreparedReport> MainWindow::prepare_report(const Json& selection) {
  report::ReportInput input = captured_input(*this, selection);
  auto box = std::make_shared<PrepareBox>();

  auto* dialog = new QProgressDialog("Preparing report\u2026", "Cancel", 0, 0, this);
  dialog->setWindowTitle("Export report");
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->reset();  // no show of its own: only the delayed show below
  // Cancel keeps the dialog up ("Cancelling…") until the worker has stopped.
  // (The dialog makes that connection by name, so only a by-name disconnect finds it.)
  QObject::disconnect(dialog, SIGNAL(canceled()), dialog, SLOT(cancel()));
  QPointer<QProgressDialog> guard = dialog;
  QTimer::singleShot(PREPARE_DIALOG_DELAY_MS, dialog, [box, guard] {
    if (box->done || box->cancelled || !guard) return;
    guard->show();
  });

  QEventLoop loop;
  QTimer poll;
  poll.setInterval(PREPARE_POLL_MS);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (box->done) loop.quit();
  });
  const QMetaObject::Connection cancel =
      QObject::connect(dialog, &QProgressDialog::canceled, dialog, [box, dialog] {
        box->cancelled = true;
        dialog->setLabelText("Cancelling\u2026");
      });

  auto build = report_builder;
  if (!build)
    build = [](const report::ReportInput& in, const Json& choices, const std::function<bool()>& stop) {
      return std::pair(report::build_document(in, choices, {.preview = false, .cancel = stop}),
                       report::report_title(in.project));
    };
  std::thread worker;
  auto clean_up = [&] {
    poll.stop();
    if (worker.joinable()) worker.join();
    QObject::disconnect(cancel);
    dialog->close();
    dialog->deleteLater();
  };
  try {
    worker = started_thread([box, input = std::move(input), choices = selection, build] {
      pthread_setname_np(pthread_self(), "tarvex-report");
      try {
        auto built = build(input, choices, [box] { return box->cancelled.load(); });
        report::require_finite(built.first);
        std::string snapshot = report::snapshot_text(built.first, built.second);
        box->value =
            PreparedReport{std::move(built.first), std::move(built.second), std::move(snapshot)};
      } catch (const report::ReportCancelled&) {
      } catch (...) {
        box->error = std::current_exception();
      }
      box->done = true;
    });
    poll.start();
    loop.exec();
  } catch (...) {
    clean_up();
    throw;
  }
  clean_up();
  if (box->cancelled) return std::nullopt;
  if (box->error) std::rethrow_exception(box->error);
  return std::move(box->value);
}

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

  try {
    const auto prepared = prepare_report(choices);
    if (!prepared || !ui::export_report(prepared->report, prepared->title, path.toStdString(), this,
                                        prepared->snapshot)) {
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
  status_message->setText("Report exported \u00b7 " +
                          QString::fromStdString(base::file_name_of(path.toStdString())));
  record_history(export_command(path.toStdString(), choices_of(*this, selection)));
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
