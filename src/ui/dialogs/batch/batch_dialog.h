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

  // win may be null (no history line, no refusal for a running analysis);
  // the owner is parent when given, else win.
  explicit BatchDialog(MainWindow* win, QWidget* parent = nullptr);

  // The listed paths, in table order, exactly as they were added.
  std::vector<std::string> paths() const;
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
  bool closing_ = false;

  friend struct BatchDialogTestHook;  // tests reach the insides by name
  StepWindow* win = nullptr;
  QPointer<BatchWorker> worker;
  std::vector<SummaryRowPtr> rows;                        // null until that row has a result
  std::vector<std::pair<QString, QPushButton*>> buttons;  // the five list buttons, in order
  QPushButton* run_button = nullptr;
  QPushButton* stop_button = nullptr;
  QPushButton* csv_button = nullptr;
  QTableWidget* table = nullptr;
  QLabel* summary = nullptr;
  // Qt's file dialogs, (parent, title, folder or proposed name, filter) ->
  // the chosen paths, empty when cancelled. Tests answer them instead.
  std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)> open_files;
  std::function<QString(QWidget*, const QString&, const QString&, const QString&)> open_file;
  std::function<QString(QWidget*, const QString&, const QString&, const QString&)> save_file;
  // How the worker analyses one file; tests hold it mid-file.
  BatchWorker::RunOne run_one = script::run_one;
  // Called with each new worker before it starts; tests hold it at its start.
  std::function<void(BatchWorker&)> worker_made;
  // How long a close waits for a running worker to end.
  unsigned long close_wait_ms = 120000;
};

}  // namespace tarvex::ui
