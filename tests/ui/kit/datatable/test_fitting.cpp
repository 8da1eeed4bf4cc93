// The minimum size a table asks of its layout: room for min_rows to 12 rows
// under the header's own height, and per column the wider of the full header
// text and the contents (capped at 190 px), the whole at most 720 px.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "ui/kit/datatable/datatable_support.h"
#include "ui/kit/tables/data_table.h"

namespace tarvex::ui {
namespace {

using testing::new_point;

Json rows_of(int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i) rows.push_back(Json{{"z", i * 0.5}, {"q", 10.0 * i}});
  return rows;
}

std::vector<TableColumn> depth_load() {
  return {TableColumn{.header = "Depth", .attr = "z"}, TableColumn{.header = "Load", .attr = "q"}};
}

int size_hint(QTableView* t, int column) {
  return static_cast<QAbstractItemView*>(t)->sizeHintForColumn(column);
}

// The header is given a height of its own, as a shown table's layout would.
int height_with_header(DataTable& table, int header_height) {
  QHeaderView* h = table.t->horizontalHeader();
  h->resize(h->width(), header_height);
  table.refresh();
  return table.t->minimumHeight();
}

TEST(DataTableFitting, TheHeightHoldsMinRowsUpToTwelveUnderTheHeader) {
  struct Case {
    int rows;
    int min_rows;
    bool stretch;
    int header;
    int shown;  // rows the height makes room for
  };
  const Case cases[] = {
      {20, 2, false, 26, 12},  // more than 12 rows scroll
      {20, 2, true, 26, 2},    // stretched: min_rows whatever the rows
      {0, 2, false, 26, 2},    // empty: still room for min_rows
      {5, 2, false, 26, 5},   {5, 8, false, 26, 8},
      {3, 2, false, 0, 3},  // no header height yet: 26 is taken
  };
  for (const Case& c : cases) {
    Json rows = rows_of(c.rows);
    DataTable table(depth_load(), rows, new_point(), "SI", {}, {}, nullptr, c.min_rows, c.stretch);
    const int frame = table.t->frameWidth();
    EXPECT_EQ(height_with_header(table, c.header), 26 + c.shown * 28 + 2 * frame + 2)
        << c.rows << " rows, min " << c.min_rows << (c.stretch ? ", stretched" : "");
  }
  // The worked figures, with the one-pixel frame of the window's look.
  Json twenty = rows_of(20);
  DataTable fitted(depth_load(), twenty, new_point());
  DataTable stretched(depth_load(), twenty, new_point(), "SI", {}, {}, nullptr, 2, true);
  ASSERT_EQ(fitted.t->frameWidth(), 1);
  EXPECT_EQ(height_with_header(fitted, 26), 366);
  EXPECT_EQ(height_with_header(stretched, 26), 86);
}

TEST(DataTableFitting, AStretchingTablePrefersItsRowsAndOneToAdd) {
  struct Case {
    int rows;
    int shown;  // rows the preferred height holds
  };
  // Two at least (min_rows), twelve at most.
  const Case cases[] = {{0, 2}, {1, 2}, {2, 3}, {5, 6}, {11, 12}, {30, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    Json rows = rows_of(c.rows);
    DataTable table(depth_load(), rows, new_point(), "SI", {}, {}, nullptr, 2, true);
    height_with_header(table, 26);
    // The row of action buttons, the layout's spacing of 6 px, then the table.
    const int buttons = table.action_buttons().value("Add Row")->sizeHint().height() + 6;
    EXPECT_EQ(table.sizeHint().height(),
              buttons + 26 + c.shown * 28 + 2 * table.t->frameWidth() + 2);
  }
  // Rows added later count: the hint follows the refill.
  Json rows = rows_of(2);
  DataTable table(depth_load(), rows, new_point(), "SI", {}, {}, nullptr, 2, true);
  height_with_header(table, 26);
  const int before = table.sizeHint().height();
  table.add_row();
  EXPECT_EQ(table.sizeHint().height(), before + 28);
}

// The header's height is known only once the columns have their widths: a
// shown header laid out anew, without a refill, takes the height with it.
TEST(DataTableFitting, TheHeightFollowsTheHeaderAsItIsLaidOut) {
  for (const bool stretch : {false, true}) {
    SCOPED_TRACE(stretch ? "stretched" : "fitted");
    Json rows = rows_of(1);
    DataTable table(depth_load(), rows, new_point(), "SI", {}, {}, nullptr, 2, stretch);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QHeaderView* h = table.t->horizontalHeader();
    const int own = h->height();
    // Taller, as a wrapped header text makes it, then its own height again.
    for (const int least : {own + 27, 0}) {
      h->setMinimumHeight(least);
      table.resize(table.width() + 10, table.height());  // laid out anew
      ASSERT_TRUE(QTest::qWaitFor([&] { return h->height() == std::max(least, own); }, 2000))
          << "header " << h->height() << ", asked for " << std::max(least, own);
      EXPECT_EQ(table.t->minimumHeight(), h->height() + 2 * 28 + 2 * table.t->frameWidth() + 2)
          << "header " << h->height();
    }
  }
}

TEST(DataTableFitting, WithoutItsSpareRowAStretchingTablePrefersItsRows) {
  struct Case {
    int rows;
    int shown;  // rows the preferred height holds without the spare row
  };
  const Case cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {12, 12}, {30, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    Json rows = rows_of(c.rows);
    DataTable table(depth_load(), rows, new_point(), "SI", {}, {}, nullptr, 2, true);
    height_with_header(table, 26);
    const int with_spare = table.sizeHint().height();
    ASSERT_TRUE(table.spare_row());
    table.set_spare_row(false);
    const int buttons = table.action_buttons().value("Add Row")->sizeHint().height() + 6;
    EXPECT_EQ(table.sizeHint().height(),
              buttons + 26 + c.shown * 28 + 2 * table.t->frameWidth() + 2);
    table.set_spare_row(true);
    EXPECT_EQ(table.sizeHint().height(), with_spare);
  }
}

// What one column asks for, by the rule; the fonts are whatever this machine has.
struct Measure {
  QTableWidget* t;
  int header(int c) const {
    return t->horizontalHeader()->fontMetrics().horizontalAdvance(
               t->horizontalHeaderItem(c)->text()) +
           20;
  }
  int extra() const { return t->verticalScrollBar()->sizeHint().width() + 2 * t->frameWidth() + 4; }
};

TEST(DataTableFitting, LongContentsAskFor190AndLongHeadersForAllTheyNeed) {
  const std::string long_text(80, 'W');
  Json rows = Json::array({Json{{"s", long_text}, {"z", 1.0}}});
  const std::string long_header = "Unit skin friction at the top of the layer below the water";
  DataTable table({TableColumn{.header = "N", .attr = "s", .kind = "text"},
                   TableColumn{.header = long_header, .attr = "z", .unit = "stress"}},
                  rows, new_point());
  const Measure m{table.t};
  ASSERT_GT(size_hint(table.t, 0), 190);
  ASSERT_LT(m.header(0), 190);
  ASSERT_GT(m.header(1), 190);  // the header need is not capped
  EXPECT_EQ(table.t->minimumWidth(), std::min(190 + m.header(1) + m.extra(), 720));
}

TEST(DataTableFitting, TheWholeTableAsksForAtMost720) {
  Json rows = rows_of(2);
  std::vector<TableColumn> cols;
  for (int i = 0; i < 8; ++i)
    cols.push_back(TableColumn{.header = "Shaft resistance " + std::to_string(i), .attr = "z"});
  DataTable table(cols, rows, new_point());
  EXPECT_EQ(table.t->minimumWidth(), 720);
}

TEST(DataTableFitting, AnInteractiveColumnAsksForAtLeastItsWidth) {
  Json rows = rows_of(2);
  DataTable table(
      {TableColumn{.header = "Depth", .attr = "z", .width = 300}, TableColumn{.header = "Load", .attr = "q"}},
      rows, new_point());
  const Measure m{table.t};
  const int load = std::max(m.header(1), std::min(size_hint(table.t, 1), 190));
  EXPECT_EQ(table.t->minimumWidth(), std::min(300 + load + m.extra(), 720));
  // The user widens it: the next refill asks for the new width.
  table.t->setColumnWidth(0, 350);
  table.refresh();
  EXPECT_EQ(table.t->minimumWidth(), std::min(350 + load + m.extra(), 720));
}

}  // namespace
}  // namespace tarvex::ui
