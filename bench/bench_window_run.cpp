// What the window adds to an analysis: a run through Run Analysis (worker
// thread, busy dialog, queued progress texts, clean-up, Results step) over a
// bare analyse of the same project. Aim for the driven example: extra_ms
// under 5 ms; gui_cpu_ms is the GUI thread's own CPU time in a window run. For the worst legal
// project, gui_ms_on_texts is the GUI thread's time for the progress texts of one run: a replay of
// the run's texts (200 times over, so the difference stands out of the noise) with the real result,
// less the same run without texts, per replay. For a long run (the driven example with 1,000 load
// cases at 2,000 increments), still_ms is the longest time the busy dialog's label and bar stood
// still, and cancel_ms the time from Cancel to the dialog's end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <time.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "busy_dialog.h"
#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "script/command_history.h"
#include "styled_qt_main.h"
#include "support/many_loads.h"
#include "ui/window/main_window/main_window.h"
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

using tarvex::bench::busy_dialog;

// One Run Analysis until its clean-up has run; the Results step it opens is
// put away so the next run is not held by a visible step dialog.
void window_run(MainWindow& w) {
  w.run_analysis();
  while (w.running_analysis()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
  // Outside exec() nothing deletes what the clean-up handed to deleteLater.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (QDialog* step = w.current_dialog()) step->hide();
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

  bool with_texts = true;
  MainWindow::Services services;
  services.analysis_function = [&](const Json&, const tarvex::engine::CancelFn&,
                                   const tarvex::engine::ProgressFn& report) {
    if (with_texts)
      for (int round = 0; round < REPLAYS; ++round)
        for (const std::string& text : texts) report(text);
    return real;
  };
  MainWindow w(project, std::move(services));
  double with_total = 0.0, without_total = 0.0;
  for (auto _ : state) {
    with_texts = true;
    auto t = Clock::now();
    window_run(w);
    with_total += ms_since(t);
    with_texts = false;
    t = Clock::now();
    window_run(w);
    without_total += ms_since(t);
  }
  const double n = static_cast<double>(state.iterations());
  const double per_replay_ms = (with_total - without_total) / n / REPLAYS;
  state.counters["gui_ms_on_texts"] = per_replay_ms;
  state.counters["us_per_text"] = texts.empty() ? 0.0 : 1000.0 * per_replay_ms / texts.size();
}

// The driven example with many load cases on a fine mesh: a run of several seconds.
Json long_run_project() {
  Json project = tarvex::model::example_project("driven");
  project["loads"] = tarvex::testing::many_loads(project["loads"], 1000);
  project["solver"]["increments"] = 2000;
  return project;
}

struct Watch {
  double total_ms = 0.0;  // from Run Analysis to the dialog's end
  double still_ms = 0.0;  // the longest time label and bar stood still
};

// One Run Analysis of w, watched at every turn of the event loop (nested
// ones too: the window turns it while it builds the Results step) until the
// busy dialog is gone; Cancel is pressed cancel_at_ms into the run (never
// when negative). A turn that is long in coming counts as time standing
// still.
Watch watched_run(MainWindow& w, double cancel_at_ms = -1.0) {
  Watch watch;
  const auto start = Clock::now();
  QString shown;
  auto changed = Clock::now();
  bool cancelled = false;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    QProgressDialog* busy = busy_dialog(w);
    if (busy == nullptr) return;
    const QString now = tarvex::bench::shown_state(*busy);
    if (now != shown) {
      watch.still_ms = std::max(watch.still_ms, ms_since(changed));
      shown = now;
      changed = Clock::now();
    }
    if (!cancelled && cancel_at_ms >= 0 && ms_since(start) >= cancel_at_ms) {
      // As the user does: the dialog's own cancel() would not tell the worker.
      if (auto* button = busy->findChild<QPushButton*>()) button->click();
      cancelled = true;
    }
  });
  sampler.start(1);
  w.run_analysis();
  // Until the window has put its busy dialog away (deleted later: outside
  // exec() the loop is turned by hand, its deferred deletions too).
  const QPointer<QProgressDialog> run_dialog = busy_dialog(w);
  while (run_dialog) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  sampler.stop();
  watch.still_ms = std::max(watch.still_ms, ms_since(changed));
  watch.total_ms = ms_since(start);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (QDialog* step = w.current_dialog()) step->hide();
  return watch;
}

void long_run_progress(benchmark::State& state) {
  tarvex::script::history::ENABLED = false;
  MainWindow w(long_run_project());
  Watch worst;
  for (auto _ : state) {
    const Watch watch = watched_run(w);
    worst.total_ms = std::max(worst.total_ms, watch.total_ms);
    worst.still_ms = std::max(worst.still_ms, watch.still_ms);
    if (!w.current_results()) state.SkipWithError("the window kept no result");
  }
  state.counters["total_ms"] = worst.total_ms;
  state.counters["still_ms"] = worst.still_ms;
}

void long_run_cancel(benchmark::State& state) {
  tarvex::script::history::ENABLED = false;
  MainWindow w(long_run_project());
  const double whole = watched_run(w).total_ms;
  double longest = 0.0;
  for (auto _ : state) {
    for (const double part : {0.1, 0.3, 0.5, 0.7, 0.9}) {
      const double at = part * whole;
      const Watch watch = watched_run(w, at);
      longest = std::max(longest, watch.total_ms - at);
    }
  }
  state.counters["run_ms"] = whole;
  state.counters["cancel_ms"] = longest;
}

BENCHMARK(window_over_bare)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(worst_progress_texts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(long_run_progress)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(long_run_cancel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
