// The CPT text-file import of the options dialog: the settings and their
// live preview, the conversion of the records into table rows, and the
// files it refuses.
#include <sys/stat.h>
#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cpt_fixture.h"
#include "model/examples.h"
#include "ui/kit/common/numeric_edit.h"

namespace tarvex::ui {
namespace {

using base::Json;
using testing::OptionsOn;
using CptImport = testing::WindowTest;
using O = OptionsDialog;

// One header line and three readings. The first reading is all ones, so a unit conversion shows
// its bare factor; the second has a negative u2, which must survive in that column.
const QByteArray PLAIN = "depth qc fs u2\n1 1 1 1\n2 2.5 20 -3\n3 4 30 7\n";

// Types text into the field with the given object name. The ASSERT leaves only this helper, so a
// missing field fails the test but the caller's next settings still run.
void set_field(QDialog& d, const char* name, const QString& text) {
  auto* field = d.findChild<QLineEdit*>(name);
  ASSERT_NE(field, nullptr) << name;
  field->setText(text);
  // setText() does not emit editingFinished, which Qt sends on Return or on loss of focus, so it
  // is sent by hand.
  emit field->editingFinished();
}

// Looks a box up by its visible label, not its object name. Null when no box has that label.
QCheckBox* box_named(QDialog& d, const QString& text) {
  for (QCheckBox* b : d.findChildren<QCheckBox*>())
    if (b->text() == text) return b;
  return nullptr;
}

// What one import showed and left.
struct Outcome {
  QString file;
  QString note;
  // Whether OK was enabled once the settings were applied, taken before the click.
  bool ok_enabled = false;
  Json rows;  // the table's rows after the CPT dialog's OK
};

// Opens "CPT Measurements" on o, imports path with settings applied (then
// OK when ok is on and enabled), and ends the CPT dialog with OK.
Outcome run_import(O& o, const std::filesystem::path& path, std::function<void(QDialog&)> settings,
                   bool ok = true) {
  Outcome out;
  // Lives to the end of the function, because the import button is pressed while open_cpt() runs.
  testing::PickFile pick(path);
  bool ran_table = false;
  bool ran_import = false;
  // Each handler is set before the call that opens its dialog: this one before open_cpt(), the
  // inner one before the click on the import button.
  testing::on_modal(
      O::CPT_TITLE,
      [&](QDialog& table_dialog) {
        testing::on_modal(
            O::IMPORT_TITLE,
            [&](QDialog& d) {
              auto* file = d.findChild<QLabel*>("ImportFile");
              out.file = file ? file->text() : "<none>";
              // A case that passes {} gives an empty function, so the dialog is read with the
              // settings it chose itself.
              if (settings) settings(d);
              // The note and the state of OK are read before the click, because accepting ends the
              // dialog they belong to.
              out.note = testing::note_of(d);
              out.ok_enabled = testing::ok_of(d)->isEnabled();
              if (ok && out.ok_enabled) testing::ok_of(d)->click();
            },
            &ran_import);
        testing::button_named(table_dialog, "Import CPT Data\u2026")->click();
        // Pressed after the import has ended, so the table's rows, imported or kept, are what
        // reaches the working copy.
        testing::ok_of(table_dialog)->click();
      },
      &ran_table);
  o.open_cpt();
  // Without these two checks a dialog that never opened would leave the defaults in out, and a
  // case expecting OK to be off could pass on them.
  EXPECT_TRUE(ran_table);
  EXPECT_TRUE(ran_import);
  out.rows = o.working_copy()["cpt"];
  return out;
}

// Turns the CPT option on and gives the table one row of nines. No reading in PLAIN holds a 9, so
// a depth of 9 afterwards means the old row is still there.
Json with_cpt(Json p) {
  p["options"]["cpt"] = true;
  p["cpt"] = Json::array({Json{{"depth", 9.0}, {"qc", 9.0}, {"fs", 9.0}, {"u2", 9.0}}});
  return p;
}

TEST_F(CptImport, SettingsPreviewAndRowsAsTheChoicesSay) {
  QTemporaryDir dir;
  const auto plain = testing::write_bytes(dir, "plain.txt", PLAIN);
  std::string many = "depth qc fs u2\n";
  for (int i = 1; i <= 10001; ++i) many += std::to_string(i * 0.01) + " 1 2 3\n";
  const auto big = testing::write_bytes(dir, "many.txt", QByteArray::fromStdString(many));

  // One import: the project is changed, the file read with the settings, and then the note, the OK
  // button and the table are checked.
  struct Case {
    const char* name;
    std::function<void(Json&)> project;
    std::filesystem::path file;
    std::function<void(QDialog&)> settings;
    QString note_starts;  // the note begins so
    bool ok_enabled;
    // Left empty when the import must be refused; the loop then checks that the old row is still
    // in the table.
    std::function<void(const Json& rows)> rows;  // only when ok_enabled
  };
  const auto none = [](Json&) {};
  // Holds for the row that with_cpt() put in, so it suits only cases that leave that row's depth
  // alone.
  const auto unchanged = [](const Json& rows) {
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["depth"].get<double>(), 9.0);
  };
  const std::vector<Case> cases = {
      {"defaults read every reading, the old rows replaced",
       none,
       plain,
       {},
       "3 records, 1 line skipped.\n1 m \u00b7 qc 1 MPa \u00b7 fs 1 kPa \u00b7 u\u2082 1 kPa\n2 m",
       true,
       [](const Json& rows) {
         // Three rows, not four: the readings take the place of the old row and are not added to
         // it.
         ASSERT_EQ(rows.size(), 3u);
         EXPECT_EQ(rows[1], (Json{{"depth", 2.0}, {"qc", 2.5}, {"fs", 20.0}, {"u2", -3.0}}));
       }},
      {"no delimiter ticked reads no field apart",
       none,
       plain,
       [](QDialog& d) {
         // With nothing to split on, a line such as "1 1 1 1" stays one field and cannot fill the
         // chosen columns.
         for (const char* n : {"Comma", "Space", "Semicolon", "Tab"})
           box_named(d, n)->setChecked(false);
       },
       "0 records",
       false,
       {}},
      {"pore not imported: u2 0 and its column unread", none, plain,
       [](QDialog& d) {
         box_named(d, "import")->setChecked(false);
         // Letters in a column field are refused elsewhere in this table; here they must not
         // matter, since the pore column is not read.
         set_field(d, "column_pore", "abc");
       },
       "3 records", true,
       [](const Json& rows) {
         // The file's own values are 1, -3 and 7, so a column read by mistake would show.
         for (const Json& r : rows) EXPECT_EQ(r["u2"].get<double>(), 0.0);
       }},
      {"last row before first row",
       none,
       plain,
       [](QDialog& d) {
         // Both numbers are valid alone; only their order is refused.
         set_field(d, "first_row", "3");
         set_field(d, "last_row", "2");
       },
       "Last row must not precede the first row.",
       false,
       {}},
      {"last row 0 reads to the end", none, plain,
       [](QDialog& d) { set_field(d, "last_row", "0"); }, "3 records", true,
       [](const Json& rows) { EXPECT_EQ(rows.size(), 3u); }},
      {"column 0",
       none,
       plain,
       [](QDialog& d) { set_field(d, "column_tip", "0"); },
       "Column number must be an integer of at least 1.",
       false,
       {}},
      {"column blank",
       none,
       plain,
       [](QDialog& d) { set_field(d, "column_depth", ""); },
       "Column number must be an integer of at least 1.",
       false,
       {}},
      {"column letters",
       none,
       plain,
       [](QDialog& d) { set_field(d, "column_friction", "x"); },
       "Column number must be an integer of at least 1.",
       false,
       {}},
      {"column 1.5",
       none,
       plain,
       [](QDialog& d) { set_field(d, "column_tip", "1.5"); },
       "Column number must be an integer of at least 1.",
       false,
       {}},
      {"first row 0",
       none,
       plain,
       [](QDialog& d) { set_field(d, "first_row", "0"); },
       "First row must be an integer of at least 1.",
       false,
       {}},
      {"last row -1",
       none,
       plain,
       [](QDialog& d) { set_field(d, "last_row", "-1"); },
       "Last row must be an integer of at least 0.",
       false,
       {}},
      {"column 2*2 is column 4", none, plain, [](QDialog& d) { set_field(d, "column_tip", "2*2"); },
       "3 records", true,
       [](const Json& rows) {
         // The field works out 2*2, so the tip resistance comes from the u2 column: 1, -3, 7
         // become qc 1, 0, 7. With no rows the loop below would pass without checking a thing,
         // hence this line.
         ASSERT_FALSE(rows.empty());
         // the reader keeps no negative cone resistance
         for (const Json& r : rows)
           EXPECT_EQ(r["qc"].get<double>(), std::max(0.0, r["u2"].get<double>()));
       }},
      {"a huge column number reads no line",
       none,
       plain,
       [](QDialog& d) { set_field(d, "column_tip", "1e30"); },
       "0 records",
       false,
       {}},
      {"elevations: surface 10, depth 2 gives 8",
       [](Json& p) {
         // The file still gives depths below the surface while the table holds elevations, so the
         // second row becomes 10 - 2 = 8.
         p["options"]["use_elevation"] = true;
         p["options"]["surface_elevation"] = 10.0;
         p["cpt"][0]["depth"] = 1.0;
       },
       plain,
       {},
       "3 records",
       true,
       [](const Json& rows) { EXPECT_EQ(rows[1]["depth"].get<double>(), 8.0); }},
      {"US rows, samples kept in m, MPa, kPa",
       [](Json& p) { p["options"]["units"] = "US"; },
       plain,
       {},
       "3 records, 1 line skipped.\n1 m \u00b7 qc 1 MPa \u00b7 fs 1 kPa",
       true,
       [](const Json& rows) {
         // The first reading is 1 in every column, so these are the factors themselves: m to ft,
         // MPa to ksi, and kPa to ksf twice. The preview above stays in the file's units.
         EXPECT_NEAR(rows[0]["depth"].get<double>(), 3.28084, 1e-5);
         EXPECT_NEAR(rows[0]["qc"].get<double>(), 0.145038, 1e-6);
         EXPECT_NEAR(rows[0]["fs"].get<double>(), 0.0208854, 1e-7);
         EXPECT_NEAR(rows[0]["u2"].get<double>(), 0.0208854, 1e-7);
       }},
      {"more than the row limit",
       none,
       big,
       {},
       "CPT data exceeds the 10000-row project limit. Select a smaller row range.",
       false,
       {}},
      {"a narrower range imports", none, big, [](QDialog& d) { set_field(d, "first_row", "3"); },
       "10000 records", true, [](const Json& rows) { EXPECT_EQ(rows.size(), 10000u); }},
      {"cancel leaves the table", none, plain, {}, "3 records", true, unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own project and dialog, so no case sees the rows or settings of the one
    // before.
    Json p = with_cpt(model::example_project("driven"));
    c.project(p);
    OptionsOn on(p);
    // A name that begins with "cancel" makes run_import leave OK unpressed although it is enabled.
    // Renaming that case would change what it tests.
    const bool cancel = std::string(c.name).rfind("cancel", 0) == 0;
    const Outcome out = run_import(*on.dialog, c.file, c.settings, !cancel);
    EXPECT_TRUE(out.note.startsWith(c.note_starts)) << out.note.toStdString();
    EXPECT_EQ(out.ok_enabled, c.ok_enabled);
    // A case without its own row check must have left the table as it was.
    if (c.rows) c.rows(out.rows);
    else unchanged(out.rows);
  }
}

// The note shrinks from four lines to one as the settings change: it and
// the buttons below it stay where they were.
TEST_F(CptImport, TheNoteKeepsItsHeight) {
  QTemporaryDir dir;
  const auto path = testing::write_bytes(dir, "plain.txt", PLAIN);
  Json p = model::example_project("driven");
  p["options"]["cpt"] = true;
  OptionsOn on(p);
  int note_before = 0, note_after = 0, ok_before = 0, ok_after = 0;
  QString shrunk;
  run_import(
      *on.dialog, path,
      [&](QDialog& d) {
        auto* note = d.findChild<QLabel*>("ImportNote");
        auto* first = d.findChild<QLineEdit*>("first_row");
        ASSERT_TRUE(note && first);
        // Lets pending layout and paint events run, so the heights below are those of the settled
        // dialog.
        QCoreApplication::processEvents();
        ASSERT_EQ(note->text().count('\n'), 4);  // the count, three readings, the header
        note_before = note->height();
        // Mapped to the dialog's coordinates, because a button's own y is relative to its direct
        // parent.
        ok_before = testing::ok_of(d)->mapTo(&d, QPoint()).y();
        // Row 99 lies past the end of the four-line file, so no reading is left to preview and the
        // note falls to one line.
        set_field(d, "first_row", "99");
        QCoreApplication::processEvents();
        shrunk = note->text();
        note_after = note->height();
        ok_after = testing::ok_of(d)->mapTo(&d, QPoint()).y();
      },
      false);
  // Shows that the text did shrink; equal heights would prove nothing if it had not.
  EXPECT_EQ(shrunk.count('\n'), 0) << shrunk.toStdString();
  // The heights start at 0, so a handler that stopped early would otherwise compare 0 with 0 and
  // pass.
  EXPECT_GT(note_before, 0);
  EXPECT_EQ(note_after, note_before);
  EXPECT_EQ(ok_after, ok_before);
}

TEST_F(CptImport, DecimalCommaTakesTheCommaOutOfTheDelimiters) {
  OptionsOn on(with_cpt(model::example_project("driven")));
  const Outcome out = run_import(*on.dialog, testing::sounding_file(), [](QDialog& d) {
    auto* decimal = d.findChild<QComboBox*>("decimal");
    QCheckBox* comma = box_named(d, "Comma");
    // Choosing the decimal comma unticks and locks the comma delimiter. Going back to the point
    // unlocks it but does not tick it again.
    decimal->setCurrentText(",");
    EXPECT_FALSE(comma->isChecked());
    EXPECT_FALSE(comma->isEnabled());
    decimal->setCurrentText(".");
    EXPECT_FALSE(comma->isChecked());
    EXPECT_TRUE(comma->isEnabled());
    // Ends on the comma because the file writes its decimals that way; the readings checked below
    // depend on it.
    decimal->setCurrentText(",");
  });
  // The 15 lines are the 12 records and 3 skipped lines that the note counts.
  EXPECT_EQ(out.file, "sounding.csv \u00b7 15 lines");
  EXPECT_TRUE(
      out.note.startsWith("12 records, 3 lines skipped.\n0.5 m \u00b7 qc 1.2 MPa \u00b7 fs "
                          "10 kPa \u00b7 u\u2082 0 kPa\n"))
      << out.note.toStdString();
  ASSERT_EQ(out.rows.size(), 12u);
  EXPECT_EQ(out.rows[11]["depth"].get<double>(), 6.0);
}

// A file with decimal commas between semicolons opens read as it is
// written, as the console's import reads it.
TEST_F(CptImport, DecimalCommasBetweenSemicolonsAreChosenFromTheFile) {
  OptionsOn on(with_cpt(model::example_project("driven")));
  QString decimal_shown;
  // Both start as the opposite of what is expected, so a handler that never ran cannot pass.
  bool semicolon = false, comma = true;
  const Outcome out = run_import(*on.dialog, testing::sounding_file(), [&](QDialog& d) {
    decimal_shown = d.findChild<QComboBox*>("decimal")->currentText();
    semicolon = box_named(d, "Semicolon")->isChecked();
    comma = box_named(d, "Comma")->isChecked();
  });
  EXPECT_EQ(decimal_shown, ",");
  EXPECT_TRUE(semicolon);
  EXPECT_FALSE(comma);
  EXPECT_TRUE(out.ok_enabled);
  ASSERT_EQ(out.rows.size(), 12u);
  // A qc of 1.2 comes out only if the comma is read as the decimal sign and the semicolon as the
  // delimiter.
  EXPECT_EQ(out.rows[0], (Json{{"depth", 0.5}, {"qc", 1.2}, {"fs", 10.0}, {"u2", 0.0}}));
  EXPECT_EQ(out.rows[11], (Json{{"depth", 6.0}, {"qc", 4.5}, {"fs", 32.0}, {"u2", 50.0}}));
}

// Readings that cannot be what the file means are not offered: the note
// says why and OK stays off, and the table keeps what it held.
TEST_F(CptImport, ReadingsThatCannotBeTheFilesAreNotOffered) {
  QTemporaryDir dir;
  const struct {
    const char* name;
    QByteArray bytes;
    const char* note;
  } cases[] = {
      {"skipped.txt", "d qc fs u2\n1 2 3 4\n2 x 3 4\n3 y 3 4\n",
       "2 of the 3 lines that begin with a number give no reading, the first line 3: \"2 x 3 4\"."},
      {"tip.txt", "1 0 10 5\n2 0 12 6\n", "Every tip resistance read is 0."},
      {"friction.txt", "1 2 0 5\n2 3 0 6\n", "Every friction read is 0."},
      {"pore.txt", "1 2 10 0\n2 3 12 0\n", "Every pore pressure read is 0."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsOn on(with_cpt(model::example_project("driven")));
    const Outcome out = run_import(*on.dialog, testing::write_bytes(dir, c.name, c.bytes), {});
    EXPECT_TRUE(out.note.startsWith(c.note)) << out.note.toStdString();
    EXPECT_FALSE(out.ok_enabled);
    ASSERT_EQ(out.rows.size(), 1u);
    EXPECT_EQ(out.rows[0]["depth"].get<double>(), 9.0);
  }
  // A sounding without pore pressure imports once "import" is cleared.
  OptionsOn on(with_cpt(model::example_project("driven")));
  // The same bytes as pore.txt above. With the pore column left out, its zeros no longer stop the
  // import and u2 is set to 0.
  const Outcome out = run_import(
      *on.dialog, testing::write_bytes(dir, "no-pore.txt", "1 2 10 0\n2 3 12 0\n"),
      [](QDialog& d) { box_named(d, "import")->setChecked(false); });
  EXPECT_TRUE(out.ok_enabled) << out.note.toStdString();
  ASSERT_EQ(out.rows.size(), 2u);
  EXPECT_EQ(out.rows[1], (Json{{"depth", 2.0}, {"qc", 3.0}, {"fs", 12.0}, {"u2", 0.0}}));
}

TEST_F(CptImport, EncodingsAndLineEndsImportAlike) {
  QTemporaryDir dir;
  // The accented letter is what makes the encodings differ: two bytes in UTF-8, one in
  // Windows-1252. It stands in the header, so the readings must come out the same whichever is
  // used.
  const QString text = "d\u00e9pth qc fs u2\n1 1 1 1\n2 2.5 20 -3\n3 4 30 7\n";
  QByteArray le("\xff\xfe", 2);
  QByteArray be("\xfe\xff", 2);
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    // Writes each UTF-16 unit low byte first for le and high byte first for be: é, U+00E9, becomes
    // E9 00 and 00 E9.
    le.append(static_cast<char>(u & 0xff)).append(static_cast<char>(u >> 8));
    be.append(static_cast<char>(u >> 8)).append(static_cast<char>(u & 0xff));
  }
  // Latin-1 and Windows-1252 agree on every character of this text. The lone byte E9 before "p" is
  // not valid UTF-8, which tells this file from a UTF-8 one.
  QByteArray cp1252 = text.toLatin1();
  // Carriage returns alone end the lines here, with no line feed in the file.
  QByteArray cr = text.toUtf8().replace('\n', '\r');
  const std::vector<std::pair<QString, QByteArray>> files = {
      {"bom.txt", QByteArray("\xef\xbb\xbf") + text.toUtf8()},
      {"le.txt", le},
      {"be.txt", be},
      {"cp1252.txt", cp1252},
      {"cr.txt", cr}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name.toStdString());
    OptionsOn on(with_cpt(model::example_project("driven")));
    const Outcome out = run_import(*on.dialog, testing::write_bytes(dir, name, bytes), {});
    // The header and three readings; the line end after the last reading does not count as a fifth
    // line.
    EXPECT_EQ(out.file, name + " \u00b7 4 lines");
    ASSERT_EQ(out.rows.size(), 3u);
    EXPECT_EQ(out.rows[2], (Json{{"depth", 3.0}, {"qc", 4.0}, {"fs", 30.0}, {"u2", 7.0}}));
  }
}

TEST_F(CptImport, FilesItCannotReadLeaveTheTableAndSaySo) {
  QTemporaryDir dir;
  // A little-endian UTF-16 mark, the digit 1, then half of a surrogate pair with nothing after it.
  // The length is given because the bytes include zeros.
  const auto damaged =
      testing::write_bytes(dir, "damaged.txt", QByteArray("\xff\xfe\x31\x00\x00\xd8", 6));
  const auto big = testing::write_bytes(dir, "big.txt", QByteArray(20000001, '1'));
  const std::string fifo = QFile::encodeName(dir.filePath("pipe")).toStdString();
  // A pipe with no writer: an ordinary blocking open for reading would wait on it forever, so the
  // import has to turn it away without hanging.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::filesystem::path> paths = {
      damaged, big, fifo, std::filesystem::path(dir.path().toStdString())};
  for (const auto& path : paths) {
    SCOPED_TRACE(path.string());
    // The messages are gathered in the fixture across the loop; clearing them lets each path be
    // held to exactly one.
    asked.clear();
    OptionsOn on(with_cpt(model::example_project("driven")));
    testing::PickFile pick(path);
    bool ran = false;
    testing::on_modal(
        O::CPT_TITLE,
        [&](QDialog& table_dialog) {
          testing::button_named(table_dialog, "Import CPT Data\u2026")->click();
          // No settings dialog came up: this one is still the modal one.
          EXPECT_EQ(QApplication::activeModalWidget(), &table_dialog);
          testing::ok_of(table_dialog)->click();
        },
        &ran);
    on.dialog->open_cpt();
    EXPECT_TRUE(ran);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].startsWith(O::IMPORT_TITLE + " | ")) << asked[0].toStdString();
    // The separator takes three characters, so the message after it must have at least two: the
    // title alone is not enough.
    EXPECT_GT(asked[0].size(), O::IMPORT_TITLE.size() + 4);
    ASSERT_EQ(on.dialog->working_copy()["cpt"].size(), 1u);
    EXPECT_EQ(on.dialog->working_copy()["cpt"][0]["depth"].get<double>(), 9.0);
  }
}

}  // namespace
}  // namespace tarvex::ui
