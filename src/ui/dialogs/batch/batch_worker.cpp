/*
 * Analyses a file list on its own thread and keeps workers alive independently of the dialog that
 * started them. run sends each row out by signal as it is made. keep_until_finished enters a
 * worker in a shared list, which the quit hook walks and running_kept_workers counts.
 */
#include "ui/dialogs/batch/batch_worker.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

#include "base/unhandled_failure.h"
#include "ui/kit/common/numbers.h"

namespace tarvex::ui {

BatchWorker::BatchWorker(std::vector<std::string> paths, QObject* parent, RunOne run_one)
    : QThread(parent), paths(std::move(paths)), run_one_(std::move(run_one)) {
  // A queued signal can carry the pointer to the GUI thread only once its type is registered.
  qRegisterMetaType<SummaryRowPtr>();
}

void BatchWorker::run() {
  try {
    const engine::CancelFn cancel = [this] { return isInterruptionRequested(); };
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (isInterruptionRequested()) break;
      auto rec = std::make_shared<const script::SummaryRow>(run_one_(paths[i], cancel));
      emit row_done(static_cast<int>(i), std::move(rec));
    }
  } catch (...) {
    // run_one turns every failure into a status; only a stand-in or memory
    // running out lands here, and the thread must still end normally.
    base::handle_unhandled_failure(std::current_exception());
  }
}

QString num(std::optional<double> v, const std::string& unit) {
  if (!v) return QString();
  return QString::fromStdString(fmt_num(*v, ".4g") + " " + unit);
}

namespace {

// The workers handed over, finished or not; entries go null once deleted.
std::vector<QPointer<QThread>>& kept() {
  static std::vector<QPointer<QThread>> workers;
  return workers;
}

void wait_for_kept() {
  for (const QPointer<QThread>& worker : kept()) {
    if (!worker) continue;
    // The wait has no deadline: quitting lasts until this worker has noticed the request and
    // ended.
    worker->requestInterruption();
    worker->wait();
  }
}

}  // namespace

void keep_until_finished(QThread* worker) {
  static bool hooked = false;
  auto& workers = kept();
  // Workers deleted since the last call left null entries; dropping them keeps the list short.
  std::erase_if(workers, [](const QPointer<QThread>& w) { return w.isNull(); });
  workers.emplace_back(worker);
  // Must be connected before the worker starts, or an early finish would be missed.
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  if (!hooked && QCoreApplication::instance()) {
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     QCoreApplication::instance(), [] { wait_for_kept(); });
    hooked = true;
  }
}

int running_kept_workers() {
  return static_cast<int>(std::count_if(kept().begin(), kept().end(),
                                        [](const auto& w) { return w && !w->isFinished(); }));
}

}  // namespace tarvex::ui
