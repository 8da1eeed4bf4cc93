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
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/input_step/foundation_test_hook.h"
#include "ui/dialogs/options/options_test_hook.h"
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
  EXPECT_TRUE(foundation_parts(*d).options_summary->text().startsWith(
      "<b>Analysis:</b> Capacity + Settlement"));
  EXPECT_GE(d->width(), 562);
  EXPECT_TRUE(d->grab().save(testing::artifact_path("input-options.png")));

  OptionsDialog o(*d);
  o.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&o));
  options_parts(o).category_list->setCurrentRow(1);
  options_parts(o).unit_buttons.at("US")->click();
  QTest::qWait(150);
  EXPECT_EQ(options_parts(o).stack->currentIndex(), 1);
  EXPECT_TRUE(options_parts(o).unit_buttons.at("US")->isChecked());
  EXPECT_TRUE(o.grab().save(testing::artifact_path("options-dialog.png")));
  o.reject();
  d->reject();
}

}  // namespace
}  // namespace tarvex::ui
