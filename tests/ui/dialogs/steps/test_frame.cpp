// The frame every workflow step dialog shares: construction on a real main
// window, the visual-guide switch and its settings file, the sizing on show,
// the live preview and the form, table and guide builders.
#include <sys/stat.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/drafts.h"
#include "model/examples.h"
#include "model/project.h"
#include "probe_step.h"
#include "support/files.h"
#include "ui/dialogs/steps/step_widgets.h"
#include "ui/dialogs/steps/steps.h"
#include "ui/dialogs/workflow/workflow_dialog.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/window/window_fixture.h"
#include "ui/window/window/window_test_hook.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::build_probe;
using testing::ProbeRegistration;
namespace fs = std::filesystem;

class StepFrame : public testing::WindowTest {
 protected:
  // GoogleTest builds a new fixture object for each test, so the registration is in force before
  // the body starts and outlasts every dialog the body holds as a local. The tests below that open
  // "probe" depend on it.
  ProbeRegistration probe{{"probe", "loads"}};
};

// The real steps, no probe in the place of one.
class StepDialogs : public testing::WindowTest {};

TEST_F(StepFrame, AnalysisAndResultsFramesBeforeTheyAreShown) {
  MainWindow w(model::example_project("driven"));
  struct Case {
    const char* key;
    QSize size;
    const char* title;
  };
  // These are the sizes the constructor sets, read before any show. Showing may shrink a dialog,
  // so the same numbers are only upper limits once it is on screen.
  for (const Case& c : {Case{"analysis", {810, 560}, "Analysis"},
                        Case{"results", {950, 650}, "Results / Graphics"}}) {
    SCOPED_TRACE(c.key);
    WorkflowDialog d(w, c.key);
    EXPECT_EQ(d.size(), c.size);
    EXPECT_EQ(d.windowTitle(), c.title);
    EXPECT_EQ(d.findChild<QLabel*>("StepBandText")->text(), c.title);
    EXPECT_EQ(d.windowModality(), Qt::WindowModal);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(d.findChild<QCheckBox*>("ShowVisualGuide"), nullptr);  // no guide, so no switch
    // The empty name matches a check box of any name, so a switch placed directly on the dialog
    // under another object name would be caught as well.
    EXPECT_EQ(d.findChild<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
    EXPECT_EQ(d.findChild<QDialogButtonBox*>()->standardButtons(),
              QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->objectName(), "ErrorText");
    // Plain text keeps characters such as < or & in a message literal, where Qt could otherwise
    // take them for markup.
    EXPECT_EQ(d.findChild<QLabel*>("ErrorText")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(d.findChild<QLabel*>("ErrorText")->text().isEmpty());
    EXPECT_EQ(d.findChild<QWidget*>("StepPanel")->objectName(), "StepPanel");
    EXPECT_EQ(d.step_body()->contentsMargins(), QMargins(12, 4, 12, 8));
  }
}

TEST_F(StepFrame, TheDraftIsADisplayCopyOfTheProject) {
  Json us = model::example_project("driven");
  us["options"]["units"] = "US";
  us["options"]["use_elevation"] = true;
  // Given in metres although the units say US: the project keeps its stored values and only the
  // draft is converted. With the surface at 10 m, a depth of 4 m becomes an elevation of 6 m,
  // which the draft holds as about 19.685 ft.
  us["options"]["surface_elevation"] = 10.0;
  MainWindow w(us);
  WorkflowDialog d(w, "probe");
  EXPECT_EQ(d.step_system(), "US");
  EXPECT_TRUE(base::value_equals(d.step_draft(), model::convert(w.project(), "US")));
  // 4 m deep output depth shown as an elevation in feet: (10 - 4) m.
  EXPECT_NEAR(d.step_draft()["output_depths"][1]["depth"].get<double>(), 6.0 * 3.280839895013123,
              1e-9);
  // Writing to the draft and then reading the project shows that the two share no data.
  d.step_draft()["info"]["name"] = "changed";
  EXPECT_NE(w.project()["info"]["name"], "changed");
  EXPECT_THROW(WorkflowDialog(w, "project"), NotFoundError);  // an input step has no builder here
}

fs::path settings_file() { return fs::path(settings_path()); }

void write_settings(const std::string& text) {
  // An output stream creates the file but not its directories, so these must exist first.
  fs::create_directories(settings_file().parent_path());
  // The stream is a temporary: it replaces the old content and is closed at the end of this
  // statement, so the text is on disk before a dialog reads it.
  std::ofstream(settings_file()) << text;
}

TEST_F(StepFrame, TheStoredGuideChoiceIsReadAndOpeningWritesNothing) {
  MainWindow w(model::example_project("driven"));
  struct Case {
    const char* name;
    // No value means that the file is absent, which is a different case from a file with other
    // text in it.
    std::optional<std::string> file;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"no file", std::nullopt, true},
      {"FALSE in capitals hides", "[ui]\nshow_visual_guide=FALSE\n", false},
      {"false hides", "[ui]\nshow_visual_guide=false\n", false},
      {"any other text shows", "[ui]\nshow_visual_guide=no\n", true},
      {"true shows", "[ui]\nshow_visual_guide=true\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Each case starts without the file the previous one left; otherwise "no file" would depend on
    // the order of the table.
    fs::remove(settings_file(), ec);
    if (c.file) write_settings(*c.file);
    // Without a file the stamp is a mere placeholder, and the branch that compares stamps is not
    // taken.
    const auto stamp = c.file ? fs::last_write_time(settings_file()) : fs::file_time_type();
    {
      WorkflowDialog d(w, "probe");
      ASSERT_NE(d.findChild<QCheckBox*>("ShowVisualGuide"), nullptr);
      EXPECT_EQ(d.findChild<QCheckBox*>("ShowVisualGuide")->text(), "Show visual guide");
      EXPECT_EQ(d.findChild<QCheckBox*>("ShowVisualGuide")->isChecked(), c.shown);
      // The count also guards the loop below, which would pass without checking anything if no
      // guide were found.
      ASSERT_EQ(descendants<GuideSlot>(d).size(), 2u);  // one of them inside a tab page's layout
      // One guide sits on the tab not shown: hidden means hidden by the switch.
      for (QWidget* g : descendants<GuideSlot>(d)) EXPECT_EQ(g->isHidden(), !c.shown);
      d.show();
      QTest::qWait(1);
      // The dialog is closed here and destroyed at the end of the block, before the file is looked
      // at, so a write on closing would show up too.
      d.reject();
    }
    if (c.file) {
      EXPECT_EQ(testing::read_bytes(settings_file()), *c.file);
      // Rewriting the same bytes would pass the content check; the unchanged time rules that out
      // as well.
      EXPECT_EQ(fs::last_write_time(settings_file()), stamp);
    } else {
      EXPECT_FALSE(fs::exists(settings_file()));
    }
  }
}

TEST_F(StepFrame, TheSwitchIsRememberedForTheNextDialog) {
  // Starting from hidden makes the first click a tick, so the guides must appear and the stored
  // value must turn from FALSE to true.
  write_settings("[ui]\nshow_visual_guide=FALSE\n");
  MainWindow w(model::example_project("driven"));
  {
    WorkflowDialog d(w, "probe");
    d.show();
    d.findChild<QCheckBox*>("ShowVisualGuide")->click();
    for (QWidget* g : descendants<GuideSlot>(d)) EXPECT_FALSE(g->isHidden());
    d.reject();
  }
  EXPECT_NE(testing::read_bytes(settings_file()).find("show_visual_guide=true"), std::string::npos);
  // write_settings asks for no particular mode, so access for the owner alone has to come from the
  // dialog's own save. It is checked again after the second save.
  EXPECT_EQ(testing::mode_of(settings_file()), 0600u);
  {
    WorkflowDialog d(w, "probe");
    EXPECT_TRUE(d.findChild<QCheckBox*>("ShowVisualGuide")->isChecked());
    d.show();
    for (QWidget* g : descendants<GuideSlot>(d)) EXPECT_FALSE(g->isHidden());
    d.findChild<QCheckBox*>("ShowVisualGuide")->click();  // untick: every guide hides at once
    for (QWidget* g : descendants<GuideSlot>(d)) EXPECT_TRUE(g->isHidden());
    d.reject();
  }
  EXPECT_NE(testing::read_bytes(settings_file()).find("show_visual_guide=false"),
            std::string::npos);
  EXPECT_EQ(testing::mode_of(settings_file()), 0600u);
}

TEST_F(StepFrame, ShowingGivesTheButtonsOneWidthAndNeverEnlarges) {
  MainWindow w(model::example_project("driven"));
  w.show();
  QDialog* opened = w.open_step("analysis");
  ASSERT_NE(opened, nullptr);
  auto* d = dynamic_cast<WorkflowDialog*>(opened);
  ASSERT_NE(d, nullptr);
  // Lets the events that follow the show run, so that the widths read below are the laid out ones.
  QTest::qWait(10);
  for (QAbstractButton* b : d->findChild<QDialogButtonBox*>()->buttons()) {
    // 75 is a floor, not a fixed width: a button whose hint is 60 becomes 75 wide, one whose hint
    // is 90 stays at 90.
    EXPECT_EQ(b->width(), std::max(75, b->sizeHint().width())) << b->text().toStdString();
    EXPECT_GE(b->width(), b->sizeHint().width()) << "its text is not cut";
  }
  EXPECT_LE(d->width(), 810);
  EXPECT_LE(d->height(), 560);
  d->reject();
}

TEST_F(StepFrame, EditsRedrawTheWindowUntilOkOrCancel) {
  MainWindow w(model::example_project("driven"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    auto* d = dynamic_cast<WorkflowDialog*>(w.open_step("probe"));
    ASSERT_NE(d, nullptr);
    // Taken after the dialog has opened, so a redraw caused by opening it does not count as one
    // caused by the edit.
    int drawn = window_view(w).canvas_revision;
    auto* safety = d->findChild<QLineEdit*>("input_safety_factor");
    safety->setFocus();
    // With the old text selected the typed digit replaces it; otherwise the 3 would be added to
    // the number already there.
    safety->selectAll();
    QTest::keyClicks(safety, "3");
    EXPECT_EQ(d->step_draft()["capacity"]["safety_factor"], 3.0);
    EXPECT_GT(window_view(w).canvas_revision, drawn);
    if (ok) d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    else d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_FALSE(d->isVisible());
    // Closing may itself redraw the window, so the count is read again before the late signal is
    // tried.
    drawn = window_view(w).canvas_revision;
    // The closed dialog must still exist for this call: OK and Cancel hide it but do not delete it
    // at once.
    d->changed();  // a late change signal of a closing editor
    EXPECT_EQ(window_view(w).canvas_revision, drawn);
  }
}

TEST_F(StepFrame, TheFirstEditOfABlankProjectClearsItsBlankFlagForGood) {
  MainWindow w;  // new blank project
  ASSERT_EQ(w.project()["_blank"], true);
  WorkflowDialog d(w, "probe");
  auto* safety = d.findChild<QLineEdit*>("input_safety_factor");
  // The text is kept as the field shows it, so that typing it again restores the very same entry.
  const QString old = safety->text();
  safety->selectAll();
  QTest::keyClicks(safety, "4");
  EXPECT_EQ(d.step_draft()["_blank"], false);
  safety->selectAll();
  QTest::keyClicks(safety, old);
  EXPECT_EQ(d.step_draft()["capacity"]["safety_factor"], w.project()["capacity"]["safety_factor"]);
  // The value equals the stored one again, yet the flag stays false: it records that an edit took
  // place and is not worked out by comparing draft and project.
  EXPECT_EQ(d.step_draft()["_blank"], false);
}

TEST_F(StepFrame, AFormWithItsOwnCallbackRedrawsOnlyThroughChanged) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog d(w, "probe");
  int calls = 0;
  bool pass_on = false;
  // The form is bound to the draft's own "info" object, so an edit reaches the draft whether or
  // not the callback passes it on.
  BoundForm* own = d.form(
      d.step_draft()["info"],
      {field("name", "Name", std::nullopt, std::nullopt, std::nullopt, Json{{"kind", "text"}})},
      nullptr, [&] {
        ++calls;
        if (pass_on) d.changed();
      });
  auto* name = own->findChild<QLineEdit*>("input_name");
  int drawn = window_view(w).canvas_revision;
  name->setText("Pier 4");
  // QLineEdit does not emit this signal on setText, so the test sends it by hand to stand for the
  // user leaving the field.
  emit name->editingFinished();
  // How often the callback runs for one edit is left open; what matters is that it runs.
  EXPECT_GT(calls, 0);
  EXPECT_EQ(d.step_draft()["info"]["name"], "Pier 4");
  // The draft already holds the new name while the canvas is untouched: writing the value and
  // redrawing are separate steps, and a form with its own callback leaves the second to that
  // callback.
  EXPECT_EQ(window_view(w).canvas_revision, drawn);
  pass_on = true;
  name->setText("Pier 5");
  emit name->editingFinished();
  EXPECT_GT(window_view(w).canvas_revision, drawn);
}

TEST_F(StepFrame, TableHeightsFollowTheirRowsUpToFourteen) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog d(w, "probe");
  // The table works on this array itself, as the size check further down shows, so it has to live
  // as long as the table is in use.
  Json rows = Json::array();
  InputTable* fitted = d.table({col("depth", "Depth", "length")}, rows, [] {
    return Json{{"depth", 0.0}};
  });
  Json more = Json::array();
  InputTable* stretched = d.table(
      {col("depth", "Depth", "length")}, more,
      [] {
        return Json{{"depth", 0.0}};
      },
      nullptr, {}, 2, true);
  EXPECT_EQ(d.step_body()->stretch(d.step_body()->indexOf(stretched)), 1);
  EXPECT_EQ(d.step_body()->stretch(d.step_body()->indexOf(fitted)), 0);
  // QWIDGETSIZE_MAX is Qt's value for no limit: a stretched table takes the spare height instead
  // of following its rows.
  EXPECT_EQ(stretched->t->maximumHeight(), QWIDGETSIZE_MAX);
  QTableWidget* t = fitted->t;
  const int row_h = t->verticalHeader()->defaultSectionSize();
  const int empty = t->maximumHeight();
  // Equal minimum and maximum fix the height, so the layout can neither squeeze nor stretch the
  // fitted table.
  EXPECT_EQ(t->minimumHeight(), empty);
  // The refit follows each change of the rows on the next turn of the event loop.
  const auto settle = [] { QCoreApplication::processEvents(); };
  fitted->add_row();
  settle();
  EXPECT_EQ(t->maximumHeight(), empty);  // one row: the least shown
  fitted->add_row();
  settle();
  // The empty table already has room for one row, so n rows add n - 1 row heights: two rows add
  // one.
  EXPECT_EQ(t->maximumHeight(), empty + row_h);
  for (int i = 0; i < 20; ++i) fitted->add_row();
  settle();
  // 1 + 1 + 20 gives 22 rows, but the height stops at fourteen: 14 - 1 = 13 row heights above the
  // empty table.
  EXPECT_EQ(t->maximumHeight(), empty + 13 * row_h);
  EXPECT_EQ(rows.size(), 22u);
  fitted->delete_row();
  settle();
  // One row fewer than 22 is still above fourteen, so the height must not move.
  EXPECT_EQ(t->maximumHeight(), empty + 13 * row_h);
}

// The Loading step's splitter: the guide pane gets the height of its
// picture and the table the rest, at the first show only.
TEST_F(StepDialogs, TheLoadingSplitterIsSizedAtTheFirstShowOnly) {
  MainWindow w(model::example_project("driven"));
  WorkflowDialog d(w, "loads");
  d.show();
  QTest::qWait(20);
  auto* splitter = d.findChild<QSplitter*>("loading_splitter");
  ASSERT_NE(splitter, nullptr);
  const QList<int> sizes = splitter->sizes();
  ASSERT_EQ(sizes.size(), 2);
  // The splitter shares out its height without the handle, the guide pane
  // getting what its picture asks for, within its most, unless the table
  // would go below its least (this screen is small).
  const QWidget* guide = splitter->widget(1);
  const int h = sizes[0] + sizes[1];
  // handle(1) is the one between the two panes; Qt keeps handle(0) hidden.
  EXPECT_EQ(h, splitter->height() - splitter->handle(1)->height());
  // The smallest of three limits wins. If the picture asks for 300, the pane allows 260 and the
  // table needs 280 of a height of 500, the guide gets 500 - 280 = 220.
  EXPECT_EQ(sizes[1], std::min({guide->sizeHint().height(), guide->maximumHeight(),
                                h - splitter->widget(0)->minimumSizeHint().height()}));
  // Ten pixels above the pane's least height, so the splitter accepts the value as it is and does
  // not correct it.
  const int dragged = splitter->widget(1)->minimumSizeHint().height() + 10;
  // The drag has to change the size; otherwise the check after the second show could not tell a
  // kept size from a recomputed one.
  ASSERT_LT(dragged, sizes[1]);
  splitter->setSizes({h - dragged, dragged});  // the user drags
  // Hiding and showing again sends the same dialog through a second show, which must leave the
  // user's split alone.
  d.hide();
  d.show();
  QTest::qWait(20);
  EXPECT_EQ(splitter->sizes()[1], dragged);
  d.reject();
}

// A step dialog builds its own step and no other: each step's tab widget
// stands in its own dialog only.
TEST_F(StepDialogs, ADialogBuildsOnlyItsOwnStep) {
  MainWindow w(model::example_project("driven"));
  // Each pair is a step key and the name of its tab widget. For "loads" only "loading_tabs" may be
  // found; a step not listed here must have none of the three.
  const std::vector<std::pair<std::string, QString>> own_tabs{
      {"capacity", "capacity_tabs"}, {"loads", "loading_tabs"}, {"transfer", "transfer_tabs"}};
  for (const Step& step : STEPS) {
    if (!step.workflow) continue;
    const std::string key(step.key);
    SCOPED_TRACE(key);
    WorkflowDialog d(w, key);
    ASSERT_NE(d.step(), nullptr);
    for (const auto& [owner, tabs] : own_tabs)
      EXPECT_EQ(d.findChild<QTabWidget*>(tabs) != nullptr, owner == key) << tabs.toStdString();
  }
  // Registered only after the loop, so the loop above runs without a probe.
  ProbeRegistration registration{{"probe"}};
  WorkflowDialog probe(w, "probe");
  // A probe page is built without a step object, so step() is null here, while it is set for each
  // workflow step above.
  EXPECT_EQ(probe.step(), nullptr);
}

}  // namespace
}  // namespace tarvex::ui
