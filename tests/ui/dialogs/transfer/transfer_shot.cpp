// The Load Transfer step with both sources Manual and a shaft curve editor
// open, the Modifiers & Factors step and the Load Test step on the driven
// example under Xvfb, for a person to look at: build/artifacts/
// step-transfer.png, step-modifiers.png, step-load-test.png. Skipped offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "support/user_env.h"
#include "ui/dialogs/curves/curve_input_dialog.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

using base::Json;

Json shot_point(double movement, double resistance) {
  return Json{{"movement", movement}, {"resistance", resistance}};
}

// Both options are switched on and the two sources set to Manual so that one project serves all
// three pictures.
Json shown_project() {
  Json p = model::example_project("driven");
  p["options"]["modifiers"] = true;
  p["options"]["load_test"] = true;
  // Five points whose resistance peaks at 45 and falls back to 41, so the drawn curve has a
  // softening branch. Both shaft curves share them, and the row count expected of the open editor
  // must change with this list.
  Json clay = Json::array({shot_point(0, 0), shot_point(0.002, 22), shot_point(0.005, 38),
                           shot_point(0.01, 45), shot_point(0.02, 41)});
  p["transfer"]["shaft_source"] = "Manual";
  p["transfer"]["tip_source"] = "Manual";
  p["transfer"]["shaft_curves"] = Json::array(
      {Json{{"id", "a1b2c3d4e5f6"}, {"name", "Upper clay"}, {"depth", 3.0}, {"points", clay}},
       Json{{"id", "b2c3d4e5f6a1"}, {"name", "Dense sand"}, {"depth", 12.0}, {"points", clay}}});
  p["transfer"]["tip_points"] =
      Json::array({shot_point(0, 0), shot_point(0.01, 450), shot_point(0.03, 700)});
  p["modifiers"] = Json::array(
      {Json{{"depth", 0.0}, {"shaft", 0.8}, {"tip", 1.0}, {"movement", 1.0}, {"tip_movement", 1.0}},
       Json{{"depth", 8.0},
            {"shaft", 1.2},
            {"tip", 0.9},
            {"movement", 1.5},
            {"tip_movement", 1.0}}});
  p["load_test"] = Json::array({Json{{"movement", 0.0}, {"load", 0.0}},
                                Json{{"movement", 0.004}, {"load", 400.0}},
                                Json{{"movement", 0.012}, {"load", 800.0}}});
  return p;
}

class TransferShot : public ::testing::Test {
 protected:
  // The application is set up before the platform name is read. A skip raised here also keeps the
  // test body from running.
  void SetUp() override {
    testing::styled_app();
    if (QGuiApplication::platformName() == "offscreen")
      GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  }
  // Takes the pixels from the screen rather than rendering the widget, so the window must be
  // exposed first; the extra 200 ms lets pending painting reach the display.
  QPixmap grab(QWidget* w) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(200);
    return w->screen()->grabWindow(w->winId());
  }
  // Gives null when the step's dialog is not a WorkflowDialog, so callers assert on the result
  // before using it.
  WorkflowDialog* open(MainWindow& w, const std::string& key) {
    w.resize(1200, 900);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return dynamic_cast<WorkflowDialog*>(w.open_step(key));
  }
  // As a fixture member it is constructed before SetUp runs and outlives the windows made in the
  // test body.
  testing::ScratchUserEnvironment env;
};

TEST_F(TransferShot, LoadTransferWithACurveEditorOpen) {
  MainWindow w(shown_project());
  WorkflowDialog* d = open(w, "transfer");
  ASSERT_NE(d, nullptr);
  d->findChild<QTabWidget*>("transfer_tabs")->setCurrentIndex(1);
  const QPixmap step = grab(d);
  QPixmap editor;
  // Queued before the click because the click does not return while the editor runs its own event
  // loop; the timer fires inside that loop, takes the picture and rejects the editor, which lets
  // the click return.
  QTimer::singleShot(0, d, [&] {
    for (auto* e : d->findChildren<CurveInputDialog*>())
      if (e->isVisible()) {
        editor = grab(e);
        EXPECT_EQ(e->rows.size(), 5u);
        e->reject();
      }
  });
  qobject_cast<QPushButton*>(named<InputTable>(*d, "shaft_table")->t->cellWidget(0, 2))->click();
  // Still null if the timer found no visible editor.
  ASSERT_FALSE(editor.isNull());
  // Side by side with a 10 pixel gap: 800x600 and 500x700 give 1310x700. The white fill covers the
  // gap and the strip under the shorter picture.
  QPixmap both(step.width() + editor.width() + 10, std::max(step.height(), editor.height()));
  both.fill(Qt::white);
  QPainter painter(&both);
  painter.drawPixmap(0, 0, step);
  painter.drawPixmap(step.width() + 10, 0, editor);
  // Painting must end before the pixmap is saved.
  painter.end();
  EXPECT_TRUE(both.save(testing::artifact_path("step-transfer.png")));
  d->reject();
}

TEST_F(TransferShot, ModifiersAndLoadTest) {
  struct Case {
    const char* key;
    const char* file;
  };
  for (const Case& c :
       {Case{"modifiers", "step-modifiers.png"}, Case{"load_test", "step-load-test.png"}}) {
    // A new window for each case, so neither picture depends on what the other step did to the
    // project.
    MainWindow w(shown_project());
    WorkflowDialog* d = open(w, c.key);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(grab(d).save(testing::artifact_path(c.file)));
    d->reject();
  }
}

}  // namespace
}  // namespace tarvex::ui
