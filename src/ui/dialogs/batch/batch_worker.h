#pragma once
// The background side of the multi-file analysis dialog: one thread that
// analyses a list of project files one after the other, each in a project of
// its own, and hands each file's summary row over as soon as it is done.
// Stop is the thread's interruption flag: it is tested before every file and
// handed to the analysis as its cancel test, so the file under analysis ends
// (with its row) and no later file starts. The worker never sees the window.
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/profile/common.h"
#include "script/batch.h"

namespace tarvex::ui {

// One file's summary row as it travels to the dialog; never changed after.
using SummaryRowPtr = std::shared_ptr<const script::SummaryRow>;

class BatchWorker : public QThread {
  Q_OBJECT

 public:
  // How one file is analysed: script::run_one, or a test's stand-in.
  using RunOne = std::function<script::SummaryRow(const std::string&, const engine::CancelFn&)>;

  explicit BatchWorker(std::vector<std::string> paths, QObject* parent = nullptr,
                       RunOne run_one = script::run_one);

  // The worker's own copy of the list, in the order given.
  const std::vector<std::string> paths;

 signals:
  // One per started file, in list order: its position in paths and its row.
  void row_done(int i, tarvex::ui::SummaryRowPtr rec);

 protected:
  void run() override;

 private:
  RunOne run_one_;
};

// The text of one number cell: fmt_num with ".4g", a blank, the unit
// ("12.35 kN", "12346 kN", "1.235e-05 in"); empty for no number.
QString num(std::optional<double> v, const std::string& unit);

// Keeps a worker alive past its dialog: deletes it once it has finished and,
// when the application quits, interrupts and waits for every worker still
// running, so that no running thread is ever destroyed. GUI thread only.
void keep_until_finished(QThread* worker);

// The kept workers that have not finished yet.
int running_kept_workers();

}  // namespace tarvex::ui

Q_DECLARE_METATYPE(tarvex::ui::SummaryRowPtr)
