// Runs the tests inside the window's styled application, with the display
// decimal point installed as the window start installs it.
#include <gtest/gtest.h>

#include "support/styled_app.h"
#include "ui/kit/common/numbers.h"

int main(int argc, char** argv) {
  tarvex::testing::styled_app();
  tarvex::ui::install_display_decimal_point();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
