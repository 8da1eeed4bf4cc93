// The main window on the driven example, shown for real under Xvfb and left
// as build/artifacts/main-window-shell.png for a person to look at.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QTest>

#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

TEST(WindowShot, DrivenExample) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(150);  // the queued fit, then a paint
  EXPECT_GT(testing::view_2d(w)->scene()->items().size(), 10);
  EXPECT_TRUE(w.grab().save(testing::artifact_path("main-window-shell.png")));
}

}  // namespace
}  // namespace tarvex::ui
