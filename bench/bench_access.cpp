// The accessibility pass runs at every showing of every window, so it has to be
// cheap on big dialogs, and its application filter sees every event of the
// program. Targets: a naming pass under 20 ms on a dialog of 500 controls and
// 300 labels; a few nanoseconds per event that is not a Show event.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <memory>

#include "ui/kit/accessibility/accessibility_pass.h"
#include "ui/kit/accessibility/accessible_names.h"
#include "ui/kit/accessibility/default_button.h"

namespace {

using namespace tarvex::ui::accessibility;

constexpr int CONTROLS = 500;
constexpr int LABELS = 300;

// A form of 300 labelled rows in 6 columns (line edits, spin boxes and combo
// boxes), 150 unlabelled fields below them, and a table of 50 cell editors.
std::unique_ptr<QDialog> big_dialog() {
  auto d = std::make_unique<QDialog>();
  d->setWindowTitle("Big form");
  d->resize(1800, 2400);
  int controls = 0;
  for (int i = 0; i < LABELS; ++i) {
    const int x = (i % 6) * 300, y = (i / 6) * 30;
    (new QLabel(QString("Field %1:").arg(i), d.get()))->setGeometry(x, y, 100, 23);
    QWidget* field = i % 3 == 0   ? static_cast<QWidget*>(new QLineEdit(d.get()))
                     : i % 3 == 1 ? static_cast<QWidget*>(new QSpinBox(d.get()))
                                  : static_cast<QWidget*>(new QComboBox(d.get()));
    field->setGeometry(x + 110, y, 150, 23);
    ++controls;
  }
  auto* table = new QTableWidget(50, 1, d.get());
  table->setGeometry(0, 2200, 600, 200);
  table->setHorizontalHeaderLabels({"Load"});
  for (int r = 0; r < 50; ++r) table->setCellWidget(r, 0, new QLineEdit);
  controls += 1 + 50;
  for (int i = 0; controls < CONTROLS; ++i, ++controls)
    (new QLineEdit(d.get()))->setGeometry((i % 6) * 300, 1520 + (i / 6) * 30, 150, 23);
  return d;
}

void BM_NamingPass(benchmark::State& state) {
  std::unique_ptr<QDialog> d = big_dialog();
  d->show();
  const QList<QWidget*> widgets = d->findChildren<QWidget*>();
  int named = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (QWidget* w : widgets) w->setAccessibleName(QString());
    state.ResumeTiming();
    named = name_widgets(d.get());
    benchmark::DoNotOptimize(named);
  }
  state.counters["named"] = named;
}
BENCHMARK(BM_NamingPass)->Unit(benchmark::kMillisecond);

// The whole pass on a window shown again: nothing left to name, the default
// button already aligned.
void BM_PassOnANamedWindow(benchmark::State& state) {
  std::unique_ptr<QDialog> d = big_dialog();
  d->show();
  name_widgets(d.get());
  for (auto _ : state) AccessibilityFixer::fix_widget(d.get());
}
BENCHMARK(BM_PassOnANamedWindow)->Unit(benchmark::kMillisecond);

void BM_FilterOnOtherEvents(benchmark::State& state) {
  constexpr int EVENTS = 1'000'000;
  AccessibilityFixer filter;
  QWidget window;
  QEvent events[] = {QEvent(QEvent::MouseMove), QEvent(QEvent::Paint), QEvent(QEvent::Timer),
                     QEvent(QEvent::UpdateRequest)};
  QObject* receivers[] = {&window, &filter};
  for (auto _ : state) {
    for (int i = 0; i < EVENTS; ++i)
      benchmark::DoNotOptimize(filter.eventFilter(receivers[i & 1], &events[i & 3]));
  }
  // Printed in seconds with an SI prefix: "1.5n" is 1.5 ns an event.
  state.counters["per_event"] = benchmark::Counter(
      EVENTS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FilterOnOtherEvents)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
