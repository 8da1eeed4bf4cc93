// The window's cost of one accepted edit and of asking about its state.
// Aims, history recording off: apply_project with its refresh on the driven
// example, and modified together with current_results, each under 5 ms.
// The worst legal project is timed the same way, and the resident memory
// that 50 undo entries of it hold is reported as undo_mib.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <fstream>
#include <memory>
#include <string>

#include "engine/analysis/fingerprint.h"
#include "model/examples.h"
#include "script/command_history.h"
#include "styled_qt_main.h"
#include "ui/window/main_window/main_window.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::MainWindow;

// Resident memory of this process, MiB.
double resident_mib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

Json project_of(const std::string& which) {
  return which == "worst" ? tarvex::bench::worst_project()
                          : tarvex::model::example_project("driven");
}

void apply_and_refresh(benchmark::State& state, const std::string& which) {
  tarvex::script::history::ENABLED = false;
  MainWindow w(project_of(which));
  Json a = w.project();
  Json b = w.project();
  a["info"]["name"] = "a";
  b["info"]["name"] = "b";
  bool flip = false;
  for (auto _ : state) {
    w.apply_project(flip ? a : b);
    flip = !flip;
  }
}

void state_questions(benchmark::State& state, const std::string& which) {
  tarvex::script::history::ENABLED = false;
  MainWindow w(project_of(which));
  w.set_analysis_result(
      std::make_shared<const Json>(Json{{"input_hash", tarvex::engine::fingerprint(w.project())}}));
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.modified());
    benchmark::DoNotOptimize(w.current_results());
  }
}

void undo_memory(benchmark::State& state) {
  tarvex::script::history::ENABLED = false;
  for (auto _ : state) {
    MainWindow w(tarvex::bench::worst_project());
    const double before = resident_mib();
    for (int i = 0; i < 50; ++i) {
      Json next = w.project();
      next["info"]["name"] = std::to_string(i);
      w.apply_project(next);
    }
    state.counters["undo_mib"] = resident_mib() - before;
    state.counters["undo_entries"] = static_cast<double>(w.document().undo_stack().size());
  }
}

BENCHMARK_CAPTURE(apply_and_refresh, driven, std::string("driven"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(apply_and_refresh, worst, std::string("worst"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(state_questions, driven, std::string("driven"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(state_questions, worst, std::string("worst"))->Unit(benchmark::kMillisecond);
BENCHMARK(undo_memory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
