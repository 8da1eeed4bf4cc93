#pragma once
// The benchmark program's QApplication, offscreen unless the environment names
// a platform, styled as the window start styles it: light palette, then the
// stylesheet. Made at the first call and kept until the process ends.
#include <QApplication>

#include "ui/kit/common/palette.h"
#include "ui/kit/common/stylesheet.h"
#include "ui/kit/theme/light_scheme.h"

inline QApplication& styled_bench_app() {
  static int argc = 1;
  static char arg0[] = "tarvex-bench";
  static char* argv[] = {arg0, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* a = [] {
    auto* created = new QApplication(argc, argv);
    tarvex::ui::force_light_palette(*created, tarvex::ui::LIGHT);
    tarvex::ui::apply_stylesheet(*created, tarvex::ui::build_qss(tarvex::ui::LIGHT));
    return created;
  }();
  return *a;
}
