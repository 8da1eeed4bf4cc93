#pragma once
// The surroundings of a test of the window as a user sees it: a display
// under Xvfb, the window's styled application, a window manager (openbox)
// for title bars and a scratch per-user folder. The test is skipped without
// a display or a window manager. Its pictures are named by the screen the
// run stands for: a laptop of 1366 x 768, or 1920 x 1080 at 150 % when the
// run scales by QT_SCALE_FACTOR.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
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

// Runs act on the next modal dialog other than the one up now, once it is
// shown, while open runs that dialog's own loop; act ends the dialog. True
// when a dialog opened; one that act left open fails the test and is closed.
inline bool in_next_modal(const std::function<void(QDialog&)>& act,
                          const std::function<void()>& open) {
  QWidget* before = QApplication::activeModalWidget();
  bool seen = false;
  std::function<void(int)> look = [&](int tries) {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d && d != before && d->isVisible()) {
      seen = true;
      act(*d);
      if (d->isVisible()) {
        ADD_FAILURE() << "the dialog was left open";
        d->reject();
      }
    } else if (tries > 0) {
      QTimer::singleShot(50, [&look, tries] { look(tries - 1); });
    }
  };
  QTimer::singleShot(50, [&look] { look(100); });
  open();
  return seen;
}

}  // namespace tarvex::testing
