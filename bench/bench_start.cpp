// The desktop start and the application-wide filters it installs.
// Aims: the window path from its first step to the first turn of the event
// loop (application set up, splash, blank window maximised, first drawing)
// under 400 ms offscreen; an event that none of the four application filters
// (select-all, first click, wheel focus, accessibility pass) acts on costs a
// few nanoseconds across all four.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QVariant>
#include <chrono>
#include <vector>

#include "app/window_start.h"
#include "rounds.h"
#include "scratch_user.h"
#include "ui/kit/common/select_all.h"
#include "ui/kit/first_click/first_click.h"
#include "ui/window/main_window/main_window.h"

namespace {

using tarvex::app::Options;
using tarvex::app::window_main;
using tarvex::app::WindowStartHooks;

// One whole start that ends on its first turn.
void start_once() {
  WindowStartHooks hooks;
  hooks.after_first_turn = [](tarvex::ui::MainWindow& w) { benchmark::DoNotOptimize(&w); };
  window_main(Options{}, hooks);
}

void StartToFirstTurn(benchmark::State& state) {
  tarvex::bench::user();
  // The first start also makes the application object; later ones reuse it.
  // The benchmark runs this function more than once: the figure is kept.
  static double cold_ms = 0;
  if (!QCoreApplication::instance()) {
    const auto t0 = std::chrono::steady_clock::now();
    start_once();
    cold_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  for (auto _ : state) start_once();
  if (cold_ms > 0) state.counters["cold_ms"] = cold_ms;
}
BENCHMARK(StartToFirstTurn)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

constexpr int EVENTS = 1000000;

void PassingEventsThroughTheFilters(benchmark::State& state) {
  tarvex::bench::user();
  QApplication& app = tarvex::app::create_app();
  tarvex::ui::MainWindow window;  // installs the accessibility pass
  std::vector<QObject*> filters = {
      const_cast<tarvex::ui::ClickFilter*>(tarvex::ui::click_filter()),
      app.property(tarvex::ui::first_click::APP_PROPERTY).value<QObject*>(),
      app.property(tarvex::app::WHEEL_FILTER_PROPERTY).value<QObject*>(),
      app.findChild<QObject*>("tarvex_accessibility_filter", Qt::FindDirectChildrenOnly),
  };
  for (QObject* f : filters)
    if (!f) state.SkipWithError("a filter is missing");
  QLineEdit field;
  QEvent move(QEvent::MouseMove);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < EVENTS; ++i)
      for (QObject* f : filters) benchmark::DoNotOptimize(f->eventFilter(&field, &move));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.SetItemsProcessed(state.iterations() * EVENTS);
  // One event through all four filters.
  state.counters["ns_per_event"] = seconds * 1e9 / (double(state.iterations()) * EVENTS);
}
BENCHMARK(PassingEventsThroughTheFilters)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
