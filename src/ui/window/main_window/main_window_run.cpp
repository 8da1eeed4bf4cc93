// The window's analysis on a worker thread under a busy dialog with Cancel.
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <utility>

#include "base/errors.h"
#include "engine/analysis/fingerprint.h"
#include "engine/checks/checks.h"
#include "ui/kit/dialog_fit/dialog_bounds.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/tables/slot_boundary.h"
#include "ui/kit/widgets/plain_tip.h"
#include "script/command_history.h"
#include "ui/results/analysis_worker.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/main_window/main_window_private.h"

namespace tarvex::ui {

using base::Json;

namespace {

// Width a title bar gives its icon and its window buttons, in px.
constexpr int TITLE_BAR_CONTROLS = 160;

const QString CANCELLING = "Cancelling\u2026";
const QString PREPARING = "Preparing the results";

// A determinate bar while the text counts steps (the steps done so far
// out of all), a busy one while it does not.
void show_progress_count(QProgressBar* bar, const QString& text) {
  if (const std::optional<ProgressCount> count = progress_count(text)) {
    bar->setRange(0, count->steps);
    bar->setValue(count->step - 1);
  } else {
    bar->setRange(0, 0);
  }
}

}  // namespace

void MainWindow::run_analysis() {
  if (d_->analysis_worker) return;
  if (d_->dialog && d_->dialog->isVisible()) {
    d_->dialog->raise();
    return;
  }
  if (!engine::analysis_issues(project()).empty()) {
    open_step("analysis");
    return;
  }
  d_->analysis_succeeded = false;
  d_->analysis_cancelling = false;

  auto* worker = new AnalysisWorker(project(), this, d_->services.analysis_function);
  d_->analysis_worker = worker;

  auto* busy = new QProgressDialog(this);
  busy->setObjectName("analysis_progress");
  d_->analysis_progress = busy;
  busy->setWindowTitle("Tarvex \u00b7 Analysis");
  // The title bar keeps room for its icon and buttons beside the title.
  busy->setMinimumWidth(busy->fontMetrics().horizontalAdvance(busy->windowTitle()) +
                        TITLE_BAR_CONTROLS);
  const int align =
      busy->style()->styleHint(QStyle::SH_ProgressDialog_TextLabelAlignment, nullptr, busy);
  auto* label = new QLabel("Starting analysis\u2026");
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::Alignment(align));
  busy->setLabel(label);
  busy->setCancelButtonText("Cancel");
  // The bar is set directly: the dialog's own setValue runs the event loop
  // of a modal dialog, inside the handler of a progress text.
  auto* bar = new QProgressBar;
  busy->setBar(bar);
  bar->setRange(0, 0);
  busy->setAutoReset(false);
  busy->setAutoClose(false);
  busy->setWindowModality(Qt::ApplicationModal);
  busy->setMinimumDuration(0);

  // Cancel is answered at once, and the dialog stays up saying so until the
  // worker has stopped (the dialog's own cancel would hide it at once).
  // Made with the string form, it is taken away in that form.
  disconnect(busy, SIGNAL(canceled()), busy, SLOT(cancel()));
  connect(busy, &QProgressDialog::canceled, this, [this, busy, bar] {
    at_slot_boundary([&] {
      if (d_->analysis_cancelling) return;
      d_->analysis_cancelling = true;
      if (d_->analysis_worker) d_->analysis_worker->requestInterruption();
      busy->setLabelText(CANCELLING);
      bar->setRange(0, 0);
      for (QPushButton* button : busy->findChildren<QPushButton*>()) button->setEnabled(false);
      d_->status_message->setText(CANCELLING);
    });
  });
  connect(worker, &AnalysisWorker::status, this, [this, busy, bar](const QString& text) {
    at_slot_boundary([&] {
      if (d_->analysis_cancelling) return;
      // Through the dialog, which grows to a longer text; the label alone would not.
      busy->setLabelText(text);
      d_->status_message->setText(text);
      show_progress_count(bar, text);
    });
  });
  connect(worker, &AnalysisWorker::result_ready, this, [this](const ResultRecord& result) {
    at_slot_boundary([&] { analysis_ready(result); });
  });
  connect(worker, &AnalysisWorker::failed, this,
          [this](const QString& message) { at_slot_boundary([&] { analysis_failed(message); }); });
  connect(worker, &AnalysisWorker::cancelled, this,
          [this] { at_slot_boundary([&] { d_->status_message->setText("Analysis cancelled"); }); });
  connect(worker, &QThread::finished, this,
          [this] { at_slot_boundary([&] { analysis_finished(); }); });

  d_->run_action->setEnabled(false);
  busy->show();
  center_dialog(busy, this);
  // Again once the window manager has framed it.
  QTimer::singleShot(0, busy,
                     [this, busy] { at_slot_boundary([&] { center_dialog(busy, this); }); });
  worker->start();
}

void MainWindow::analysis_ready(const ResultRecord& result) {
  // A Cancel pressed after the engine's last check and before this handler
  // still stands: the result the user gave up on is not kept. The busy
  // dialog remembers it; the thread may have ended meanwhile and then no
  // longer reports an interruption.
  if (cancel_pressed()) {
    d_->status_message->setText("Analysis cancelled");
    return;
  }
  std::optional<std::string> now;
  try {
    now = engine::fingerprint(project());
  } catch (const InputError&) {
    // A project the fingerprint refuses matches no result.
  }
  const Json* hash = nullptr;
  if (result && result->is_object()) {
    auto found = result->find("input_hash");
    if (found != result->end() && found->is_string()) hash = &*found;
  }
  if (!now || !hash || hash->get<std::string>() != *now) {
    d_->status_message->setText("Input changed during analysis \u00b7 run again");
    return;
  }
  d_->replaced_result = document_.result();
  document_.set_result(result);
  d_->analysis_succeeded = true;
  d_->status_message->setText("Analysis complete");
  if (!std::exchange(d_->run_typed, false)) {
    record_history("run", true, "Analysis complete.");
    return;
  }
  if (!d_->history_quiet) script::history::record("run", "typed", true, "Analysis complete.");
  if (d_->command_line_window && d_->command_line_window->panel)
    d_->command_line_window->panel->write("Analysis complete.");
}

void MainWindow::set_run_typed(bool typed) { d_->run_typed = typed; }

bool MainWindow::cancel_pressed() const { return d_->analysis_progress && d_->analysis_cancelling; }

bool MainWindow::preparing_results(const QString& page, int built, int pages) {
  if (!d_->analysis_progress || !d_->analysis_progress->isVisible()) return true;
  if (!d_->analysis_cancelling) {
    d_->analysis_progress->setLabelText(PREPARING + " \u00b7 " + page);
    if (auto* bar = d_->analysis_progress->findChild<QProgressBar*>()) {
      bar->setRange(0, pages);
      bar->setValue(built);
    }
    d_->status_message->setText(d_->analysis_progress->labelText());
  }
  // The dialog is modal: only its Cancel takes input. Requests of the window
  // bridge wait for the loop of the window itself.
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  return !d_->analysis_cancelling;
}

void MainWindow::analysis_failed(const QString& message) {
  const QString first = message.section('\n', 0, 0);
  d_->status_message->setText("Analysis failed \u00b7 " +
                              (message.isEmpty() ? "Unknown error" : first));
  if (d_->analysis_progress) d_->analysis_progress->hide();
  // The run's finished may be handled inside this box: nothing of the worker
  // or the busy dialog is used after it.
  QMessageBox box(QMessageBox::Warning, "Analysis", plain_tip(message), QMessageBox::Ok, this);
  box.setTextFormat(Qt::AutoText);
  message_box::exec(box);
}

void MainWindow::analysis_finished() {
  AnalysisWorker* worker = d_->analysis_worker;
  d_->analysis_worker = nullptr;
  const bool cancelled = cancel_pressed();
  if (worker) {
    worker->wait();  // finished comes just before the thread's very end
    worker->deleteLater();
  }
  const bool open_results =
      !d_->close_after_analysis && d_->analysis_succeeded && !cancelled && current_results();
  // Building the Results step takes a while on a long run: the busy dialog
  // stays up and says so until the step is shown.
  if (open_results && d_->analysis_progress && d_->analysis_progress->isVisible()) {
    d_->analysis_progress->setLabelText(PREPARING + "\u2026");
    if (auto* bar = d_->analysis_progress->findChild<QProgressBar*>()) bar->setRange(0, 0);
    d_->status_message->setText(PREPARING + "\u2026");
    d_->analysis_progress->repaint();
  }
  refresh();
  if (d_->close_after_analysis) {
    d_->close_after_analysis = false;
    QTimer::singleShot(0, this, [this] { at_slot_boundary([&] { close(); }); });
  } else if (open_results) {
    show_results();
    if (cancel_pressed()) {
      // Given up while its pages were built: the step closes, the run's
      // result goes and the one before it comes back.
      if (d_->dialog && d_->current_step == "results") d_->dialog->close();
      document_.set_result(d_->replaced_result);
      refresh();
      d_->status_message->setText("Analysis cancelled");
    } else {
      d_->status_message->setText("Analysis complete");
    }
  }
  d_->replaced_result.reset();
  if (d_->analysis_progress) {
    d_->analysis_progress->reset();
    d_->analysis_progress->deleteLater();
    d_->analysis_progress = nullptr;
  }
  d_->analysis_cancelling = false;
  d_->analysis_succeeded = false;
  d_->run_typed = false;  // a typed run that failed or was cancelled
}

}  // namespace tarvex::ui
