// Apply of the options dialog from SI to US on the worst legal project
// (10,000 CPT readings): the three forms read, the whole draft converted
// back to SI and out to US, merged into the dialog's copy, handed to the
// step with its summary and the window's redraw. Aim under 100 ms.
#include <benchmark/benchmark.h>

#include <QRadioButton>
#include <memory>
#include <string>

#include "script/command_history.h"
#include "styled_qt_main.h"
#include "ui/dialogs/editors/options_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/window/main_window/main_window.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::FoundationDialog;
using tarvex::ui::MainWindow;
using tarvex::ui::OptionsDialog;

void apply_si_to_us(benchmark::State& state) {
  tarvex::script::history::ENABLED = false;
  MainWindow w(tarvex::bench::worst_project());
  FoundationDialog d(w, "options");
  const Json draft = d.draft;
  const std::string system = d.system;
  if (draft["cpt"].size() < 10000) state.SkipWithError("the project lacks its sounding");
  for (auto _ : state) {
    state.PauseTiming();
    d.draft = draft;
    d.system = system;
    auto o = std::make_unique<OptionsDialog>(d);
    for (QRadioButton* b : o->findChildren<QRadioButton*>())
      if (b->text().startsWith("US Customary")) b->click();
    state.ResumeTiming();
    if (!o->apply()) state.SkipWithError("Apply refused the worst project");
    state.PauseTiming();
    o.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(apply_si_to_us)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
