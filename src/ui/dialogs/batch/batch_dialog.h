#pragma once
// The multi-file analysis dialog: a list of project files, analysed one after
// the other on a BatchWorker while the window stays usable, each row filling
// with status, capacity method, capacities, head movement and time as its
// file is done; Stop at any moment; the summary rows exported as CSV. The
// list can be saved and opened again as a text file. The window's open
// project is never read or changed: a run's only trace in the window is one
// "batch" line in the shared command history. GUI thread only.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialogs/batch/batch_worker.h"

class QCloseEvent;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tarvex::ui {

class MainWindow;
class StepWindow;

// The file-type filter of "Add Files…".
inline const QString FILTER = QStringLiteral("Tarvex project (*.tvxp);;All files (*)");

// What the multi-file analysis dialog asks of the user and the system; an
// empty member means the dialog's own (Qt's file dialogs, script::run_one).
struct BatchDialogServices {
  // The file dialogs, (parent, title, folder or proposed name, filter) ->
  // the chosen paths, empty when cancelled.
  std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)> open_files;
  std::function<QString(QWidget*, const QString&, const QString&, const QString&)> open_file;
  std::function<QString(QWidget*, const QString&, const QString&, const QString&)> save_file;
  // How the worker analyses one file.
  BatchWorker::RunOne run_one;
  // Called with each new worker before it starts.
  std::function<void(BatchWorker&)> worker_made;
  // How long a close waits for a running worker to end.
  unsigned long close_wait_ms = 120000;
};

class BatchDialog : public QDialog {
  Q_OBJECT

 public:
  static inline const std::array<QString, 7> COLS{"File",
                                                  "Status",
                                                  "Capacity method",
                                                  "Nominal capacity",
                                                  "Design capacity",
                                                  "Max head movement",
                                                  "Time (s)"};

  using Services = BatchDialogServices;

  // win may be null (no history line, no refusal for a running analysis);
  // the owner is parent when given, else win.
  explicit BatchDialog(MainWindow* win, QWidget* parent = nullptr, Services services = {});

  // The listed paths, in table order, exactly as they were added.
  std::vector<std::string> paths() const;
  // Each listed file's summary row, in table order; null until that file has
  // been analysed in the last run.
  const std::vector<SummaryRowPtr>& results() const { return rows; }
  // A run is going on: its worker has not ended yet.
  bool running() const { return !worker.isNull(); }
  // Appends the paths not listed yet (the same file once), then sync_controls.
  void add_paths(const std::vector<std::string>& paths);
  void add();
  void remove();
  void clear_list();
  void open_list();
  void save_list();
  void sync_controls();

  void run_all();
  void stop();
  void row_finished(int i, const SummaryRowPtr& rec);
  void batch_finished();

  void export_summary();
  // Writes the analysed rows as CSV to path, ".csv" added when missing;
  // the path written, or none when the user declined or the write failed.
  std::optional<QString> export_csv(const QString& path);

  // The list button of that text.
  QPushButton* button(const QString& text) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape rejects without a close event: it goes through the same wait.
  void reject() override;

 private:
  void stop_and_wait();
  bool closing = false;

  StepWindow* win = nullptr;
  Services services;
  QPointer<BatchWorker> worker;
  std::vector<SummaryRowPtr> rows;                        // null until that row has a result
  std::vector<std::pair<QString, QPushButton*>> buttons;  // the five list buttons, in order
  QPushButton* run_button = nullptr;
  QPushButton* stop_button = nullptr;
  QPushButton* csv_button = nullptr;
  QTableWidget* table = nullptr;
  QLabel* summary = nullptr;
};

}  // namespace tarvex::ui
