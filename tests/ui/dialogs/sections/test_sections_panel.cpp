// The Pile Sections step on a real main window: the table and caption of
// the draft, the five section actions with their editor, and the step's OK
// and Cancel.
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "model/drafts.h"
#include "model/examples.h"
#include "model/project.h"
#include "script/equivalent.h"
#include "sections_fixture.h"
#include "support/qt_app.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/dialogs/steps/steps.h"
#include "ui/drawing/pile_preview/pile_preview.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/window/cmdline/panel_widgets.h"
#include "ui/window/command_line/command_panel.h"
#include "ui/window/command_line/command_window.h"
#include "ui/window/window/window_test_hook.h"

namespace tarvex::ui {
namespace {

using base::Json;
using Sections = testing::WindowTest;

// Needs an item in each cell of the row, since item() gives null for a cell without one.
QStringList row_texts(const QTableWidget* t, int r) {
  QStringList out;
  for (int c = 0; c < t->columnCount(); ++c) out << t->item(r, c)->text();
  return out;
}

QPushButton* button(FoundationDialog& d, const char* text) { return testing::button(d, text); }

// One flag per button, in the order Add, Insert, Edit, Copy, Delete; the expected lists below rely
// on that order.
std::vector<bool> states(FoundationDialog& d) {
  std::vector<bool> out;
  for (const char* t :
       {"Add Section", "Insert Section", "Edit Section", "Copy Section", "Delete Section"})
    out.push_back(button(d, t)->isEnabled());
  return out;
}

// The window on a project whose sections have these lengths (m).
Json with_lengths(const std::vector<double>& lengths) {
  Json doc = model::example_project("driven");
  Json rows = Json::array();
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    Json row = doc["sections"][0];
    // Ids count from 0 and names from 1, so row 1 has the id s1 and the name Section 2.
    row["id"] = "s" + std::to_string(i);
    row["name"] = "Section " + std::to_string(i + 1);
    row["length"] = lengths[i];
    rows.push_back(row);
  }
  doc["sections"] = rows;
  return doc;
}

// Follows one added section from the button to the project: the editor changes the draft, the
// step's OK commits it, and the undo stack and command history each record it.
TEST_F(Sections, AddSectionMainRoadIsOneUndoStep) {
  MainWindow w(model::example_project("driven"));
  const Json old = w.project();
  auto* d = dynamic_cast<FoundationDialog*>(w.open_step("sections"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Pile Sections");
  ASSERT_EQ(testing::sections_table(*d)->rowCount(), 1);
  EXPECT_EQ(row_texts(testing::sections_table(*d), 0),
            (QStringList{"1", "Circular", "0", "20", "20"}));
  EXPECT_EQ(testing::total_length_label(*d)->text(), "Total pile length: 20 m");
  testing::sections_table(*d)->selectRow(0);
  // The history may already hold entries, so the tests compare growth from here and not absolute
  // sizes.
  const auto before = history().size();

  std::string seen_name;
  QString total;
  // Must be set up before the click, because the click does not return until the editor has
  // closed. What the checks need is copied out to locals while the editor is still there.
  testing::in_next_editor([&](AxialSectionDialog& e) {
    seen_name = e.data["name"].get<std::string>();
    auto* length = qobject_cast<QLineEdit*>(testing::section_form(e, 0)->widget("length"));
    // The new section starts as a copy of the selected one, so the field already holds a length;
    // selecting it makes the typed 10 replace it.
    length->selectAll();
    QTest::keyClicks(length, "10");
    QTest::keyClick(length, Qt::Key_Tab);
    // The total counts the section being edited: 20 from the first and 10 from this one.
    total = testing::section_total(e)->text();
    e.accept();
  });
  button(*d, "Add Section")->click();
  EXPECT_EQ(seen_name, "Section 2");
  EXPECT_EQ(total, "Total Length = 30 m");
  EXPECT_EQ(testing::sections_table(*d)->rowCount(), 2);
  EXPECT_EQ(testing::sections_table(*d)->currentRow(), 1);
  EXPECT_EQ(testing::total_length_label(*d)->text(), "Total pile length: 30 m");
  // The preview belongs to the step's dialog and not to the main window, so it can draw the draft
  // before OK.
  EXPECT_EQ(testing::pile_preview(*d)->win, d);
  EXPECT_EQ(d->proj().sections.size(), 2u);

  testing::ok_button(*d)->click();
  ASSERT_EQ(w.project()["sections"].size(), 2u);
  const Json& added = w.project()["sections"][1];
  EXPECT_EQ(added["length"].get<double>(), 10.0);
  // The diameter was shown in the editor but not edited, so it must come back without any rounding
  // from its display; hence the exact comparison.
  EXPECT_EQ(added["diameter"].get<double>(), 0.6);  // exactly the stored number
  EXPECT_NE(added["id"], old["sections"][0]["id"]);
  EXPECT_EQ(added["name"], "Section 2");
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  // The history has to grow by just the commands that lead from the old project to the new one, in
  // the same order.
  const script::EquivalentResult expected = script::equivalent_commands(old, w.project());
  const auto entries = history();
  // An assertion, because the loop below indexes the entries by this count.
  ASSERT_EQ(entries.size(), before + expected.commands.size());
  for (std::size_t i = 0; i < expected.commands.size(); ++i)
    EXPECT_EQ(entries[before + i]["cmd"], expected.commands[i]);
}

TEST_F(Sections, CancelInEditorThenInStepChangesNothing) {
  MainWindow w(model::example_project("driven"));
  const Json old = w.project();
  auto* d = dynamic_cast<FoundationDialog*>(w.open_step("sections"));
  ASSERT_NE(d, nullptr);
  const auto before = history().size();
  // The revision rises when the drawing is redrawn, so an equal number later means that the
  // cancelled edit left it alone.
  const int revision = window_view(w).canvas_revision;
  testing::sections_table(*d)->selectRow(0);
  testing::in_next_editor([](AxialSectionDialog& e) {
    qobject_cast<QLineEdit*>(testing::section_form(e, 0)->widget("length"))->setText("3");
    e.reject();
  });
  // Called directly and not through the button; it edits the row selected above.
  d->section_edit();
  EXPECT_EQ(row_texts(testing::sections_table(*d), 0),
            (QStringList{"1", "Circular", "0", "20", "20"}));
  EXPECT_EQ(window_view(w).canvas_revision, revision);  // nothing redrawn
  d->reject();
  EXPECT_TRUE(base::value_equals(w.project(), old));
  // Cancelling must leave no trace in the command history either.
  EXPECT_EQ(history().size(), before);
}

// A newcomer switches the units in the Command Line, opens the section
// editor and types a zero diameter: OK refuses at once, naming the limit in
// the inches the field shows, and the project keeps its section.
TEST_F(Sections, AZeroDiameterAfterUnitsUsIsRefusedInInches) {
  MainWindow w(model::example_project("driven"));
  w.set_command_line_shown(true);
  // Checked first, since front() on an empty list is undefined.
  ASSERT_EQ(descendants<CommandPanel>(w).size(), 1u);
  CommandPanel& panel = *descendants<CommandPanel>(w).front();
  QLineEdit* line = command_input(panel);
  line->setFocus();
  QTest::keyClicks(line, "units us");
  QTest::keyClick(line, Qt::Key_Return);
  ASSERT_EQ(w.project()["options"]["units"], "US");
  // Taken after the units command, which changes the project itself; an earlier copy would differ
  // even if the refusal worked.
  const Json before = w.project();

  auto* d = dynamic_cast<FoundationDialog*>(w.open_step("sections"));
  ASSERT_NE(d, nullptr);
  testing::sections_table(*d)->selectRow(0);
  QString refusal;
  bool stayed_open = false;
  testing::in_next_editor([&](AxialSectionDialog& e) {
    auto* diameter = qobject_cast<QLineEdit*>(testing::section_form(e, 0)->widget("diameter"));
    diameter->setFocus();
    diameter->selectAll();
    QTest::keyClicks(diameter, "0");
    // Clicks the real button, so the path from OK to the refusal is tested too.
    testing::ok_button(e)->click();
    // Read inside the callback, because the reject() below closes the editor and would hide the
    // answer.
    stayed_open = e.isVisible();
    refusal = testing::refusal_line(e)->text();
    EXPECT_TRUE(e.grab().save(testing::artifact_path("section-editor-refused-us.png")));
    // The refused editor is still open, and the click that opened it returns only once it closes.
    e.reject();
  });
  button(*d, "Edit Section")->click();
  EXPECT_TRUE(stayed_open);
  // The limit is given in the field's unit: 0.0000393701 in is 0.000001 m, as 0.000001 / 0.0254
  // shows.
  EXPECT_EQ(refusal,
            "Correct the numeric input: Diameter on the Dimensions tab. Diameter must be at least "
            "0.0000393701 in. Current value: 0");
  d->reject();
  EXPECT_TRUE(base::value_equals(w.project(), before));
}

// The same three sections under both systems. The stored lengths stay in metres, so only the
// display differs: 2 / 0.3048 = 6.56168 ft for the first and 20 / 0.3048 = 65.6168 ft in all.
TEST_F(Sections, TableCaptionAndUnits) {
  struct Case {
    const char* system;
    QStringList headers;
    QStringList first_row;
    QString caption;
  };
  const Case cases[] = {
      {"SI",
       {"No", "Section Type", "Top (m)", "Bottom (m)", "Length (m)"},
       {"1", "Circular", "0", "2", "2"},
       "Total pile length: 20 m"},
      {"US",
       {"No", "Section Type", "Top (ft)", "Bottom (ft)", "Length (ft)"},
       {"1", "Circular", "0", "6.56168", "6.56168"},
       "Total pile length: 65.6168 ft"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    Json doc = with_lengths({2.0, 10.5, 7.5});
    doc["options"]["units"] = c.system;
    MainWindow w(doc);
    FoundationDialog d(w, "sections");
    QStringList headers;
    for (int col = 0; col < 5; ++col)
      headers << testing::sections_table(d)->horizontalHeaderItem(col)->text();
    EXPECT_EQ(headers, c.headers);
    EXPECT_EQ(row_texts(testing::sections_table(d), 0), c.first_row);
    EXPECT_EQ(testing::total_length_label(d)->text(), c.caption);
    if (std::string(c.system) == "SI") {
      // Each top is the bottom of the row above: 0 + 2 = 2, then 2 + 10.5 = 12.5, then 12.5 + 7.5
      // = 20, which is also the total in the caption.
      EXPECT_EQ(row_texts(testing::sections_table(d), 1),
                (QStringList{"2", "Circular", "2", "12.5", "10.5"}));
      EXPECT_EQ(row_texts(testing::sections_table(d), 2),
                (QStringList{"3", "Circular", "12.5", "20", "7.5"}));
    }
  }
}

TEST_F(Sections, BlankProjectOffersOnlyAddUntilARowIsCurrent) {
  MainWindow w(model::new_project());
  FoundationDialog d(w, "sections");
  // A new project is not without sections: it has one, of length 0.
  EXPECT_EQ(row_texts(testing::sections_table(d), 0),
            (QStringList{"1", "Circular", "0", "0", "0"}));
  EXPECT_EQ(testing::total_length_label(d)->text(), "Total pile length: 0 m");
  // An unset free length shows as an empty field with 0 as its hint, not as a typed 0.
  EXPECT_EQ(testing::free_length_edit(d)->text(), "");
  EXPECT_EQ(testing::free_length_edit(d)->placeholderText(), "0");
  // The row exists but is not current, and everything except Add works on the current row.
  EXPECT_EQ(states(d), (std::vector<bool>{true, false, false, false, false}));
  testing::sections_table(d)->selectRow(0);
  // Delete stays off even with the row selected, because a project keeps at least one section.
  EXPECT_EQ(states(d), (std::vector<bool>{true, true, true, true, false}));
  // Goes past the disabled button, so the action itself has to hold to that rule.
  d.section_delete();  // one row: nothing
  EXPECT_EQ(d.draft["sections"].size(), 1u);
}

TEST_F(Sections, ActionsOnTheCurrentRow) {
  MainWindow w(with_lengths({2.0, 10.5, 7.5}));
  FoundationDialog d(w, "sections");
  // Reads the draft afresh at each call, so it can be used after every action below.
  const auto names = [&d] {
    std::vector<std::string> out;
    for (const Json& r : d.draft["sections"]) out.push_back(r["name"].get<std::string>());
    return out;
  };

  // Add without a current row: a default section named after the count.
  Json seen;
  testing::in_next_editor([&](AxialSectionDialog& e) {
    seen = e.data;
    e.reject();
  });
  d.section_add();
  // Named after the rows there are plus one: 3 + 1 = 4. The length of 0 below shows that no row
  // was copied.
  EXPECT_EQ(seen["name"], "Section 4");
  EXPECT_EQ(seen["length"], 0.0);
  EXPECT_EQ(d.draft["sections"].size(), 3u);  // cancelled: nothing added

  // Add with row 1 current: a copy of it, appended at the end.
  testing::sections_table(d)->selectRow(1);
  testing::in_next_editor([&](AxialSectionDialog& e) {
    seen = e.data;
    e.accept();
  });
  d.section_add();
  EXPECT_EQ(seen["length"], 10.5);
  // The copy needs an id of its own, or two sections could not be told apart.
  EXPECT_NE(seen["id"], "s1");
  EXPECT_EQ(names(),
            (std::vector<std::string>{"Section 1", "Section 2", "Section 3", "Section 4"}));
  EXPECT_EQ(testing::sections_table(d)->currentRow(), 3);

  // Insert before row 1: the old row moves down and stays selected.
  testing::sections_table(d)->selectRow(1);
  testing::in_next_editor(testing::accept_editor);
  d.section_insert();
  // The draft had four rows, so the new one is Section 5, placed at index 1 in front of Section 2.
  EXPECT_EQ(names(), (std::vector<std::string>{"Section 1", "Section 5", "Section 2", "Section 3",
                                               "Section 4"}));
  // The selection follows Section 2, which the insertion moved from index 1 to 2.
  EXPECT_EQ(testing::sections_table(d)->currentRow(), 2);
  // The first column numbers the position in the table, whatever the section's name says.
  EXPECT_EQ(testing::sections_table(d)->item(1, 0)->text(), "2");

  // Copy opens no editor; delete needs no confirmation; names repeat.
  testing::sections_table(d)->selectRow(0);
  d.section_copy();
  // The copy goes directly below its source and becomes current; with five rows before it, its
  // name is Section 6.
  EXPECT_EQ(testing::sections_table(d)->currentRow(), 1);
  EXPECT_EQ(d.draft["sections"][1]["name"], "Section 6");
  EXPECT_NE(d.draft["sections"][1]["id"], d.draft["sections"][0]["id"]);
  d.section_delete();
  d.section_copy();  // of the row that took the deleted one's place
  // Deleting brought the count back to five, so the next copy is again 5 + 1. Names come from the
  // count and may repeat; ids are what tells sections apart.
  EXPECT_EQ(d.draft["sections"][2]["name"], "Section 6");
  EXPECT_EQ(testing::sections_table(d)->currentRow(), 2);

  // Deleting the last row leaves the new last row current.
  const int last = testing::sections_table(d)->rowCount() - 1;
  testing::sections_table(d)->selectRow(last);
  d.section_delete();
  EXPECT_EQ(testing::sections_table(d)->currentRow(), last - 1);

  // An edit keeps its row current; the drawing follows.
  const int revision = window_view(w).canvas_revision;
  testing::sections_table(d)->selectRow(0);
  testing::in_next_editor([](AxialSectionDialog& e) {
    qobject_cast<QLineEdit*>(testing::section_form(e, 0)->widget("length"))->setText("4");
    e.accept();
  });
  d.section_edit();
  EXPECT_EQ(d.draft["sections"][0]["length"], 4.0);
  EXPECT_EQ(testing::sections_table(d)->currentRow(), 0);
  // Greater and not plus one: how often an accepted edit redraws is left open.
  EXPECT_GT(window_view(w).canvas_revision, revision);
}

TEST_F(Sections, FreeLengthTypedGoesToThePile) {
  MainWindow w(model::example_project("driven"));
  FoundationDialog d(w, "sections");
  // The step's one field, under its name.
  const QList<QLineEdit*> fields = testing::step_panel(d)->findChildren<QLineEdit*>();
  // Guards the index on the next line and shows that the step has no other text input.
  ASSERT_EQ(fields.size(), 1);
  EXPECT_EQ(fields[0]->objectName(), "input_free_length");
  testing::free_length_edit(d)->setText("1.5");
  // Typing reaches the draft at once, without leaving the field; the project gets it with OK
  // below.
  EXPECT_EQ(d.draft["pile"]["free_length"], 1.5);
  testing::ok_button(d)->click();
  EXPECT_EQ(w.project()["pile"]["free_length"], 1.5);
}

// The editor can be borrowed from a step that is never shown. The result comes back as an
// optional, filled if accepted and empty if cancelled, while the step stays hidden and the drawing
// is not redrawn.
TEST_F(Sections, EditorOnADialogNeverShown) {
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted);
    MainWindow w(model::example_project("driven"));
    auto* d = new FoundationDialog(w, "sections");
    const int revision = window_view(w).canvas_revision;
    testing::in_next_editor([accepted](AxialSectionDialog& e) {
      qobject_cast<QLineEdit*>(testing::section_form(e, 0)->widget("length"))->setText("12");
      if (accepted) e.accept();
      else e.reject();
    });
    const auto result = d->open_section_editor(d->draft["sections"][0], 0);
    // Cancelling gives an empty result and not the unchanged section, so a caller can tell the two
    // apart.
    EXPECT_EQ(result.has_value(), accepted);
    if (result) {
      EXPECT_EQ((*result)["length"], 12.0);
    }
    EXPECT_FALSE(d->isVisible());
    // Never shown, so never given its step's size.
    EXPECT_NE(d->minimumWidth(), find_step("sections")->width);
    EXPECT_EQ(window_view(w).canvas_revision, revision);
    // Deleted while the window it was built on is still alive; w goes at the end of this turn.
    delete d;
  }
}

// With no step open, an accepted edit goes straight to the project as one undo step, and a
// cancelled one leaves project, undo stack and history as they were.
TEST_F(Sections, EditFromTheDrawingWithTheRealEditor) {
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted);
    MainWindow w(with_lengths({10.0, 15.0}));
    const Json old = w.project();
    const auto before = history().size();
    Json seen;
    testing::in_next_editor([&](AxialSectionDialog& e) {
      seen = e.data;
      EXPECT_FALSE(e.parentWidget()->isVisible());  // the lending dialog is never shown
      qobject_cast<QLineEdit*>(testing::section_form(e, 0)->widget("length"))->setText("12");
      if (accepted) e.accept();
      else e.reject();
    });
    w.edit_section_from_canvas(1);
    // The argument is the row's index from 0, so 1 opens the second section, with id s1.
    EXPECT_EQ(seen["id"], "s1");
    if (accepted) {
      EXPECT_EQ(w.project()["sections"][1]["length"], 12.0);
      // The neighbour keeps its length: only the edited section is written back.
      EXPECT_EQ(w.project()["sections"][0]["length"], 10.0);
      EXPECT_EQ(w.document().undo_stack().size(), 1u);
      EXPECT_EQ(history().size(),
                before + script::equivalent_commands(old, w.project()).commands.size());
    } else {
      EXPECT_TRUE(base::value_equals(w.project(), old));
      EXPECT_TRUE(w.document().undo_stack().empty());
      EXPECT_EQ(history().size(), before);
    }
  }
}

// With the step open, the same call edits its draft instead of the project, so that the two cannot
// drift apart.
TEST_F(Sections, EditFromTheDrawingWhileTheStepIsOpen) {
  MainWindow w(with_lengths({10.0, 15.0}));
  auto* d = dynamic_cast<FoundationDialog*>(w.open_step("sections"));
  ASSERT_NE(d, nullptr);
  Json seen;
  testing::in_next_editor([&](AxialSectionDialog& e) {
    seen = e.data;
    qobject_cast<QLineEdit*>(testing::section_form(e, 0)->widget("length"))->setText("12");
    e.accept();
  });
  w.edit_section_from_canvas(1);
  EXPECT_EQ(seen["id"], "s1");
  // Nothing was selected beforehand; the call itself makes the edited row current.
  EXPECT_EQ(testing::sections_table(*d)->currentRow(), 1);
  EXPECT_EQ(d->draft["sections"][1]["length"], 12.0);
  EXPECT_EQ(w.project()["sections"][1]["length"], 15.0);  // the step's OK commits it
  EXPECT_TRUE(w.document().undo_stack().empty());
  // Leaves the step without committing, so the 12 in the draft never reaches the project.
  d->reject();
}

}  // namespace
}  // namespace tarvex::ui
