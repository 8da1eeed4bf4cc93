// OK and Cancel of the workflow step dialog: what reaches the window's
// project, its undo stack and the shared history, and what the message line
// says when OK refuses.
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model/drafts.h"
#include "model/examples.h"
#include "model/project.h"
#include "probe_step.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_test_hook.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::loads_table;
using testing::ProbeRegistration;

class StepAccept : public testing::WindowTest {
 protected:
  ProbeRegistration probe{{"probe", "loads", "capacity", "analysis"}};
};

void type_into(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

QLineEdit* editor(WorkflowDialog& d, const char* key) {
  return d.findChild<QLineEdit*>(QString("input_") + key);
}

// Types text into a cell of the probe's load table, leaving its editor open.
void type_into_cell(WorkflowDialog& d, int row, int column, const QString& text) {
  d.findChild<QTabWidget*>("probe_tabs")->setCurrentIndex(1);
  QApplication::setActiveWindow(&d);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  QTableWidget* t = loads_table(d)->t;
  t->setFocus();
  t->setCurrentCell(row, column == 0 ? 1 : 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  t->setFocus();
  t->setCurrentCell(row, column);  // a new current cell opens its editor
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Marks a cell as refused, its editor closed.
void refuse_cell(WorkflowDialog& d, int row, int column) {
  type_into_cell(d, row, column, "1e999");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits on the next turn
}

struct Case {
  const char* name;
  const char* key;  // the step the probe stands in for
  std::function<void(WorkflowDialog&, MainWindow&)> act;
  bool closes;
  QString message;     // in the message line afterwards
  int undo_entries;    // added by the case and its OK
  bool history_grows;  // commands recorded by the case and its OK
  std::function<void(MainWindow&)> check = {};
};

TEST_F(StepAccept, OkAsAtMostOneUndoStep) {
  static const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {"untouched: closes, no undo entry", "probe", [](WorkflowDialog&, MainWindow&) {}, true, "",
       0, false},
      {"an edit: one undo entry with its commands", "probe",
       [](WorkflowDialog& d, MainWindow&) { type_into(editor(d, "safety_factor"), "3"); }, true, "",
       1, true, [](MainWindow& w) { EXPECT_EQ(w.project()["capacity"]["safety_factor"], 3.0); }},
      {"the old value typed back: nothing applied", "probe",
       [](WorkflowDialog& d, MainWindow&) {
         type_into(editor(d, "safety_factor"), "3");
         type_into(editor(d, "safety_factor"), "2.5");
       },
       true, "", 0, false},
      {"a refused number over a valid one refuses, draft unchanged", "probe",
       [](WorkflowDialog& d, MainWindow&) {
         type_into(editor(d, "safety_factor"), "0.5");
         EXPECT_EQ(d.step_draft()["capacity"]["safety_factor"], 2.5);
       },
       false, INVALID_INPUT_TEXT, 0, false},
      {"a refused number in the second form", "probe",
       [](WorkflowDialog& d, MainWindow&) { type_into(editor(d, "tolerance"), "0.5"); }, false,
       INVALID_INPUT_TEXT, 0, false},
      {"a refused cell on the tab not shown", "probe",
       [](WorkflowDialog& d, MainWindow&) {
         refuse_cell(d, 0, 1);
         d.findChild<QTabWidget*>("probe_tabs")->setCurrentIndex(0);
       },
       false, INVALID_INPUT_TEXT, 0, false,
       [](MainWindow& w) {
         EXPECT_EQ(dynamic_cast<WorkflowDialog*>(w.current_dialog())
                       ->findChild<QTabWidget*>("probe_tabs")
                       ->currentIndex(),
                   0);  // OK does not switch pages
       }},
      {"a disabled table is not read", "probe",
       [](WorkflowDialog& d, MainWindow&) {
         refuse_cell(d, 0, 1);
         type_into(editor(d, "safety_factor"), "3");
         loads_table(d)->setEnabled(false);
       },
       true, "", 1, true},
      {"a form of a dialog opened from this one takes no part", "probe",
       [](WorkflowDialog& d, MainWindow&) {
         auto* sub = new QDialog(&d);
         Json* record = new Json{{"x", 5.0}};
         auto* f = new BoundForm(*record, {field("x", "X", std::nullopt, 0.0, 1.0)}, "SI");
         f->setParent(sub);
         QObject::connect(sub, &QObject::destroyed, [record] { delete record; });
         EXPECT_FALSE(f->valid());
         type_into(editor(d, "safety_factor"), "3");
       },
       true, "", 1, true},
      {"a value still being typed in a cell is taken", "probe",
       [](WorkflowDialog& d, MainWindow&) { type_into_cell(d, 0, 1, "950"); }, true, "", 1, true,
       [](MainWindow& w) { EXPECT_EQ(w.project()["loads"][0]["load"], 950.0); }},
      {"a refused value still being typed in a cell", "probe",
       [](WorkflowDialog& d, MainWindow&) { type_into_cell(d, 0, 2, "-1"); }, false,
       INVALID_INPUT_TEXT, 0, false},
      {"a finding of this step refuses", "loads",
       [](WorkflowDialog& d, MainWindow&) { type_into_cell(d, 0, 1, "-5"); }, false,
       "Load case 1: enter a nonnegative magnitude; direction is selected separately.", 0, false},
      {"a settlement finding refuses in the loads step", "loads",
       [](WorkflowDialog& d, MainWindow&) {
         d.step_draft()["options"]["downdrag"] = true;
         d.step_draft()["settlement"] = Json::array();
       },
       false, "Define at least two soil-settlement points.", 0, false},
      {"a sections finding does not refuse in the capacity step", "capacity",
       [](WorkflowDialog& d, MainWindow&) { d.step_draft()["sections"] = Json::array(); }, true, "",
       1, true, [](MainWindow& w) { EXPECT_TRUE(w.project()["sections"].empty()); }},
      {"a non-finite number refuses in any step", "capacity",
       [](WorkflowDialog& d, MainWindow&) { d.step_draft()["capacity"]["shaft_start"] = inf; },
       false, NON_FINITE_TEXT, 0, false},
      {"findings never refuse in the analysis step", "analysis",
       [](WorkflowDialog& d, MainWindow&) { d.step_draft()["loads"] = Json::array(); }, true, "", 1,
       true, [](MainWindow& w) { EXPECT_TRUE(w.project()["loads"].empty()); }},
      {"an outside change the draft does not hold refuses", "probe",
       [](WorkflowDialog& d, MainWindow& w) {
         type_into(editor(d, "safety_factor"), "3");
         Json outside = w.project();
         outside["info"]["name"] = "renamed by a tool";
         w.apply_project(outside);  // one undo entry, before OK
       },
       false, CHANGED_OUTSIDE_TEXT, 1, true,
       [](MainWindow& w) {
         EXPECT_EQ(w.project()["info"]["name"], "renamed by a tool");
         EXPECT_EQ(w.project()["capacity"]["safety_factor"], 2.5);
       }},
      {"a report choice written into both passes", "results",
       [](WorkflowDialog& d, MainWindow& w) {
         Json chosen = w.project();
         chosen["report"]["title"] = "Pile report";
         w.amend_project(chosen, false);  // as the Report Builder keeps a choice
         d.step_draft()["report"]["title"] = "Pile report";
       },
       // The Report Builder records its own undo entry; OK adds none.
       true, "", 0, false,
       [](MainWindow& w) { EXPECT_EQ(w.project()["report"]["title"], "Pile report"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindow w(model::example_project("driven"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step(c.key));
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->step_key(), c.key);
    const std::size_t history_before = history().size();
    const std::size_t undo_before = w.document().undo_stack().size();
    c.act(*d, w);
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(d->isVisible(), !c.closes);
    EXPECT_EQ(d->result() == QDialog::Accepted, c.closes);
    // A marked input is named after the headline, as its own tests check.
    const QString said = d->findChild<QLabel*>("ErrorText")->text();
    if (c.message == INVALID_INPUT_TEXT) {
      EXPECT_TRUE(said.startsWith(c.message + " ")) << said.toStdString();
    } else {
      EXPECT_EQ(said, c.message);
    }
    EXPECT_EQ(w.document().undo_stack().size(),
              undo_before + static_cast<std::size_t>(c.undo_entries));
    EXPECT_EQ(history().size() > history_before, c.history_grows);
    if (c.check) c.check(w);
    if (!c.closes) d->reject();
  }
}

TEST_F(StepAccept, UndoAfterAnUntouchedOkUndoesTheEarlierChange) {
  MainWindow w(model::example_project("driven"));
  w.show();
  Json before = w.project();
  Json renamed = w.project();
  renamed["info"]["name"] = "Earlier";
  w.apply_project(renamed);
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("probe"));
  d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  ASSERT_EQ(w.document().undo_stack().size(), 1u);
  w.undo();
  EXPECT_TRUE(base::value_equals(w.project(), before));
}

TEST_F(StepAccept, ABlankProjectEditedBackIsAppliedOnceAndUndoBringsTheFlagBack) {
  MainWindow w;
  w.show();
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("probe"));
  ASSERT_NE(d, nullptr);
  const QString old = editor(*d, "safety_factor")->text();
  type_into(editor(*d, "safety_factor"), "4");
  type_into(editor(*d, "safety_factor"), old);
  d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(w.project()["_blank"], false);
  ASSERT_EQ(w.document().undo_stack().size(), 1u);
  w.undo();
  EXPECT_EQ(w.project()["_blank"], true);
}

TEST_F(StepAccept, ADraftThatConvertsBackExactlyIsHandedOverWithoutAnUndoEntry) {
  Json us = model::example_project("driven");
  us["options"]["units"] = "US";
  MainWindow w(us);
  w.show();
  auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("probe"));
  ASSERT_NE(d, nullptr);
  double& shown = d->step_draft()["loads"][0]["load"].get_ref<double&>();
  shown = std::nextafter(shown, 1e300);  // a different display value, 1 ulp from the stored one
  ASSERT_FALSE(base::value_equals(d->step_draft(), model::convert(w.project(), d->step_system())));
  const std::size_t history_before = history().size();
  w.status_label()->setText("before OK");
  d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_NE(w.status_label()->text(), "before OK");  // the window took the project
  EXPECT_TRUE(w.document().undo_stack().empty());
  EXPECT_EQ(history().size(), history_before);
  EXPECT_EQ(w.project()["loads"][0]["load"], 800.0);
}

TEST_F(StepAccept, CancelEscapeAndTheCloseBoxPutTheViewBack) {
  const std::vector<std::pair<const char*, std::function<void(WorkflowDialog&)>>> ways = {
      {"Cancel",
       [](WorkflowDialog& d) {
         d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
       }},
      {"Escape", [](WorkflowDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"close box", [](WorkflowDialog& d) { d.close(); }},
  };
  for (const auto& [name, leave] : ways) {
    SCOPED_TRACE(name);
    MainWindow w(model::example_project("driven"));
    w.resize(1000, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(20);
    testing::view_2d(w)->scale(1.7, 1.7);
    testing::view_2d(w)->centerOn(QPointF(200, 150));
    const QTransform transform = testing::view_2d(w)->transform();
    const QPointF center_point =
        testing::view_2d(w)->mapToScene(testing::view_2d(w)->viewport()->rect().center());
    w.view_fit_pending() = true;
    const Json before = w.project();
    const std::size_t history_before = history().size();
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("probe"));
    ASSERT_NE(d, nullptr);
    w.view_fit_pending() = false;
    type_into(editor(*d, "safety_factor"), "3");
    testing::view_2d(w)->scale(0.5, 0.5);
    testing::view_2d(w)->centerOn(QPointF(0, 0));
    leave(*d);
    EXPECT_FALSE(d->isVisible());
    // Left: the live preview draws nothing more.
    const int drawn = window_view(w).canvas_revision;
    d->changed();
    EXPECT_EQ(window_view(w).canvas_revision, drawn);
    EXPECT_TRUE(base::value_equals(w.project(), before));
    EXPECT_TRUE(w.document().undo_stack().empty());
    EXPECT_EQ(history().size(), history_before);
    EXPECT_EQ(testing::view_2d(w)->transform(), transform);
    const QPointF now =
        testing::view_2d(w)->mapToScene(testing::view_2d(w)->viewport()->rect().center());
    EXPECT_NEAR(now.x(), center_point.x(), 1.0);
    EXPECT_NEAR(now.y(), center_point.y(), 1.0);
    EXPECT_TRUE(w.view_fit_pending());
    EXPECT_TRUE(base::value_equals(window_view(w).preview_project,
                                   w.project()));  // the draft is no longer shown
  }
}

}  // namespace
}  // namespace tarvex::ui
