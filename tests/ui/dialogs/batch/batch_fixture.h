#pragma once
// The multi-file dialog's surroundings: the window test's application,
// history and answered boxes, plus a scratch working folder holding the three
// examples, a copy with an input finding, a damaged project, a JSON file and
// the name of a missing file. The dialogs are given stand-ins that forward to
// the fixture: file dialogs answered from queues, the analysis of one file a
// test sets, and a gate that lets a test hold the worker inside a file (or at
// its start) until it lets go or the run is stopped.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/json.h"
#include "model/examples.h"
#include "script/batch.h"
#include "support/files.h"
#include "ui/dialogs/batch/batch_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/window/window/window_fixture.h"

namespace tarvex::testing {

namespace fs = std::filesystem;

// Holds the thread that enters it until it is opened, or, when it honours
// cancel, until the run is interrupted.
class Gate {
 public:
  // Blocks the calling thread; cancel may be empty.
  void hold(const engine::CancelFn& cancel = {}) {
    entered_ = true;
    std::unique_lock lock(m_);
    while (!open_) {
      if (cancel && cancel()) {
        saw_cancel_ = true;
        return;
      }
      cv_.wait_for(lock, std::chrono::milliseconds(2));
    }
  }
  void open() {
    {
      std::lock_guard lock(m_);
      open_ = true;
    }
    cv_.notify_all();
  }
  bool entered() const { return entered_; }
  bool saw_cancel() const { return saw_cancel_; }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
  std::atomic<bool> entered_{false};
  std::atomic<bool> saw_cancel_{false};
};

// script::run_one, held at the gate first for the path held (the gate honours
// the run's cancel test, then the real analysis sees it too).
inline ui::BatchWorker::RunOne held_at(std::shared_ptr<Gate> gate, std::string held) {
  return [gate, held](const std::string& path, const engine::CancelFn& cancel) {
    if (path == held) gate->hold(cancel);
    return script::run_one(path, cancel);
  };
}

// A row without analysis: the path's name, the status given, nothing else.
inline script::SummaryRow quick_row(const std::string& path, const std::string& status = "OK") {
  script::SummaryRow row;
  row.path = path;
  row.file = path.substr(path.rfind('/') + 1);
  row.status = status;
  return row;
}

// The dialog's widgets, by object name or "part".
inline QTableWidget* table(const ui::BatchDialog& d) {
  return d.findChild<QTableWidget*>("files_table");
}
inline QLabel* summary(const ui::BatchDialog& d) { return ui::part<QLabel>(d, "summary"); }
inline QPushButton* run_button(const ui::BatchDialog& d) {
  return ui::part<QPushButton>(d, "run_button");
}
inline QPushButton* stop_button(const ui::BatchDialog& d) {
  return d.findChild<QPushButton*>("stop_button");
}
inline QPushButton* csv_button(const ui::BatchDialog& d) {
  return d.findChild<QPushButton*>("export_csv_button");
}

class BatchTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    previous_ = fs::current_path();
    fs::current_path(folder.path());
    for (const char* kind : {"driven", "drilled", "downdrag"})
      fs::copy_file(fs::path(TARVEX_SOURCE_DIR) / "examples" / (std::string(kind) + ".tvxp"),
                    folder / (std::string(kind) + ".tvxp"));
    const std::string driven = read_bytes(folder / "driven.tvxp");
    base::Json finding = model::example_project("driven");
    finding["sections"][0]["length"] = 0.0;
    write_bytes(folder / "finding.tvxp", base::write_project_text(finding));
    write_bytes(folder / "damaged.tvxp", driven.substr(0, driven.size() / 2));
    write_bytes(folder / "pile.json", driven);
  }
  void TearDown() override {
    // No worker of a test may outlive it.
    for (int i = 0; i < 6000 && ui::running_kept_workers() > 0; ++i) QTest::qWait(10);
    EXPECT_EQ(ui::running_kept_workers(), 0);
    fs::current_path(previous_);
    WindowTest::TearDown();
  }

  std::string path(const std::string& name) const { return (folder / name).native(); }

  // A dialog (without window unless given) whose file dialogs answer from
  // the queues below and whose workers analyse with run_one.
  std::unique_ptr<ui::BatchDialog> dialog(ui::MainWindow* win = nullptr) {
    auto one = [this](QWidget*, const QString& title, const QString& proposed,
                      const QString& filter) {
      file_dialogs.push_back(title + " | " + proposed + " | " + filter);
      QString out;
      if (!chosen_file.empty()) {
        out = chosen_file.front();
        chosen_file.pop_front();
      }
      return out;
    };
    return std::make_unique<ui::BatchDialog>(
        win, nullptr,
        ui::BatchDialog::Services{
            .open_files =
                [this](QWidget*, const QString& title, const QString& folder_,
                       const QString& filter) {
                  file_dialogs.push_back(title + " | " + folder_ + " | " + filter);
                  QStringList out;
                  if (!chosen_files.empty()) {
                    out = chosen_files.front();
                    chosen_files.pop_front();
                  }
                  return out;
                },
            .open_file = one,
            .save_file = one,
            // On the worker's thread; a test changes run_one only between runs.
            .run_one = [this](const std::string& p,
                              const engine::CancelFn& cancel) { return run_one(p, cancel); },
            .worker_made =
                [this](ui::BatchWorker& w) {
                  worker = &w;
                  if (on_worker) on_worker(w);
                },
            .close_wait_ms = close_wait_ms,
        });
  }

  // Runs until the dialog's worker has ended and its end was handled.
  static void wait_for_end(ui::BatchDialog& d) { QTRY_VERIFY_WITH_TIMEOUT(!d.running(), 120000); }

  static QString cell(const ui::BatchDialog& d, int row, int column) {
    return table(d)->item(row, column)->text();
  }
  static QStringList column(const ui::BatchDialog& d, int c) {
    QStringList out;
    for (int r = 0; r < table(d)->rowCount(); ++r) out << cell(d, r, c);
    return out;
  }
  static std::vector<std::string> strings(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list) out.push_back(s.toStdString());
    return out;
  }

  ScratchFolder folder;
  std::deque<QStringList> chosen_files;  // answers of "Add Files"
  std::deque<QString> chosen_file;       // answers of "Open List" and the save dialogs
  std::vector<QString> file_dialogs;     // "title | folder or name | filter" of each
  // How the dialogs' workers analyse one file.
  ui::BatchWorker::RunOne run_one = script::run_one;
  // Called with each new worker before it starts; empty: nothing.
  std::function<void(ui::BatchWorker&)> on_worker;
  QPointer<ui::BatchWorker> worker;      // the last worker started
  unsigned long close_wait_ms = 120000;  // taken by the dialogs made from now on

 private:
  fs::path previous_;
};

}  // namespace tarvex::testing
