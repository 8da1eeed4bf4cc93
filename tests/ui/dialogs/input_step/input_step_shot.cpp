// The Project Information step after typing, shown for real under Xvfb over
// the main window and left as build/artifacts/input-project.png for a person
// to look at.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

TEST(InputStepShot, ProjectInformationAfterTyping) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the picture needs a display (it runs under Xvfb)";
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* d = dynamic_cast<FoundationDialog*>(w.open_step("project"));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  QTest::qWait(100);  // first-show sizing
  testing::title_edit(*d)->selectAll();
  QTest::keyClicks(testing::title_edit(*d), "Pier 4, Korvane yard");
  QTest::keyClicks(testing::company_edit(*d), "Korvane");
  testing::description_edit(*d)->selectAll();
  QTest::keyClicks(testing::description_edit(*d), "Driven pile for the crane pad.");
  QTest::keyClicks(d->findChild<QLineEdit*>("input_engineer"), "A. Tanoto");
  QTest::keyClicks(d->findChild<QLineEdit*>("input_date"), "2025-01-31");
  QTest::qWait(50);
  EXPECT_EQ(d->draft["info"]["company"], "Korvane");
  EXPECT_GE(d->width(), 421);
  EXPECT_TRUE(d->grab().save(testing::artifact_path("input-project.png")));
  d->reject();
}

}  // namespace
}  // namespace tarvex::ui
