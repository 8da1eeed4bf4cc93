#pragma once
// The test program's QApplication with the window's look as the window start
// sets it: light palette and style, then the stylesheet.
#include "support/qt_app.h"
#include "ui/kit/common/palette.h"
#include "ui/kit/common/stylesheet.h"
#include "ui/kit/theme/light_scheme.h"

namespace tarvex::testing {

inline QApplication& styled_app() {
  QApplication& app = qt_app();
  ui::force_light_palette(app, ui::LIGHT);
  ui::apply_stylesheet(app, ui::build_qss(ui::LIGHT));
  return app;
}

}  // namespace tarvex::testing
