// The Analysis step with one finding under Xvfb, for a person to look at:
// build/artifacts/step-analysis.png. Skipped offscreen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "support/user_env.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

TEST(StepShot, AnalysisWithOneFinding) {
  testing::ScratchUserEnvironment env;
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";
  base::Json p = model::example_project("driven");
  p["loads"] = base::Json::array();
  MainWindow w(p);
  w.resize(1200, 900);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QDialog* d = w.open_step("analysis");
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  QTest::qWait(200);
  const QPixmap shot = d->screen()->grabWindow(d->winId());
  EXPECT_TRUE(shot.save(testing::artifact_path("step-analysis.png")));
  d->close();
}

}  // namespace
}  // namespace tarvex::ui
