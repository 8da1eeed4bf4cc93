// The window holds its project once: a step dialog's OK, a line typed into
// the Command Line and an assistant's call through the bridge act on the one
// session of the window, each one undo step, each seeing what the others
// did, and each refused by the same rule.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "model/examples.h"
#include "script/session.h"
#include "ui/dialogs/input_step/foundation_dialog.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/window/cmdline/panel_widgets.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_widgets.h"
#include "window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using OneSession = testing::WindowTest;

void type(CommandPanel& panel, const QString& line) {
  command_input(panel)->setFocus();
  QTest::keyClicks(command_input(panel), line);
  QTest::keyClick(command_input(panel), Qt::Key_Return);
}

// The Project step's title typed and OK pressed.
void title_by_dialog(MainWindow& w, const QString& title) {
  FoundationDialog d(w, "project");
  d.show();
  testing::title_edit(d)->setText(title);
  d.accept();
  ASSERT_EQ(d.result(), QDialog::Accepted);
}

Json model_set(MainWindow& w, const std::string& target, const std::string& value) {
  return w.run_mcp_tool("tarvex_model",
                        Json{{"action", "set"}, {"target", target}, {"value", value}}, 1);
}

TEST_F(OneSession, DialogCommandLineAndBridgeAreOneUndoStepEachOnOneState) {
  MainWindow w(model::example_project("driven"));
  testing::command_toggle(w)->setChecked(true);
  ASSERT_NE(testing::command_line(w), nullptr);
  CommandPanel& panel = *testing::command_line(w)->panel;
  const script::Session& session = w.session();
  const Json start = w.project();

  title_by_dialog(w, "Pier 7");
  ASSERT_EQ(session.undo_stack().size(), 1u);
  type(panel, "set info.company Harbour works");
  ASSERT_EQ(session.undo_stack().size(), 2u);
  ASSERT_EQ(model_set(w, "info.engineer", "A. Smith")["ok"], true);
  ASSERT_EQ(session.undo_stack().size(), 3u);

  // Each door saw the others' changes: one project, not three copies.
  EXPECT_EQ(&w.project(), &session.project());
  EXPECT_EQ(w.project()["info"]["name"], "Pier 7");
  EXPECT_EQ(w.project()["info"]["company"], "Harbour works");
  EXPECT_EQ(w.project()["info"]["engineer"], "A. Smith");
  EXPECT_EQ(model_set(w, "info.number", "P-7")["ok"], true);
  ASSERT_EQ(session.undo_stack().size(), 4u);

  // Undo in any door steps back through all of them in order.
  type(panel, "undo");
  EXPECT_EQ(w.project()["info"]["number"], start["info"]["number"]);
  ASSERT_EQ(w.run_mcp_tool("tarvex_command", Json{{"command", "undo"}}, 1)["ok"], true);
  EXPECT_EQ(w.project()["info"]["engineer"], start["info"]["engineer"]);
  w.undo();
  EXPECT_EQ(w.project()["info"]["company"], start["info"]["company"]);
  w.undo();
  EXPECT_EQ(w.project(), start);
  EXPECT_TRUE(session.undo_stack().empty());
  EXPECT_EQ(session.redo_stack().size(), 4u);
  EXPECT_FALSE(w.modified());
}

TEST_F(OneSession, EveryDoorRefusesAValueItsFieldDoesNotTakeAlike) {
  MainWindow w(model::example_project("driven"));
  testing::command_toggle(w)->setChecked(true);
  ASSERT_NE(testing::command_line(w), nullptr);
  CommandPanel& panel = *testing::command_line(w)->panel;
  const Json start = w.project();
  const std::string refusal = "Batter must be between 0 and 90 degrees from vertical.";

  Json turned = start;
  turned["pile"]["batter"] = 95.0;
  EXPECT_EQ(w.apply_project(turned), refusal);
  EXPECT_EQ(model_set(w, "pile.batter", "95")["error"], refusal);
  type(panel, "set pile.batter 95");
  EXPECT_TRUE(command_log(panel)->toPlainText().endsWith("! " + QString::fromStdString(refusal)));
  EXPECT_EQ(w.project(), start);
  EXPECT_TRUE(w.session().undo_stack().empty());
}

}  // namespace
}  // namespace tarvex::ui
