// The check of a typed cell: one table of cases, run under en_US (decimal
// point, comma groups) and de_DE (decimal comma, point groups). A refused
// value is marked in its cell and never stored; an accepted one is stored
// between snapshot and commit and clears an earlier mark.
#include <gtest/gtest.h>

#include <QBrush>
#include <QTest>

#include <cstdint>
#include <exception>

#include "base/errors.h"
#include "base/unhandled_failure.h"
#include "support/grouped_refusal.h"
#include "ui/kit/common/validation_marks.h"
#include "ui/kit/datatable/datatable_support.h"
#include "ui/kit/tables/data_table.h"

namespace tarvex::ui {
namespace {

using testing::CallLog;
using testing::comma_run;
using testing::new_point;
using testing::with_point;

struct Case {
  const char* what;
  TableColumn column;
  std::string typed;
  Json stored;       // null: refused
  std::string says;  // the refusal's message
};

std::vector<Case> cases() {
  const TableColumn plain{.header = "Load", .attr = "v"};
  const TableColumn unit{.header = "Load", .attr = "v", .lo = 0.0, .hi = 1.0};
  const TableColumn open{.header = "Load", .attr = "v", .lo = 0.0, .lo_open = true};
  const TableColumn open_hi{.header = "Load", .attr = "v", .lo = 0.0, .hi = 10.0, .lo_open = true};
  const TableColumn big{.header = "Load", .attr = "v", .hi = 1000000.0};
  const TableColumn quarter{.header = "Load", .attr = "v", .lo = 0.25};
  const TableColumn odd{.header = "Load", .attr = "v", .lo = 123456.7};
  const TableColumn count{.header = "Count", .attr = "v", .kind = "int"};
  const TableColumn text{.header = "Name", .attr = "v", .kind = "text"};
  const std::string between = "Enter a number between 0 and 1.";
  std::vector<Case> out = {
      {"blank, no bounds", plain, "", nullptr, "Enter a valid number."},
      {"a word, no bounds", plain, "abc", nullptr, "Enter a valid number."},
      {"an expression", plain, "2*3", 6.0, ""},
      {"blank within 0..1", unit, "", nullptr, between},
      {"above 0..1", unit, "2", nullptr, between},
      {"the upper bound itself", unit, "1", 1.0, ""},
      {"the open lower bound itself", open, "0", nullptr, "Enter a number greater than 0."},
      {"just above the open bound", open, with_point("0.001"), 0.001, ""},
      {"open bound with an upper", open_hi, "0", nullptr,
       "Enter a number greater than 0 and at most 10."},
      {"a bound of a million", big, "2000000", nullptr,
       "Enter a number less than or equal to 1e+06."},
      {"a quarter", quarter, with_point("0.1"), nullptr,
       "Enter a number greater than or equal to 0.25."},
      {"six digits of a bound", odd, "5", nullptr,
       "Enter a number greater than or equal to 123457."},
      {"a whole 3.0", count, with_point("3.0"), 3, ""},
      {"a fraction in an int column", count, with_point("2.5"), nullptr, "Enter a valid number."},
      {"beyond 64 bits", count, "1e300", nullptr, "Enter a valid number."},
      {"2^63 itself", count, "9223372036854775808", nullptr, "Enter a valid number."},
      {"-2^63", count, "-9223372036854775808", Json(std::int64_t(INT64_MIN)), ""},
      {"text with blanks", text, "  1,500 ", "  1,500 ", ""},
      {"empty text", text, "", "", ""},
      {"a decimal comma", plain, "1,5", 1.5, ""},
  };
  if (comma_run()) {
    out.push_back({"comma, de_DE", plain, "1,500", 1.5, ""});
    out.push_back(
        {"point groups, de_DE", plain, "1.500", nullptr, testing::grouped_refusal("1500")});
    out.push_back({"point groups in an int column", count, "1.000", nullptr,
                   testing::grouped_refusal("1000")});
  } else {
    out.push_back(
        {"comma groups, en_US", plain, "1,500", nullptr, testing::grouped_refusal("1500")});
    out.push_back({"a point, en_US", plain, "1.500", 1.5, ""});
    out.push_back({"comma groups in an int column", count, "1,000", nullptr,
                   testing::grouped_refusal("1000")});
    out.push_back({"grouped inside an expression", plain, "2*1,500", nullptr,
                   testing::grouped_refusal("2*1500")});
  }
  return out;
}

TEST(DataTableCellCheckLocale, TypedValuesAreStoredOrRefusedInTheirCell) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    Json rows = Json::array({Json{{"v", "old"}}});
    CallLog log;
    DataTable table({c.column}, rows, new_point(), "SI", log.snapshot(), log.commit());
    QTableWidgetItem* item = table.t->item(0, 0);
    item->setText(QString::fromStdString(c.typed));
    EXPECT_EQ(item->text().toStdString(), c.typed);  // never rewritten
    if (c.stored.is_null()) {
      EXPECT_EQ(rows[0]["v"], Json("old"));
      EXPECT_EQ(log.calls, "");
      EXPECT_EQ(item->data(CELL_ERROR_ROLE).toString().toStdString(), c.says);
      EXPECT_EQ(item->toolTip().toStdString(), c.says);
      EXPECT_EQ(item->background().color().name().toUpper(), "#FAE8E6");
      EXPECT_EQ(item->foreground().color().name().toUpper(), "#B3261E");
    } else {
      EXPECT_EQ(rows[0]["v"], c.stored);
      EXPECT_EQ(rows[0]["v"].type(), c.stored.type());
      EXPECT_EQ(log.calls, "sc");
      EXPECT_FALSE(item->data(CELL_ERROR_ROLE).isValid());
    }
  }
}

TEST(DataTableCellCheck, AGoodValueClearsTheMarkAndARefreshKeepsIt) {
  Json rows = Json::array({Json{{"v", 0.5}}, Json{{"v", 0.75}}});
  CallLog log;
  DataTable table({TableColumn{.header = "Ratio", .attr = "v", .lo = 0.0, .hi = 1.0}}, rows, new_point(),
                  "SI", log.snapshot(), log.commit());
  table.t->item(0, 0)->setText("5");
  table.t->item(1, 0)->setText("7");
  ASSERT_TRUE(table.t->item(0, 0)->data(CELL_ERROR_ROLE).isValid());
  ASSERT_TRUE(table.t->item(1, 0)->data(CELL_ERROR_ROLE).isValid());
  EXPECT_EQ(log.calls, "");

  // The accepted value goes in and the cell's own colors and tooltip go.
  table.t->item(0, 0)->setText("1");
  QTableWidgetItem* fixed = table.t->item(0, 0);
  EXPECT_EQ(rows[0]["v"], Json(1.0));
  EXPECT_FALSE(fixed->data(CELL_ERROR_ROLE).isValid());
  EXPECT_FALSE(fixed->data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(fixed->data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(fixed->toolTip(), "");
  EXPECT_EQ(log.calls, "sc");

  // A refill keeps the other cell as typed, with its refusal; the stored
  // value is the old one until the cell is mended.
  table.refresh();
  QTableWidgetItem* refilled = table.t->item(1, 0);
  EXPECT_EQ(refilled->text().toStdString(), "7");
  EXPECT_TRUE(refilled->data(CELL_ERROR_ROLE).isValid());
  EXPECT_TRUE(refilled->data(Qt::BackgroundRole).isValid());
  EXPECT_EQ(rows[1]["v"], Json(0.75));
  EXPECT_EQ(log.calls, "sc");
  // New rows put in place of the old ones come unmarked, from what they hold.
  table.set_rows(rows);
  refilled = table.t->item(1, 0);
  EXPECT_EQ(refilled->text().toStdString(), with_point("0.75"));
  EXPECT_FALSE(refilled->data(CELL_ERROR_ROLE).isValid());
  EXPECT_FALSE(refilled->data(Qt::BackgroundRole).isValid());
}

TEST(DataTableCellCheck, TypingIntoTheEditorReachesTheCheck) {
  Json rows = Json::array({Json{{"v", 0.5}}});
  CallLog log;
  DataTable table({TableColumn{.header = "Ratio", .attr = "v", .lo = 0.0, .hi = 1.0}}, rows, new_point(),
                  "SI", log.snapshot(), log.commit());
  table.show();
  table.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
  table.t->setFocus();
  table.t->setCurrentCell(0, 0);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "3");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits on the next turn
  EXPECT_EQ(table.t->item(0, 0)->text(), "3");
  EXPECT_EQ(table.t->item(0, 0)->toolTip().toStdString(), "Enter a number between 0 and 1.");
  EXPECT_EQ(rows[0]["v"], Json(0.5));
  EXPECT_EQ(log.calls, "");
}

TEST(DataTableCellCheck, EditsDuringARefillAndOutsideTheRowsAreIgnored) {
  Json rows = Json::array({Json{{"v", 0.5}}});
  CallLog log;
  DataTable table({TableColumn{.header = "Load", .attr = "v"}}, rows, new_point(), "SI", log.snapshot(),
                  log.commit());
  // The caller shortened its list without a refresh: the cell has no row.
  rows.clear();
  table.t->item(0, 0)->setText("2");
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(log.calls, "");
}

TEST(DataTableCellCheck, ARowThatIsNoObjectRefusesTheWriteAfterTheSnapshot) {
  Json rows = Json::array({Json{{"v", 0.5}}});
  CallLog log;
  DataTable table({TableColumn{.header = "Load", .attr = "v"}}, rows, new_point(), "SI", log.snapshot(),
                  log.commit());
  rows[0] = Json::array({1, 2});
  std::exception_ptr seen;
  const auto previous =
      base::set_unhandled_failure_handler([&](std::exception_ptr e) { seen = e; });
  table.t->item(0, 0)->setText("2");
  base::set_unhandled_failure_handler(previous);
  ASSERT_TRUE(seen);
  EXPECT_THROW(std::rethrow_exception(seen), WrongTypeError);
  EXPECT_EQ(log.calls, "s");
  EXPECT_EQ(rows[0], Json::array({1, 2}));
}

}  // namespace
}  // namespace tarvex::ui
