// The Soil Parameters step and the soil material editor on "Soft clay" with
// its t-z curve, shown for real under Xvfb and left as build/artifacts/
// input-materials.png and soil-material-editor.png for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "ui/dialogs/editors/axial_soil_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/kit/widgets/data_plot.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

TEST(SoilsShot, StepAndEditorOnSoftClay) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* d = dynamic_cast<FoundationDialog*>(w.open_step("materials"));
  ASSERT_NE(d, nullptr);
  d->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  QTest::qWait(150);  // first-show sizing and table fits
  testing::materials_table(*d)->selectRow(0);
  EXPECT_GE(d->width(), 823);
  EXPECT_TRUE(d->grab().save(testing::artifact_path("input-materials.png")));

  int points = 0;
  bool saved = false;
  QTimer::singleShot(0, [&] {
    auto* e = dynamic_cast<AxialSoilDialog*>(QApplication::activeModalWidget());
    if (!e) return;
    QTest::qWait(150);
    points = static_cast<int>(testing::preview_plot(*e)->points.size());
    saved = e->grab().save(testing::artifact_path("soil-material-editor.png"));
    e->reject();
  });
  d->material_edit();
  EXPECT_GT(points, 2);
  EXPECT_TRUE(saved);
  d->reject();
}

}  // namespace
}  // namespace tarvex::ui
