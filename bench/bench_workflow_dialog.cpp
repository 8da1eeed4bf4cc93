// The workflow step dialog's cost per keystroke and per OK. Every stored edit
// calls changed(), which converts the whole draft back and redraws the 2-D
// model; OK converts it keeping unchanged numbers exact, validates it and
// hands it to the window (undo entry and equivalent commands in the history).
// Aims: changed() under 5 ms on the driven example and under 30 ms on the
// worst legal project; a one-field OK under 50 ms. On the worst project most
// of a recorded OK is the window's equivalent commands and their history
// lines (compare worst_unrecorded). Ticking a capacity method, under 1 ms; a
// keystroke in the axial soil parameter dialog, under 2 ms.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <memory>
#include <string>

#include "model/drafts.h"
#include "model/examples.h"
#include "rounds.h"
#include "scratch_user.h"
#include "script/command_history.h"
#include "styled_qt_main.h"
#include "ui/dialogs/soil_parameters/soil_engine_dialog.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/workflow/capacity_step.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/window/main_window/main_window.h"
#include "worst_project.h"

namespace {

using tarvex::base::Json;
using tarvex::ui::MainWindow;
using tarvex::ui::WorkflowDialog;

// One form over the capacity record, as a step builder makes it.
void one_form(WorkflowDialog& d) {
  d.form(d.step_draft()["capacity"],
         {tarvex::ui::field("safety_factor", "Safety factor", std::nullopt, 1.0, 10.0)});
}

Json project_of(const std::string& which) {
  return which == "worst" ? tarvex::bench::worst_project()
                          : tarvex::model::example_project("driven");
}

QLineEdit* safety_editor(WorkflowDialog& d) {
  return d.findChild<QLineEdit*>("input_safety_factor");
}

// One keystroke in a bound field: the form stores it, then changed() redraws.
void keystroke(benchmark::State& state, const std::string& which) {
  WorkflowDialog::extra_builders()["bench"] = &one_form;
  MainWindow w(project_of(which));
  WorkflowDialog d(w, "bench");
  QLineEdit* edit = safety_editor(d);
  bool flip = false;
  for (auto _ : state) {
    edit->setText(flip ? "3" : "4");
    flip = !flip;
  }
  d.reject();
  WorkflowDialog::extra_builders().erase("bench");
}

// OK after one changed field; with recording on, the window also records the
// change's equivalent commands in the shared history.
void one_field_ok(benchmark::State& state, const std::string& which, bool recording) {
  tarvex::script::history::ENABLED = recording;
  WorkflowDialog::extra_builders()["bench"] = &one_form;
  MainWindow w(project_of(which));
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto d = std::make_unique<WorkflowDialog>(w, "bench");
    safety_editor(*d)->setText(QString::number(3 + (round++ % 5)));
    state.ResumeTiming();
    d->accept();
    state.PauseTiming();
    if (!d->findChild<QLabel*>("ErrorText")->text().isEmpty()) state.SkipWithError("OK refused");
    d.reset();
    state.ResumeTiming();
  }
  WorkflowDialog::extra_builders().erase("bench");
}

// Ticking a method in the capacity step: the method list, the transfer basis
// and the greying of the calculation settings (aim: under 1 ms).
void tick_method(benchmark::State& state, const std::string& which) {
  MainWindow w(project_of(which));
  WorkflowDialog d(w, "capacity");
  bool on = true;
  for (auto _ : state) {
    dynamic_cast<tarvex::ui::CapacityStep&>(*d.step()).set_method("USACE", on);
    on = !on;
  }
  d.reject();
}

// One keystroke in the axial soil parameter dialog: its form stores the
// value, then the input-use rule greys the eight forms (aim: under 2 ms).
void soil_keystroke(benchmark::State& state, const std::string& which) {
  Json draft = tarvex::model::convert(project_of(which), "SI");
  tarvex::ui::SoilEngineDialog d(draft["materials"][0], "SI", nullptr, draft);
  auto* delta = d.findChild<QLineEdit*>("input_delta");
  bool flip = false;
  for (auto _ : state) {
    delta->setText(flip ? "5" : "0");
    flip = !flip;
  }
}

BENCHMARK_CAPTURE(soil_keystroke, driven, std::string("driven"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(soil_keystroke, worst, std::string("worst"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(tick_method, driven, std::string("driven"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(tick_method, worst, std::string("worst"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystroke, driven, std::string("driven"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke, worst, std::string("worst"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one_field_ok, driven, std::string("driven"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one_field_ok, worst, std::string("worst"), true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);
BENCHMARK_CAPTURE(one_field_ok, worst_unrecorded, std::string("worst"), false)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  tarvex::bench::ScratchUser user;
  // settings and history in a scratch folder, recording on
  return tarvex::bench::run_styled_benchmarks(argc, argv);
}
