// A downdrag project as a new user makes it, on a laptop screen under Xvfb
// with openbox: 1366 x 768, or 1920 x 1080 at 150 % (QT_SCALE_FACTOR 1.5).
// From a blank project: the pile and the soil typed in the Command Line,
// "Include Soil Settlement / Downdrag" ticked in Program Options (which says
// where the settlement goes), the settlement entered under Loading → Soil
// Movement, a run, then the Summary with each case's neutral plane and drag
// load, and the FHWA page with 1600 typed as the permanent load and Enter.
// Left as build/artifacts/<prefix>-results-summary-downdrag.png and
// <prefix>-results-fhwa.png.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "model/project.h"
#include "support/desktop_test.h"
#include "support/dialog_buttons.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/results/results/results_support.h"
#include "ui/results/results_widget.h"
#include "ui/window/cmdline/panel_widgets.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::button_named;
using testing::ok_of;
using testing::save_screen;

void type_line(CommandPanel& panel, const QString& line) {
  command_input(panel)->setFocus();
  QTest::keyClicks(command_input(panel), line);
  QTest::keyClick(command_input(panel), Qt::Key_Return);
}

using DowndragPicture = testing::DesktopTest;

TEST_F(DowndragPicture, FromABlankProjectToTheNeutralPlaneAndDragLoad) {
  MainWindow w(model::new_project());
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(300);
  w.findChild<QToolButton*>("StatusToggle")->setChecked(true);
  QTest::qWait(200);
  CommandPanel& panel = *testing::command_line(w)->panel;

  // The pile, the soil and the load, typed.
  for (const char* line :
       {"set layers.1.thickness 30", "set sections.1.length 20", "set sections.1.diameter 600",
        "set sections.1.modulus 30000", "set sections.1.unit_weight 24", "set materials.1.gamma 18",
        "set materials.1.gamma_sat 19", "set materials.1.su_top 40",
        "set materials.1.su_bottom 100", "set loads.1.load 800", "set capacity.methods API,FHWA"})
    type_line(panel, line);
  ASSERT_EQ(w.project()["loads"][0]["load"], 800.0);

  // Program Options: ticking downdrag says where the settlement is entered.
  QDialog* options = w.open_step("options");
  ASSERT_NE(options, nullptr);
  QTest::qWait(300);
  bool hint_seen = false;
  testing::in_next_modal(
      [&](QDialog& dialog) {
        QTest::qWait(300);
        auto* box = dialog.findChild<QCheckBox*>("downdrag");
        ASSERT_NE(box, nullptr);
        box->click();
        auto* hint = dialog.findChild<QLabel*>("downdrag_hint");
        ASSERT_NE(hint, nullptr);
        hint_seen = hint->isVisible() && hint->text().contains("Loading \u2192 Soil Movement");
        ok_of(dialog)->click();
      },
      [&] { button_named(*options, "  Edit Program Options\u2026")->click(); });
  EXPECT_TRUE(hint_seen);
  ok_of(*options)->click();
  QTest::qWait(200);
  EXPECT_FALSE(options->isVisible()) << "Program Options refused its OK";

  // Loading → Soil Movement: 30 mm at the ground, none from 8 m down.
  QDialog* loading = w.open_step("settlement");
  ASSERT_NE(loading, nullptr);
  QTest::qWait(300);
  auto* movement = loading->findChild<InputTable*>("move_table");
  ASSERT_NE(movement, nullptr);
  // The table starts empty: two rows added as the user does.
  QPushButton* add = nullptr;
  for (QPushButton* b : movement->findChildren<QPushButton*>())
    if (b->text() == "Add Row") add = b;
  ASSERT_NE(add, nullptr);
  while (movement->t->rowCount() < 2) add->click();
  movement->t->item(0, 0)->setText("0");
  movement->t->item(0, 1)->setText("30");
  movement->t->item(1, 0)->setText("8");
  movement->t->item(1, 1)->setText("0");
  ok_of(*loading)->click();
  QTest::qWait(200);
  ASSERT_FALSE(loading->isVisible()) << "Loading refused its OK";
  ASSERT_EQ(w.project()["settlement"].size(), 2u);

  // The run opens the Results step.
  w.run_analysis();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.current_results() != nullptr; }, 60000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.current_dialog() && w.current_dialog()->isVisible(); },
                              20000));
  QDialog* results = w.current_dialog();
  auto* view = results->findChild<ResultsWidget*>("result_widget");
  ASSERT_NE(view, nullptr);
  QTest::qWait(500);
  testing::go(*view, SUMMARY_PAGE);
  QTest::qWait(300);
  auto* table = view->findChild<QTableWidget*>("case_downdrag");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 1);
  EXPECT_TRUE(save_screen(*results, testing::screen_prefix() + "-results-summary-downdrag.png"));

  testing::go(*view, NEUTRAL_PLANE_PAGE);
  QTest::qWait(300);
  auto* load = view->findChild<QLineEdit*>("neutral_plane_load");
  ASSERT_NE(load, nullptr);
  load->setFocus(Qt::MouseFocusReason);
  load->selectAll();
  QTest::keyClicks(load, "1600");
  QTest::keyClick(load, Qt::Key_Return);
  QTest::qWait(300);
  EXPECT_TRUE(results->isVisible()) << "Enter closed the Results dialog";
  EXPECT_EQ(load->text(), "1600");
  EXPECT_TRUE(save_screen(*results, testing::screen_prefix() + "-results-fhwa.png"));
  ok_of(*results)->click();
  w.mark_saved();
}

}  // namespace
}  // namespace tarvex::ui
