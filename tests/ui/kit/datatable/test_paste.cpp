// Reading pasted text into rows, all or nothing: the headings it drops, the
// delimiters it picks, the sentences of the first fault, the row limit; and
// the menu, the clipboard and the marks of refused cells around it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "base/errors.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/kit/datatable/datatable_support.h"
#include "ui/kit/widgets/input_table.h"

namespace tarvex::ui {
namespace {

using testing::BoxLog;
using testing::comma_run;
using testing::with_point;

// Held as a std::string so that the row and column can be put in front of it with +.
const std::string AMBIGUOUS(AMBIGUOUS_NUMBER_MESSAGE);

// Every new row starts like this, so that a test sees what the factory left.
RowFactory factory(int* made = nullptr) {
  // The counter is optional. The lambda keeps the pointer, so the int must outlive the table that
  // owns the factory.
  return [made] {
    if (made) ++*made;
    return Json{{"id", "new"}};
  };
}

enum class Set { depth_load, one_column, words, bounded, with_choice, strasse };

// Builds a fresh set of columns for each table. All sets but one_column have two columns, which
// the fixed "2" in columns_message() relies on.
std::vector<TableColumn> columns(Set set) {
  switch (set) {
    case Set::depth_load:
      return {TableColumn{.header = "Depth", .attr = "z", .unit = "length"},
              TableColumn{.header = "Load", .attr = "q", .unit = "force"}};
    case Set::one_column:
      return {TableColumn{.header = "Depth", .attr = "z"}};
    // One choice is stored as a text and the other as the integer 2, so a case can tell whether a
    // label leads to the value in its own type.
    case Set::words:
      return {TableColumn{.header = "Name", .attr = "n", .kind = "text"},
              TableColumn{.header = "Soil",
                     .attr = "s",
                     .kind = "choice",
                     .choices = std::vector<Choice>{{"clay_soft", "Clay"}, {2, "Two"}}}};
    // Depth must be above 0, with 0 itself refused; Load may be anything from 0 to 10, both ends
    // included.
    case Set::bounded:
      return {TableColumn{.header = "Depth", .attr = "z", .lo = 0.0, .lo_open = true},
              TableColumn{.header = "Load", .attr = "q", .lo = 0.0, .hi = 10.0}};
    case Set::with_choice:
      return {TableColumn{.header = "Depth", .attr = "z"},
              TableColumn{.header = "Soil",
                     .attr = "s",
                     .kind = "choice",
                     .choices = std::vector<Choice>{{"clay_soft", "Clay"}, {2, "Two"}}}};
    // The sharp s folds to "ss", so "STRASSE" matches this header only under full case folding;
    // lowering letter by letter would leave the two different.
    case Set::strasse:
      return {TableColumn{.header = "Stra\u00dfe", .attr = "n", .kind = "text"},
              TableColumn{.header = "Note", .attr = "t", .kind = "text"}};
  }
  return {};
}

struct PasteCase {
  const char* what;
  Set set;
  std::string text;
  // As an empty list stands for a refusal, a case cannot expect a paste that succeeds with no
  // rows.
  std::vector<std::vector<Json>> rows;  // values per data column; empty: refused
  std::string says = {};                // the sentence of a refusal
};

std::string columns_message(int row) {
  return "Row " + std::to_string(row) + ": expected 2 columns in the displayed order.";
}

std::vector<PasteCase> paste_cases() {
  using R = std::vector<std::vector<Json>>;
  // Row numbers in the sentences start after a dropped heading and include blank lines: in "Depth,
  // Load / 1, 2 / blank / x, y" the fault is in row 3. When a blank line comes first, the header
  // texts after it are data, and the fault is in row 2. A comma is a delimiter if no tab or
  // semicolon is there, so "1,5,2,5" has four fields and is refused, while quotes keep "1,5" in
  // one field.
  std::vector<PasteCase> out = {
      {"a copy drops its header line", Set::depth_load,
       with_point("Depth\tLoad\r\n1.5\t100.0\r\n3.0\t250.25\r\n"), R{{1.5, 100.0}, {3.0, 250.25}}},
      {"headers folded and stripped", Set::depth_load, " DEPTH \tload\n1\t2", R{{1.0, 2.0}}},
      {"words under numbers are a heading", Set::depth_load, "Depth (m)\tLoad (kN)\n1\t2",
       R{{1.0, 2.0}}},
      {"an empty field under a number is a heading", Set::depth_load, "1\t\n2\t3", R{{2.0, 3.0}}},
      {"inf counts as a number, not a word",
       Set::depth_load,
       "inf\t3",
       {},
       "Row 1: Depth must be a finite number."},
      {"a first line of another width is data",
       Set::depth_load,
       "a\tb\tc\n1\t2",
       {},
       columns_message(1)},
      {"only the first record can be a heading",
       Set::depth_load,
       "\nDepth\tLoad\n1\t2",
       {},
       "Row 2: Depth must be a finite number."},
      {"text columns: the headers alone make a heading", Set::words, "name\tSOIL\nx\tClay",
       R{{"x", "clay_soft"}}},
      {"text columns: other words are data",
       Set::words,
       "Title\tKind\nx\tClay",
       {},
       "Row 1: unknown Soil."},
      {"full case folding", Set::strasse, "STRASSE\tnote\nA\tB", R{{"A", "B"}}},
      {"tabs win over semicolons",
       Set::depth_load,
       "1\t2\n3;4\t5",
       {},
       "Row 2: Depth must be a finite number."},
      {"semicolons with decimal commas", Set::depth_load, "1,5;2,5", R{{1.5, 2.5}}},
      {"commas with decimal points", Set::depth_load, "1.5,2.5", R{{1.5, 2.5}}},
      {"commas both ways", Set::depth_load, "1,5,2,5", {}, columns_message(1)},
      {"one column: every line whole", Set::one_column, "1,5\n2\r\n\n 3 ", R{{1.5}, {2.0}, {3.0}}},
      {"one column: Unicode line ends", Set::one_column,
       "1\u20282\u00853\x0c"
       "4\x1e"
       "5",
       R{{1.0}, {2.0}, {3.0}, {4.0}, {5.0}}},
      {"blank lines are counted",
       Set::depth_load,
       "Depth\tLoad\n1\t2\n\nx\ty",
       {},
       "Row 3: Depth must be a finite number."},
      {"blank records are skipped", Set::depth_load, "1;2\n ; \n\n3;4\n",
       R{{1.0, 2.0}, {3.0, 4.0}}},
      {"a trailing delimiter", Set::depth_load, "1;2;", {}, columns_message(1)},
      {"an expression", Set::depth_load, "2*3\t1", R{{6.0, 1.0}}},
      {"nan", Set::depth_load, "1\t2\nnan\t3", {}, "Row 2: Depth must be a finite number."},
      {"an empty number", Set::depth_load, "1\t2\n3\t", {}, "Row 2: Load must be a finite number."},
      {"quoted fields",
       Set::depth_load,
       "\"1,5\",\"2\"\n\"3\",\"4\"\"\"",
       {},
       "Row 2: Load must be a finite number."},
      {"a quoted delimiter and line break", Set::words, "\"a;\nb\";Two\n", R{{"a;\nb", 2}}},
      {"an unclosed quote runs to the end",
       Set::words,
       "a\t\"Clay\n\tTwo",
       {},
       "Row 1: unknown Soil."},
      {"texts are stripped", Set::words, " x \t Clay ", R{{"x", "clay_soft"}}},
      {"a choice by value or by label", Set::with_choice, "1\tclay_soft\n2\t2\n3\tTwo",
       R{{1.0, "clay_soft"}, {2.0, 2}, {3.0, 2}}},
      {"a choice in another case", Set::with_choice, "1\tCLAY", {}, "Row 1: unknown Soil."},
      {"the open lower bound",
       Set::bounded,
       "0\t1",
       {},
       "Row 1: Depth is below its allowed range."},
      {"the closed lower bound", Set::bounded, "1\t0", R{{1.0, 0.0}}},
      {"below the closed bound",
       Set::bounded,
       "1\t-0.5",
       {},
       "Row 1: Load is below its allowed range."},
      {"the upper bound itself", Set::bounded, "1\t10", R{{1.0, 10.0}}},
      {"above the upper bound",
       Set::bounded,
       "1\t10.000001",
       {},
       "Row 1: Load exceeds its allowed range."},
      {"the first fault in column order",
       Set::bounded,
       "1\t2\nx\t99",
       {},
       "Row 2: Depth must be a finite number."},
      {"only a heading", Set::depth_load, "Depth\tLoad\r\n", {}, "There are no data rows."},
      {"a byte-order mark and line breaks",
       Set::depth_load,
       "\ufeff\n\r\n",
       {},
       "There are no data rows."},
      {"byte-order marks before a copy", Set::depth_load, "\ufeff\ufeffDepth\tLoad\n1\t2",
       R{{1.0, 2.0}}},
      {"an empty clipboard", Set::depth_load, "", {}, "There are no rows to paste."},
      {"white space only", Set::depth_load, " \n\t \u3000", {}, "There are no rows to paste."},
  };
  // The same digits mean different things in the two runs, so the expected results swap: the run's
  // own decimal sign is read, and the other sign before three digits is refused.
  if (comma_run()) {
    // With a decimal comma, "1.234" could be 1234 or 1.234, so it is refused instead of guessed.
    // The plain first line makes the sentence name row 2.
    out.push_back({"point groups, de_DE",
                   Set::depth_load,
                   "1\t2\n1.234\t5",
                   {},
                   "Row 2: Depth: " + AMBIGUOUS});
    out.push_back(
        {"a decimal comma, de_DE", Set::depth_load, "1\t2\n1,234\t5", R{{1.0, 2.0}, {1.234, 5.0}}});
  } else {
    // The mirror image: here the comma in "1,234" is the doubtful sign, and the point in "1.234"
    // is read as a decimal.
    out.push_back({"comma groups, en_US",
                   Set::depth_load,
                   "1\t2\n1,234\t5",
                   {},
                   "Row 2: Depth: " + AMBIGUOUS});
    out.push_back(
        {"a decimal point, en_US", Set::depth_load, "1\t2\n1.234\t5", R{{1.0, 2.0}, {1.234, 5.0}}});
  }
  return out;
}

TEST(InputTablePasteLocale, TextIsReadWhollyOrRefusedWithTheFirstFault) {
  for (const PasteCase& c : paste_cases()) {
    SCOPED_TRACE(c.what);
    // The row already there shows both outcomes: it must stay alone after a refusal and stay first
    // after a success.
    Json rows = Json::array({Json{{"id", "kept"}}});
    int changes = 0;
    int made = 0;
    InputTable table(columns(c.set), rows, factory(&made), "SI", [&] { ++changes; });
    // The pointers come from the table and are used only while it lives. They give the attribute
    // under which each pasted field is looked up.
    const std::vector<const TableColumn*> data = table.data_columns();
    if (c.rows.empty()) {
      try {
        table.append_text(c.text);
        // This failure does not end the test, so the checks after the catch still show what the
        // wrong paste did to the rows.
        ADD_FAILURE() << "read";
      } catch (const InputError& e) {
        EXPECT_EQ(e.what(), c.says);
      }
      // A fault in a later row must not leave the earlier, good rows behind, nor send a change
      // notice.
      EXPECT_EQ(rows, Json::array({Json{{"id", "kept"}}}));
      EXPECT_EQ(changes, 0);
      continue;
    }
    // The count returned is of the rows added, without the heading and blank lines.
    EXPECT_EQ(table.append_text(c.text), int(c.rows.size()));
    ASSERT_EQ(rows.size(), c.rows.size() + 1);
    EXPECT_EQ(rows[0], (Json{{"id", "kept"}}));
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const Json& row = rows[r + 1];
      // Pasting fills in the row the factory made and leaves keys without a column alone.
      EXPECT_EQ(row["id"], Json("new"));
      for (std::size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(row[*data[i]->attr], c.rows[r][i]) << "row " << r << " column " << i;
        // Json takes 2 and 2.0 for equal, so the type is checked as well: a choice must give the
        // integer 2, a number column the double 2.0.
        EXPECT_EQ(row[*data[i]->attr].type(), c.rows[r][i].type()) << "row " << r;
      }
    }
    // The factory runs once for each row added, and not for a heading or a blank line.
    EXPECT_EQ(made, int(c.rows.size()));
    // However many rows a paste adds, it sends a single notice.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(table.t->rowCount(), int(rows.size()));
  }
}

Json pasted_rows(std::size_t n) {
  Json rows = Json::array();
  for (std::size_t i = 0; i < n; ++i) rows.push_back(Json{{"z", double(i)}, {"q", 1.0}});
  return rows;
}

// The first line is "0" and "1", both numbers, so it cannot be dropped as a heading and n lines
// give exactly n rows.
std::string lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += std::to_string(i) + "\t1\n";
  return text;
}

TEST(InputTablePaste, ATableHoldsAtMostTenThousandRows) {
  const std::string limit = "A table can contain at most 10000 rows.";
  Json rows = pasted_rows(9990);
  InputTable table(columns(Set::depth_load), rows, factory());
  try {
    // 9990 rows and 11 more make 10001, one too many. The paste is refused whole, not cut off at
    // the limit.
    table.append_text(lines(11));
    ADD_FAILURE() << "11 rows taken";
  } catch (const InputError& e) {
    EXPECT_EQ(e.what(), limit);
  }
  EXPECT_EQ(rows.size(), 9990u);
  // Ten rows reach the limit exactly, which is still allowed.
  EXPECT_EQ(table.append_text(lines(10)), 10);
  EXPECT_EQ(rows.size(), 10000u);
  // Replacing takes the whole limit, whatever the table held.
  EXPECT_EQ(table.append_text(lines(10000), true), 10000);
  EXPECT_EQ(rows.size(), 10000u);
  EXPECT_EQ(rows[0]["z"], Json(0.0));
  EXPECT_THROW(table.append_text(lines(10001), true), InputError);
  // Past the limit the text is still checked to its end: a later fault wins.
  try {
    // Row 10001 already breaks the limit, yet the bad number in row 10002 is what gets reported,
    // so the limit is applied only after all rows are read.
    table.append_text(lines(10001) + "x\t1\n", true);
    ADD_FAILURE() << "taken";
  } catch (const InputError& e) {
    // Made a std::string so that the characters are compared; two plain C strings would be
    // compared by address.
    EXPECT_EQ(std::string(e.what()), "Row 10002: Depth must be a finite number.");
  }
  EXPECT_EQ(rows.size(), 10000u);
}

TEST(InputTablePaste, APasteBelowKeepsTheMarksAndAPasteInPlaceOfAllClearsThem) {
  Json rows = Json::array({Json{{"z", 1.0}, {"q", 2.0}}});
  InputTable table(columns(Set::bounded), rows, factory());
  EXPECT_TRUE(table.valid());
  // Setting the item's text acts like typing. 50 is above Load's upper bound of 10, so the cell is
  // refused but goes on showing the text.
  table.t->item(0, 1)->setText("50");
  EXPECT_FALSE(table.valid());
  // 99 is out of range too. The failed paste must not redraw the table, or the typed 50 and its
  // mark would be lost.
  EXPECT_THROW(table.append_text("1\t99"), InputError);
  EXPECT_FALSE(table.valid());
  EXPECT_EQ(table.t->item(0, 1)->text(), "50");
  table.t->setColumnHidden(1, true);  // hidden cells count too
  EXPECT_FALSE(table.valid());
  table.t->setColumnHidden(1, false);
  // Rows added below mend nothing: the typed text and its refusal stand.
  EXPECT_EQ(table.append_text("1\t9"), 1);
  EXPECT_FALSE(table.valid());
  EXPECT_EQ(table.t->item(0, 1)->text(), "50");
  EXPECT_EQ(table.t->item(1, 1)->text().toStdString(), "9");
  // Rows in the place of all leave no refused cell behind.
  EXPECT_EQ(table.append_text("1\t9", true), 1);
  EXPECT_TRUE(table.valid());
  EXPECT_EQ(table.t->item(0, 1)->text().toStdString(), "9");
}

// Sends the view's signal directly instead of a right click, then looks for the menu among the
// table's children. An earlier menu must be gone by then, or the search could return that one.
QMenu* open_menu(InputTable& table) {
  emit table.t->customContextMenuRequested(QPoint(5, 5));
  return table.findChild<QMenu*>();
}

TEST(InputTablePaste, TheMenuCopiesPastesAndShowsAFaultInABox) {
  Json rows = Json::array({Json{{"z", 1.0}, {"q", 2.0}}});
  int changes = 0;
  InputTable table(columns(Set::depth_load), rows, factory(), "SI", [&] { ++changes; });
  EXPECT_EQ(table.t->objectName(), "InputTable");
  EXPECT_EQ(table.t->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_EQ(table.t->horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
  EXPECT_EQ(table.t->horizontalHeader()->minimumSectionSize(), 70);

  QMenu* menu = open_menu(table);
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  // The order matters as well as the texts, since the test triggers actions by position: 0 copies,
  // 1 pastes.
  for (QAction* a : menu->actions()) {
    texts << a->text();
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(a->shortcut().isEmpty());
  }
  EXPECT_EQ(texts, QStringList({"Copy", "Paste", "Import CSV\u2026"}));
  menu->actions()[0]->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            with_point("Depth\tLoad\r\n1.0\t2.0\r\n"));
  menu->close();
  // The test does not return to an event loop, so deferred deletions are carried out here;
  // otherwise the next open_menu() might find the closed menu.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Set up before the faulty paste, so that its message box is recorded and can be checked.
  BoxLog boxes;
  // The first line has words over number columns and is dropped as a heading, tags and all, so the
  // fault "four" is in row 1.
  QGuiApplication::clipboard()->setText("<b>Depth</b>\tLoad\n3\tfour");
  menu = open_menu(table);
  ASSERT_NE(menu, nullptr);
  menu->actions()[1]->trigger();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes.boxes[0].title, "Paste data");
  EXPECT_EQ(boxes.boxes[0].text, "Row 1: Load must be a finite number.");
  EXPECT_EQ(boxes.boxes[0].parent, &table);
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_EQ(changes, 0);

  // A good paste opens no box, so the count stays at 1. Two rows join the one already there, with
  // a single notice.
  QGuiApplication::clipboard()->setText("3\t4\n5\t6\n");
  table.paste_data();
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2]["q"], Json(6.0));
  EXPECT_EQ(changes, 1);

  // An empty clipboard is reported in a box like other faults; paste_data() does not pass over it
  // in silence.
  QGuiApplication::clipboard()->clear();
  table.paste_data();
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[1].text, "There are no rows to paste.");
}

TEST(InputTablePaste, ChangesOfTheDataTableReachTheChangeNotice) {
  Json rows = Json::array({Json{{"z", 1.0}, {"q", 2.0}}});
  int changes = 0;
  InputTable table(columns(Set::depth_load), rows, factory(), "SI", [&] { ++changes; });
  EXPECT_EQ(changes, 0);  // not at construction
  table.t->item(0, 0)->setText("4");
  EXPECT_EQ(changes, 1);
  // A refused text does not reach the rows, so there is nothing to announce.
  table.t->item(0, 0)->setText("x");  // refused
  EXPECT_EQ(changes, 1);
  table.action_buttons().value("Add Row")->click();
  // The current cell is set before the insert and the delete. The three clicks send one notice
  // each, taking the count from 1 to 4.
  table.t->setCurrentCell(0, 1);
  table.action_buttons().value("Insert Row")->click();
  table.action_buttons().value("Delete Row")->click();
  EXPECT_EQ(changes, 4);
  // Refilling the view or setting the rows from code is no edit by the user and sends no notice. A
  // listener can therefore call either without setting off another notice.
  table.refresh();
  table.set_rows(rows);
  EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace tarvex::ui
