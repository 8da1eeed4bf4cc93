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
#include "ui/window/window/services_fake.h"
#include "ui/window/window/window_test_hook.h"
#include "ui/window/window/window_widgets.h"
#include "window_fixture.h"

namespace tarvex::ui {
namespace {

using base::Json;
using Session = testing::WindowTest;
using testing::action;
using testing::checked_step;
using testing::step_action;
using testing::step_button;

// Works on a copy, so the window's own project changes only when the result is handed to
// apply_project.
Json named(Json doc, const std::string& name) {
  doc["info"]["name"] = name;
  return doc;
}

// A held result for the window's project as it is now.
std::shared_ptr<const Json> result_for(const Json& project) {
  // The hash is the one field these tests need, because it alone decides here whether the result
  // is current.
  return std::make_shared<const Json>(Json{{"input_hash", engine::fingerprint(project)}});
}

// An equal document must leave history and both stacks alone, above all the redo stack, which a
// real change would empty. The redraw and the status line still happen, as the window may be
// showing something other than its project, such as a draft.
TEST_F(Session, EqualDocumentChangesNothingButStillRedraws) {
  MainWindow w(model::example_project("driven"));
  w.apply_project(named(w.project(), "A"));
  w.apply_project(named(w.project(), "Z"));
  // The project is now "A", with the original on the undo stack and "Z" on redo.
  w.undo();
  ASSERT_EQ(w.document().undo_stack().size(), 1u);
  ASSERT_EQ(w.document().redo_stack().size(), 1u);
  const auto before = history().size();
  // A text the window would not write itself, so that the check below sees whether the status line
  // was set again.
  w.status_label()->setText("something else");
  const int revision = window_view(w).canvas_revision;
  Json same = w.project();
  same["info"]["name"] = "A";  // the same value again: an equal document
  w.apply_project(same);
  EXPECT_EQ(history().size(), before);
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  EXPECT_EQ(w.document().redo_stack().size(), 1u);
  // The revision rises with a redraw, so a higher number shows that the canvas was drawn although
  // the document is equal.
  EXPECT_GT(window_view(w).canvas_revision, revision);
  EXPECT_EQ(w.status_label()->text(), "Input updated");

  w.undo();  // back to the saved content
  w.status_label()->setText("something else");
  w.apply_project(w.project());
  // The text depends on the saved state, not on whether this call changed anything: "A" differed
  // from the saved project and gave "Input updated"; the original gives "Ready".
  EXPECT_EQ(w.status_label()->text(), "Ready");
  // The two undos moved "Z" and then "A" here, and the equal document left them alone.
  EXPECT_EQ(w.document().redo_stack().size(), 2u);
}

TEST_F(Session, FiftyOneChangesKeepFiftyUndoEntries) {
  // The undo stacks do not depend on the recorded history. With recording off, the 51 changes need
  // not be worked out as commands.
  script::history::ENABLED = false;
  MainWindow w(model::example_project("driven"));
  for (int i = 1; i <= 51; ++i) w.apply_project(named(w.project(), "n" + std::to_string(i)));
  EXPECT_EQ(w.document().undo_stack().size(), 50u);
  for (int i = 0; i < 50; ++i) w.undo();
  // The states pushed were the original and "n1" to "n50"; the limit dropped the original, so the
  // way back ends at "n1".
  EXPECT_EQ(w.project()["info"]["name"], "n1");
  // The actions follow the stacks: with no entry left, Undo is off while Redo has 50 to offer.
  EXPECT_FALSE(action(w, "undo_action")->isEnabled());
  EXPECT_TRUE(action(w, "redo_action")->isEnabled());
  w.undo();  // empty: nothing
  EXPECT_EQ(w.project()["info"]["name"], "n1");
  EXPECT_EQ(w.document().redo_stack().size(), 50u);
}

// The action texts name the part of the project that the next step would change: the loads give
// "Load cases", the units "Unit system", the name "Title". They have to be set again on every
// move, since an undo hands its label over to Redo.
TEST_F(Session, UndoAndRedoNameWhatTheyTakeBackOrBringAgain) {
  MainWindow w(model::example_project("driven"));
  EXPECT_EQ(action(w, "undo_action")->text(), "Undo");
  Json loads = w.project();
  // The value has to differ from the example's own, or the document would be equal and no entry
  // would be made.
  loads["loads"][0]["load"] = 1234.0;
  w.apply_project(loads);
  EXPECT_EQ(action(w, "undo_action")->text(), "Undo Load cases");
  Json units = w.project();
  units["options"]["units"] = "US";
  w.apply_project(units);
  EXPECT_EQ(action(w, "undo_action")->text(), "Undo Unit system");
  w.undo();
  EXPECT_EQ(action(w, "undo_action")->text(), "Undo Load cases");
  EXPECT_EQ(action(w, "redo_action")->text(), "Redo Unit system");
  // The undone change of units is dropped from redo by this new change, so Redo goes back to its
  // bare text and is switched off.
  w.apply_project(named(w.project(), "Pier 4"));
  EXPECT_EQ(action(w, "undo_action")->text(), "Undo Title");
  EXPECT_EQ(action(w, "redo_action")->text(), "Redo");
  EXPECT_FALSE(action(w, "redo_action")->isEnabled());
}

TEST_F(Session, ChangeAfterUndoEmptiesRedo) {
  MainWindow w(model::example_project("driven"));
  w.apply_project(named(w.project(), "A"));
  w.apply_project(named(w.project(), "B"));
  // Leaves "A" in the project and "B" on redo; the redo below then brings "B" back and names
  // itself in the status line.
  w.undo();
  EXPECT_TRUE(action(w, "redo_action")->isEnabled());
  w.redo();
  EXPECT_EQ(w.project()["info"]["name"], "B");
  EXPECT_EQ(w.status_label()->text(), "Redo");
  w.undo();
  w.apply_project(named(w.project(), "C"));
  EXPECT_TRUE(w.document().redo_stack().empty());
  EXPECT_FALSE(action(w, "redo_action")->isEnabled());
  // After the second undo the stack held the original alone; applying "C" pushes "A" on top of it,
  // which makes two.
  EXPECT_EQ(w.document().undo_stack().size(), 2u);
}

// An undo or redo with nothing to take must return before it writes the status line or records a
// command; otherwise the history would hold steps that never happened.
TEST_F(Session, UndoWithEmptyStackSaysNothing) {
  MainWindow w;
  w.status_label()->setText("kept");
  const auto before = history().size();
  w.undo();
  w.redo();
  EXPECT_EQ(w.status_label()->text(), "kept");
  EXPECT_EQ(history().size(), before);
}

// The star in the title stands for a difference from the saved content. It goes when the content
// matches again, even though two undo entries remain.
TEST_F(Session, RestoringTheSavedContentClearsTheMark) {
  MainWindow w(model::example_project("driven"));
  const Json saved = w.project();
  w.apply_project(named(w.project(), "changed"));
  EXPECT_TRUE(w.windowTitle().startsWith("*"));
  EXPECT_EQ(w.status_label()->text(), "Input updated");
  w.apply_project(saved);  // a new entry, the saved content again
  EXPECT_FALSE(w.modified());
  EXPECT_FALSE(w.windowTitle().startsWith("*"));
  EXPECT_EQ(w.status_label()->text(), "Ready");
  EXPECT_EQ(w.document().undo_stack().size(), 2u);
}

// The status line after a change tells whether the held result still fits the project. The rows
// form one sequence and their order matters: each starts from the project the row before left.
TEST_F(Session, ResultFollowsTheInput) {
  MainWindow w(model::example_project("driven"));
  w.set_analysis_result(result_for(w.project()));
  EXPECT_EQ(w.current_results(), w.analysis_result());  // the very record

  struct Row {
    const char* what;
    // The window comes in as an argument, so the table needs no captures and each row can act on
    // the one window of the test.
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
  // The name is outside the fingerprint, so the result stays current. Changing the mode makes it
  // stale, undo returns to the analysed mode with the name still "x" and makes it current again,
  // and redo makes it stale once more.
  for (const Row& r : rows) {
    r.act(w);
    EXPECT_EQ(w.status_label()->text(), QString(r.status)) << r.what;
  }
  // The last row left the project in capacity mode, so the held result belongs to another input.
  EXPECT_EQ(w.current_results(), nullptr);
  // With no result held there is nothing to call current or stale, and the status line is the bare
  // "Undo".
  w.set_analysis_result(nullptr);
  w.undo();
  EXPECT_EQ(w.status_label()->text(), "Undo");
  // A number without a JSON form: no current result, even for the result of
  // the project as it was before.
  Json no_form = w.project();
  // JSON has no form for NaN, so no fingerprint of this project can match the one in the result.
  no_form["sections"][0]["length"] = std::nan("");
  MainWindow other(no_form);
  other.set_analysis_result(result_for(w.project()));
  // The result is still held and can be read; what fails is the claim that it belongs to the
  // present project.
  EXPECT_EQ(other.analysis_result()->at("input_hash"), engine::fingerprint(w.project()));
  EXPECT_EQ(other.current_results(), nullptr);
}

// A change made in the window is recorded as commands that lead to the same project, marked with
// "gui" as their source. One change may give several entries, so the test looks at whatever was
// added, not at a fixed number.
TEST_F(Session, RecordsEquivalentCommandsAsGui) {
  MainWindow w(model::example_project("driven"));
  Json d = w.project();
  d["options"]["mode"] = "capacity";
  // The history may already hold entries when the change is made; the loop starts at this count
  // and so checks the new ones alone.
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
  // Undo and redo are recorded under their own names, not as the difference between two documents.
  w.undo();
  EXPECT_EQ(history().back()["cmd"], "undo");
  w.redo();
  EXPECT_EQ(history().back()["cmd"], "redo");
}

// When the commands for a change can't be worked out, the change itself must still go through. The
// history gets a single note in place of the commands, written as a "#" line.
TEST_F(Session, FailingEquivalentCommandsLeaveOneNote) {
  testing::ServicesFake fake;
  fake.equivalent_commands = [](const Json&, const Json&) -> script::EquivalentResult {
    throw InputError("The change is too large to record as commands.");
  };
  MainWindow w(model::example_project("driven"), fake.services());
  const auto before = history().size();
  w.apply_project(named(w.project(), "x"));
  const auto entries = history();
  // Stops here if the note is missing, because the lines below read the last entry and would
  // otherwise judge an older one.
  ASSERT_EQ(entries.size(), before + 1);
  EXPECT_EQ(entries.back()["cmd"], "# input changed in the window (not expressible as commands)");
  EXPECT_EQ(entries.back()["src"], "gui");
  EXPECT_EQ(entries.back()["ok"], true);
  EXPECT_EQ(entries.back()["out"], "could not be replayed exactly");
  // The error stays inside the recording: the new name is in the project although the commands
  // failed.
  EXPECT_EQ(w.project()["info"]["name"], "x");
}

// Both switches must stop the work before the commands are computed, not merely drop the finished
// entries. The counter around the real function shows the difference.
TEST_F(Session, QuietFlagAndRecordingOffComputeNothing) {
  // Declared before the window because the lambda below holds a reference to it, so it outlives
  // the window that may call it.
  int calls = 0;
  testing::ServicesFake fake;
  fake.equivalent_commands = [&calls](const Json& a, const Json& b) {
    ++calls;
    return script::equivalent_commands(a, b);
  };
  MainWindow w(model::example_project("driven"), fake.services());
  const auto before = history().size();
  w.set_history_quiet(true);
  w.apply_project(named(w.project(), "quiet"));
  // Undo obeys the quiet flag as well, yet still moves its entry to the redo stack.
  w.undo();
  EXPECT_EQ(w.document().redo_stack().size(), 1u);
  // The quiet flag is lifted before recording is switched off, so the next change tests the second
  // switch by itself.
  w.set_history_quiet(false);
  script::history::ENABLED = false;
  w.apply_project(named(w.project(), "off"));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(w.project()["info"]["name"], "off");
  // The undo above emptied the stack, and "off" is the one entry since then.
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  script::history::ENABLED = true;
  EXPECT_EQ(history().size(), before);
  w.apply_project(named(w.project(), "on"));
  // With both switches back to normal, one change costs one computation; this also proves that the
  // counter was wired in during the quiet part.
  EXPECT_EQ(calls, 1);
}

TEST_F(Session, ExampleCountsAsUnsavedAndNewAsks) {
  testing::ServicesFake fake;
  MainWindow w(Json(), fake.services());
  w.apply_project(named(w.project(), "draft"));
  // Gives the window a result to lose, so the check for none after loading the example means
  // something.
  w.set_analysis_result(result_for(w.project()));
  // The reply has to be in place before the call that asks, since load_example puts the question
  // while it runs.
  answers = {QMessageBox::Discard};
  w.load_example("drilled");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Unsaved changes | Save changes to the current project?");
  // A loaded example has no file behind it and counts as unsaved at once, though its undo stack is
  // empty.
  EXPECT_TRUE(w.windowTitle().startsWith("*"));
  EXPECT_TRUE(w.document().undo_stack().empty());
  EXPECT_EQ(w.analysis_result(), nullptr);
  EXPECT_EQ(w.status_label()->text(), "Ready");
  // Both sides pass through script::normal, so the check compares normalized documents and not the
  // raw ones.
  EXPECT_TRUE(base::value_equals(script::normal(w.project()),
                                 script::normal(model::example_project("drilled"))));
  EXPECT_EQ(history().back()["cmd"], "new drilled");

  // Cancel, then Save with the file dialog cancelled: nothing is replaced.
  for (int button : {int(QMessageBox::Cancel), int(QMessageBox::Save)}) {
    answers = {button};
    // The example loaded above is unsaved, so this call asks again. Both replies must end the
    // action before anything is replaced or recorded.
    w.new_project();
    EXPECT_TRUE(base::value_equals(script::normal(w.project()),
                                   script::normal(model::example_project("drilled"))));
    EXPECT_EQ(history().back()["cmd"], "new drilled");
  }
  // Of the two rounds, Cancel stops at the question and Save goes on to the file dialog, which
  // makes one request.
  EXPECT_EQ(fake.save_file.asked.size(), 1u);
}

TEST_F(Session, NewOnACleanProjectAsksNothing) {
  MainWindow w(model::example_project("driven"));
  w.new_project();
  EXPECT_TRUE(asked.empty());
  // The call returns while its dialog is still open, so the test can look at the dialog and at the
  // new project together.
  ASSERT_NE(w.current_dialog(), nullptr);
  EXPECT_TRUE(w.current_dialog()->isVisible());
  EXPECT_EQ(w.current_dialog()->windowTitle(), "Project Information");
  // Unlike an example, a new blank project counts as saved: leaving it untouched would lose
  // nothing.
  EXPECT_FALSE(w.modified());
  EXPECT_EQ(w.project().value("_blank", false), true);
  EXPECT_EQ(history().back()["cmd"], "new blank");
  EXPECT_EQ(w.windowTitle(), QString("Untitled \u2014 Tarvex"));
}

TEST_F(Session, ReplacingWithAFile) {
  testing::ServicesFake fake;
  // A plain dialog takes the place of the step's own. The window is its parent and so deletes it,
  // if it still exists, when the window goes.
  fake.step_dialog = [](MainWindow& m, const std::string&) { return new QDialog(&m); };
  MainWindow w(Json(), fake.services());
  w.apply_project(named(w.project(), "x"));
  ASSERT_NE(w.open_step("loads"), nullptr);
  w.current_dialog()->reject();
  // Closing the dialog leaves the step checked. The later check for "project" therefore shows that
  // replacing the project moved the mark.
  ASSERT_EQ(checked_step(w), "loads");
  // The document is passed in ready, and the path serves for the title, the status line and the
  // stamp. That is why a path with no file behind it works here: there is simply no stamp.
  w.replace_project(named(model::example_project("driven"), "Pier 7"), "/nowhere/pier.tvxp");
  EXPECT_EQ(w.status_label()->text(), QString("Opened \u00b7 pier.tvxp"));
  EXPECT_EQ(w.windowTitle(), QString("Pier 7 \u2014 pier.tvxp \u2014 Tarvex"));
  EXPECT_FALSE(w.modified());
  EXPECT_TRUE(w.document().undo_stack().empty());
  EXPECT_EQ(checked_step(w), "project");
  EXPECT_FALSE(w.document().stamp().has_value());  // no such file
  // False marks the new project as unsaved, so it is modified from the start; the file of the
  // project before is forgotten.
  w.replace_project(model::example_project("driven"), std::string(), false);
  EXPECT_FALSE(w.current_file().has_value());
  EXPECT_TRUE(w.modified());
}

// The capacity step a drilled shaft greys says why, not where to switch it
// on: settlement mode on a driven pile still points to Program Options.
TEST_F(Session, ADrilledShaftsGreyedCapacityStepSaysWhy) {
  const QString drilled = "Drilled shafts use Settlement mode in this version.";
  const QString elsewhere =
      "Enable this input in Program Options: set \"Computation mode\" to \"Capacity + "
      "Settlement\" or \"Capacity\".";
  MainWindow w(model::example_project("drilled"));
  // Looks the button up on every call instead of keeping a pointer, so the check after
  // apply_project reads the button the window has then.
  const auto button = [&] {
    for (QPushButton* b : w.findChildren<QPushButton*>("StepNavButton"))
      if (b->text().contains("Capacity Methods")) return b;
    // The cast gives both returns the same type; a bare nullptr would not agree with QPushButton*
    // when the lambda's return type is deduced.
    return static_cast<QPushButton*>(nullptr);
  };
  ASSERT_NE(button(), nullptr);
  EXPECT_FALSE(button()->isEnabled());
  EXPECT_EQ(button()->toolTip(), drilled);
  Json d = w.project();
  // The installation is the one thing changed. The mode stays as the drilled example set it, so
  // the step stays off and just the reason in its tip changes.
  d["options"]["installation"] = "Driven pile";
  w.apply_project(d);
  EXPECT_FALSE(button()->isEnabled());
  EXPECT_EQ(button()->toolTip(), elsewhere);
}

// A greyed step names what turns it on, in the options' own words: the
// mode, the option, or both; the button and its Data entry alike.
TEST_F(Session, GreyedStepsNameTheOptionThatTurnsThemOn) {
  const QString prefix = "Enable this input in Program Options: ";
  // These fragments carry no full stop, so that they can be joined. In capacity mode with the
  // options off, the tip for "modifiers" is the prefix, this text, " and ", the option's text and
  // a final ".".
  const QString response_modes =
      "set \"Computation mode\" to \"Capacity + Settlement\" or \"Settlement\"";
  const QString modifiers = "turn on \"Include Load-transfer Modification Factors\"";
  const QString load_test =
      "turn on \"Input Data from Load Test for Comparison to Computed Values\"";
  const struct {
    const char* mode;
    bool options_on;  // modifiers and load_test
    // An empty tip stands for a step that is on, so one text gives both the expected state and the
    // expected tooltip.
    std::vector<std::pair<const char*, QString>> tips;
  } cases[] = {
      {"combined",
       false,
       {{"modifiers", prefix + modifiers + "."},
        {"load_test", prefix + load_test + "."},
        {"loads", ""},
        {"capacity", ""}}},
      {"capacity",
       false,
       {{"modifiers", prefix + response_modes + " and " + modifiers + "."},
        {"load_test", prefix + response_modes + " and " + load_test + "."},
        {"transfer", prefix + response_modes + "."},
        {"output", prefix + response_modes + "."},
        {"loads", prefix + response_modes + "."}}},
      {"capacity", true, {{"modifiers", prefix + response_modes + "."}}},
      {"settlement",
       true,
       {{"capacity", prefix +
                         "set \"Computation mode\" to \"Capacity + Settlement\" or \"Capacity\"."},
        {"modifiers", ""},
        {"load_test", ""}}},
  };
  MainWindow w(model::example_project("driven"));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.options_on ? " with the options" : ""));
    Json d = w.project();
    // All three options are written in each round, so no row depends on the one before.
    d["options"]["mode"] = c.mode;
    d["options"]["modifiers"] = c.options_on;
    d["options"]["load_test"] = c.options_on;
    // Ends the test if apply_project hands back a value, since the tips would then be checked
    // against a project the row did not mean.
    ASSERT_FALSE(w.apply_project(d).has_value());
    for (const auto& [key, tip] : c.tips) {
      SCOPED_TRACE(key);
      EXPECT_EQ(step_button(w, key)->isEnabled(), tip.isEmpty());
      EXPECT_EQ(step_button(w, key)->toolTip(), tip);
      // The action is compared for greyed steps alone: QAction gives its own text when no tooltip
      // is set, so an empty tip would never match there.
      if (!tip.isEmpty()) {
        EXPECT_EQ(step_action(w, key)->toolTip(), tip);
      }
    }
  }
}

// The mode decides which steps are open, and both ways to a step, the button and the menu action,
// must follow it. A run in progress is a further gate, which a general refresh must not lift.
TEST_F(Session, GatesFollowTheMode) {
  std::atomic<int> runs{0};
  testing::ServicesFake fake;
  fake.analysis = testing::held_analysis(runs);
  MainWindow w(model::example_project("driven"), fake.services());
  const QString tip =
      "Enable this input in Program Options: set \"Computation mode\" to \"Capacity + "
      "Settlement\" or \"Settlement\".";
  Json d = w.project();
  d["options"]["mode"] = "capacity";
  w.apply_project(d);
  for (const char* key : {"transfer", "output", "loads"}) {
    EXPECT_FALSE(step_button(w, key)->isEnabled()) << key;
    EXPECT_FALSE(step_action(w, key)->isEnabled()) << key;
    EXPECT_EQ(step_button(w, key)->toolTip(), tip) << key;
  }
  EXPECT_TRUE(step_button(w, "capacity")->isEnabled());
  // The same local copy goes from "capacity" back to "combined", which has to open the steps again
  // and clear their tips.
  d["options"]["mode"] = "combined";
  w.apply_project(d);
  EXPECT_TRUE(step_button(w, "loads")->isEnabled());
  EXPECT_EQ(step_button(w, "loads")->toolTip(), "");
  EXPECT_NE(step_action(w, "loads")->toolTip(),
            tip);  // an action's empty tip shows its text
  // A running analysis keeps Run Analysis off through a refresh.
  w.run_analysis();
  // The run has to be still going at this point, or the check after refresh would say nothing
  // about a running analysis.
  ASSERT_NE(w.running_analysis(), nullptr);
  w.refresh();
  EXPECT_FALSE(action(w, "run_action")->isEnabled());
  // Ending the run by cancelling is enough to give Run Analysis back; no result has to arrive
  // first.
  ASSERT_TRUE(testing::cancel_run(w));
  EXPECT_TRUE(action(w, "run_action")->isEnabled());
}

}  // namespace
}  // namespace tarvex::ui
