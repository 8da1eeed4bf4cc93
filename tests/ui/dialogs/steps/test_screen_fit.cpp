// The sizing on show on a small screen: the offscreen platform given one
// 1366 x 728 screen by its configuration file (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "model/examples.h"
#include "probe_step.h"
#include "support/qt_app.h"
#include "support/user_env.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/window/main_window/main_window.h"

namespace tarvex::ui {
namespace {

TEST(StepScreenFit, A800By770DialogShrinksToTheScreenAndStaysThere) {
  testing::ScratchUserEnvironment env;
  testing::qt_app();
  ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 728));
  testing::ProbeRegistration probe({"loads"});
  MainWindow w(model::example_project("driven"));
  WorkflowDialog d(w, "loads");
  EXPECT_EQ(d.size(), QSize(800, 770));
  d.show();
  EXPECT_EQ(d.size(), QSize(800, 668));  // 728 - 60, during the show
  QTest::qWait(20);
  EXPECT_EQ(d.size(), QSize(800, 656));  // the deferred fit: 728 - 72
  for (QAbstractButton* b : d.findChild<QDialogButtonBox*>()->buttons())
    EXPECT_EQ(b->width(), std::max(75, b->sizeHint().width()));
  d.hide();
  d.show();
  QTest::qWait(20);
  EXPECT_EQ(d.size(), QSize(800, 656));  // never enlarged again
  d.reject();
}

}  // namespace
}  // namespace tarvex::ui
