// The Soil Parameters step on an 800 x 500 screen under Xvfb: it grows to
// what its panel needs only within the screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

TEST(SoilsSmallScreen, StepSettlesWithinTheScreen) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the screen size needs a display (it runs under Xvfb)";
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* d = dynamic_cast<FoundationDialog*>(w.open_step("materials"));
  ASSERT_NE(d, nullptr);
  d->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  QTest::qWait(300);
  // Fitted to the screen less 48 x 72 px, then grown back for its content
  // no further than the screen less 40 x 60 px.
  EXPECT_GE(d->width(), 752);
  EXPECT_LE(d->width(), 760);
  EXPECT_LE(d->height(), 428);
  EXPECT_LE(d->frameGeometry().right(), 800);
  d->reject();
}

}  // namespace
}  // namespace tarvex::ui
