#pragma once
// The main of a report benchmark that exports through the window's code and
// is its own report worker: started with --report-worker it renders and
// exits; otherwise one QApplication, offscreen unless the environment names
// a platform, with the window's look, and message boxes answered at once so
// that a failed export does not wait for a click.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <optional>
#include <string>
#include <vector>

#include "app/report_worker.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/stylesheet.h"
#include "ui/kit/message_box/message_box.h"
#include "ui/kit/theme/light_scheme.h"

namespace tarvex::bench {

inline int run_report_benchmarks(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--report-worker")
    return app::report_worker::run(std::vector<std::string>(argv + 2, argv + argc));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ui::force_light_palette(application, ui::LIGHT);
  ui::apply_stylesheet(application, ui::build_qss(ui::LIGHT));
  ui::message_box::set_answerer(
      [](const ui::message_box::Request&) { return std::optional<int>(QMessageBox::Ok); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tarvex::bench
