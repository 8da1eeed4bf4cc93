// The Geometry and Assign Materials steps on the driven example, shown for
// real under Xvfb over the main window and left as
// build/artifacts/input-geometry.png and input-assign.png for a person to
// look at.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTest>

#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

FoundationDialog* shown_step(MainWindow& w, const char* key) {
  auto* d = dynamic_cast<FoundationDialog*>(w.open_step(key));
  if (!d) return nullptr;
  d->show();
  if (!QTest::qWaitForWindowExposed(d)) return nullptr;
  QTest::qWait(150);  // first-show sizing and table fits
  return d;
}

TEST(GeometryShot, GeometryAndAssign) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  FoundationDialog* g = shown_step(w, "geometry");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(testing::layers_table(*g)->rowCount(), 2);
  EXPECT_EQ(testing::water_depth_edit(*g)->text(), "2");
  EXPECT_GE(g->width(), 703);
  EXPECT_TRUE(g->grab().save(testing::artifact_path("input-geometry.png")));
  g->reject();

  FoundationDialog* a = shown_step(w, "assign");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(testing::assignment_table(*a)->rowCount(), 2);
  auto* list = qobject_cast<QComboBox*>(testing::assignment_table(*a)->cellWidget(1, 3));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentText(), "Dense sand");
  EXPECT_GE(a->width(), 666);
  EXPECT_TRUE(a->grab().save(testing::artifact_path("input-assign.png")));
  a->reject();
}

}  // namespace
}  // namespace tarvex::ui
