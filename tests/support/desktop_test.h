#pragma once
// The surroundings of a test of the window as a user sees it: a display
// under Xvfb, the window's styled application, a window manager (openbox)
// for title bars and a scratch per-user folder. The test is skipped without
// a display or a window manager. Its pictures are named by the screen the
// run stands for: a laptop of 1366 x 768, or 1920 x 1080 at 150 % when the
// run scales by QT_SCALE_FACTOR.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <memory>

#include "support/qt_app.h"
#include "support/styled_app.h"
#include "support/user_env.h"
#include "support/window_manager.h"

namespace tarvex::testing {

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY"))
      GTEST_SKIP() << "the screen needs a display (it runs under Xvfb)";
    styled_app();
    manager_ = std::make_unique<WindowManager>();
    if (!manager_->running()) GTEST_SKIP() << "no window manager (openbox) for title bars";
  }
  void TearDown() override { manager_.reset(); }

 private:
  ScratchUserEnvironment user_;
  std::unique_ptr<WindowManager> manager_;
};

// "scaled-150" in a run scaled by QT_SCALE_FACTOR, else "laptop-1366".
inline QString screen_prefix() {
  return qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? QStringLiteral("scaled-150")
                                                      : QStringLiteral("laptop-1366");
}

// The whole screen of any, title bars and all, as build/artifacts/<name>.
inline bool save_screen(const QWidget& any, const QString& name) {
  const QPixmap screen = any.screen()->grabWindow(0);
  return !screen.isNull() && screen.save(artifact_path(name));
}

}  // namespace tarvex::testing
