#pragma once
// One analysis of the window on a thread of its own, so that the window keeps
// painting while the engine works. The worker analyses its own deep copy of
// the project and reports through queued signals only: progress texts, then
// exactly one outcome (result_ready, failed or cancelled), then QThread's
// finished. Cancelling is cooperative: requestInterruption, polled by the
// engine at its cancellation checks.
#include <QString>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "engine/analysis/result.h"
#include "engine/profile/common.h"
#include "ui/results/analysis_function.h"

namespace tarvex::ui {

class AnalysisWorker : public QThread {
  Q_OBJECT

 public:
  // Copies project here, on the caller's thread. An empty analyse runs the
  // engine's, which refuses at once a result that the memory available
  // cannot hold as a tree. The worker builds the record's tree itself
  // (engine::assembled), with its progress texts and under Cancel.
  explicit AnalysisWorker(const base::Json& project, QObject* parent = nullptr,
                          AnalyzeFn analyze = {});

  const base::Json project;

 signals:
  void result_ready(tarvex::ui::ResultRecord result);
  void failed(const QString& message);
  void status(const QString& text);
  void cancelled();

 protected:
  // Catches everything into its one outcome signal: nothing leaves the thread.
  void run() override;

 private:
  AnalyzeFn analyze_;
};

// The count a progress text of the engine reports: "Tip-movement step 2/9",
// "Load case 1/2: Service" and "Computing capacity profiles · API (1/2)" give
// (2, 9), (1, 2) and (1, 2), from the first "k/n" of whole numbers with
// 1 <= k <= n; a text without one gives none.
struct ProgressCount {
  int step = 0;
  int steps = 0;
};
std::optional<ProgressCount> progress_count(const QString& text);

// Logs one ERROR record "<action> failed" on the logger "tarvex" with the
// failure's report (its chain of causes included) and returns the text for
// the user: "<kind>: <message>", then a blank line, "The details were written
// to the log file:" and the log file's path on the next line (left out when
// the path cannot be had). Our failures are named by family ("ValueError"),
// others by their demangled class ("std::logic_error"). Never throws.
std::string unexpected_failure(std::string_view action, const std::exception_ptr& failure);

}  // namespace tarvex::ui

Q_DECLARE_METATYPE(tarvex::ui::ResultRecord)
