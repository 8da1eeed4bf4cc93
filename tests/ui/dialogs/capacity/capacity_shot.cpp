// The three tabs of the Capacity Methods step (ASD, Uplift) under Xvfb, side
// by side in build/artifacts/step-capacity.png for a person to look at.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QTabWidget>
#include <QTest>

#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "support/user_env.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

TEST(CapacityShot, ThreeTabsAsdUplift) {
  testing::ScratchUserEnvironment env;
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";
  base::Json p = model::example_project("driven");
  p["capacity"]["design"] = "ASD";
  p["loading"]["direction"] = "Uplift";
  p["capacity"]["methods"] = {"API", "NGI"};
  MainWindow w(p);
  w.resize(1200, 900);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("capacity"));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  auto* tabs = d->findChild<QTabWidget*>("capacity_tabs");
  std::vector<QPixmap> shots;
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QTest::qWait(100);
    shots.push_back(d->grab());
  }
  QPixmap sheet(shots[0].width() * 3, shots[0].height());
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (int i = 0; i < 3; ++i) painter.drawPixmap(i * shots[0].width(), 0, shots[i]);
  painter.end();
  EXPECT_TRUE(sheet.save(testing::artifact_path("step-capacity.png")));
  d->reject();
}

}  // namespace
}  // namespace tarvex::ui
