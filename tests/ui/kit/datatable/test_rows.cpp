// Row editing, the refill of every kind of cell, choices and buttons, and the
// unit-system switch.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "ui/kit/datatable/datatable_support.h"
#include "ui/kit/tables/data_table.h"

namespace tarvex::ui {
namespace {

using testing::CallLog;
using testing::new_point;
using testing::with_point;

// Clicks buttons, picks combo entries and switches units on a DataTable bound to a JSON array that
// the test itself owns, then compares that array, the visible cells and the log of callbacks. The
// table works on the caller's array and not on a copy, so the tests declare their rows before the
// table and read edits straight from them. A row edit or a combo pick logs a snapshot and then a
// commit, "sc"; filling the cells and switching units leave the log empty.
Json numbered(int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i) rows.push_back(Json{{"z", double(i)}, {"id", i}});
  return rows;
}

// An id that is not a number comes out as -1, the same value the rows from new_row() carry, so the
// expected lists show where new rows landed but not which is which.
std::vector<int> ids(const Json& rows) {
  std::vector<int> out;
  for (const Json& r : rows) out.push_back(r["id"].is_number() ? r["id"].get<int>() : -1);
  return out;
}

std::vector<TableColumn> depth_only() {
  return {TableColumn{.header = "Depth", .attr = "z", .unit = "length"}};
}

// The factory's rows carry id -1.
RowFactory new_row() {
  return [] { return Json{{"z", 0.0}, {"id", -1}}; };
}

TEST(DataTableRows, InsertGoesBeforeTheCurrentRowOrAtTheEnd) {
  Json rows = numbered(4);
  CallLog log;
  DataTable table(depth_only(), rows, new_row(), "SI", log.snapshot(), log.commit());
  table.action_buttons().value("Insert Row")->click();  // no current row: appended
  EXPECT_EQ(ids(rows), (std::vector<int>{0, 1, 2, 3, -1}));
  // Row 2 holds id 2. The new row takes index 2 and pushes ids 2 and 3 down to indexes 3 and 4.
  table.t->setCurrentCell(2, 0);
  table.action_buttons().value("Insert Row")->click();
  EXPECT_EQ(ids(rows), (std::vector<int>{0, 1, -1, 2, 3, -1}));
  EXPECT_EQ(table.t->rowCount(), 6);
  table.action_buttons().value("Add Row")->click();
  EXPECT_EQ(ids(rows), (std::vector<int>{0, 1, -1, 2, 3, -1, -1}));
  // One pair for each of the three clicks; a commit before its snapshot, or a second commit, would
  // break the pattern.
  EXPECT_EQ(log.calls, "scscsc");
}

TEST(DataTableRows, DeletingTheOnlyRowEmptiesTheListBetweenSnapshotAndCommit) {
  Json rows = numbered(1);
  std::string seen;
  // The commit callback needs the table, which does not exist yet when the callback is written.
  // The pointer stays null until construction is over, so this works only while the constructor
  // does not call commit.
  DataTable* shown = nullptr;
  DataTable table(
      depth_only(), rows, new_row(), "SI",
      [&] { seen += "snapshot with " + std::to_string(rows.size()) + ";"; },
      [&] { seen += "commit with " + std::to_string(shown->t->rowCount()) + " cells;"; });
  shown = &table;
  QPushButton* del = table.action_buttons().value("Delete Row");
  EXPECT_FALSE(del->isEnabled());
  del->click();  // no current row: nothing at all
  EXPECT_EQ(seen, "");
  table.t->setCurrentCell(0, 0);
  EXPECT_TRUE(del->isEnabled());
  del->click();
  EXPECT_TRUE(rows.empty());
  // An emptied list must stay an array. A null value also counts as empty, so the check above
  // cannot tell the two apart.
  EXPECT_TRUE(rows.is_array());
  // The snapshot runs while the row is still there, and the commit runs when the widget has
  // already dropped to 0 rows. Moving either call to the other side of the delete would change the
  // numbers in this string.
  EXPECT_EQ(seen, "snapshot with 1;commit with 0 cells;");
  EXPECT_FALSE(del->isEnabled());
  EXPECT_EQ(table.t->property("empty_table"), QVariant(true));
}

TEST(DataTableRows, CellsShowNumbersTextsAndGaps) {
  // The rows differ in their gaps: the first is complete, the second has a null, an empty string
  // and no "d", the third lacks "b" and "d", and the last is an array instead of an object.
  Json rows = Json::array({Json{{"a", 1.5}, {"b", 2}, {"c", "soft clay"}, {"d", true}},
                           Json{{"a", nullptr}, {"b", ""}, {"c", 1234567.891}},
                           Json{{"a", 0.00005}, {"c", Json::array({1, 2})}}, Json::array()});
  DataTable table({TableColumn{.header = "A", .attr = "a"}, TableColumn{.header = "B", .attr = "b"},
                   TableColumn{.header = "C", .attr = "c", .kind = "text"},
                   TableColumn{.header = "D", .attr = "d", .kind = "int"}},
                  rows, new_point());
  // item() gives null for a cell that was never filled, so even the cells expected to be empty
  // must hold an item with empty text.
  auto cell = [&](int r, int c) { return table.t->item(r, c)->text().toStdString(); };
  EXPECT_EQ(cell(0, 0), with_point("1.5"));
  EXPECT_EQ(cell(0, 1), "2");
  EXPECT_EQ(cell(0, 2), "soft clay");
  EXPECT_EQ(cell(0, 3), "1");  // a truth value as a number
  EXPECT_EQ(cell(1, 0), "");
  EXPECT_EQ(cell(1, 1), "");
  EXPECT_EQ(cell(1, 2), with_point("1234567.891"));
  EXPECT_EQ(cell(1, 3), "");  // a missing key
  // Small numbers go to exponent form, while 1234567.891 above keeps all its digits. This text has
  // no decimal point, so it needs no with_point.
  EXPECT_EQ(cell(2, 0), "5e-05");
  EXPECT_EQ(cell(2, 2), "[1,2]");
  EXPECT_EQ(cell(3, 0), "");  // a row that is no object reads as empty
}

TEST(DataTableRows, AChoiceShowsItsLabelAndStoresItsValue) {
  Json rows = Json::array({Json{{"s", "sand"}}, Json{{"s", "peat"}}, Json{{"s", 2}}});
  CallLog log;
  DataTable table(
      {TableColumn{.header = "Soil",
              .attr = "s",
              .kind = "choice",
              .choices = std::vector<Choice>{{"clay", "Clay"}, {"sand", "Sand"}, {2.0, "Two"}}}},
      rows, new_point(), "SI", log.snapshot(), log.commit());
  auto combo = [&](int r) { return qobject_cast<QComboBox*>(table.t->cellWidget(r, 0)); };
  ASSERT_NE(combo(0), nullptr);
  EXPECT_EQ(combo(0)->currentText(), "Sand");
  EXPECT_EQ(combo(0)->toolTip(), "Sand");
  // An unlisted value shows the first entry and keeps its own value.
  EXPECT_EQ(combo(1)->currentText(), "Clay");
  EXPECT_EQ(rows[1]["s"], Json("peat"));
  EXPECT_EQ(combo(2)->currentText(), "Two");  // 2 is the choice 2.0
  EXPECT_EQ(log.calls, "");

  combo(1)->setCurrentIndex(1);
  EXPECT_EQ(rows[1]["s"], Json("sand"));
  EXPECT_EQ(combo(1)->toolTip(), "Sand");
  EXPECT_EQ(log.calls, "sc");
  combo(1)->setCurrentIndex(1);  // the same entry: no change, nothing stored
  EXPECT_EQ(log.calls, "sc");
  combo(0)->setCurrentIndex(2);
  EXPECT_EQ(rows[0]["s"], Json(2.0));
  // Json(2) and Json(2.0) compare equal, so the check above would also pass for an integer. This
  // one shows that the choice's own 2.0 was stored.
  EXPECT_TRUE(rows[0]["s"].is_number_float());
  EXPECT_EQ(log.calls, "scsc");
}

TEST(DataTableRows, ButtonsGetTheRowIndexForTheirCaptionAndTheRowOnAClick) {
  Json rows = numbered(3);
  // Keeps a copy of the row as it was at the click, next to the index the handler was given.
  std::vector<std::pair<Json, int>> clicks;
  DataTable table({TableColumn{.header = "Depth", .attr = "z"},
                   TableColumn{.header = "",
                          .attr = "id",
                          .kind = "button",
                          .text = [](int r) { return "Edit " + std::to_string(r); },
                          .tip = "Edit the row",
                          .on_click = [&](Json& row, int r) { clicks.emplace_back(row, r); }},
                   TableColumn{.header = "More",
                          .attr = "id",
                          .kind = "button",
                          .on_click = [](Json& row, int) { row["seen"] = true; }}},
                  rows, new_point());
  auto* b = qobject_cast<QPushButton*>(table.t->cellWidget(2, 1));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->text(), "Edit 2");
  EXPECT_EQ(b->toolTip(), "Edit the row");
  auto* more = qobject_cast<QPushButton*>(table.t->cellWidget(1, 2));
  EXPECT_EQ(more->text(), "\u2026");
  EXPECT_EQ(more->toolTip(), "");
  b->click();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].first["id"], Json(2));
  EXPECT_EQ(clicks[0].second, 2);
  more->click();  // the handler gets the caller's own row
  EXPECT_EQ(rows[1]["seen"], Json(true));
}

TEST(DataTableRows, SwitchingToUsRelabelsHeadersAndRebuildsChoices) {
  Json rows = Json::array({Json{{"z", 1.0}, {"u", "m"}}});
  std::vector<std::string> asked;
  auto unit_choices = [&](std::string_view system) {
    asked.emplace_back(system);
    return system == "US" ? std::vector<Choice>{{"ft", "feet"}, {"in", "inches"}}
                          : std::vector<Choice>{{"m", "metres"}, {"mm", "millimetres"}};
  };
  CallLog log;
  DataTable table(
      {TableColumn{.header = "Depth", .attr = "z", .unit = "length", .tooltip = "From the head"},
       TableColumn{.header = "Angle", .attr = "z", .unit = "\u00b0"},
       TableColumn{.header = "Unit",
              .attr = "u",
              .kind = "choice",
              .choices = std::vector<Choice>{{"m", "metres"}, {"mm", "millimetres"}},
              .choices_fn = unit_choices}},
      rows, new_point(), "SI", log.snapshot(), log.commit());
  EXPECT_TRUE(asked.empty());  // never called by the constructor
  EXPECT_EQ(table.t->horizontalHeaderItem(0)->text(), "Depth (m)");
  EXPECT_EQ(table.t->horizontalHeaderItem(1)->text(), "Angle (\u00b0)");

  table.set_system("SI");  // the present system: nothing happens
  EXPECT_TRUE(asked.empty());

  table.set_system("US");
  EXPECT_EQ(asked, std::vector<std::string>{"US"});
  EXPECT_EQ(table.unit_system(), "US");
  EXPECT_EQ(table.t->horizontalHeaderItem(0)->text(), "Depth (ft)");
  EXPECT_EQ(table.t->horizontalHeaderItem(0)->toolTip(), "From the head");
  // The degree sign is shown as it stands in both systems, while "length" is a unit name that
  // turns from m into ft.
  EXPECT_EQ(table.t->horizontalHeaderItem(1)->text(), "Angle (\u00b0)");
  EXPECT_EQ(table.t->horizontalHeaderItem(2)->text(), "Unit");
  // The new choices go into the table's own column list, not just into the combo's entries.
  ASSERT_TRUE(table.column_list()[2].choices);
  EXPECT_EQ(table.column_list()[2].choices->front().second, "feet");
  auto* combo = qobject_cast<QComboBox*>(table.t->cellWidget(0, 2));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "feet");
  EXPECT_EQ(combo->currentText(), "feet");  // "m" is no US choice: shown first, kept
  EXPECT_EQ(rows[0]["u"], Json("m"));
  EXPECT_EQ(log.calls, "");
}

TEST(DataTableRows, SetRowsTakesTheNewListItself) {
  Json first = numbered(2);
  Json second = numbered(5);
  DataTable table(depth_only(), first, new_row());
  table.set_rows(second);
  // Addresses are compared because equal contents would not reveal a copy. As the table refers to
  // the list itself, the list must live as long as the table uses it.
  EXPECT_EQ(&table.rows_of(), &second);
  EXPECT_EQ(table.t->rowCount(), 5);
  table.action_buttons().value("Add Row")->click();
  EXPECT_EQ(second.size(), 6u);
  EXPECT_EQ(first.size(), 2u);
}

}  // namespace
}  // namespace tarvex::ui
