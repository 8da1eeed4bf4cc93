// Menu entries and shortcuts at work, the view toggles, and the step
// dialogs the sidebar, the Data menu and the toolbar open.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/examples.h"
#include "script/equivalent.h"
#include "ui/dialogs/editors/options_dialog.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/services_fake.h"
#include "ui/window/window/window_test_hook.h"
#include "ui/window/window/window_widgets.h"
#include "window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using Menus = testing::WindowTest;
using testing::action;
using testing::checked_step;
using testing::command_line;
using testing::command_toggle;
using testing::menu_entry;
using testing::step_action;
using testing::step_button;
using testing::view_2d;
using testing::view_3d;

// The project is taken by value, so the caller's copy stays as it was. The result differs in its
// title alone, an easy change to recognise after an undo or a redo.
Json menu_named(Json doc, const std::string& name) {
  doc["info"]["name"] = name;
  return doc;
}

TEST_F(Menus, CtrlZAndCtrlYUndoAndRedo) {
  MainWindow w(model::example_project("driven"));
  w.show();
  // Qt matches shortcuts against the active window, so the keys are sent only once the window is
  // really on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.apply_project(menu_named(w.project(), "A"));
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.project()["info"]["name"], model::example_project("driven")["info"]["name"]);
  // The one change is undone, so nothing is left to step back to and the action goes grey. The
  // redo below puts the step back and enables it again.
  EXPECT_FALSE(action(w, "undo_action")->isEnabled());
  QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(w.project()["info"]["name"], "A");
  EXPECT_TRUE(action(w, "undo_action")->isEnabled());
}

// Ctrl+N starts a new blank project: asked first when the open one has
// unsaved changes, then the Project step opens.
TEST_F(Menus, CtrlNStartsANewProject) {
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.apply_project(menu_named(w.project(), "A"));
  // Sets what the fixture replies to the save question. The log in asked is not cleared between
  // the two attempts, which is why the second one expects a size of 2.
  answers = {QMessageBox::Cancel};
  QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Unsaved changes | Save changes to the current project?");
  EXPECT_EQ(w.project()["info"]["name"], "A");

  answers = {QMessageBox::Discard};
  QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(asked.size(), 2u);
  // The default of false makes a project without the flag fail this check.
  EXPECT_EQ(w.project().value("_blank", false), true);
  EXPECT_FALSE(w.modified());
  EXPECT_TRUE(w.document().undo_stack().empty());
  ASSERT_NE(w.current_dialog(), nullptr);
  EXPECT_EQ(w.current_dialog()->windowTitle(), "Project Information");
  EXPECT_EQ(history().back()["cmd"], "new blank");
}

TEST_F(Menus, F9DoesNothingWhileAnalysing) {
  // The counter is declared ahead of the window, so it is destroyed after it and outlives a worker
  // that still counts into it.
  std::atomic<int> runs{0};
  testing::ServicesFake fake;
  fake.analysis = testing::held_analysis(runs);
  MainWindow w(model::example_project("driven"), fake.services());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.run_analysis();
  // The worker's address is kept so that the later comparison can tell an untouched run from one
  // that was stopped and started afresh.
  AnalysisWorker* running = w.running_analysis();
  ASSERT_NE(running, nullptr);
  EXPECT_FALSE(action(w, "run_action")->isEnabled());
  // A refresh works out the state of the actions again, and it must not enable Run while the
  // worker is still busy.
  w.refresh();
  EXPECT_FALSE(action(w, "run_action")->isEnabled());
  // Two paths are tried: the key goes through the disabled action, while the direct call bypasses
  // it, so run_analysis itself has to ignore a request during a run.
  QTest::keyClick(&w, Qt::Key_F9);
  w.run_analysis();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(w.current_dialog(), nullptr);
  EXPECT_EQ(w.running_analysis(), running);
  ASSERT_TRUE(testing::cancel_run(w));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(action(w, "run_action")->isEnabled());
  // A blank project has findings: F9 opens the Analysis step instead.
  ASSERT_FALSE(w.apply_project(model::new_project()).has_value());
  // The window must be active again before F9 is sent, or the shortcut would not reach its action
  // and the step would not open.
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_F9);
  EXPECT_TRUE(asked.empty());
  ASSERT_NE(w.current_dialog(), nullptr);
  EXPECT_EQ(checked_step(w), "analysis");
  // Still 1: the findings led to the dialog and no second analysis was started.
  EXPECT_EQ(runs, 1);
}

TEST_F(Menus, ZoomInThenOutRestoresTheActiveView) {
  MainWindow w(model::example_project("driven"));
  // Page 0 is the 2D view and page 1 the 3D view. Each takes its turn as the active one, with the
  // other watched for unwanted changes.
  for (int page : {0, 1}) {
    w.set_model_mode(page);
    CanvasView* active = page == 0 ? view_2d(w) : view_3d(w);
    CanvasView* other = page == 0 ? view_3d(w) : view_2d(w);
    EXPECT_EQ(w.active_model_view(), active);
    const QTransform start = active->transform();
    const QTransform other_start = other->transform();
    action(w, "zoom_in")->trigger();
    // One zoom step multiplies the scale by 1.2, so a scale of 2.0 becomes 2.4 and zooming out
    // brings it back to 2.0. Rounding may leave a tiny remainder, hence the tolerance; the idle
    // view is compared exactly.
    EXPECT_NEAR(active->transform().m11(), start.m11() * 1.2, 1e-12);
    EXPECT_EQ(other->transform(), other_start);
    action(w, "zoom_out")->trigger();
    EXPECT_NEAR(active->transform().m11(), start.m11(), 1e-12);
    EXPECT_NEAR(active->transform().m22(), start.m22(), 1e-12);
  }
}

TEST_F(Menus, DataSidebarShowsAndHides) {
  MainWindow w;
  // A child widget counts as visible only when its window is shown, so without this the first
  // check would fail whatever the toggle's state.
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QWidget* sidebar = testing::widget<QWidget>(w, "StepSidebar");
  EXPECT_TRUE(sidebar->isVisible());
  action(w, "side_action")->trigger();
  EXPECT_FALSE(sidebar->isVisible());
  action(w, "side_action")->trigger();
  EXPECT_TRUE(sidebar->isVisible());
}

TEST_F(Menus, CommandLineEntryToggleAndCloseButtonAgree) {
  MainWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  action(w, "command_action")->trigger();
  EXPECT_TRUE(command_toggle(w)->isChecked());
  ASSERT_NE(command_line(w), nullptr);
  EXPECT_TRUE(command_line(w)->isVisible());
  EXPECT_EQ(command_line(w)->windowTitle(), "Command Line");
  // The toggle and the menu entry show one state: clicking either must move the other and the
  // Command Line with it.
  command_toggle(w)->click();
  EXPECT_FALSE(action(w, "command_action")->isChecked());
  EXPECT_FALSE(command_line(w)->isVisible());
  command_toggle(w)->click();
  EXPECT_TRUE(action(w, "command_action")->isChecked());
  EXPECT_TRUE(command_line(w)->isVisible());
  // Closing the Command Line directly touches neither control, so the window has to pass its
  // closing back to both.
  command_line(w)->close();
  EXPECT_FALSE(command_toggle(w)->isChecked());
  EXPECT_FALSE(action(w, "command_action")->isChecked());
}

TEST_F(Menus, ExampleEntriesLoadTheirOwnKind) {
  for (const auto& [text, kind] :
       {std::pair{"Driven pile", "driven"}, std::pair{"Drilled shaft", "drilled"},
        std::pair{"Pile with downdrag", "downdrag"}}) {
    // A new window for each example, so no entry starts from a project that the previous one
    // loaded.
    MainWindow w;
    QAction* a = menu_entry(w, "&File", text);
    ASSERT_NE(a, nullptr) << text;
    a->trigger();
    // Both sides go through the same normal form, so the comparison rests on content and not on
    // how each project happens to be written out.
    EXPECT_TRUE(base::value_equals(script::normal(w.project()),
                                   script::normal(model::example_project(kind))))
        << text;
    EXPECT_EQ(history().back()["cmd"], std::string("new ") + kind);
  }
}

TEST_F(Menus, ExitWithUnsavedChangesAsksAndCancelKeepsTheWindow) {
  MainWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.apply_project(menu_named(w.project(), "A"));
  answers = {QMessageBox::Cancel};
  // Exit asks the same question as Ctrl+N. Cancel must stop the close itself, not just the saving,
  // so the window is still visible afterwards.
  menu_entry(w, "&File", "Exit")->trigger();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Unsaved changes | Save changes to the current project?");
  EXPECT_TRUE(w.isVisible());
  answers = {QMessageBox::Discard};
  menu_entry(w, "&File", "Exit")->trigger();
  EXPECT_FALSE(w.isVisible());
}

TEST(CommandDock, WidthAndHeightRule) {
  struct Case {
    int span_x, span_y, width, height;
  };
  // The width is half the span, rounded down and held between 280 and 380: 499 gives 249 and so
  // 280, 699 gives 349, and 999 gives 499 and so 380. The height is the span but at least 220. The
  // last two rows sit next to these limits: 559 halves to 279 and is raised to 280, while 761
  // halves to exactly 380.
  const Case cases[] = {{499, 600, 280, 600}, {699, 600, 349, 600}, {999, 600, 380, 600},
                        {700, 100, 350, 220}, {559, 219, 280, 220}, {761, 221, 380, 221}};
  for (const Case& c : cases) {
    const QPoint tl(100, 50);
    const QPoint br(100 + c.span_x, 50 + c.span_y);
    const QRect r = command_dock(tl, br);
    EXPECT_EQ(r.width(), c.width) << c.span_x;
    EXPECT_EQ(r.height(), c.height) << c.span_y;
    // The dock hugs the right side. For a span of 699 the right corner is at 799 and the width
    // 349, so the left edge is at 450.
    EXPECT_EQ(r.left(), br.x() - c.width) << c.span_x;
    // The top stays put even when the minimum height exceeds the area: with a span of 100 the dock
    // is 220 high and reaches below the bottom corner.
    EXPECT_EQ(r.top(), 50);
  }
}

TEST_F(Menus, CommandLineDocksToTheModelViewsWhenShown) {
  MainWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  command_toggle(w)->click();
  ASSERT_NE(command_line(w), nullptr);
  QTabWidget* tabs = testing::widget<QTabWidget>(w, "workspace_tabs");
  EXPECT_EQ(w.model_area(), tabs);
  // Worked out anew at each call, since the tabs change with every resize. Global coordinates are
  // needed to compare with a separate top-level window, and the last pixel of a widget lies at its
  // width minus one.
  auto area = [tabs] {
    return command_dock(tabs->mapToGlobal(QPoint(0, 0)),
                        tabs->mapToGlobal(QPoint(tabs->width() - 1, tabs->height() - 1)));
  };
  EXPECT_EQ(command_line(w)->geometry(), area());
  // Hidden, a resize leaves it where it was; shown again, it docks anew.
  command_toggle(w)->click();
  const QRect before = command_line(w)->geometry();
  w.resize(1000, 700);
  // Lets the pending resize events run, so that a dock wrongly following while hidden would show
  // up in the next check.
  QApplication::processEvents();
  EXPECT_EQ(command_line(w)->geometry(), before);
  action(w, "command_action")->trigger();
  EXPECT_EQ(command_line(w)->geometry(), area());
  // Guards the check above: had the resize not changed the docking place, a Command Line that
  // never moved would pass too.
  EXPECT_NE(command_line(w)->geometry(), before);
  // Shown, a resize docks it at once.
  w.resize(1200, 800);
  QApplication::processEvents();
  EXPECT_EQ(command_line(w)->geometry(), area());
}

// A step dialog of a test: OK hands a changed project to the window.
QDialog* fake_dialog(MainWindow& w, const std::string& key) {
  // The window is the parent and so owns the dialog; callers hold a plain pointer and must not
  // delete it.
  auto* d = new QDialog(&w);
  // The object name carries the step key. Tests read it to tell which dialog opened, and the OK
  // handler builds the new title from it.
  d->setObjectName(QString::fromStdString(key));
  auto* layout = new QVBoxLayout(d);
  // Only the loading step needs tabs, because the settlement step opens this same dialog and
  // selects the tab at index 1.
  if (key == "loads") {
    auto* tabs = new QTabWidget;
    tabs->setObjectName("loading_tabs");
    tabs->addTab(new QWidget, "Loads");
    tabs->addTab(new QWidget, "Soil Movement");
    layout->addWidget(tabs);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  // The dialog is the context object, so the connection ends with it. The captured window
  // reference stays valid because the window is the dialog's parent.
  QObject::connect(buttons, &QDialogButtonBox::accepted, d, [&w, d] {
    // The project is applied before the dialog closes, so whoever sees it accepted already finds
    // the change. OK in the geometry step gives the title "from geometry".
    w.apply_project(menu_named(w.project(), "from " + d->objectName().toStdString()));
    d->accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return d;
}

using Steps = testing::WindowTest;

// A project of the driven example with options set.
Json with_options(std::initializer_list<std::pair<const char*, Json>> options) {
  // Options not listed keep the example's values, so a test names just those its gates depend on.
  Json p = model::example_project("driven");
  for (const auto& [key, value] : options) p["options"][key] = value;
  return p;
}

TEST_F(Steps, GatesDecideWhatOpens) {
  testing::ServicesFake fake;
  fake.step_dialog = fake_dialog;
  MainWindow w(model::example_project("driven"), fake.services());
  struct Case {
    const char* mode;
    const char* key;
    bool opens;
  };
  // Capacity mode shuts the load and settlement steps, settlement mode shuts the capacity step,
  // and combined mode opens the load steps. The modifiers step stays shut even in combined mode,
  // as it waits for an option of its own.
  const Case cases[] = {
      {"capacity", "loads", false},     {"capacity", "transfer", false},
      {"capacity", "output", false},    {"capacity", "modifiers", false},
      {"capacity", "load_test", false}, {"capacity", "settlement", false},
      {"capacity", "capacity", true},   {"settlement", "capacity", false},
      {"combined", "loads", true},      {"combined", "transfer", true},
      {"combined", "output", true},     {"combined", "modifiers", false},
      {"combined", "analysis", true},   {"settlement", "results", true},
  };
  for (const Case& c : cases) {
    // apply_project returns a message when it refuses a project, so an empty result means the mode
    // is in force before the gate is tried.
    ASSERT_FALSE(w.apply_project(with_options({{"mode", c.mode}})).has_value()) << c.mode;
    QDialog* d = w.open_step(c.key);
    EXPECT_EQ(d != nullptr, c.opens) << c.mode << " " << c.key;
    // A dialog left open would be handed back for the next key, and that key's gate would go
    // untested.
    if (d) d->reject();
  }
  // The same mode that kept the modifiers step shut in the table now opens it, so the option is
  // what decides.
  ASSERT_FALSE(
      w.apply_project(with_options({{"mode", "combined"}, {"modifiers", true}})).has_value());
  QDialog* d = w.open_step("modifiers");
  ASSERT_NE(d, nullptr);
  d->reject();
}

// Every way into a step opens that very step: the key is bound when the
// entry or button is made.
TEST_F(Steps, EachEntryOpensItsOwnStep) {
  testing::ServicesFake fake;
  fake.step_dialog = fake_dialog;
  // Combined mode with both options set leaves no gate closed, so a step that fails to open points
  // to a wrong binding.
  MainWindow w(with_options({{"mode", "combined"}, {"modifiers", true}, {"load_test", true}}),
               fake.services());
  std::vector<std::pair<std::string, std::function<void()>>> ways;
  // Some steps have no menu action and are skipped here; the sidebar loop below expects a button
  // for each step. The pointers are captured by value, so each stored function keeps its own
  // action or button after the loop moves on.
  for (const Step& step : STEPS)
    if (QAction* a = step_action(w, step.key))
      ways.push_back({std::string(step.key), [a] { a->trigger(); }});
  for (const Step& step : STEPS)
    ways.push_back({std::string(step.key), [b = step_button(w, step.key)] { b->click(); }});
  ways.push_back({"analysis", [&] { action(w, "check_action")->trigger(); }});
  ways.push_back({"results", [&] { menu_entry(w, "&Results", "Results / Graphics")->trigger(); }});
  // Pins the number of ways: 12 actions, 14 buttons and the two extra entries. Without it, a menu
  // action that could no longer be found would be skipped silently.
  ASSERT_EQ(ways.size(), 12u + 14u + 2u);
  for (const auto& [key, way] : ways) {
    way();
    ASSERT_NE(w.current_dialog(), nullptr) << key;
    EXPECT_EQ(w.current_dialog()->objectName().toStdString(), key);
    EXPECT_EQ(checked_step(w), key);
    // Closed before the next way is tried, or the open dialog would merely be raised and its old
    // key reported.
    w.current_dialog()->reject();
  }
}

TEST_F(Steps, SettlementOpensTheLoadingStepOnItsSecondTab) {
  testing::ServicesFake fake;
  fake.step_dialog = fake_dialog;
  MainWindow w(model::example_project("driven"), fake.services());
  // Settlement has no dialog of its own here: the request is redirected to the loading step, so
  // the sidebar marks "loads" and not the key that was asked for.
  QDialog* d = w.open_step("settlement");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->objectName(), "loads");
  EXPECT_EQ(d->findChild<QTabWidget*>("loading_tabs")->currentIndex(), 1);
  EXPECT_EQ(checked_step(w), "loads");
  EXPECT_TRUE(step_button(w, "loads")->isChecked());
  EXPECT_FALSE(step_button(w, "project")->isChecked());
}

TEST_F(Steps, AVisibleDialogIsOnlyRaised) {
  testing::ServicesFake fake;
  fake.step_dialog = fake_dialog;
  MainWindow w(model::example_project("driven"), fake.services());
  w.show();
  QDialog* first = w.open_step("geometry");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  // While a dialog is visible the requested key is ignored: the same pointer comes back and the
  // sidebar still marks geometry.
  EXPECT_EQ(w.open_step("loads"), first);
  EXPECT_EQ(checked_step(w), "geometry");
}

TEST_F(Steps, OkAppliesTheProjectAndTheButtonStaysOn) {
  testing::ServicesFake fake;
  fake.step_dialog = fake_dialog;
  MainWindow w(model::example_project("driven"), fake.services());
  w.show();
  step_button(w, "geometry")->click();
  ASSERT_NE(w.current_dialog(), nullptr);
  w.current_dialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  // The accepted dialog is closed but not deleted, and it remains the current one until another
  // step opens.
  EXPECT_FALSE(w.current_dialog()->isVisible());
  EXPECT_EQ(w.project()["info"]["name"], "from geometry");
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_EQ(checked_step(w), "geometry");
  // The drawing's preview must have caught up with the applied project as well.
  EXPECT_TRUE(base::value_equals(window_view(w).preview_project, w.project()));

  // Cancel: nothing applied; the next step replaces the closed dialog.
  QDialog* closed = w.current_dialog();
  step_action(w, "sections")->trigger();
  // The old pointer is only compared, never followed, since the replaced dialog may no longer
  // exist.
  EXPECT_NE(w.current_dialog(), closed);
  EXPECT_EQ(w.current_dialog()->objectName(), "sections");
  w.current_dialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_EQ(checked_step(w), "sections");
}

// The stand-in notice stays for a step whose dialog nobody has built: the
// window's own factory is handed a key without builder by a test factory.
TEST_F(Steps, UnbuiltStepsSayTheyAreNotAvailable) {
  // The premise of the test: if a builder were registered under this key, the factory would return
  // a real step dialog instead of the notice.
  ASSERT_FALSE(WorkflowDialog::has_builder("unbuilt"));
  testing::ServicesFake fake;
  // The requested key is dropped and "unbuilt" passed on. The window therefore still marks
  // "transfer" as the checked step while the dialog speaks of "unbuilt".
  fake.step_dialog = [](MainWindow& m, const std::string&) {
    return own_step_dialog(m, "unbuilt");
  };
  MainWindow w(model::example_project("driven"), fake.services());
  w.show();
  step_action(w, "transfer")->trigger();
  ASSERT_NE(w.current_dialog(), nullptr);
  EXPECT_TRUE(w.current_dialog()->isVisible());
  EXPECT_EQ(w.current_dialog()->windowModality(), Qt::WindowModal);
  EXPECT_EQ(w.current_dialog()->windowTitle(), "unbuilt");
  EXPECT_EQ(w.current_dialog()->findChild<QLabel*>("NotAvailable")->text(),
            "unbuilt is not available in this version of Tarvex.");
  w.current_dialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
  EXPECT_FALSE(w.current_dialog()->isVisible());
  // A second opening, now from the sidebar, must bring the notice again after the first was
  // closed.
  step_button(w, "transfer")->click();
  EXPECT_EQ(checked_step(w), "transfer");
  EXPECT_NE(w.current_dialog()->findChild<QLabel*>("NotAvailable"), nullptr);
  testing::save_artifact(*w.current_dialog(), "main-window-step-notice.png");
}

// Every workflow step now has its page: the window's own factory gives each
// the step dialog, never the notice.
TEST_F(Steps, EveryWorkflowStepOpensItsStepDialog) {
  Json p = model::example_project("driven");
  // Both options are needed to open the gates of the modifiers and load test steps, which are in
  // the list below.
  p["options"]["modifiers"] = true;
  p["options"]["load_test"] = true;
  // No services are passed, so the dialogs come from the window's own factory and not from the
  // fake one.
  MainWindow w(p);
  w.show();
  for (const char* key : {"capacity", "transfer", "loads", "modifiers", "load_test", "output",
                          "analysis", "results"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(WorkflowDialog::has_builder(key));
    QDialog* d = w.open_step(key);
    ASSERT_NE(d, nullptr);
    // The cast tells a real step dialog from the notice, since open_step returns both as a plain
    // QDialog.
    auto* step = dynamic_cast<WorkflowDialog*>(d);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->step_key(), key);
    EXPECT_EQ(d->findChild<QLabel*>("NotAvailable"), nullptr);
    d->reject();
  }
}

// Check Input and Results open the workflow step dialog of their step.
TEST_F(Steps, AnalysisAndResultsOpenTheirStepDialogs) {
  MainWindow w(model::example_project("driven"));
  w.show();
  action(w, "check_action")->trigger();
  ASSERT_NE(dynamic_cast<WorkflowDialog*>(w.current_dialog()), nullptr);
  EXPECT_EQ(w.current_dialog()->windowTitle(), "Analysis");
  w.current_dialog()->reject();
  step_button(w, "results")->click();
  ASSERT_NE(dynamic_cast<WorkflowDialog*>(w.current_dialog()), nullptr);
  EXPECT_EQ(w.current_dialog()->windowTitle(), "Results / Graphics");
  w.current_dialog()->reject();
}

// The Data menu leads to the CPT table and its import: the Program Options
// step, its editor, and the CPT Measurements table on top with its import.
TEST_F(Menus, TheDataMenuOpensTheCptTableWithItsImport) {
  MainWindow w(model::example_project("driven"));
  w.show();
  // These flags are set from inside the modal event loops and read after trigger() returns, when
  // the dialogs are closed.
  bool table_seen = false;
  bool import_offered = false;
  bool editor_closed = false;
  // Each turn looks at the topmost modal dialog. The table is closed first and then the editor
  // beneath it; the editor counts only once the table has been seen, so it is not closed while the
  // table is still to come. Closing the editor ends the polling, which leaves no timer holding
  // references to these locals.
  std::function<void(int)> poll = [&](int tries) {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (modal && modal->windowTitle() == OptionsDialog::CPT_TITLE) {
      table_seen = true;
      for (QPushButton* b : modal->findChildren<QPushButton*>())
        import_offered = import_offered || b->text() == "Import CPT Data\u2026";
      modal->reject();
    } else if (table_seen && dynamic_cast<OptionsDialog*>(modal)) {
      modal->reject();
      editor_closed = true;
      return;
    }
    if (tries > 0) {
      // The count is copied because the parameter is gone when the timer fires. With 100 tries 50
      // ms apart, the wait lasts about five seconds.
      QTimer::singleShot(50, [&, tries] { poll(tries - 1); });
    } else if (modal) {
      // Out of time: whatever is open goes, so the test ends and fails.
      modal->reject();
      QTimer::singleShot(50, [&] { poll(0); });
    }
  };
  // Queued before the action is triggered, because trigger() blocks in the modal dialogs and only
  // a timer running inside their event loop can close them.
  QTimer::singleShot(0, [&] { poll(100); });
  action(w, "cpt_data_action")->trigger();
  EXPECT_TRUE(table_seen);
  EXPECT_TRUE(import_offered);
  EXPECT_TRUE(editor_closed);
}

}  // namespace
}  // namespace tarvex::ui
