// The input step dialog's cost per keystroke and per OK.
// A keystroke in a bound field writes the draft and redraws the window from
// it (changed: the draft back to SI, then the 2-D drawing); aim under 16 ms
// on the driven example, one frame at 60 Hz. OK converts the draft back
// keeping unchanged numbers exact (canonical_draft), validates it and writes
// its history lines (equivalent_commands); recorded, no aim. Both on the driven
// example and on the worst legal project.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <string>

#include "model/drafts.h"
#include "model/examples.h"
#include "model/validation.h"
#include "rounds.h"
#include "script/command_history.h"
#include "script/equivalent.h"
#include "styled_qt_main.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/window/main_window/main_window.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::FoundationDialog;
using tarvex::ui::MainWindow;

Json project_of(const std::string& which) {
  return which == "worst" ? tarvex::bench::worst_project()
                          : tarvex::model::example_project("driven");
}

void keystroke(benchmark::State& state, const std::string& which) {
  tarvex::script::history::ENABLED = false;
  MainWindow w(project_of(which));
  FoundationDialog d(w, "project");
  QLineEdit* title = d.findChild<QLineEdit*>("input_name");
  const QString base = title->text();
  bool flip = false;
  for (auto _ : state) {
    title->setText(flip ? base : base + "x");  // one typed character
    flip = !flip;
  }
}

void ok_checks(benchmark::State& state, const std::string& which) {
  tarvex::script::history::ENABLED = false;
  MainWindow w(project_of(which));
  FoundationDialog d(w, "project");
  d.findChild<QLineEdit*>("input_name")->setText("Pier 4");
  for (auto _ : state) {
    Json fresh = tarvex::model::canonical_draft(d.draft, d.system, w.project());
    benchmark::DoNotOptimize(tarvex::model::validate(fresh));
    benchmark::DoNotOptimize(tarvex::script::equivalent_commands(w.project(), fresh));
  }
}

BENCHMARK_CAPTURE(keystroke, driven, std::string("driven"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke, worst, std::string("worst"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ok_checks, driven, std::string("driven"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ok_checks, worst, std::string("worst"))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
