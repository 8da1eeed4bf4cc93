// The multi-file dialog's worker: 30 project files (ten copies of each
// example) analysed one after the other on its thread, in wall time; and the
// time from Stop to the cancelled row while the worst legal project is under
// analysis. Target for the second: under 0.5 s.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "model/examples.h"
#include "model/reader.h"
#include "rounds.h"
#include "script/batch.h"
#include "ui/dialogs/batch/batch_worker.h"
#include "worst_project.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tarvex::ui::BatchWorker;
using tarvex::ui::SummaryRowPtr;

// The scratch folder of the benchmark's files, made once and removed at the end.
struct Projects {
  fs::path folder;
  std::vector<std::string> thirty;
  std::string worst;

  Projects() {
    std::string pattern = (fs::temp_directory_path() / "tarvex-bench-batch-dialog-XXXXXX").native();
    // mkdtemp replaces the Xs inside the string itself, so the folder name is taken from it only
    // afterwards.
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    const char* kinds[] = {"driven", "drilled", "downdrag"};
    for (int k = 0; k < 3; ++k) {
      const std::string text =
          tarvex::base::write_project_text(tarvex::model::example_project(kinds[k]));
      for (int i = 0; i < 10; ++i) {
        // The index restarts for each kind, so the kind prefix keeps the names apart: driven-0 to
        // driven-9, then drilled-0 and so on.
        const fs::path path = folder / (std::string(kinds[k]) + "-" + std::to_string(i) + ".tvxp");
        std::ofstream(path, std::ios::binary) << text;
        thirty.push_back(path.native());
      }
    }
    worst = (folder / "worst.tvxp").native();
    tarvex::model::save_project(worst, tarvex::bench::worst_project());
  }
  ~Projects() {
    // With an error code the removal does not throw, which would end the process from inside a
    // destructor.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

const Projects& projects() {
  // Built at the first call; both benchmarks call this ahead of their loops, so writing the files
  // is not timed.
  static Projects p;
  return p;
}

void BatchWorkerThirtyFiles(benchmark::State& state) {
  const std::vector<std::string>& paths = projects().thirty;
  for (auto _ : state) {
    BatchWorker worker(paths);
    std::atomic<int> ok{0};
    // The slot has to run directly on the emitting thread: this thread blocks in wait() and turns
    // no event loop, so a queued call would not arrive before the check. Hence the atomic counter.
    QObject::connect(
        &worker, &BatchWorker::row_done, &worker,
        [&ok](int, const SummaryRowPtr& row) { ok += row->status == "OK"; }, Qt::DirectConnection);
    worker.start();
    worker.wait();
    if (ok != 30) state.SkipWithError("a file did not end OK");
  }
  state.counters["files_per_s"] = benchmark::Counter(static_cast<double>(paths.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
// The analyses run on the worker's thread, so the CPU time of this one would miss them.
BENCHMARK(BatchWorkerThirtyFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

// Stop 100 ms into the worst project's analysis; the time until its row is sent.
void StopToCancelledRow(benchmark::State& state) {
  const std::string& worst = projects().worst;
  for (auto _ : state) {
    std::atomic<bool> started{false};
    // The wrapper raises the flag as the analysis is entered, so the 100 ms count from there and
    // not from the thread's start.
    BatchWorker worker({worst}, nullptr,
                       [&started](const std::string& p, const tarvex::engine::CancelFn& cancel) {
                         started = true;
                         return tarvex::script::run_one(p, cancel);
                       });
    std::atomic<long long> sent_ns{0};
    // A plain string is enough: the worker's thread writes it, and it is read only after wait()
    // has returned.
    std::string status;
    QObject::connect(
        &worker, &BatchWorker::row_done, &worker,
        [&](int, const SummaryRowPtr& row) {
          sent_ns = Clock::now().time_since_epoch().count();
          status = row->status;
        },
        Qt::DirectConnection);
    worker.start();
    while (!started) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Read before the request, so that the request's own cost is counted.
    const long long stop_ns = Clock::now().time_since_epoch().count();
    worker.requestInterruption();
    worker.wait();
    // An analysis that ended before the stop took effect gives another status, and its time would
    // say nothing about cancelling.
    if (status != tarvex::script::STATUS_CANCELLED) {
      state.SkipWithError(("the worst project ended as " + status).c_str());
      break;
    }
    // Nanoseconds to seconds: 250,000,000 ns is set as 0.25 and reported as 250 ms.
    state.SetIterationTime(static_cast<double>(sent_ns - stop_ns) * 1e-9);
  }
}
// Manual time keeps the thread's start and the 100 ms sleep out of the result.
BENCHMARK(StopToCancelledRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
