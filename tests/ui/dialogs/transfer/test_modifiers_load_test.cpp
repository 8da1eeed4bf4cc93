// The Modifiers & Factors and Load Test steps on a real main window: new
// rows, the cells each column takes or refuses, the load-test option's check
// box and what it does to the table and to the window's step, and, for these
// two steps and Load Transfer, Cancel and a project changed outside.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <string>

#include <qcustomplot.h>
#include <QDialogButtonBox>
#include <QLabel>
#include "model/drafts.h"
#include "model/examples.h"
#include "ui/dialogs/curves/curve_input_dialog.h"
#include "ui/dialogs/curves/curves_support.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/kit/common/descendants.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/kit/widgets/guide_slot.h"
#include "ui/kit/widgets/input_table.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_test_hook.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::type_in_cell;
using testing::with_editor;

Json modifier(double depth, double shaft, double tip, double movement, double tip_movement) {
  return Json{{"depth", depth},
              {"shaft", shaft},
              {"tip", tip},
              {"movement", movement},
              {"tip_movement", tip_movement}};
}

Json measured(double movement, double load) { return Json{{"movement", movement}, {"load", load}}; }

// The driven example with both optional inputs on.
Json both_on() {
  Json p = model::example_project("driven");
  p["options"]["modifiers"] = true;
  p["options"]["load_test"] = true;
  p["modifiers"] = Json::array({modifier(2.0, 1.0, 1.0, 1.0, 1.0)});
  p["load_test"] = Json::array({measured(0.0, 0.0), measured(0.01, 500.0)});
  return p;
}

class StepTest : public testing::WindowTest {
 protected:
  WorkflowDialog& open(MainWindow& w, const std::string& key) {
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step(key));
    EXPECT_NE(d, nullptr) << key;
    return *d;
  }
  void ok(WorkflowDialog& d) {
    QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }
  // Types text into a cell and leaves it with Tab; the cell's error text
  // (empty when taken).
  QString type(WorkflowDialog& d, InputTable* table, int row, int column, const QString& text) {
    QLineEdit* cell = type_in_cell(&d, table->t, row, column, text);
    EXPECT_NE(cell, nullptr);
    if (cell) QTest::keyClick(cell, Qt::Key_Tab);
    return table->t->item(row, column)->toolTip();
  }
};

using ModifiersStep = StepTest;
using LoadTestStep = StepTest;
using EveryNewStep = StepTest;

TEST_F(ModifiersStep, ThePageAndANewRow) {
  struct Case {
    bool elevations;
    QString depth_header;
    double ground;
  };
  for (const Case& c : {Case{false, "Depth (m)", 0.0}, Case{true, "Elevation (m)", 105.0}}) {
    SCOPED_TRACE(c.depth_header.toStdString());
    Json p = both_on();
    p["options"]["use_elevation"] = c.elevations;
    p["options"]["surface_elevation"] = 105.0;
    p["modifiers"] = Json::array();
    MainWindow w(p);
    WorkflowDialog& d = open(w, "modifiers");
    EXPECT_EQ(d.windowTitle(), "Modifiers & Factors");
    EXPECT_EQ(d.size(), QSize(650, 530));
    EXPECT_EQ(named<InputTable>(d, "modifiers_table")->label_header(),
              (QStringList{c.depth_header, "t-multiplier", "Q-multiplier", "z-multiplier",
                           "w-multiplier"}));
    ASSERT_EQ(descendants<GuideSlot>(d).size(), 1u);
    EXPECT_EQ(static_cast<GuideSlot*>(descendants<GuideSlot>(d)[0])->code(), "I-07");
    EXPECT_EQ(static_cast<GuideSlot*>(descendants<GuideSlot>(d)[0])->context()->text(),
              "Resistance and movement scales");
    bool captioned = false;
    for (auto* l : d.findChildren<QLabel*>())
      captioned =
          captioned || l->text() ==
                           "1.0 = unchanged. Shaft factors apply only within the tabulated depth "
                           "interval. Tip factors are evaluated at the toe. ASD / LRFD factors are "
                           "separate.";
    EXPECT_TRUE(captioned);
    named<InputTable>(d, "modifiers_table")->add_row();
    EXPECT_EQ(d.step_draft()["modifiers"], Json::array({modifier(c.ground, 1.0, 1.0, 1.0, 1.0)}));
    d.reject();
  }
}

TEST_F(ModifiersStep, CellsTakeOrRefuseByColumn) {
  struct Case {
    const char* name;
    bool elevations;
    int column;
    const char* typed;
    QString refusal;  // empty: taken
    const char* key;
    double stored;
  };
  // The factors are refused as the input checks word it.
  // The record's sentence, then the limit of the column typed into.
  const QString factors =
      "Resistance factors must be nonnegative; the movement factor must be positive.";
  const QString at_least_0 = factors + " Enter at least 0.";
  const QString above_0 = factors + " Enter a value greater than 0.";
  const Case cases[] = {
      {"t of 0", false, 1, "0", "", "shaft", 0.0},
      {"Q of 0", false, 2, "0", "", "tip", 0.0},
      {"negative t", false, 1, "-0.5", at_least_0, "shaft", 1.0},
      {"z of 0", false, 3, "0", above_0, "movement", 1.0},
      {"w of 0", false, 4, "0", above_0, "tip_movement", 1.0},
      {"z of 0.5", false, 3, "0.5", "", "movement", 0.5},
      {"negative depth", false, 0, "-2", "Enter a number greater than or equal to 0.", "depth",
       2.0},
      {"negative elevation", true, 0, "-2", "", "depth", -2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = both_on();
    p["options"]["use_elevation"] = c.elevations;
    p["options"]["surface_elevation"] = 4.0;  // depth 2 m shows as elevation 2 m
    MainWindow w(p);
    WorkflowDialog& d = open(w, "modifiers");
    EXPECT_EQ(type(d, named<InputTable>(d, "modifiers_table"), 0, c.column, c.typed), c.refusal);
    EXPECT_EQ(named<InputTable>(d, "modifiers_table")->valid(), c.refusal.isEmpty());
    EXPECT_EQ(d.step_draft()["modifiers"][0][c.key], c.stored);
    if (!c.refusal.isEmpty()) {
      ok(d);
      EXPECT_TRUE(d.isVisible());
      EXPECT_TRUE(d.findChild<QLabel*>("ErrorText")->text().startsWith(QString(INVALID_INPUT_TEXT) + " "));
    }
    d.reject();
  }
}

TEST_F(ModifiersStep, NoRowsRefusesOkAndATypedFactorReachesTheProject) {
  MainWindow w(both_on());
  WorkflowDialog& d = open(w, "modifiers");
  named<InputTable>(d, "modifiers_table")->t->setCurrentCell(0, 0);
  named<InputTable>(d, "modifiers_table")->delete_row();
  ok(d);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(),
            "Add modification factors or disable them in Program Options.");
  named<InputTable>(d, "modifiers_table")->add_row();
  EXPECT_EQ(type(d, named<InputTable>(d, "modifiers_table"), 0, 1, "0.8"), "");
  ok(d);
  EXPECT_FALSE(d.isVisible()) << d.findChild<QLabel*>("ErrorText")->text().toStdString();
  EXPECT_EQ(w.project()["modifiers"], Json::array({modifier(0.0, 0.8, 1.0, 1.0, 1.0)}));
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
}

TEST_F(LoadTestStep, TheCheckBoxGatesTheTableAndTheOption) {
  Json p = both_on();
  MainWindow w(p);
  w.show();
  WorkflowDialog& d = open(w, "load_test");
  EXPECT_EQ(d.windowTitle(), "Load Test");
  EXPECT_EQ(d.size(), QSize(650, 720));
  EXPECT_EQ(d.findChild<QCheckBox*>("load_test_check")->text(),
            "Input data from load test for comparison to computed values");
  auto* box = qobject_cast<QGroupBox*>(named<InputTable>(d, "test_table")->parentWidget());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->title(), "Load Test Data Points");
  EXPECT_EQ(named<InputTable>(d, "test_table")->label_header(),
            (QStringList{"Load (kN)", "Settlement (mm)"}));
  ASSERT_EQ(descendants<GuideSlot>(d).size(), 1u);
  EXPECT_EQ(static_cast<GuideSlot*>(descendants<GuideSlot>(d)[0])->code(), "I-08");

  EXPECT_TRUE(d.findChild<QCheckBox*>("load_test_check")->isChecked());
  EXPECT_TRUE(named<InputTable>(d, "test_table")->isEnabled());
  QTest::mouseClick(d.findChild<QCheckBox*>("load_test_check"), Qt::LeftButton);
  EXPECT_FALSE(named<InputTable>(d, "test_table")->isEnabled());
  EXPECT_TRUE(named<InputTable>(d, "test_table")->action_buttons().value("Add Row")->isEnabled() ==
              false);
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(d.step_draft()["options"]["load_test"], false);
  QTest::mouseClick(d.findChild<QCheckBox*>("load_test_check"), Qt::LeftButton);
  EXPECT_TRUE(named<InputTable>(d, "test_table")->isEnabled());
  EXPECT_EQ(d.step_draft()["options"]["load_test"], true);

  // A refused cell blocks OK while the table counts, not once it is off.
  EXPECT_EQ(type(d, named<InputTable>(d, "test_table"), 1, 0, "abc"), "Enter a valid number.");
  ok(d);
  EXPECT_TRUE(d.findChild<QLabel*>("ErrorText")->text().startsWith(QString(INVALID_INPUT_TEXT) + " "));
  QTest::mouseClick(d.findChild<QCheckBox*>("load_test_check"), Qt::LeftButton);
  ok(d);
  EXPECT_FALSE(d.isVisible()) << d.findChild<QLabel*>("ErrorText")->text().toStdString();
  EXPECT_EQ(w.project()["options"]["load_test"], false);
  EXPECT_EQ(w.project()["load_test"], p["load_test"]);  // the points stay
  QPushButton* step = testing::step_button(w, "load_test");
  EXPECT_FALSE(step->isEnabled());
  EXPECT_EQ(step->toolTip(),
            "Enable this input in Program Options: turn on \"Input Data from Load Test for "
            "Comparison to Computed Values\".");
  EXPECT_EQ(w.open_step("load_test"), nullptr);
}

TEST_F(LoadTestStep, UsHeadingsNewRowsAndTheTwoPointFinding) {
  Json p = both_on();
  p["options"]["units"] = "US";
  MainWindow w(p);
  WorkflowDialog& d = open(w, "load_test");
  EXPECT_EQ(named<InputTable>(d, "test_table")->label_header(),
            (QStringList{"Load (kip)", "Settlement (in)"}));
  named<InputTable>(d, "test_table")->add_row();
  EXPECT_EQ(d.step_draft()["load_test"].back(), measured(0.0, 0.0));
  // Both columns take negative numbers (uplift tests).
  EXPECT_EQ(type(d, named<InputTable>(d, "test_table"), 0, 0, "-12"), "");
  EXPECT_EQ(type(d, named<InputTable>(d, "test_table"), 0, 1, "-0.1"), "");
  EXPECT_EQ(d.step_draft()["load_test"][0], measured(-0.1, -12.0));
  for (int i = 0; i < 2; ++i) {
    named<InputTable>(d, "test_table")->t->setCurrentCell(1, 0);
    named<InputTable>(d, "test_table")->delete_row();
  }
  EXPECT_EQ(d.step_draft()["load_test"], Json::array({measured(-0.1, -12.0)}));
  ok(d);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(),
            "Enter at least two measured load-test points.");
  d.reject();
}

// Each step with one edit of its own.
struct Edit {
  const char* key;
  std::function<void(WorkflowDialog&)> apply;
};

std::vector<Edit> edits() {
  return {
      {"transfer",
       [](WorkflowDialog& d) {
         d.findChild<QComboBox*>("input_shaft_source")->setCurrentText("Manual");
         named<InputTable>(d, "shaft_table")->add_row();
         EXPECT_TRUE(with_editor(
             &d, [&] { step_of<tarvex::ui::TransferStep>(d).edit_tip_curve(); },
             [](CurveInputDialog& e) {
               named<InputTable>(e, "curve_table")->add_row();
               QTest::mouseClick(e.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                                 Qt::LeftButton);
             }));
       }},
      {"modifiers", [](WorkflowDialog& d) { named<InputTable>(d, "modifiers_table")->add_row(); }},
      {"load_test",
       [](WorkflowDialog& d) {
         named<InputTable>(d, "test_table")->add_row();
         d.findChild<QCheckBox*>("load_test_check")->setChecked(false);
       }},
  };
}

TEST_F(EveryNewStep, CancelAfterEditsChangesNothing) {
  for (const Edit& e : edits()) {
    SCOPED_TRACE(e.key);
    MainWindow w(both_on());
    const Json before = w.project();
    const std::size_t entries = history().size();
    WorkflowDialog& d = open(w, e.key);
    e.apply(d);
    EXPECT_FALSE(base::value_equals(d.step_draft(), model::convert(w.project(), d.step_system())));
    QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(w.project(), before);
    EXPECT_TRUE(w.document().undo_stack().empty());
    EXPECT_EQ(history().size(), entries);
    EXPECT_TRUE(base::value_equals(window_view(w).preview_project, before));
  }
}

TEST_F(EveryNewStep, AProjectChangedOutsideKeepsTheStepOpen) {
  for (const Edit& e : edits()) {
    SCOPED_TRACE(e.key);
    MainWindow w(both_on());
    WorkflowDialog& d = open(w, e.key);
    Json changed = w.project();
    changed["transfer"]["tip_points"] = Json::array({Json{{"movement", 0.0}, {"resistance", 0.0}}});
    changed["modifiers"][0]["shaft"] = 0.5;
    changed["load_test"][1]["load"] = 640.0;
    w.apply_project(changed);
    e.apply(d);
    ok(d);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->text(), CHANGED_OUTSIDE_TEXT);
    EXPECT_EQ(w.project(), changed);
    d.reject();
  }
}

}  // namespace
}  // namespace tarvex::ui
