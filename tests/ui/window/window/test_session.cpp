// The window's project session: applying whole documents, undo and redo,
// the history it records, the status line, the current result, replacing
// the project and the unsaved-changes question.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "engine/analysis/fingerprint.h"
#include "model/examples.h"
#include "model/project.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_test_hook.h"
#include "window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using Session = testing::WindowTest;

Json named(Json doc, const std::string& name) {
  doc["info"]["name"] = name;
  return doc;
}

// A held result for the window's project as it is now.
std::shared_ptr<const Json> result_for(const Json& project) {
  return std::make_shared<const Json>(Json{{"input_hash", engine::fingerprint(project)}});
}

TEST_F(Session, EqualDocumentChangesNothingButStillRedraws) {
  MainWindow w(model::example_project("driven"));
  w.apply_project(named(w.project(), "A"));
  w.apply_project(named(w.project(), "Z"));
  w.undo();
  ASSERT_EQ(w.document().undo_stack().size(), 1u);
  ASSERT_EQ(w.document().redo_stack().size(), 1u);
  const auto before = history().size();
  window_parts(w).status_message->setText("something else");
  const int revision = window_parts(w).host.canvas_revision;
  Json same = w.project();
  same["info"]["name"] = "A";  // the same value again: an equal document
  w.apply_project(same);
  EXPECT_EQ(history().size(), before);
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_EQ(w.document().redo_stack().size(), 1u);
  EXPECT_GT(window_parts(w).host.canvas_revision, revision);
  EXPECT_EQ(window_parts(w).status_message->text(), "Input updated");

  w.undo();  // back to the saved content
  window_parts(w).status_message->setText("something else");
  w.apply_project(w.project());
  EXPECT_EQ(window_parts(w).status_message->text(), "Ready");
  EXPECT_EQ(w.document().redo_stack().size(), 2u);
}

TEST_F(Session, FiftyOneChangesKeepFiftyUndoEntries) {
  script::history::ENABLED = false;
  MainWindow w(model::example_project("driven"));
  for (int i = 1; i <= 51; ++i) w.apply_project(named(w.project(), "n" + std::to_string(i)));
  EXPECT_EQ(w.document().undo_stack().size(), 50u);
  for (int i = 0; i < 50; ++i) w.undo();
  EXPECT_EQ(w.project()["info"]["name"], "n1");
  EXPECT_FALSE(window_parts(w).undo_action->isEnabled());
  EXPECT_TRUE(window_parts(w).redo_action->isEnabled());
  w.undo();  // empty: nothing
  EXPECT_EQ(w.project()["info"]["name"], "n1");
  EXPECT_EQ(w.document().redo_stack().size(), 50u);
}

TEST_F(Session, ChangeAfterUndoEmptiesRedo) {
  MainWindow w(model::example_project("driven"));
  w.apply_project(named(w.project(), "A"));
  w.apply_project(named(w.project(), "B"));
  w.undo();
  EXPECT_TRUE(window_parts(w).redo_action->isEnabled());
  w.redo();
  EXPECT_EQ(w.project()["info"]["name"], "B");
  EXPECT_EQ(window_parts(w).status_message->text(), "Redo");
  w.undo();
  w.apply_project(named(w.project(), "C"));
  EXPECT_TRUE(w.document().redo_stack().empty());
  EXPECT_FALSE(window_parts(w).redo_action->isEnabled());
  EXPECT_EQ(w.document().undo_stack().size(), 2u);
}

TEST_F(Session, UndoWithEmptyStackSaysNothing) {
  MainWindow w;
  window_parts(w).status_message->setText("kept");
  const auto before = history().size();
  w.undo();
  w.redo();
  EXPECT_EQ(window_parts(w).status_message->text(), "kept");
  EXPECT_EQ(history().size(), before);
}

TEST_F(Session, RestoringTheSavedContentClearsTheMark) {
  MainWindow w(model::example_project("driven"));
  const Json saved = w.project();
  w.apply_project(named(w.project(), "changed"));
  EXPECT_TRUE(w.windowTitle().startsWith("*"));
  EXPECT_EQ(window_parts(w).status_message->text(), "Input updated");
  w.apply_project(saved);  // a new entry, the saved content again
  EXPECT_FALSE(w.modified());
  EXPECT_FALSE(w.windowTitle().startsWith("*"));
  EXPECT_EQ(window_parts(w).status_message->text(), "Ready");
  EXPECT_EQ(w.document().undo_stack().size(), 2u);
}

TEST_F(Session, ResultFollowsTheInput) {
  MainWindow w(model::example_project("driven"));
  w.set_analysis_result(result_for(w.project()));
  EXPECT_EQ(w.current_results(), w.analysis_result());  // the very record

  struct Row {
    const char* what;
    std::function<void(MainWindow&)> act;
    const char* status;
  };
  const Row rows[] = {
      {"name only", [](MainWindow& m) { m.apply_project(named(m.project(), "x")); },
       "Input updated \u00b7 results still current"},
      {"mode",
       [](MainWindow& m) {
         Json d = m.project();
         d["options"]["mode"] = "capacity";
         m.apply_project(d);
       },
       "Input updated \u00b7 run analysis to refresh results"},
      {"undo to the analysed input", [](MainWindow& m) { m.undo(); },
       "Undo \u00b7 results still current"},
      {"redo away", [](MainWindow& m) { m.redo(); }, "Redo \u00b7 run analysis to refresh results"},
  };
  for (const Row& r : rows) {
    r.act(w);
    EXPECT_EQ(window_parts(w).status_message->text(), QString(r.status)) << r.what;
  }
  EXPECT_EQ(w.current_results(), nullptr);
  w.set_analysis_result(nullptr);
  w.undo();
  EXPECT_EQ(window_parts(w).status_message->text(), "Undo");
  // A number without a JSON form: no current result.
  w.set_analysis_result(result_for(w.project()));
  WindowTestHook::project(w)["sections"][0]["length"] = std::nan("");
  EXPECT_EQ(w.current_results(), nullptr);
}

TEST_F(Session, RecordsEquivalentCommandsAsGui) {
  MainWindow w(model::example_project("driven"));
  Json d = w.project();
  d["options"]["mode"] = "capacity";
  const auto before = history().size();
  w.apply_project(d);
  const auto entries = history();
  ASSERT_GT(entries.size(), before);
  for (std::size_t i = before; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i]["src"], "gui");
    EXPECT_EQ(entries[i]["ok"], true);
  }
  EXPECT_NE(entries.back()["cmd"].get<std::string>().find("capacity"), std::string::npos)
      << entries.back().dump();
  w.undo();
  EXPECT_EQ(history().back()["cmd"], "undo");
  w.redo();
  EXPECT_EQ(history().back()["cmd"], "redo");
}

TEST_F(Session, FailingEquivalentCommandsLeaveOneNote) {
  MainWindow w(model::example_project("driven"));
  window_parts(w).equivalent_commands = [](const Json&, const Json&) -> script::EquivalentResult {
    throw ValueError("The change is too large to record as commands.");
  };
  const auto before = history().size();
  w.apply_project(named(w.project(), "x"));
  const auto entries = history();
  ASSERT_EQ(entries.size(), before + 1);
  EXPECT_EQ(entries.back()["cmd"], "# input changed in the window (not expressible as commands)");
  EXPECT_EQ(entries.back()["src"], "gui");
  EXPECT_EQ(entries.back()["ok"], true);
  EXPECT_EQ(entries.back()["out"], "could not be replayed exactly");
  EXPECT_EQ(w.project()["info"]["name"], "x");
}

TEST_F(Session, QuietFlagAndRecordingOffComputeNothing) {
  MainWindow w(model::example_project("driven"));
  int calls = 0;
  window_parts(w).equivalent_commands = [&calls](const Json& a, const Json& b) {
    ++calls;
    return script::equivalent_commands(a, b);
  };
  const auto before = history().size();
  w.set_history_quiet(true);
  w.apply_project(named(w.project(), "quiet"));
  w.undo();
  EXPECT_EQ(w.document().redo_stack().size(), 1u);
  w.set_history_quiet(false);
  script::history::ENABLED = false;
  w.apply_project(named(w.project(), "off"));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(w.project()["info"]["name"], "off");
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  script::history::ENABLED = true;
  EXPECT_EQ(history().size(), before);
  w.apply_project(named(w.project(), "on"));
  EXPECT_EQ(calls, 1);
}

TEST_F(Session, ExampleCountsAsUnsavedAndNewAsks) {
  MainWindow w;
  w.apply_project(named(w.project(), "draft"));
  w.set_analysis_result(result_for(w.project()));
  answers = {QMessageBox::Discard};
  w.load_example("drilled");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Unsaved changes | Save changes to the current project?");
  EXPECT_TRUE(w.windowTitle().startsWith("*"));
  EXPECT_TRUE(w.document().undo_stack().empty());
  EXPECT_EQ(w.analysis_result(), nullptr);
  EXPECT_EQ(window_parts(w).status_message->text(), "Ready");
  EXPECT_TRUE(base::value_equals(script::normal(w.project()),
                                 script::normal(model::example_project("drilled"))));
  EXPECT_EQ(history().back()["cmd"], "new drilled");

  // Cancel, then Save with the file dialog cancelled: nothing is replaced.
  window_parts(w).save_file_dialog = [](MainWindow&, const QString&) { return QString(); };
  for (int button : {int(QMessageBox::Cancel), int(QMessageBox::Save)}) {
    answers = {button};
    w.new_project();
    EXPECT_TRUE(base::value_equals(script::normal(w.project()),
                                   script::normal(model::example_project("drilled"))));
    EXPECT_EQ(history().back()["cmd"], "new drilled");
  }
}

TEST_F(Session, NewOnACleanProjectAsksNothing) {
  MainWindow w(model::example_project("driven"));
  w.new_project();
  EXPECT_TRUE(asked.empty());
  ASSERT_NE(window_parts(w).dialog, nullptr);
  EXPECT_TRUE(window_parts(w).dialog->isVisible());
  EXPECT_EQ(window_parts(w).dialog->windowTitle(), "Project Information");
  EXPECT_FALSE(w.modified());
  EXPECT_EQ(w.project().value("_blank", false), true);
  EXPECT_EQ(history().back()["cmd"], "new blank");
  EXPECT_EQ(w.windowTitle(), QString("Untitled \u2014 Tarvex"));
}

TEST_F(Session, ReplacingWithAFile) {
  MainWindow w;
  w.apply_project(named(w.project(), "x"));
  window_parts(w).current_step = "loads";
  w.replace_project(named(model::example_project("driven"), "Pier 7"), "/nowhere/pier.tvxp");
  EXPECT_EQ(window_parts(w).status_message->text(), QString("Opened \u00b7 pier.tvxp"));
  EXPECT_EQ(w.windowTitle(), QString("Pier 7 \u2014 pier.tvxp \u2014 Tarvex"));
  EXPECT_FALSE(w.modified());
  EXPECT_TRUE(w.document().undo_stack().empty());
  EXPECT_EQ(window_parts(w).current_step, "project");
  EXPECT_FALSE(w.document().stamp().has_value());  // no such file
  w.replace_project(model::example_project("driven"), std::string(), false);
  EXPECT_FALSE(w.current_file().has_value());
  EXPECT_TRUE(w.modified());
}

// The capacity step a drilled shaft greys says why, not where to switch it
// on: settlement mode on a driven pile still points to Program Options.
TEST_F(Session, ADrilledShaftsGreyedCapacityStepSaysWhy) {
  const QString drilled = "Drilled shafts use Settlement mode in this version.";
  const QString elsewhere = "Enable this input in Program Options / the relevant analysis mode.";
  MainWindow w(model::example_project("drilled"));
  const auto button = [&] {
    for (QPushButton* b : w.findChildren<QPushButton*>("StepNavButton"))
      if (b->text().contains("Capacity Methods")) return b;
    return static_cast<QPushButton*>(nullptr);
  };
  ASSERT_NE(button(), nullptr);
  EXPECT_FALSE(button()->isEnabled());
  EXPECT_EQ(button()->toolTip(), drilled);
  Json d = w.project();
  d["options"]["installation"] = "Driven pile";
  w.apply_project(d);
  EXPECT_FALSE(button()->isEnabled());
  EXPECT_EQ(button()->toolTip(), elsewhere);
}

TEST_F(Session, GatesFollowTheMode) {
  MainWindow w(model::example_project("driven"));
  const char* tip = "Enable this input in Program Options / the relevant analysis mode.";
  Json d = w.project();
  d["options"]["mode"] = "capacity";
  w.apply_project(d);
  for (const char* key : {"transfer", "output", "loads"}) {
    EXPECT_FALSE(window_parts(w).nav_buttons.at(key)->isEnabled()) << key;
    EXPECT_FALSE(window_parts(w).data_actions.at(key)->isEnabled()) << key;
    EXPECT_EQ(window_parts(w).nav_buttons.at(key)->toolTip(), tip) << key;
  }
  EXPECT_TRUE(window_parts(w).nav_buttons.at("capacity")->isEnabled());
  d["options"]["mode"] = "combined";
  w.apply_project(d);
  EXPECT_TRUE(window_parts(w).nav_buttons.at("loads")->isEnabled());
  EXPECT_EQ(window_parts(w).nav_buttons.at("loads")->toolTip(), "");
  EXPECT_NE(window_parts(w).data_actions.at("loads")->toolTip(),
            tip);  // an action's empty tip shows its text
  // A running analysis keeps Run Analysis off through a refresh.
  AnalysisWorker worker(w.project());
  window_parts(w).analysis_worker = &worker;
  w.refresh();
  EXPECT_FALSE(window_parts(w).run_action->isEnabled());
  window_parts(w).analysis_worker = nullptr;
}

}  // namespace
}  // namespace tarvex::ui
