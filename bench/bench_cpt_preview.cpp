// The live preview of the CPT text-file import, which reparses the whole
// text at every finished edit: a 20 MB file of 10,000 readings among
// skipped comment lines, read with the default settings. Aim under 300 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <string>

#include "model/examples.h"
#include "rounds.h"
#include "script/command_history.h"
#include "styled_qt_main.h"
#include "ui/dialogs/editors/options_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/window/main_window/main_window.h"

namespace {

using tarvex::ui::OptionsDialog;

std::string big_sounding() {
  // Each filler line is 2 + 93 + 1 = 96 bytes, so 20 of them before each of the 10,000 readings
  // give 19.2 MB; the reading lines add about 0.24 MB.
  std::string text;
  const std::string comment = "# " + std::string(93, 'c') + "\n";
  for (int i = 1; i <= 10000; ++i) {
    for (int k = 0; k < 20; ++k) text += comment;
    text += std::to_string(i * 0.005) + " 3.25 41.5 12.5\n";
  }
  return text;
}

// Gives null when no modal dialog is active or another one is on top, so a caller can back out
// instead of driving the wrong dialog.
QDialog* modal_titled(const QString& title) {
  auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  return d && d->windowTitle() == title ? d : nullptr;
}

void preview(benchmark::State& state) {
  tarvex::script::history::ENABLED = false;
  QTemporaryDir dir;
  const QString path = dir.filePath("big.txt");
  {
    // The inner scope closes the file, which flushes it to disk before the import dialog reads it.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return state.SkipWithError("no scratch file");
    const std::string text = big_sounding();
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  // The path is captured by value because this replaced chooser outlives the function's locals.
  OptionsDialog::choose_cpt_file = [path](QWidget*) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
  };
  tarvex::ui::MainWindow w(tarvex::model::example_project("driven"));
  tarvex::ui::FoundationDialog step(w, "options");
  OptionsDialog o(step);
  bool measured = false;
  // Queued before open_cpt(), which blocks in the table dialog's own event loop; that loop fires
  // the timer.
  QTimer::singleShot(0, [&] {
    QDialog* table = modal_titled(OptionsDialog::CPT_TITLE);
    if (!table) return;
    // Queued before the click below for the same reason: the click returns only once the import
    // dialog closes, so the measuring has to run inside it.
    QTimer::singleShot(0, [&] {
      QDialog* import = modal_titled(OptionsDialog::IMPORT_TITLE);
      if (!import) return;
      auto* first = import->findChild<QLineEdit*>("first_row");
      // Emitting the signal directly triggers the reparse without changing the field's text, so
      // each iteration does the same work.
      for (auto _ : state) emit first->editingFinished();  // one reparse and note
      measured = true;
      import->reject();
    });
    for (QPushButton* b : table->findChildren<QPushButton*>())
      if (b->text() == "Import CPT Data\u2026") b->click();
    // Ends the table's event loop, letting open_cpt() return.
    table->reject();
  });
  o.open_cpt();
  // Still false if either dialog was not found, in which case the timing loop never ran.
  if (!measured) state.SkipWithError("the import dialog did not open");
}

BENCHMARK(preview)->Unit(benchmark::kMillisecond)->MinTime(tarvex::bench::LONG_ROUND_MIN_TIME);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
