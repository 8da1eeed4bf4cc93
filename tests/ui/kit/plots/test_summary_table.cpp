// The read-only summary table.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "support/qt_app.h"
#include "ui/kit/common/look.h"
#include "ui/kit/widgets/summary_table.h"

using namespace tarvex::ui;

namespace {

QString cell(QTableWidget* t, int r, int c) {
  QTableWidgetItem* item = t->item(r, c);
  return item ? item->text() : QString("<none>");
}

// Whether a cell editor is open.
bool editing(QTableWidget* t) {
  // QTableWidget puts its cell editors under the viewport, and the default editor for text is a
  // QLineEdit. A closed editor is hidden first and deleted later from the event loop, so finding
  // one isn't enough: it must also be visible.
  for (QLineEdit* editor : t->viewport()->findChildren<QLineEdit*>()) {
    if (editor->isVisible()) return true;
  }
  return false;
}

}  // namespace

TEST(SummaryTable, NoRowsOnlyTheHeader) {
  tarvex::testing::qt_app();
  std::unique_ptr<QTableWidget> t(summary_table({"Check", "Result"}, {}));
  EXPECT_EQ(t->rowCount(), 0);
  EXPECT_EQ(t->columnCount(), 2);
  EXPECT_EQ(t->horizontalHeaderItem(1)->text(), "Result");
  EXPECT_EQ(t->property("empty_table"), QVariant(true));
  EXPECT_EQ(t->minimumHeight(), 130);
  EXPECT_EQ(t->property("table_look_applied"), QVariant(true));
  // The new row has no items, so the row count alone turns the mark off.
  t->setRowCount(1);  // the mark follows the rows from then on
  EXPECT_EQ(t->property("empty_table"), QVariant(false));
}

TEST(SummaryTable, CellsArePlainTexts) {
  tarvex::testing::qt_app();
  // The rows differ in length on purpose: the header fixes three columns, the two-value row leaves
  // a gap, and the fourth value of the last row adds no column.
  std::unique_ptr<QTableWidget> t(summary_table(
      {"A", "B", "C"}, {{"Pier <A>", 5, 2.5}, {100.0, QString("x")}, {1, 2, 3, "dropped"}}));
  ASSERT_EQ(t->rowCount(), 3);
  EXPECT_EQ(cell(t.get(), 0, 0), "Pier <A>");
  EXPECT_EQ(cell(t.get(), 0, 1), "5");
  EXPECT_EQ(cell(t.get(), 0, 2), "2.5");
  // The type of the value decides the form: the double 100.0 keeps a decimal, while the integer 5
  // above shows as "5".
  EXPECT_EQ(cell(t.get(), 1, 0), "100.0");
  EXPECT_EQ(cell(t.get(), 1, 1), "x");
  EXPECT_EQ(cell(t.get(), 1, 2), "<none>");  // a short row leaves its last cell empty
  EXPECT_EQ(t->columnCount(), 3);
  EXPECT_EQ(t->property("empty_table"), QVariant(false));
}

TEST(SummaryTable, PlainTextOfValues) {
  EXPECT_EQ(plain_text(QVariant(0.1)), "0.1");
  EXPECT_EQ(plain_text(QVariant(1e16)), "1e+16");
  EXPECT_EQ(plain_text(QVariant(-7)), "-7");
  // This number needs more than 32 bits, so a conversion through int would change it.
  EXPECT_EQ(plain_text(QVariant(qlonglong(123456789012))), "123456789012");
  EXPECT_EQ(plain_text(QVariant(true)), "True");
  // An invalid QVariant gives an empty text, not a word such as "None".
  EXPECT_EQ(plain_text(QVariant()), "");
  EXPECT_EQ(plain_text(QVariant(QString("1,5"))), "1,5");
}

TEST(SummaryTable, Settings) {
  tarvex::testing::qt_app();
  std::unique_ptr<QTableWidget> t(summary_table({"A", "B"}, {{"a", "b"}, {"c", "d"}}));
  // The table is never shown here, so isVisible() would be false for any header; isHidden() is
  // true only for one hidden explicitly.
  EXPECT_TRUE(t->verticalHeader()->isHidden());
  EXPECT_EQ(t->rowHeight(0), ROW_H_INFO);
  EXPECT_EQ(t->rowHeight(1), ROW_H_INFO);
  EXPECT_EQ(t->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
  EXPECT_EQ(t->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
  EXPECT_EQ(t->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_FALSE(t->isSortingEnabled());
}

TEST(SummaryTable, NoEditingClickSelectsTheRow) {
  tarvex::testing::qt_app();
  std::unique_ptr<QTableWidget> t(
      summary_table({"A", "B", "C"}, {{"a", "b", "c"}, {"d", "e", "f"}}));
  t->resize(400, 200);
  t->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.get()));
  EXPECT_EQ(t->editTriggers(), QAbstractItemView::NoEditTriggers);

  // visualItemRect answers in viewport coordinates, so the clicks go to the viewport and not to
  // the table.
  const QPoint at = t->visualItemRect(t->item(1, 1)).center();
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
  const QModelIndexList rows = t->selectionModel()->selectedRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].row(), 1);
  // One selected row times three columns: clicking the middle cell took its neighbours along.
  EXPECT_EQ(t->selectionModel()->selectedIndexes().size(), 3);

  // Double click, F2 and typing are the usual ways into an editor; each is tried on the cell that
  // the click made current.
  QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
  EXPECT_FALSE(editing(t.get()));
  QTest::keyClick(t.get(), Qt::Key_F2);
  EXPECT_FALSE(editing(t.get()));
  QTest::keyClicks(t.get(), "zz");
  QTest::keyClick(t.get(), Qt::Key_Return);
  EXPECT_FALSE(editing(t.get()));
  // Had an editor opened, "zz" and Return would have replaced the "e", so this also catches an
  // editor that editing() doesn't recognise.
  EXPECT_EQ(cell(t.get(), 1, 1), "e");
}
