/*
 * Runs an analysis function on a thread and turns its return or its exception into a signal. The
 * engine's result is assembled into a shared record on that same thread, then handed over by
 * pointer. An exception that is neither a cancel nor an AnalysisError goes through
 * unexpected_failure, which logs it and words it for the user. progress_count stands apart: it
 * reads a step count out of a progress text.
 */
#include "ui/results/analysis_worker.h"

#include <QRegularExpression>
#include <utility>

#include "base/errors.h"
#include "base/failure_log.h"
#include "base/failure_report.h"
#include "base/log_folder.h"
#include "base/release_later.h"
#include "engine/analysis/analysis.h"

namespace tarvex::ui {

namespace {

// A queued signal can carry a ResultRecord to another thread only once the type is registered with
// Qt, so that happens during static initialisation.
const int RESULT_RECORD_TYPE = qRegisterMetaType<ResultRecord>("tarvex::ui::ResultRecord");

}  // namespace

AnalysisWorker::AnalysisWorker(const base::Json& doc, QObject* parent, AnalyzeFn analyze)
    : QThread(parent), project(doc), analyze_(std::move(analyze)) {
  (void)RESULT_RECORD_TYPE;
  if (!analyze_)
    analyze_ = [](const base::Json& p, const engine::CancelFn& cancel,
                  const engine::ProgressFn& progress) {
      // The window reads the record as a tree: both must fit.
      return engine::analyze(p, cancel, progress,
                             engine::memory_admission(engine::ResultUse::tree));
    };
}

void AnalysisWorker::run() {
  try {
    try {
      const engine::CancelFn cancel = [this] { return isInterruptionRequested(); };
      const engine::ProgressFn progress = [this](const std::string& text) {
        emit status(QString::fromStdString(text));
      };
      // Declared outside the block, so the record outlives the engine's result, which is freed
      // here on the worker before result_ready goes out.
      ResultRecord record;
      {
        const engine::Result result = analyze_(project, cancel, progress);
        record = engine::assembled(result, cancel, progress);
      }
      // A Cancel after the engine's last check still counts: the result the
      // user gave up on is not offered, and is freed beside the window.
      if (isInterruptionRequested()) {
        base::release_later(std::move(record));
        throw AnalysisCancelled();
      }
      emit result_ready(std::move(record));
    } catch (const AnalysisCancelled&) {
      emit cancelled();
    } catch (const AnalysisError& e) {
      emit failed(QString::fromStdString(e.what()));
    } catch (...) {
      emit failed(QString::fromStdString(unexpected_failure("Analysis", std::current_exception())));
    }
  } catch (...) {
    // Only an emit that ran out of memory gets here; the thread still ends
    // and finished follows.
  }
}

std::optional<ProgressCount> progress_count(const QString& text) {
  // Nine digits at most keep toInt within range. The look-arounds refuse pieces of decimals:
  // "1.2/9" has no match.
  static const QRegularExpression count(
      QStringLiteral("(?<![\\d.])(\\d{1,9})/(\\d{1,9})(?![\\d.])"));
  const QRegularExpressionMatch found = count.match(text);
  if (!found.hasMatch()) return std::nullopt;
  const int step = found.captured(1).toInt();
  const int steps = found.captured(2).toInt();
  if (!(step >= 1 && step <= steps)) return std::nullopt;
  return ProgressCount{step, steps};
}

std::string unexpected_failure(std::string_view action, const std::exception_ptr& failure) {
  // Each step has its own try: a log that cannot be written still leaves the user a text, and a
  // path that cannot be had costs only the closing lines.
  try {
    base::log_failure(std::string(action) + " failed", failure);
  } catch (...) {
  }
  std::string text;
  try {
    const base::FailureText described = base::describe_failure(failure);
    text = described.kind + ": " + described.message;
  } catch (...) {
    text = "Unknown error";
  }
  try {
    const std::string path = base::log_file_path();
    if (!path.empty()) text += "\n\nThe details were written to the log file:\n" + path;
  } catch (...) {
  }
  return text;
}

}  // namespace tarvex::ui
