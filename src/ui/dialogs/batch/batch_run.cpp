// The run side of the multi-file analysis dialog: Run All, Stop, each file's
// result row as it arrives, the end of a run, and the close that waits.
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <initializer_list>

#include "base/json.h"
#include "base/numtext.h"
#include "model/choices.h"
#include "script/value_tokens.h"
#include "ui/dialogs/batch/batch_dialog.h"
#include "ui/dialogs/step_window.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/tables/slot_boundary.h"

namespace tarvex::ui {

namespace {

const QString TITLE = QStringLiteral("Multi-File Analysis");

// The history line of a run: each path as a command word.
std::string batch_command(const std::vector<std::string>& paths) {
  std::string line;
  for (const std::string& p : paths) {
    line += line.empty() ? "batch " : " ";
    line += script::text_token(p);
  }
  return line;
}

void set_text(QTableWidget* table, int row, int column, const QString& text) {
  table->item(row, column)->setText(text);
}

// Why an analysed file has no value in a column: its mode computes none.
const QString NO_CAPACITY = QStringLiteral("settlement mode: no capacity");
const QString NO_SETTLEMENT = QStringLiteral("capacity mode: no settlement");

// The reason in the first of the cells (dimmed), and as the tooltip of each.
void say_why_empty(QTableWidget* table, int row, std::initializer_list<int> columns,
                   const QString& reason) {
  bool first = true;
  for (int c : columns) {
    QTableWidgetItem* item = table->item(row, c);
    if (first) {
      item->setText(reason);
      item->setForeground(LIGHT.color("text_dim"));
    }
    item->setToolTip(reason);
    first = false;
  }
}

}  // namespace

void BatchDialog::run_all() {
  if (worker) return;
  const std::vector<std::string> listed = paths();
  if (listed.empty()) {
    message_box::information(this, TITLE, "Add at least one project file.");
    return;
  }
  if (win && win->running_analysis()) {
    message_box::information(this, TITLE, "Another analysis is still running.");
    return;
  }
  rows.assign(listed.size(), nullptr);
  for (int r = 0; r < table->rowCount(); ++r) {
    set_text(table, r, 1, "Waiting");
    for (int c = 2; c < table->columnCount(); ++c) set_text(table, r, c, QString());
  }
  if (win) {
    const std::string line = batch_command(listed);
    // The log shows what started when the command is too long to read.
    const std::string outcome = "Multi-file analysis of " + std::to_string(listed.size()) +
                                (listed.size() == 1 ? " project file" : " project files");
    if (!line.empty()) win->record_history(line, true, outcome);
  }
  // Not a child of the dialog: a worker outliving a close must not be
  // destroyed with it. The keeper deletes it once it has finished.
  auto* w = new BatchWorker(listed, nullptr, services.run_one);
  keep_until_finished(w);
  connect(w, &BatchWorker::row_done, this, [this](int i, const SummaryRowPtr& rec) {
    at_slot_boundary([&] { row_finished(i, rec); });
  });
  connect(w, &QThread::finished, this, [this] { at_slot_boundary([&] { batch_finished(); }); });
  worker = w;
  if (services.worker_made) services.worker_made(*w);
  w->start();
  sync_controls();
}

void BatchDialog::stop() {
  if (worker) worker->requestInterruption();
}

void BatchDialog::row_finished(int i, const SummaryRowPtr& rec) {
  if (!rec || i < 0 || i >= table->rowCount() || static_cast<std::size_t>(i) >= rows.size()) return;
  rows[static_cast<std::size_t>(i)] = rec;
  const script::SummaryRow& row = *rec;
  set_text(table, i, 1, QString::fromStdString(row.status));
  set_text(table, i, 2, QString::fromStdString(row.method));
  set_text(table, i, 3, num(row.nominal, row.force_unit));
  set_text(table, i, 4, num(row.design, row.force_unit));
  set_text(table, i, 5, num(row.head_movement, row.movement_unit));
  set_text(table, i, 6, QString::fromStdString(base::format_f(row.seconds, 1)));
  for (int c = 3; c <= 6; ++c)
    table->item(i, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (int c = 2; c <= 5; ++c) {
    table->item(i, c)->setToolTip(QString());
    table->item(i, c)->setData(Qt::ForegroundRole, QVariant());
  }
  if (row.status == script::STATUS_OK) {
    if (!row.nominal && model::spells(row.mode, model::AnalysisMode::settlement))
      say_why_empty(table, i, {2, 3, 4}, NO_CAPACITY);
    if (!row.head_movement && model::spells(row.mode, model::AnalysisMode::capacity))
      say_why_empty(table, i, {5}, NO_SETTLEMENT);
  }

  QString tip = QString::fromStdString(row.status);
  for (const std::string& note : row.notes)
    if (note != row.status) tip += "\n" + QString::fromStdString(note);
  table->item(i, 1)->setToolTip(tip);

  if (i + 1 < table->rowCount()) set_text(table, i + 1, 1, "Running\u2026");
  const auto done =
      std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r != nullptr; });
  summary->setText(QString("%1 of %2 analysed.").arg(done).arg(rows.size()));
}

void BatchDialog::batch_finished() {
  worker = nullptr;  // the keeper deletes it
  long long done = 0, ok = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i]) {
      ++done;
      if (rows[i]->status == script::STATUS_OK) ++ok;
    } else if (static_cast<int>(i) < table->rowCount()) {
      set_text(table, static_cast<int>(i), 1, "Not run");
    }
  }
  const long long bad = done - ok;
  QString text = QString("%1 of %2 analysed: %3 OK").arg(done).arg(rows.size()).arg(ok);
  if (bad == 0) text += ".";
  else text += QString(", %1 with a problem (the status names it; hover for the notes).").arg(bad);
  summary->setText(text);
  sync_controls();
}

void BatchDialog::stop_and_wait() {
  if (!worker) return;
  worker->requestInterruption();
  worker->wait(QDeadlineTimer(static_cast<qint64>(services.close_wait_ms)));
}

void BatchDialog::closeEvent(QCloseEvent* event) {
  closing = true;
  at_slot_boundary([&] { stop_and_wait(); });
  QDialog::closeEvent(event);  // rejects, without waiting a second time
  closing = false;
}

void BatchDialog::reject() {
  if (!closing) at_slot_boundary([&] { stop_and_wait(); });
  QDialog::reject();
}

}  // namespace tarvex::ui
