// The set-ups of widget test groups:
// - "qt_app": the program's one QApplication exists before the first test;
// - "styled_app": tests run inside the window's styled application, with the
//   display decimal point installed as the window start installs it (copies
//   and display texts follow it).
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "support/test_groups.h"
#include "ui/kit/common/numbers.h"

namespace {

const bool plain = tarvex::testing::register_test_setup("qt_app", [] { tarvex::testing::qt_app(); });

const bool styled = tarvex::testing::register_test_setup("styled_app", [] {
  tarvex::testing::styled_app();
  tarvex::ui::install_display_decimal_point();
});

}  // namespace
