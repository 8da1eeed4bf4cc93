// The Program Options step and its options dialog on the Units page after
// choosing US, on the driven example, shown for real under Xvfb and left as
// build/artifacts/input-options.png and options-dialog.png for a person to
// look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "model/examples.h"
#include "support/qt_app.h"
#include "support/styled_app.h"
#include "ui/dialogs/editors/options_dialog.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

TEST(OptionsShot, StepAndUnitsPage) {
  testing::styled_app();
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "the pictures need a display (they run under Xvfb)";
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  auto* d = dynamic_cast<FoundationDialog*>(w.open_step("options"));
  ASSERT_NE(d, nullptr);
  d->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  QTest::qWait(150);
  EXPECT_TRUE(
      testing::options_summary(*d)->text().startsWith("<b>Analysis:</b> Capacity + Settlement"));
  EXPECT_GE(d->width(), 562);
  EXPECT_TRUE(d->grab().save(testing::artifact_path("input-options.png")));

  OptionsDialog o(*d);
  o.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&o));
  auto* list = o.findChild<QListWidget*>("OptionsSidebar");
  auto* us = o.findChild<QRadioButton*>("units_us");
  ASSERT_TRUE(list && us);
  list->setCurrentRow(1);
  us->click();
  QTest::qWait(150);
  EXPECT_EQ(o.findChild<QStackedWidget*>("page_stack")->currentIndex(), 1);
  EXPECT_TRUE(us->isChecked());
  EXPECT_TRUE(o.grab().save(testing::artifact_path("options-dialog.png")));
  o.reject();
  d->reject();
}

}  // namespace
}  // namespace tarvex::ui
