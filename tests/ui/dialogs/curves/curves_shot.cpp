// The curve editor with a t-z curve, the Loading step's two tabs and the
// Output Depths step on the driven example under Xvfb, for a person to look
// at: build/artifacts/curve-editor.png, step-loading.png, step-output.png.
// Skipped offscreen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "support/user_env.h"
#include "ui/dialogs/curves/curve_input_dialog.h"
#include "ui/dialogs/steps/step_fields.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

using base::Json;

class CurvesShot : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::styled_app();
    // A skip in SetUp() keeps the test body from running, so no picture is written on this
    // platform.
    if (QGuiApplication::platformName() == "offscreen")
      GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  }
  // Copies the window from the screen, not from the widget's own rendering, so it must be exposed
  // first. The short wait gives it time to paint.
  QPixmap grab(QWidget* w) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(200);
    return w->screen()->grabWindow(w->winId());
  }
  // A member, so it is built before SetUp() runs and styled_app() is called with it in place.
  testing::ScratchUserEnvironment env;
};

TEST_F(CurvesShot, CurveEditorWithATzCurve) {
  Json rows = Json::array();
  // The first pair names the type that the plain braces after it take. The resistance peaks at 55
  // and drops to 52, so the picture shows a curve that falls again.
  for (auto [z, t] :
       {std::pair{0.0, 0.0}, {1.0, 18.0}, {2.5, 34.0}, {5.0, 48.0}, {10.0, 55.0}, {20.0, 52.0}})
    rows.push_back(Json{{"z", z}, {"t", t}});
  CurveInputDialog d("Shaft t-z curve",
                     {col("z", "Movement z", "movement"), col("t", "Shaft resistance t", "stress")},
                     rows,
                     [] {
                       return Json{{"z", 0.0}, {"t", 0.0}};
                     },
                     "SI", nullptr, Json{{"name", "Soft clay"}, {"depth", 4.0}},
                     {field("depth", "Depth", "length", 0.0)});
  d.show();
  EXPECT_TRUE(grab(&d).save(testing::artifact_path("curve-editor.png")));
  // Showing the editor must not alter the rows it was given.
  EXPECT_EQ(d.rows, rows);
  d.reject();
}

TEST_F(CurvesShot, LoadingStepBothTabs) {
  Json p = model::example_project("driven");
  // Turns on downdrag and gives a settlement profile that falls to zero at 20, for the step to
  // show.
  p["options"]["downdrag"] = true;
  p["settlement"] = Json::array({Json{{"depth", 0.0}, {"movement", 0.03}},
                                 Json{{"depth", 8.0}, {"movement", 0.01}},
                                 Json{{"depth", 20.0}, {"movement", 0.0}}});
  MainWindow w(p);
  w.resize(1200, 900);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("loads"));
  ASSERT_NE(d, nullptr);
  // Taken before the tab changes; the second grab shows the same window with the other tab in
  // front.
  const QPixmap head = grab(d);
  d->findChild<QTabWidget*>("loading_tabs")->setCurrentIndex(1);
  const QPixmap soil = grab(d);
  // Both pictures side by side with a 10-pixel white gap, as tall as the taller one.
  QPixmap both(head.width() + soil.width() + 10, std::max(head.height(), soil.height()));
  both.fill(Qt::white);
  QPainter painter(&both);
  painter.drawPixmap(0, 0, head);
  painter.drawPixmap(head.width() + 10, 0, soil);
  // Painting has to end before the pixmap is saved.
  painter.end();
  EXPECT_TRUE(both.save(testing::artifact_path("step-loading.png")));
  d->reject();
}

TEST_F(CurvesShot, OutputDepthsStep) {
  MainWindow w(model::example_project("driven"));
  w.resize(1200, 900);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("output"));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(grab(d).save(testing::artifact_path("step-output.png")));
  // Besides the picture, checks that the summary counts five additional depths for the example.
  EXPECT_TRUE(part<QLabel>(*d, "output_summary")->text().startsWith("5 additional"));
  d->reject();
}

}  // namespace
}  // namespace tarvex::ui
