// The "CPT Measurements" dialog of the options dialog on a real main window,
// offscreen: the readings table, its limits and what OK and Cancel leave at
// each level, from the step down to the import.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <string>
#include <vector>

#include "cpt_fixture.h"
#include "model/examples.h"
#include "script/equivalent.h"
#include "ui/dialogs/cpt/cpt_interpret_dialog.h"
#include "ui/dialogs/input_step/input_step_widgets.h"
#include "ui/kit/common/descendants.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::OptionsOn;
using CptData = testing::WindowTest;
using O = OptionsDialog;

// Expects a header item on each column, since horizontalHeaderItem() gives null where none was
// set.
QStringList headers(InputTable& table) {
  QStringList out;
  for (int c = 0; c < table.t->columnCount(); ++c) out << table.t->horizontalHeaderItem(c)->text();
  return out;
}

// The first InputTable below the dialog, or null if it has none; callers assert on it before use.
InputTable* table_of(QDialog& d) { return d.findChild<InputTable*>(); }

// Walks down four levels (step, options, table, import) and back up, checking after each OK how
// far the readings have travelled. At each modal level the driver for the next dialog is queued
// before the click that opens it, because that click blocks until the dialog has closed.
TEST_F(CptData, ImportPasteAndThreeOksMakeOneUndoEntry) {
  MainWindow w(model::example_project("driven"));
  // A copy taken before any edit; it serves later both to derive the expected commands and to
  // check the undo.
  const Json old = w.project();
  auto* step = dynamic_cast<FoundationDialog*>(w.open_step("options"));
  ASSERT_NE(step, nullptr);
  ASSERT_TRUE(testing::show_active(*step));
  // The history may already hold entries at this point, so the ones added by the edit are counted
  // from here.
  const auto before = history().size();
  // Has to outlive the import click further down, as its destructor puts the former picker back.
  testing::PickFile pick(testing::sounding_file());
  bool ran_options = false, ran_table = false, ran_import = false;

  testing::on_options_dialog(
      [&](O& o) {
        QCheckBox* cpt = nullptr;
        for (QCheckBox* b : o.findChildren<QCheckBox*>())
          if (b->text() == "Input CPT Measurements") cpt = b;
        ASSERT_NE(cpt, nullptr);
        cpt->click();
        // Queued ahead of the click on the CPT data button, which does not return until this table
        // has closed.
        testing::on_modal(
            O::CPT_TITLE,
            [&](QDialog& t) {
              InputTable* table = table_of(t);
              ASSERT_NE(table, nullptr);
              EXPECT_EQ(headers(*table), (QStringList{"Depth (m)", "Cone qc (MPa)",
                                                      "Sleeve fs (kPa)", "Pore u\u2082 (kPa)"}));
              testing::on_modal(
                  O::IMPORT_TITLE,
                  [&](QDialog& d) {
                    // The 15 lines counted here are the 12 records plus the 3 skipped header lines
                    // that the note reports below.
                    EXPECT_EQ(d.findChild<QLabel*>("ImportFile")->text(),
                              "sounding.csv \u00b7 15 lines");
                    // The note is read after this choice, so it describes the file as parsed with
                    // a decimal comma.
                    d.findChild<QComboBox*>("decimal")->setCurrentText(",");
                    // The expected note has five lines: the counts, three sample readings and the
                    // header. That makes four line breaks.
                    const QString note = testing::note_of(d);
                    EXPECT_TRUE(
                        note.startsWith("12 records, 3 lines skipped.\n0.5 m \u00b7 qc 1.2 "
                                        "MPa \u00b7 fs 10 kPa \u00b7 u\u2082 0 kPa\n"))
                        << note.toStdString();
                    // Three readings, then the header named as such.
                    EXPECT_EQ(note.count('\n'), 4);
                    EXPECT_TRUE(note.endsWith(
                        "\nHeader: lines 1 to 3, line 1: \"Sounding CPT-01;Pier 4\" to line 3: "
                        "\"m;MPa;kPa;kPa\"."))
                        << note.toStdString();
                    testing::ok_of(d)->click();
                  },
                  &ran_import);
              // Blocks until the import's OK, so the row count on the next line already includes
              // the imported records.
              testing::button_named(t, "Import CPT Data\u2026")->click();
              EXPECT_EQ(table->t->rowCount(), 12);
              // Tabs part the columns and line breaks the rows. Pasting adds to the table rather
              // than replacing it: 12 imported rows and 2 pasted ones make 14.
              QGuiApplication::clipboard()->setText("7\t3.5\t40\t20\n7.5\t3.7\t42\t25\n");
              table->paste_data();
              EXPECT_EQ(table->t->rowCount(), 14);
              testing::ok_of(t)->click();
            },
            &ran_table);
        testing::cpt_data_button(o)->click();
        // The table's OK has reached the options dialog's working copy but not yet the step's
        // draft, which the next check confirms is still empty.
        ASSERT_EQ(o.working_copy()["cpt"].size(), 14u);
        EXPECT_TRUE(step->draft["cpt"].empty());  // not before the options dialog's OK
        testing::dialog_buttons(o)->button(QDialogButtonBox::Ok)->click();
      },
      &ran_options);
  // Opens the options dialog modally and returns after all three nested dialogs have closed, so
  // the flags can be checked straight away.
  testing::edit_button(*step)->click();
  ASSERT_TRUE(ran_options && ran_table && ran_import);
  EXPECT_EQ(step->draft["cpt"].size(), 14u);
  // The step's own OK is what carries the draft into the window's project.
  testing::ok_button(*step)->click();

  const Json& cpt = w.project()["cpt"];
  ASSERT_EQ(cpt.size(), 14u);
  // Index 0 comes from the imported file and index 13 from the pasted text, so the two checks
  // cover both sources and their order.
  EXPECT_EQ(cpt[0], (Json{{"depth", 0.5}, {"qc", 1.2}, {"fs", 10.0}, {"u2", 0.0}}));
  EXPECT_EQ(cpt[13], (Json{{"depth", 7.5}, {"qc", 3.7}, {"fs", 42.0}, {"u2", 25.0}}));
  EXPECT_EQ(w.project()["options"]["cpt"], true);
  // Import, paste and the OKs at all levels must collapse into a single undo step, however many
  // commands the history records for it.
  EXPECT_EQ(w.document().undo_stack().size(), 1u);
  // The expected commands are derived from the difference between the project before and after,
  // and the history must have gained exactly these, in this order.
  const script::EquivalentResult expected = script::equivalent_commands(old, w.project());
  const auto entries = history();
  ASSERT_EQ(entries.size(), before + expected.commands.size());
  for (std::size_t i = 0; i < expected.commands.size(); ++i)
    EXPECT_EQ(entries[before + i]["cmd"], expected.commands[i]);

  // One undo has to bring back the whole earlier project, the ticked CPT setting as well as the
  // readings.
  w.undo();
  EXPECT_TRUE(base::value_equals(w.project(), old));
}

// Opens "CPT Measurements" on o and runs body on it.
void with_table(O& o, std::function<void(QDialog&, InputTable&)> body) {
  // Set by the driver when the dialog with the right title is found; if open_cpt() shows no such
  // dialog, the check after it fails.
  bool ran = false;
  testing::on_modal(
      O::CPT_TITLE,
      [&](QDialog& d) {
        InputTable* t = table_of(d);
        ASSERT_NE(t, nullptr);
        body(d, *t);
      },
      &ran);
  // Blocks until the table has closed, which keeps ran and body alive for the queued driver and
  // lets callers inspect the result right after with_table().
  o.open_cpt();
  EXPECT_TRUE(ran);
}

// Depths start at 0 and rise by 0.01, so n = 3 gives 0, 0.01 and 0.02. The rows therefore keep to
// the depth order, and a refusal in the 10001-row case comes from their number.
Json rows_of(int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back(Json{{"depth", i * 0.01}, {"qc", 1.0}, {"fs", 2.0}, {"u2", 0.0}});
  return rows;
}

TEST_F(CptData, TableRulesAndWhatOkAndCancelLeave) {
  // A case edits the project before any dialog exists, acts on the open table, then checks the
  // options dialog once the table has closed. If act leaves the table open, on_modal() rejects it,
  // which amounts to Cancel. An empty after means there is nothing left to check.
  struct Case {
    const char* name;
    std::function<void(Json&)> setup;
    std::function<void(O&, QDialog&, InputTable&)> act;  // ends the dialog or leaves it
    std::function<void(const O&, const FoundationDialog& step)> after;
  };
  const std::vector<Case> cases = {
      {"no readings: OK stores an empty list", [](Json& p) { p["cpt"] = rows_of(1); },
       [](O&, QDialog& d, InputTable& t) {
         ASSERT_EQ(t.t->rowCount(), 1);
         // Gives the table a current row for Delete Row to work on.
         t.t->setCurrentCell(0, 0);
         testing::button_named(d, "Delete Row")->click();
         EXPECT_EQ(t.t->rowCount(), 0);
         testing::ok_of(d)->click();
       },
       [](const O& o, const FoundationDialog&) {
         // The key must hold an empty array, not null.
         EXPECT_EQ(o.working_copy()["cpt"], Json::array());
       }},
      {"10000 rows pass", [](Json& p) { p["cpt"] = rows_of(10000); },
       [](O&, QDialog& d, InputTable&) {
         // Exactly at the limit, so OK must still close the dialog; the next case goes one row
         // over.
         testing::ok_of(d)->click();
         EXPECT_FALSE(d.isVisible());
       },
       [](const O& o, const FoundationDialog&) {
         EXPECT_EQ(o.working_copy()["cpt"].size(), 10000u);
       }},
      {"10001 rows are refused", [](Json& p) { p["cpt"] = rows_of(10001); },
       [](O&, QDialog& d, InputTable&) {
         testing::ok_of(d)->click();
         // Still visible means OK was refused. The driver then rejects the dialog, so the working
         // copy keeps the rows it was set up with.
         EXPECT_TRUE(d.isVisible());
       },
       [](const O& o, const FoundationDialog&) {
         EXPECT_EQ(o.working_copy()["cpt"].size(), 10001u);
       }},
      {"a new row at depth 0", [](Json&) {},
       [](O&, QDialog& d, InputTable& t) {
         EXPECT_EQ(headers(t)[0], "Depth (m)");
         testing::button_named(d, "Add Row")->click();
         testing::ok_of(d)->click();
       },
       [](const O& o, const FoundationDialog&) {
         EXPECT_EQ(o.working_copy()["cpt"],
                   (Json::array({Json{{"depth", 0.0}, {"qc", 0.0}, {"fs", 0.0}, {"u2", 0.0}}})));
       }},
      {"every reading stands at the right", [](Json& p) { p["cpt"] = rows_of(3); },
       [](O&, QDialog& d, InputTable& t) {
         ASSERT_EQ(t.t->rowCount(), 3);
         for (int r = 0; r < t.t->rowCount(); ++r)
           for (int c = 0; c < t.t->columnCount(); ++c)
             EXPECT_EQ(t.t->item(r, c)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter))
                 << r << "," << c;
         testing::ok_of(d)->click();
       },
       [](const O&, const FoundationDialog&) {}},
      {"a new row at the shown surface under elevations",
       [](Json& p) {
         p["options"]["use_elevation"] = true;
         p["options"]["surface_elevation"] = 12.5;
       },
       [](O&, QDialog& d, InputTable& t) {
         EXPECT_EQ(headers(t)[0], "Elevation (m)");
         testing::button_named(d, "Add Row")->click();
         // append_text() returns the number of rows it added. Under elevations a negative first
         // column is valid: -3 with the surface at 12.5 lies 15.5 m down.
         ASSERT_EQ(t.append_text("-3\t1\t2\t-4\n"), 1);
         EXPECT_TRUE(t.valid());
         testing::ok_of(d)->click();
       },
       [](const O& o, const FoundationDialog&) {
         ASSERT_EQ(o.working_copy()["cpt"].size(), 2u);
         // The row made by Add Row starts at the surface elevation instead of 0, and the working
         // copy keeps both rows as elevations, unconverted.
         EXPECT_EQ(o.working_copy()["cpt"][0]["depth"].get<double>(), 12.5);
         EXPECT_EQ(o.working_copy()["cpt"][1]["depth"].get<double>(), -3.0);
       }},
      {"rows kept in table order", [](Json&) {},
       [](O&, QDialog& d, InputTable& t) {
         // Depth 2 after depth 5 is out of order, yet the table's OK accepts and keeps it; the
         // order is checked later, at the step's OK. The -1 shows that a negative pore pressure is
         // allowed.
         ASSERT_EQ(t.append_text("5\t1\t2\t-1\n2\t1\t2\t0\n"), 2);
         testing::ok_of(d)->click();
       },
       [](const O& o, const FoundationDialog&) {
         EXPECT_EQ(o.working_copy()["cpt"][0]["depth"].get<double>(), 5.0);
         EXPECT_EQ(o.working_copy()["cpt"][0]["u2"].get<double>(), -1.0);
       }},
      {"a negative depth blocks OK and Interpret silently", [](Json& p) { p["cpt"] = rows_of(2); },
       [](O&, QDialog& d, InputTable& t) {
         QTableWidgetItem* item = t.t->item(0, 0);
         ASSERT_NE(item, nullptr);
         item->setText("-1");
         EXPECT_FALSE(t.valid());
         // No driver is queued for an interpretation dialog, because with an invalid cell this
         // click must open none. The loop below also checks that no message was asked.
         testing::button_named(d, "Interpret CPT\u2026")->click();
         testing::ok_of(d)->click();
         EXPECT_TRUE(d.isVisible());
       },
       [](const O& o, const FoundationDialog&) {
         // The refused -1 has not reached the working copy, which still has the original 0.
         EXPECT_EQ(o.working_copy()["cpt"][0]["depth"].get<double>(), 0.0);
       }},
      {"Cancel drops the edits and puts materials back", [](Json&) {},
       [](O& o, QDialog& d, InputTable& t) {
         ASSERT_EQ(t.append_text("1\t1\t50\t0\n6\t1.5\t60\t0\n9\t10\t80\t0\n20\t15\t100\t0\n"), 4);
         const Json layers = o.working_copy()["layers"];
         // An accepted interpretation whose layer fill was accepted.
         bool shown = false, reviewed = false;
         // Two drivers are nested here: fill_layers() brings up the review dialog, so the review's
         // driver is queued from within the interpretation's driver, just before that call.
         testing::on_modal(
             "CPT Interpretation",
             [&](QDialog& i) {
               testing::on_modal(
                   "Review CPT layer values", [](QDialog& r) { testing::ok_of(r)->click(); },
                   &reviewed);
               dynamic_cast<CptInterpretDialog&>(i).fill_layers();
               i.accept();
             },
             &shown);
         testing::button_named(d, "Interpret CPT\u2026")->click();
         EXPECT_TRUE(shown && reviewed);
         // The filled layers are in the working copy while the table is still open, so Cancel has
         // to restore them actively and not merely discard the table's rows.
         EXPECT_NE(o.working_copy()["layers"], layers);
         d.reject();
       },
       [](const O& o, const FoundationDialog& step) {
         EXPECT_TRUE(o.working_copy()["cpt"].empty());
         // The step's draft was not touched, so it serves as the reference for the restored
         // layers.
         EXPECT_EQ(o.working_copy()["layers"], step.draft["layers"]);
       }},
      {"elevations ticked without Apply still show depths",
       [](Json&) {},
       [](O&, QDialog&, InputTable& t) { EXPECT_EQ(headers(t)[0], "Depth (m)"); },
       {}},
  };
  // A fresh project and fresh dialogs for each case keep one case's edits out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages gathered by an earlier case would otherwise count against this one.
    asked.clear();
    Json p = model::example_project("driven");
    p["options"]["cpt"] = true;
    c.setup(p);
    OptionsOn on(p);
    O& o = *on.dialog;
    // A prefix test on the case name: rfind() with position 0 can match at the start only. The box
    // is ticked before the table opens and Apply is not called. Renaming that case would drop this
    // step.
    if (std::string(c.name).rfind("elevations ticked", 0) == 0)
      testing::check_box(o, "use_elevation")->click();
    with_table(o, [&](QDialog& d, InputTable& t) { c.act(o, d, t); });
    if (c.after) c.after(o, *on.step);
    const std::string name = c.name;
    // Also keyed to the case name. This case must raise exactly one message, all others none.
    if (name == "10001 rows are refused") {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0], O::CPT_TITLE + " | CPT data is limited to 10000 rows.");
    } else {
      // The streamed asked[0] is evaluated only when the expectation fails, and then the list is
      // not empty.
      EXPECT_TRUE(asked.empty()) << asked[0].toStdString();
    }
  }
}

// The table's OK and the options dialog's Apply both let the readings 5, 2 through; the step's
// accept is where the order is enforced, with a refusal line and an unchanged project.
TEST_F(CptData, RowsOutOfDepthOrderHoldUpTheStepsOk) {
  MainWindow w(model::example_project("driven"));
  const Json old = w.project();
  auto* step = dynamic_cast<FoundationDialog*>(w.open_step("options"));
  ASSERT_NE(step, nullptr);
  {
    // The block ends the options dialog's life before the step is accepted.
    O o(*step);
    QCheckBox* cpt = testing::check_box(o, "cpt");
    ASSERT_FALSE(cpt->isChecked());
    cpt->click();
    with_table(o, [](QDialog& d, InputTable& t) {
      ASSERT_EQ(t.append_text("5\t1\t2\t0\n2\t1\t2\t0\n"), 2);
      testing::ok_of(d)->click();
    });
    // Moves the working copy into the step's draft; without it the step would have no out-of-order
    // readings to refuse.
    ASSERT_TRUE(o.apply());
  }
  step->accept();
  EXPECT_EQ(testing::refusal_line(*step)->text(),
            "CPT depths must be nonnegative and nondecreasing.");
  EXPECT_TRUE(base::value_equals(w.project(), old));
}

TEST_F(CptData, NoFileChosenChangesNothing) {
  Json p = model::example_project("driven");
  p["options"]["cpt"] = true;
  p["cpt"] = rows_of(2);
  OptionsOn on(p);
  // An empty path is the picker's answer for no file chosen.
  testing::PickFile pick({});
  with_table(*on.dialog, [](QDialog& d, InputTable& t) {
    testing::button_named(d, "Import CPT Data\u2026")->click();
    EXPECT_EQ(t.t->rowCount(), 2);
    // The table is still the active modal dialog, so no import dialog was left open over it.
    EXPECT_EQ(QApplication::activeModalWidget(), &d);
    testing::ok_of(d)->click();
  });
  EXPECT_EQ(on.dialog->working_copy()["cpt"], rows_of(2));
}

// "Interpret CPT…" hands the table's readings, in stored units, with the
// working materials, layers and settings to the interpretation; its OK gives
// back materials, layers and settings (the readings stay the table's); its
// Cancel gives back nothing.
TEST_F(CptData, InterpretationTakesTheTableAndGivesBackItsResult) {
  Json p = model::example_project("driven");
  p["options"]["cpt"] = true;
  // US units make the table's numbers differ from the stored ones, so a skipped or doubled
  // conversion would show.
  p["options"]["units"] = "US";
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    OptionsOn on(p);
    O& o = *on.dialog;
    const Json before = o.working_copy();
    // Filled while the interpretation dialog is open, as its project is read out there and checked
    // after it has closed.
    Json seen;
    with_table(o, [&](QDialog& d, InputTable& t) {
      ASSERT_EQ(t.append_text("3.28084\t1\t0.2\t0\n"), 1);  // 1 m in feet
      bool shown = false;
      testing::on_modal(
          "CPT Interpretation",
          [&](QDialog& i) {
            auto& interpret = dynamic_cast<CptInterpretDialog&>(i);
            seen = interpret.project();
            auto* nkt = interpret.findChild<QLineEdit*>("input_nkt");
            ASSERT_NE(nkt, nullptr);
            // Changes one setting, so that accepting has something to give back and cancelling
            // something to drop.
            nkt->setText("12");
            if (accept) interpret.accept();
            // When not accepting, the body leaves the dialog open with its result still 0, and
            // on_modal() then rejects it; that is the Cancel under test.
            EXPECT_EQ(interpret.result(), accept ? int(QDialog::Accepted) : 0);
          },
          &shown);
      testing::button_named(d, "Interpret CPT\u2026")->click();
      EXPECT_TRUE(shown);
      testing::ok_of(d)->click();
    });
    ASSERT_EQ(seen["cpt"].size(), 1u);
    // The table's 3.28084 ft arrives as 1 m. The factor is rounded, hence the tolerance.
    EXPECT_NEAR(seen["cpt"][0]["depth"].get<double>(), 1.0, 1e-6) << "stored units";
    EXPECT_EQ(seen["materials"].size(), before["materials"].size());
    EXPECT_TRUE(seen["cpt"] != before["cpt"]);
    if (accept) {
      EXPECT_EQ(o.working_copy()["cpt_options"]["nkt"].get<double>(), 12.0);
    } else {
      EXPECT_TRUE(base::value_equals(o.working_copy()["cpt_options"], before["cpt_options"]));
    }
    // Holds for the accepted run too, because nothing here asks for the layers to be filled.
    EXPECT_TRUE(base::value_equals(o.working_copy()["layers"], before["layers"]));
    ASSERT_EQ(o.working_copy()["cpt"].size(), 1u);
    // Compared exactly: the table's own number is kept, not one converted to metres and back.
    EXPECT_EQ(o.working_copy()["cpt"][0]["depth"].get<double>(), 3.28084)
        << "the table's own reading";
  }
}

// The readings in the options dialog's copy are numbered as the step's draft
// shows them until Apply converts them; an unapplied change of the
// depth/elevation setting must not renumber them for the interpretation.
TEST_F(CptData, UnappliedElevationChangeLeavesTheInterpretedDepths) {
  struct Case {
    const char* name;
    bool applied_elevation;  // the setting of the step's draft
    Json shown;              // the first column as the draft shows it
  };
  // With the surface at 10, depths 1, 2 and 3 show as elevations 9, 8 and 7 when the draft uses
  // elevations, and as themselves when it does not.
  const std::vector<Case> cases = {
      {"elevations ticked, not applied", false, Json::array({1.0, 2.0, 3.0})},
      {"elevations unticked, not applied", true, Json::array({9.0, 8.0, 7.0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json p = model::example_project("driven");
    p["options"]["cpt"] = true;
    p["options"]["use_elevation"] = c.applied_elevation;
    p["options"]["surface_elevation"] = 10.0;
    p["cpt"] = Json::array();
    for (int i = 0; i < 3; ++i)
      p["cpt"].push_back(Json{{"depth", i + 1.0}, {"qc", 2.0 + i}, {"fs", 20.0}, {"u2", 0.0}});
    OptionsOn on(p);
    O& o = *on.dialog;
    // Confirms the starting point: the working copy opens with the readings numbered as the draft
    // shows them.
    ASSERT_EQ(o.working_copy()["cpt"][0]["depth"].get<double>(), c.shown[0].get<double>());
    QCheckBox* use = testing::check_box(o, "use_elevation");
    ASSERT_EQ(use->isChecked(), c.applied_elevation);
    use->click();  // ticked or unticked, no Apply
    // The click changes the setting in the working copy at once while the readings keep their
    // numbers, so the two disagree until Apply.
    ASSERT_EQ(o.working_copy()["options"]["use_elevation"], !c.applied_elevation);
    std::vector<double> depths;
    QString note;
    Json seen;
    with_table(o, [&](QDialog& d, InputTable&) {
      bool shown = false;
      testing::on_modal(
          "CPT Interpretation",
          [&](QDialog& i) {
            auto& interpret = dynamic_cast<CptInterpretDialog&>(i);
            seen = interpret.project();
            // Collected while the dialog exists, for comparison after it has closed.
            for (const cpt::Interpreted& r : interpret.interpretation()) depths.push_back(r.depth);
            note = part<QLabel>(interpret, "status_note")->text();
            interpret.accept();
          },
          &shown);
      testing::button_named(d, "Interpret CPT\u2026")->click();
      EXPECT_TRUE(shown);
      testing::ok_of(d)->click();
    });
    // Both cases must give the true depths. In the second, 10 - 9 = 1, 10 - 8 = 2 and 10 - 7 = 3;
    // going by the unticked box would have taken 9, 8 and 7 for depths.
    EXPECT_EQ(depths, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_TRUE(note.startsWith("3 valid readings \u00b7 0 skipped")) << note.toStdString();
    // The interpretation receives the setting that matches the numbers, the draft's, and not the
    // box's new state.
    EXPECT_EQ(seen["options"]["use_elevation"], c.applied_elevation);
    // The materials and layers come back in the draft's form: the layers'
    // depths are those of the draft.
    const Json& layers = o.working_copy()["layers"];
    const Json& drafted = on.step->draft["layers"];
    ASSERT_EQ(layers.size(), drafted.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
      for (const auto& [key, value] : drafted[i].items()) {
        if (value.is_number()) {
          // Numbers are compared with a small tolerance, since converting to depths and back may
          // leave rounding errors; fields that are not numbers are passed over.
          EXPECT_NEAR(layers[i][key].get<double>(), value.get<double>(), 1e-9) << key;
        }
      }
    }
    // Accepting the interpretation must not renumber the readings either: they still read as the
    // draft shows them, ready for a later Apply to convert.
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(o.working_copy()["cpt"][i]["depth"].get<double>(), c.shown[i].get<double>());
  }
}

}  // namespace
}  // namespace tarvex::ui
