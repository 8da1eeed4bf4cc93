#pragma once
// The main of a widget benchmark: one QApplication, offscreen unless the
// environment names a platform, with the window's look (light palette and
// stylesheet), since fonts and styles change what widgets cost.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "ui/kit/common/palette.h"
#include "ui/kit/common/stylesheet.h"
#include "ui/kit/theme/light_scheme.h"

namespace tarvex::bench {

inline int run_styled_benchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ui::force_light_palette(app, ui::LIGHT);
  ui::apply_stylesheet(app, ui::build_qss(ui::LIGHT));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tarvex::bench
