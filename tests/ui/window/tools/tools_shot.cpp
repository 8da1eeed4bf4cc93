// The About box and the workflow guide shown for real under Xvfb and left as
// build/artifacts/about.png and guide.png for a person to look at.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "modal.h"
#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

// Runs open, which shows one dialog modally, and saves that dialog's picture.
template <class Open>
void shoot(Open open, const char* file) {
  bool saved = false;
  testing::on_next_modal([&](QDialog& dialog) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(100);
    saved = dialog.grab().save(testing::artifact_path(file));
    dialog.reject();
  });
  open();
  EXPECT_TRUE(saved) << file;
}

TEST(ToolsShot, AboutAndGuide) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  shoot([&] { w.show_about(); }, "about.png");
  // F1 on the window, as a user opens the guide.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  shoot([&] { QTest::keyClick(&w, Qt::Key_F1); }, "guide.png");
}

}  // namespace
}  // namespace tarvex::ui
