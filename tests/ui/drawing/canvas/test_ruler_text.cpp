// Ruler labels in the display decimal point. CTest runs these once under
// LC_ALL=de_DE.UTF-8 (decimal comma) and once under en_US.UTF-8; the display
// decimal point is read once per process, so each locale is its own process.
#include <gtest/gtest.h>

#include <string>

#include "support/comma_locale.h"
#include "support/qt_app.h"
#include "ui/drawing/canvas/canvas_view.h"

namespace tarvex::ui {
namespace {

TEST(CanvasRulerText, Labels) {
  testing::qt_app();
  struct Case {
    double v, step;
    const char* with_point;
    const char* with_comma;
  };
  const Case cases[] = {
      {20.0, 5, "20", "20"},                      // a whole step: no decimals
      {12.0, 1.0, "12", "12"},                    // a step of 1.0 counts as whole
      {3.0000000000000004, 1, "3", "3"},          // a product of k and the minor step
      {1000000.0, 200000, "1000000", "1000000"},  // never an exponent, no grouping
      {-35.0, 5, "-35", "-35"},
      {2.5, 0.5, "2.50", "2,50"},  // otherwise two decimals
      {-1.0, 0.5, "-1.00", "-1,00"},
      {0.0, 0.2, "0.00", "0,00"},
      {0.01, 0.005, "0.01", "0,01"},  // finer steps still get two
      {600.00000004, 2e-07, "600.00", "600,00"},
      {7.5, 2.5, "7.50", "7,50"},  // not whole, though above 1
  };
  const bool comma = tarvex::testing::comma_locale();
  for (const Case& k : cases) {
    EXPECT_EQ(CanvasView::fmt_ruler(k.v, k.step), comma ? k.with_comma : k.with_point)
        << k.v << " step " << k.step;
  }
}

}  // namespace
}  // namespace tarvex::ui
