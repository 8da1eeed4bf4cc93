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
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_test_hook.h"
#include "window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using Menus = testing::WindowTest;

QAction* entry(MainWindow& w, const QString& menu, const QString& text) {
  for (QAction* m : w.menuBar()->actions()) {
    if (m->text() != menu) continue;
    for (QAction* a : m->menu()->actions()) {
      if (a->text() == text) return a;
      if (a->menu())
        for (QAction* s : a->menu()->actions())
          if (s->text() == text) return s;
    }
  }
  return nullptr;
}

Json named(Json doc, const std::string& name) {
  doc["info"]["name"] = name;
  return doc;
}

TEST_F(Menus, CtrlZAndCtrlYUndoAndRedo) {
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.apply_project(named(w.project(), "A"));
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.project()["info"]["name"], model::example_project("driven")["info"]["name"]);
  EXPECT_FALSE(window_parts(w).undo_action->isEnabled());
  QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(w.project()["info"]["name"], "A");
  EXPECT_TRUE(window_parts(w).undo_action->isEnabled());
}

// Ctrl+N starts a new blank project: asked first when the open one has
// unsaved changes, then the Project step opens.
TEST_F(Menus, CtrlNStartsANewProject) {
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.apply_project(named(w.project(), "A"));
  answers = {QMessageBox::Cancel};
  QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Unsaved changes | Save changes to the current project?");
  EXPECT_EQ(w.project()["info"]["name"], "A");

  answers = {QMessageBox::Discard};
  QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(w.project().value("_blank", false), true);
  EXPECT_FALSE(w.modified());
  EXPECT_TRUE(w.document().undo_stack().empty());
  ASSERT_NE(window_parts(w).dialog, nullptr);
  EXPECT_EQ(window_parts(w).dialog->windowTitle(), "Project Information");
  EXPECT_EQ(history().back()["cmd"], "new blank");
}

TEST_F(Menus, F9DoesNothingWhileAnalysing) {
  MainWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  AnalysisWorker worker(w.project());
  window_parts(w).analysis_worker = &worker;
  w.refresh();
  QTest::keyClick(&w, Qt::Key_F9);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(window_parts(w).dialog, nullptr);
  window_parts(w).analysis_worker = nullptr;
  w.refresh();
  // The blank project has findings: F9 opens the Analysis step instead.
  QTest::keyClick(&w, Qt::Key_F9);
  EXPECT_TRUE(asked.empty());
  ASSERT_NE(window_parts(w).dialog, nullptr);
  EXPECT_EQ(window_parts(w).current_step, "analysis");
}

TEST_F(Menus, ZoomInThenOutRestoresTheActiveView) {
  MainWindow w(model::example_project("driven"));
  for (int page : {0, 1}) {
    w.set_model_mode(page);
    CanvasView* active = page == 0 ? window_parts(w).view : window_parts(w).view3d;
    CanvasView* other = page == 0 ? window_parts(w).view3d : window_parts(w).view;
    EXPECT_EQ(w.active_model_view(), active);
    const QTransform start = active->transform();
    const QTransform other_start = other->transform();
    window_parts(w).zoom_in->trigger();
    EXPECT_NEAR(active->transform().m11(), start.m11() * 1.2, 1e-12);
    EXPECT_EQ(other->transform(), other_start);
    window_parts(w).zoom_out->trigger();
    EXPECT_NEAR(active->transform().m11(), start.m11(), 1e-12);
    EXPECT_NEAR(active->transform().m22(), start.m22(), 1e-12);
  }
}

TEST_F(Menus, DataSidebarShowsAndHides) {
  MainWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_TRUE(window_parts(w).sidebar->isVisible());
  window_parts(w).side_action->trigger();
  EXPECT_FALSE(window_parts(w).sidebar->isVisible());
  window_parts(w).side_action->trigger();
  EXPECT_TRUE(window_parts(w).sidebar->isVisible());
}

TEST_F(Menus, CommandLineEntryToggleAndCloseButtonAgree) {
  MainWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  window_parts(w).command_action->trigger();
  EXPECT_TRUE(window_parts(w).command_toggle->isChecked());
  ASSERT_NE(window_parts(w).command_line_window, nullptr);
  EXPECT_TRUE(window_parts(w).command_line_window->isVisible());
  EXPECT_EQ(window_parts(w).command_line_window->windowTitle(), "Command Line");
  window_parts(w).command_toggle->click();
  EXPECT_FALSE(window_parts(w).command_action->isChecked());
  EXPECT_FALSE(window_parts(w).command_line_window->isVisible());
  window_parts(w).command_toggle->click();
  EXPECT_TRUE(window_parts(w).command_action->isChecked());
  EXPECT_TRUE(window_parts(w).command_line_window->isVisible());
  window_parts(w).command_line_window->close();
  EXPECT_FALSE(window_parts(w).command_toggle->isChecked());
  EXPECT_FALSE(window_parts(w).command_action->isChecked());
}

TEST_F(Menus, ExampleEntriesLoadTheirOwnKind) {
  for (const auto& [text, kind] :
       {std::pair{"Driven pile", "driven"}, std::pair{"Drilled shaft", "drilled"},
        std::pair{"Pile with downdrag", "downdrag"}}) {
    MainWindow w;
    QAction* a = entry(w, "&File", text);
    ASSERT_NE(a, nullptr) << text;
    a->trigger();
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
  w.apply_project(named(w.project(), "A"));
  answers = {QMessageBox::Cancel};
  entry(w, "&File", "Exit")->trigger();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Unsaved changes | Save changes to the current project?");
  EXPECT_TRUE(w.isVisible());
  answers = {QMessageBox::Discard};
  entry(w, "&File", "Exit")->trigger();
  EXPECT_FALSE(w.isVisible());
}

TEST(CommandDock, WidthAndHeightRule) {
  struct Case {
    int span_x, span_y, width, height;
  };
  const Case cases[] = {{499, 600, 280, 600}, {699, 600, 349, 600}, {999, 600, 380, 600},
                        {700, 100, 350, 220}, {559, 219, 280, 220}, {761, 221, 380, 221}};
  for (const Case& c : cases) {
    const QPoint tl(100, 50);
    const QPoint br(100 + c.span_x, 50 + c.span_y);
    const QRect r = command_dock(tl, br);
    EXPECT_EQ(r.width(), c.width) << c.span_x;
    EXPECT_EQ(r.height(), c.height) << c.span_y;
    EXPECT_EQ(r.left(), br.x() - c.width) << c.span_x;
    EXPECT_EQ(r.top(), 50);
  }
}

TEST_F(Menus, CommandLineDocksToTheModelViewsWhenShown) {
  MainWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  window_parts(w).command_toggle->click();
  ASSERT_NE(window_parts(w).command_line_window, nullptr);
  auto area = [&w] {
    return command_dock(window_parts(w).workspace_tabs->mapToGlobal(QPoint(0, 0)),
                        window_parts(w).workspace_tabs->mapToGlobal(
                            QPoint(window_parts(w).workspace_tabs->width() - 1,
                                   window_parts(w).workspace_tabs->height() - 1)));
  };
  EXPECT_EQ(window_parts(w).command_line_window->geometry(), area());
  // Hidden, a resize leaves it where it was; shown again, it docks anew.
  window_parts(w).command_toggle->click();
  const QRect before = window_parts(w).command_line_window->geometry();
  w.resize(1000, 700);
  QApplication::processEvents();
  EXPECT_EQ(window_parts(w).command_line_window->geometry(), before);
  window_parts(w).command_action->trigger();
  EXPECT_EQ(window_parts(w).command_line_window->geometry(), area());
  EXPECT_NE(window_parts(w).command_line_window->geometry(), before);
  // Shown, a resize docks it at once.
  w.resize(1200, 800);
  QApplication::processEvents();
  EXPECT_EQ(window_parts(w).command_line_window->geometry(), area());
}

// A step dialog of a test: OK hands a changed project to the window.
QDialog* fake_dialog(MainWindow& w, const std::string& key) {
  auto* d = new QDialog(&w);
  d->setObjectName(QString::fromStdString(key));
  auto* layout = new QVBoxLayout(d);
  if (key == "loads") {
    auto* tabs = new QTabWidget;
    tabs->setObjectName("loading_tabs");
    tabs->addTab(new QWidget, "Loads");
    tabs->addTab(new QWidget, "Soil Movement");
    layout->addWidget(tabs);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, d, [&w, d] {
    w.apply_project(named(w.project(), "from " + d->objectName().toStdString()));
    d->accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return d;
}

using Steps = testing::WindowTest;

TEST_F(Steps, GatesDecideWhatOpens) {
  MainWindow w(model::example_project("driven"));
  window_parts(w).services.step_dialog_factory = fake_dialog;
  struct Case {
    const char* mode;
    const char* key;
    bool opens;
  };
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
    WindowTestHook::project(w)["options"]["mode"] = c.mode;
    QDialog* d = w.open_step(c.key);
    EXPECT_EQ(d != nullptr, c.opens) << c.mode << " " << c.key;
    if (d) d->reject();
  }
  WindowTestHook::project(w)["options"]["modifiers"] = true;
  QDialog* d = w.open_step("modifiers");
  ASSERT_NE(d, nullptr);
  d->reject();
}

// Every way into a step opens that very step: the key is bound when the
// entry or button is made.
TEST_F(Steps, EachEntryOpensItsOwnStep) {
  MainWindow w(model::example_project("driven"));
  WindowTestHook::project(w)["options"]["mode"] = "combined";
  WindowTestHook::project(w)["options"]["modifiers"] = true;
  WindowTestHook::project(w)["options"]["load_test"] = true;
  w.refresh();
  window_parts(w).services.step_dialog_factory = fake_dialog;
  std::vector<std::pair<std::string, std::function<void()>>> ways;
  for (const auto& [key, action] : window_parts(w).data_actions)
    ways.push_back({key, [a = action] { a->trigger(); }});
  for (const auto& [key, button] : window_parts(w).nav_buttons)
    ways.push_back({key, [b = button] { b->click(); }});
  ways.push_back({"analysis", [&] { window_parts(w).check_action->trigger(); }});
  ways.push_back({"results", [&] { entry(w, "&Results", "Results / Graphics")->trigger(); }});
  ASSERT_EQ(ways.size(), 12u + 14u + 2u);
  for (const auto& [key, way] : ways) {
    way();
    ASSERT_NE(window_parts(w).dialog, nullptr) << key;
    EXPECT_EQ(window_parts(w).dialog->objectName().toStdString(), key);
    EXPECT_EQ(window_parts(w).current_step, key);
    window_parts(w).dialog->reject();
  }
}

TEST_F(Steps, SettlementOpensTheLoadingStepOnItsSecondTab) {
  MainWindow w(model::example_project("driven"));
  window_parts(w).services.step_dialog_factory = fake_dialog;
  QDialog* d = w.open_step("settlement");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->objectName(), "loads");
  EXPECT_EQ(d->findChild<QTabWidget*>("loading_tabs")->currentIndex(), 1);
  EXPECT_EQ(window_parts(w).current_step, "loads");
  EXPECT_TRUE(window_parts(w).nav_buttons.at("loads")->isChecked());
  EXPECT_FALSE(window_parts(w).nav_buttons.at("project")->isChecked());
}

TEST_F(Steps, AVisibleDialogIsOnlyRaised) {
  MainWindow w(model::example_project("driven"));
  window_parts(w).services.step_dialog_factory = fake_dialog;
  w.show();
  QDialog* first = w.open_step("geometry");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(w.open_step("loads"), first);
  EXPECT_EQ(window_parts(w).current_step, "geometry");
  EXPECT_TRUE(window_parts(w).nav_buttons.at("geometry")->isChecked());
  EXPECT_FALSE(window_parts(w).nav_buttons.at("loads")->isChecked());
}

TEST_F(Steps, OkAppliesTheProjectAndTheButtonStaysOn) {
  MainWindow w(model::example_project("driven"));
  window_parts(w).services.step_dialog_factory = fake_dialog;
  w.show();
  window_parts(w).nav_buttons.at("geometry")->click();
  ASSERT_NE(window_parts(w).dialog, nullptr);
  window_parts(w).dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_FALSE(window_parts(w).dialog->isVisible());
  EXPECT_EQ(w.project()["info"]["name"], "from geometry");
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_TRUE(window_parts(w).nav_buttons.at("geometry")->isChecked());
  EXPECT_EQ(window_parts(w).current_step, "geometry");
  EXPECT_TRUE(base::value_equals(window_parts(w).preview_project, w.project()));

  // Cancel: nothing applied; the next step replaces the closed dialog.
  QDialog* closed = window_parts(w).dialog;
  window_parts(w).data_actions.at("sections")->trigger();
  EXPECT_NE(window_parts(w).dialog, closed);
  EXPECT_EQ(window_parts(w).dialog->objectName(), "sections");
  window_parts(w).dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_TRUE(window_parts(w).nav_buttons.at("sections")->isChecked());
  EXPECT_FALSE(window_parts(w).nav_buttons.at("geometry")->isChecked());
}

// The stand-in notice stays for a step whose dialog nobody has built: the
// window's own factory is handed a key without builder by a test factory.
TEST_F(Steps, UnbuiltStepsSayTheyAreNotAvailable) {
  MainWindow w(model::example_project("driven"));
  w.show();
  const auto own = window_parts(w).services.step_dialog_factory;
  ASSERT_FALSE(WorkflowDialog::has_builder("unbuilt"));
  window_parts(w).services.step_dialog_factory = [own](MainWindow& m, const std::string&) {
    return own(m, "unbuilt");
  };
  window_parts(w).data_actions.at("transfer")->trigger();
  ASSERT_NE(window_parts(w).dialog, nullptr);
  EXPECT_TRUE(window_parts(w).dialog->isVisible());
  EXPECT_EQ(window_parts(w).dialog->windowModality(), Qt::WindowModal);
  EXPECT_EQ(window_parts(w).dialog->windowTitle(), "unbuilt");
  EXPECT_EQ(window_parts(w).dialog->findChild<QLabel*>("NotAvailable")->text(),
            "unbuilt is not available in this version of Tarvex.");
  window_parts(w).dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
  EXPECT_FALSE(window_parts(w).dialog->isVisible());
  window_parts(w).nav_buttons.at("transfer")->click();
  EXPECT_EQ(window_parts(w).current_step, "transfer");
  EXPECT_NE(window_parts(w).dialog->findChild<QLabel*>("NotAvailable"), nullptr);
  testing::save_artifact(*window_parts(w).dialog, "main-window-step-notice.png");
}

// Every workflow step now has its page: the window's own factory gives each
// the step dialog, never the notice.
TEST_F(Steps, EveryWorkflowStepOpensItsStepDialog) {
  Json p = model::example_project("driven");
  p["options"]["modifiers"] = true;
  p["options"]["load_test"] = true;
  MainWindow w(p);
  w.show();
  for (const char* key : {"capacity", "transfer", "loads", "modifiers", "load_test", "output",
                          "analysis", "results"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(WorkflowDialog::has_builder(key));
    QDialog* d = w.open_step(key);
    ASSERT_NE(d, nullptr);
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
  window_parts(w).check_action->trigger();
  ASSERT_NE(dynamic_cast<WorkflowDialog*>(window_parts(w).dialog), nullptr);
  EXPECT_EQ(window_parts(w).dialog->windowTitle(), "Analysis");
  window_parts(w).dialog->reject();
  window_parts(w).nav_buttons.at("results")->click();
  ASSERT_NE(dynamic_cast<WorkflowDialog*>(window_parts(w).dialog), nullptr);
  EXPECT_EQ(window_parts(w).dialog->windowTitle(), "Results / Graphics");
  window_parts(w).dialog->reject();
}

}  // namespace
}  // namespace tarvex::ui
