// The busy dialog of a slow run over the window on the driven example, shown
// for real under Xvfb and left as build/artifacts/analysis-running.png for a
// person to look at.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressDialog>
#include <QScreen>
#include <QTest>

#include "model/examples.h"
#include "run_fixture.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/services_fake.h"

namespace tarvex::ui {
namespace {

TEST(AnalysisShot, BusyDialogDuringASlowRun) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";
  testing::FakeAnalysis fake;
  fake.progress = {"Capacity profile \u00b7 API", "Capacity profile \u00b7 Revised Lambda",
                   "Load case 1 of 3"};
  fake.pause = std::chrono::milliseconds(60);
  fake.released = false;
  testing::ServicesFake services;
  services.analysis = fake.fn();
  MainWindow w(model::example_project("driven"), services.services());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.run_analysis();
  QProgressDialog* busy = testing::busy_dialog(w);
  ASSERT_NE(busy, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(busy));
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.started.load(); }, 10000));
  QTest::qWait(150);  // the last progress text, then a paint
  EXPECT_EQ(busy->findChild<QLabel*>()->text(), "Load case 1 of 3");
  EXPECT_EQ(w.status_label()->text(), "Load case 1 of 3");
  // The window with the busy dialog over it, as the screen shows them.
  QPixmap shot = w.grab();
  {
    QPainter painter(&shot);
    painter.drawPixmap(busy->geometry().topLeft() - w.geometry().topLeft(), busy->grab());
  }
  EXPECT_TRUE(shot.save(testing::artifact_path("analysis-running.png")));
  fake.released = true;
  ASSERT_TRUE(testing::wait_for_run_end(w));
}

}  // namespace
}  // namespace tarvex::ui
