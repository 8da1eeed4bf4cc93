// What the window adds to an analysis: a run through Run Analysis (worker
// thread, busy dialog, queued progress texts, clean-up, Results step) over a
// bare analyse of the same project. Aim for the driven example: extra_ms
// under 5 ms; gui_cpu_ms is the GUI thread's own CPU time in a window run. For the worst legal
// project, gui_ms_on_texts is the GUI thread's time for the progress texts of one run: a replay of
// the run's texts (200 times over, so the difference stands out of the noise) with the real result,
// less the same run without texts, per replay.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>

#include <time.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "script/command_history.h"
#include "styled_qt_main.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_test_hook.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::MainWindow;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the calling thread, ms: the GUI thread's own work, whatever
// the load of the machine does to wall times.
double thread_cpu_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One Run Analysis until its clean-up has run; the Results step it opens is
// put away so the next run is not held by a visible step dialog.
void window_run(MainWindow& w) {
  w.run_analysis();
  while (window_parts(w).analysis_worker)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
  // Outside exec() nothing deletes what the clean-up handed to deleteLater.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (window_parts(w).dialog) window_parts(w).dialog->hide();
}

void window_over_bare(benchmark::State& state) {
  tarvex::script::history::ENABLED = false;
  const Json project = tarvex::model::example_project("driven");
  MainWindow w(project);
  double bare_total = 0.0, window_total = 0.0, gui_cpu_total = 0.0;
  for (auto _ : state) {
    const auto bare_start = Clock::now();
    benchmark::DoNotOptimize(tarvex::engine::analyze(project));
    bare_total += ms_since(bare_start);
    const auto window_start = Clock::now();
    const double cpu_start = thread_cpu_ms();
    window_run(w);
    gui_cpu_total += thread_cpu_ms() - cpu_start;
    window_total += ms_since(window_start);
    if (!w.current_results()) state.SkipWithError("the window kept no result");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bare_ms"] = bare_total / n;
  state.counters["window_ms"] = window_total / n;
  state.counters["extra_ms"] = (window_total - bare_total) / n;
  state.counters["gui_cpu_ms"] = gui_cpu_total / n;
}

constexpr int REPLAYS = 200;

void worst_progress_texts(benchmark::State& state) {
  tarvex::script::history::ENABLED = false;
  const Json project = tarvex::bench::worst_project();
  std::vector<std::string> texts;
  std::mutex texts_mutex;
  const auto start = Clock::now();
  const tarvex::engine::Result real =
      tarvex::engine::analyze(project, {}, [&](const std::string& text) {
        std::lock_guard lock(texts_mutex);
        texts.push_back(text);
      });
  state.counters["analyse_ms"] = ms_since(start);
  state.counters["texts"] = static_cast<double>(texts.size());

  MainWindow w(project);
  const auto replay = [&](bool with_texts) {
    return [&, with_texts](const Json&, const tarvex::engine::CancelFn&,
                           const tarvex::engine::ProgressFn& report) {
      if (with_texts)
        for (int round = 0; round < REPLAYS; ++round)
          for (const std::string& text : texts) report(text);
      return real;
    };
  };
  double with_total = 0.0, without_total = 0.0;
  for (auto _ : state) {
    window_parts(w).analysis_function = replay(true);
    auto t = Clock::now();
    window_run(w);
    with_total += ms_since(t);
    window_parts(w).analysis_function = replay(false);
    t = Clock::now();
    window_run(w);
    without_total += ms_since(t);
  }
  const double n = static_cast<double>(state.iterations());
  const double per_replay_ms = (with_total - without_total) / n / REPLAYS;
  state.counters["gui_ms_on_texts"] = per_replay_ms;
  state.counters["us_per_text"] = texts.empty() ? 0.0 : 1000.0 * per_replay_ms / texts.size();
}

BENCHMARK(window_over_bare)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(worst_progress_texts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
