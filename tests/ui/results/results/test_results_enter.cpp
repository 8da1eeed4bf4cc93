// Enter in a field of a step dialog: the Results view's own fields apply
// their value and the dialog stays, whatever button had the focus before;
// a step whose OK takes what was typed is confirmed by it.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "engine/analysis/analysis.h"
#include "engine/capacity/neutral_plane.h"
#include "model/examples.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/common/numbers.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/results/results/results_support.h"
#include "ui/results/results_widget.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;

class EnterInAField : public testing::WindowTest {};

TEST_F(EnterInAField, AppliesTheNeutralPlaneLoadAndKeepsTheResultsDialog) {
  MainWindow w(testing::downdrag_project());
  const Json project = w.project();
  w.set_analysis_result(engine::analyze(project).shared());
  ASSERT_NE(w.current_results(), nullptr);
  w.show();
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("results"));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  auto* view = d->findChild<ResultsWidget*>("result_widget");
  ASSERT_NE(view, nullptr);
  testing::go(*view, NEUTRAL_PLANE_PAGE);
  auto* load = view->findChild<NumericLineEdit*>("neutral_plane_load");
  ASSERT_NE(load, nullptr);
  QTest::qWait(50);  // the window's default-button pass has run
  load->setFocus();
  load->selectAll();
  QTest::keyClicks(load, "1600");
  QTest::keyClick(load, Qt::Key_Return);
  QTest::qWait(50);
  EXPECT_TRUE(d->isVisible()) << "Enter closed the Results dialog";
  EXPECT_EQ(load->text(), "1600");
  EXPECT_FALSE(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isDefault());

  // The table is the engine's outcome for 1600 kN at the tip.
  engine::Profile profile(project);
  engine::CapacityRun run(profile);
  const engine::NeutralPlane np = engine::neutral_plane(run, 0.0, 1600.0);
  auto* table = view->findChild<QTableWidget*>("neutral_plane_table");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), int(np.rows.size()));
  for (std::size_t r = 0; r < np.rows.size(); ++r) {
    if (np.rows[r].status != "found") continue;
    EXPECT_EQ(table->item(int(r), 2)->text(),
              QString::fromStdString(fmt_num(*np.rows[r].axial, ".5g")));
  }
  // A button that had the focus gives Qt's default back to OK as it loses
  // it; Enter in a field still presses nothing.
  QPushButton* cancel = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
  cancel->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(cancel->hasFocus());
  auto* toe = view->findChild<NumericLineEdit*>("neutral_plane_toe");
  toe->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(toe->hasFocus());
  QTest::keyClick(toe, Qt::Key_Return);
  EXPECT_TRUE(d->isVisible()) << "Enter in the toe field closed the Results dialog";
  // OK still closes it when pressed.
  d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_FALSE(d->isVisible());
}

TEST_F(EnterInAField, ConfirmsAStepWhoseOkTakesWhatWasTyped) {
  MainWindow w(model::example_project("driven"));
  w.show();
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("output"));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  QTest::qWait(50);
  auto* form = d->findChild<BoundForm*>();
  ASSERT_NE(form, nullptr);
  auto* field = form->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, "0.05");
  QTest::keyClick(field, Qt::Key_Return);
  QTest::qWait(50);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(w.project()["output_curve_offset"], 0.05);
}

}  // namespace
}  // namespace tarvex::ui
