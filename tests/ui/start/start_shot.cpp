// The real start on the driven example under Xvfb, the screen left as
// build/artifacts/main-window.png for a person to look at.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "app/window_start.h"
#include "support/qt_app.h"
#include "support/user_env.h"
#include "ui/main_window/main_window.h"

namespace tarvex::app {
namespace {

TEST(StartShot, DrivenExampleMaximised) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY"))
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";
  testing::ScratchUserEnvironment user;
  Options options;
  options.project = TARVEX_EXAMPLES "/driven.tvxp";
  bool shot = false;
  WindowStartHooks hooks;
  hooks.after_first_turn = [&](ui::MainWindow& w) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(300);  // the window manager's maximising, then a paint
    EXPECT_TRUE(w.isMaximized());
    EXPECT_EQ(w.current_file, *options.project);
    EXPECT_GT(w.scene->items().size(), 10);
    const QPixmap screen = w.screen()->grabWindow(0);
    EXPECT_FALSE(screen.isNull());
    shot = screen.save(testing::artifact_path("main-window.png"));
  };
  EXPECT_EQ(window_main(options, hooks), 0);
  EXPECT_TRUE(shot);
}

}  // namespace
}  // namespace tarvex::app
