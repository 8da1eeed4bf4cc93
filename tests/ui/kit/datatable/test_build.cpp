// Building a data table: its settings, the button row, the column widths and
// editors, the light palette under a dark scheme, and the columns a caller
// must describe.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "base/errors.h"
#include "ui/kit/datatable/datatable_support.h"
#include "ui/kit/common/numeric_edit.h"
#include "ui/kit/common/table_look.h"
#include "ui/kit/tables/data_table.h"

namespace tarvex::ui {
namespace {

using testing::CallLog;
using testing::new_point;
using testing::number_column;

std::vector<TableColumn> three_columns() {
  return {TableColumn{.header = "Depth",
                 .attr = "z",
                 .unit = "length",
                 .lo = 0.0,
                 .hi = 100.0,
                 .tooltip = "Depth below the head"},
          TableColumn{.header = "Load", .attr = "q", .unit = "force", .width = 120},
          TableColumn{.header = "Note", .attr = "id", .kind = "text"}};
}

Json two_rows() {
  return Json::array(
      {Json{{"z", 1.5}, {"q", 100.0}, {"id", "a"}}, Json{{"z", 3.0}, {"q", 250.25}, {"id", "b"}}});
}

TEST(DataTableBuild, TableSettings) {
  Json rows = two_rows();
  DataTable table(three_columns(), rows, new_point());
  QTableWidget* t = table.t;
  EXPECT_EQ(t->rowCount(), 2);
  EXPECT_EQ(t->columnCount(), 3);
  EXPECT_TRUE(t->verticalHeader()->isHidden());
  EXPECT_EQ(t->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(t->selectionMode(), QAbstractItemView::SingleSelection);
  // A click on the current cell opens it at the release, not through the
  // view's SelectedClicked, which waits the double-click interval.
  EXPECT_EQ(t->editTriggers(),
            QAbstractItemView::CurrentChanged | QAbstractItemView::EditKeyPressed);
  EXPECT_EQ(t->verticalHeader()->defaultSectionSize(), 28);
  // The header in use is the table look's, and it keeps the 70 px minimum.
  EXPECT_NE(qobject_cast<TableLookHeader*>(t->horizontalHeader()), nullptr);
  EXPECT_EQ(t->horizontalHeader()->minimumSectionSize(), 70);
  EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "Depth (m)");
  EXPECT_EQ(t->horizontalHeaderItem(1)->text(), "Load (kN)");
  EXPECT_EQ(t->horizontalHeaderItem(2)->text(), "Note");
  EXPECT_EQ(t->horizontalHeaderItem(0)->toolTip(), "Depth below the head");
  EXPECT_EQ(t->horizontalHeaderItem(1)->toolTip(), "");
  // Numbers right-aligned, text as Qt places it.
  EXPECT_EQ(t->item(0, 0)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(t->item(0, 2)->textAlignment(), 0);
  EXPECT_FALSE(table.filling());
  EXPECT_EQ(table.min_row_count(), 2);
  EXPECT_FALSE(table.stretches_rows());
  EXPECT_EQ(table.unit_system(), "SI");
  EXPECT_EQ(&table.rows_of(), &rows);
}

TEST(DataTableBuild, AWidthMakesAnInteractiveColumnThatSurvivesTheLook) {
  Json rows = two_rows();
  DataTable table(three_columns(), rows, new_point());
  QHeaderView* h = table.t->horizontalHeader();
  EXPECT_EQ(h->sectionResizeMode(0), QHeaderView::Stretch);
  EXPECT_EQ(h->sectionResizeMode(1), QHeaderView::Interactive);
  EXPECT_EQ(h->sectionSize(1), 120);
  EXPECT_EQ(h->sectionResizeMode(2), QHeaderView::Stretch);
}

TEST(DataTableBuild, ButtonsAddInsertDeleteLeftAboveTheTable) {
  Json rows = Json::array();
  DataTable table(three_columns(), rows, new_point());
  auto* v = qobject_cast<QVBoxLayout*>(table.layout());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(v->spacing(), 6);
  ASSERT_EQ(v->count(), 2);
  auto* row = qobject_cast<QHBoxLayout*>(v->itemAt(0)->layout());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->spacing(), 6);
  ASSERT_EQ(row->count(), 4);
  QStringList captions;
  for (int i = 0; i < 3; ++i) {
    auto* b = qobject_cast<QPushButton*>(row->itemAt(i)->widget());
    ASSERT_NE(b, nullptr);
    captions << b->text();
    EXPECT_EQ(table.action_buttons().value(b->text().toStdString()), b);
  }
  EXPECT_EQ(captions, QStringList({"Add Row", "Insert Row", "Delete Row"}));
  EXPECT_NE(row->itemAt(3)->spacerItem(), nullptr);  // the buttons sit at the left
  EXPECT_EQ(v->itemAt(1)->widget(), table.t);
  // No current row in an empty table: only Delete is off.
  EXPECT_TRUE(table.action_buttons().value("Add Row")->isEnabled());
  EXPECT_TRUE(table.action_buttons().value("Insert Row")->isEnabled());
  EXPECT_FALSE(table.action_buttons().value("Delete Row")->isEnabled());
  EXPECT_EQ(table.t->property("empty_table"), QVariant(true));
}

// Without the window's stylesheet (which paints tables itself), as in a
// dialog of a desktop in a dark scheme.
TEST(DataTableBuild, ADarkSchemeLeavesTheTableWhiteWithDarkText) {
  struct Unstyled {
    QString sheet = qApp->styleSheet();
    QPalette palette = QApplication::palette();
    Unstyled() { qApp->setStyleSheet(QString()); }
    ~Unstyled() {
      QApplication::setPalette(palette);
      qApp->setStyleSheet(sheet);
    }
  } unstyled;
  QPalette dark;
  dark.setColor(QPalette::Base, QColor("#202020"));
  dark.setColor(QPalette::AlternateBase, QColor("#303030"));
  dark.setColor(QPalette::Window, QColor("#282828"));
  dark.setColor(QPalette::Text, QColor("#F0F0F0"));
  dark.setColor(QPalette::WindowText, QColor("#F0F0F0"));
  QApplication::setPalette(dark);
  Json rows = two_rows();
  DataTable table(three_columns(), rows, new_point());
  table.show();  // polished as shown

  for (QWidget* w : {static_cast<QWidget*>(table.t), table.t->viewport()}) {
    const QPalette p = w->palette();
    EXPECT_EQ(p.color(QPalette::Base).name().toUpper(), "#FFFFFF");
    EXPECT_EQ(p.color(QPalette::AlternateBase).name().toUpper(), "#FFFFFF");
    EXPECT_EQ(p.color(QPalette::Window).name().toUpper(), "#FFFFFF");
    EXPECT_EQ(p.color(QPalette::Text).name().toUpper(), "#25303A");
    EXPECT_EQ(p.color(QPalette::WindowText).name().toUpper(), "#25303A");
  }
  EXPECT_TRUE(table.t->viewport()->autoFillBackground());
}

TEST(DataTableBuild, StretchedRowsMakeTheWholeTableWhite) {
  Json rows = Json::array();
  DataTable plain(three_columns(), rows, new_point());
  DataTable stretched(three_columns(), rows, new_point(), "SI", {}, {}, nullptr, 2, true);
  EXPECT_EQ(plain.t->styleSheet(), "");
  EXPECT_EQ(stretched.t->styleSheet(), "QTableWidget { background-color: #FFFFFF; }");
}

TEST(DataTableBuild, NumberColumnsGetTheNumericEditorWithTheirBounds) {
  Json rows = two_rows();
  std::vector<TableColumn> cols = three_columns();
  cols.push_back(TableColumn{.header = "Count", .attr = "n", .kind = "int", .lo = 1.0});
  cols.push_back(TableColumn{.header = "Other", .attr = "o", .kind = "fraction"});
  DataTable table(cols, rows, new_point());
  for (int c : {0, 1, 3}) {
    auto* d = dynamic_cast<NumericDelegate*>(table.t->itemDelegateForColumn(c));
    ASSERT_NE(d, nullptr) << c;
    EXPECT_EQ(&d->column(), &table.column_list()[std::size_t(c)]);
  }
  // Text and unknown kinds take the look's own delegate.
  EXPECT_EQ(table.t->itemDelegateForColumn(2), nullptr);
  EXPECT_EQ(table.t->itemDelegateForColumn(4), nullptr);
  EXPECT_NE(dynamic_cast<CellPainter*>(table.t->itemDelegate()), nullptr);

  auto* d = static_cast<NumericDelegate*>(table.t->itemDelegateForColumn(0));
  QWidget parent;
  std::unique_ptr<QWidget> made(d->createEditor(&parent, {}, table.t->model()->index(0, 0)));
  auto* editor = dynamic_cast<NumericLineEdit*>(made.get());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->num_lo(), std::optional<double>(0.0));
  EXPECT_EQ(editor->num_hi(), std::optional<double>(100.0));
  EXPECT_FALSE(editor->num_allow_blank());
  EXPECT_EQ(editor->text(), "");
  // The record is read at each new editor.
  table.column_list()[0].hi = 50.0;
  std::unique_ptr<QWidget> again(d->createEditor(&parent, {}, table.t->model()->index(0, 0)));
  EXPECT_EQ(dynamic_cast<NumericLineEdit*>(again.get())->num_hi(), std::optional<double>(50.0));
}

// One click on a cell, or F2 on the current cell, opens the numeric editor
// holding the cell's text, all of it selected so that typing replaces it.
TEST(DataTableBuild, OneClickOrF2OpensTheEditorWithItsTextSelected) {
  Json rows = two_rows();
  DataTable table(three_columns(), rows, new_point());
  table.resize(500, 300);
  table.show();
  table.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
  QTableWidget* t = table.t;

  const QRect cell = t->visualItemRect(t->item(1, 0));
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_NE(t->indexWidget(t->model()->index(1, 0)), nullptr);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(dynamic_cast<NumericLineEdit*>(editor), nullptr);
  EXPECT_EQ(editor->text(), "3");
  EXPECT_EQ(editor->selectedText(), "3");
  EXPECT_TRUE(table.action_buttons().value("Delete Row")->isEnabled());

  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(t->indexWidget(t->model()->index(1, 0)), nullptr);
  t->setFocus();
  QTest::keyClick(t, Qt::Key_F2);
  EXPECT_NE(t->indexWidget(t->model()->index(1, 0)), nullptr);
  editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(dynamic_cast<NumericLineEdit*>(editor), nullptr);
  EXPECT_EQ(editor->selectedText(), "3");
  // Typing replaces the value; Enter stores it.
  QTest::keyClicks(editor, "7");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits on the next turn
  EXPECT_EQ(rows[1]["z"], Json(7.0));
  EXPECT_EQ(t->item(1, 0)->text(), "7");
}

TEST(DataTableBuild, AColumnThatLacksARequiredKeyIsRefusedByName) {
  struct Case {
    const char* name;
    TableColumn column;
    const char* says;
  };
  const Case cases[] = {
      {"no header", TableColumn{.attr = "z"}, "Column 2 of the table has no header."},
      {"no attr", TableColumn{.header = "Depth"}, "Column 2 of the table (Depth) has no attr."},
      {"empty attr", TableColumn{.header = "Depth", .attr = ""}, "(Depth) has no attr."},
      {"choice without choices", TableColumn{.header = "Soil", .attr = "s", .kind = "choice"},
       "(Soil) has no choices."},
      {"button without on_click", TableColumn{.header = "Edit", .attr = "e", .kind = "button"},
       "(Edit) has no on_click."},
  };
  for (const Case& c : cases) {
    Json rows = Json::array();
    std::vector<TableColumn> cols = {number_column("Load", "q"), c.column};
    try {
      DataTable table(cols, rows, new_point());
      ADD_FAILURE() << c.name << ": built";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
  // An empty list of choices is a list: the column is built.
  Json rows = Json::array({Json{{"s", "clay"}}});
  DataTable empty_choices(
      {TableColumn{.header = "Soil", .attr = "s", .kind = "choice", .choices = std::vector<Choice>{}}},
      rows, new_point());
  EXPECT_EQ(empty_choices.t->rowCount(), 1);
  Json not_a_list = Json::object();
  EXPECT_THROW(DataTable(three_columns(), not_a_list, new_point()), WrongTypeError);
}

TEST(DataTableBuild, WithoutCallbacksEditsAndButtonsStillWork) {
  Json rows = two_rows();
  DataTable table(three_columns(), rows, new_point());
  table.action_buttons().value("Add Row")->click();
  EXPECT_EQ(rows.size(), 3u);
  table.t->item(0, 0)->setText("2");
  EXPECT_EQ(rows[0]["z"], Json(2.0));
  table.t->setCurrentCell(2, 2);
  table.action_buttons().value("Delete Row")->click();
  EXPECT_EQ(rows.size(), 2u);
}

}  // namespace
}  // namespace tarvex::ui
