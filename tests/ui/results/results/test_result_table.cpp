// The result table view: compact and detailed column views, the two-line
// headers, refills, its actions and the copied text.
#include <gtest/gtest.h>
#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <memory>
#include <string>
#include <vector>

#include "base/unhandled_failure.h"
#include "results/builder.h"
#include "support/styled_app.h"
#include "ui/results/result_table.h"
#include "ui/results/results/results_support.h"

namespace tarvex::ui {
namespace {

using base::Json;
using results::ResultTable;

// A table whose column titles are their keys in capitals; every column but
// "method" and "name" is a force. Cell (r, c) holds r * 10 + c.
ResultTable table_of(const std::vector<std::string>& keys, const std::string& category = "capacity",
                     const std::string& key = "t", int rows = 6) {
  results::Columns columns;
  for (const std::string& k : keys) {
    const bool text = k == "method" || k == "name";
    columns.push_back({k, QString::fromStdString(k).toUpper().toStdString(), text ? "" : "force"});
  }
  Json list = Json::array();
  for (int r = 0; r < rows; ++r) {
    Json row = Json::object();
    for (std::size_t c = 0; c < keys.size(); ++c) row[keys[c]] = r * 10 + int(c);
    list.push_back(row);
  }
  return ResultTable(key, category, "Title", columns, list);
}

std::vector<std::string> numbered(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("c" + std::to_string(i));
  return keys;
}

std::vector<int> shown(const QTableView* view) {
  std::vector<int> out;
  for (int c = 0; c < view->model()->columnCount(); ++c) {
    if (!view->isColumnHidden(c)) out.push_back(c);
  }
  return out;
}

std::vector<std::string> shown_keys(const QTableView* view) {
  std::vector<std::string> out;
  for (int c : shown(view)) out.push_back(shown_table(view)->columns[std::size_t(c)].key);
  return out;
}

std::vector<int> range(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

class ResultTableView : public ::testing::Test {
 protected:
  void SetUp() override { testing::styled_app(); }
};

TEST_F(ResultTableView, CompactViewShowsTheMainColumnsOfTheCategory) {
  struct Case {
    std::vector<std::string> keys;
    std::string category;
    std::string key;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases{
      {{"distance", "depth", "shaft", "tip", "weight", "nominal", "design_shaft", "design_tip",
        "design"},
       "capacity",
       "capacity-0",
       {"depth", "shaft", "tip", "nominal", "design"}},
      // Tip-movement steps read as load cases ...
      {{"name", "head_load", "head_movement", "shaft_force", "iterations"},
       "sweep_profiles",
       "sweep-cases",
       {"name", "head_load", "head_movement"}},
      // ... any other sweep table as a profile.
      {{"distance", "depth", "force", "movement", "strain"},
       "sweep_profiles",
       "sweep-nodes-0",
       {"depth", "force", "movement"}},
      {{"name", "load", "movement", "weight"}, "settlement", "cases", {"name", "load", "movement"}},
      // No main set: every column.
      {{"movement", "resistance"}, "transfer", "tz-0", {"movement", "resistance"}},
      {{"movement", "resistance"}, "generated_transfer", "auto-tz-0", {"movement", "resistance"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QTableView> view(output_table(table_of(c.keys, c.category, c.key), "SI"));
    EXPECT_EQ(shown_keys(view.get()), c.expected) << c.key;
  }
}

TEST_F(ResultTableView, FocusColumnReplacesTheMainSet) {
  const ResultTable table = table_of({"method", "depth", "shaft", "tip", "nominal", "design"});
  std::unique_ptr<QTableView> view(output_table(table, "SI"));
  const std::vector<std::pair<QString, std::vector<std::string>>> cases{
      {"nominal", {"method", "depth", "nominal"}},
      {"plug_length", {"method", "depth"}},                            // a key the table lacks
      {"", {"method", "depth", "shaft", "tip", "nominal", "design"}},  // empty acts as unset
  };
  for (const auto& [focus, expected] : cases) {
    view->setProperty("focus_column", focus);
    compact_table(view.get());
    EXPECT_EQ(shown_keys(view.get()), expected) << focus.toStdString();
  }
}

TEST_F(ResultTableView, DetailedViewPagesThroughGroupsOfFour) {
  std::unique_ptr<QTableView> view(output_table(table_of(numbered(12)), "SI"));
  view->setProperty("show_details", true);
  const std::vector<std::pair<int, std::vector<int>>> pages{
      {0, range(0, 4)},     {1, {0, 5, 6, 7, 8}},
      {2, {0, 9, 10, 11}},  {3, range(0, 4)},      // wraps to the first group
      {-1, {0, 9, 10, 11}},                        // the last group
      {-3, range(0, 4)},    {-4, {0, 9, 10, 11}},  // the remainder is never negative
  };
  for (const auto& [page, expected] : pages) {
    view->setProperty("detail_page", page);
    compact_table(view.get());
    EXPECT_EQ(shown(view.get()), expected) << "page " << page;
  }
}

TEST_F(ResultTableView, NarrowTablesHaveOneGroup) {
  for (int n : {1, 5}) {
    std::unique_ptr<QTableView> view(output_table(table_of(numbered(n), "transfer"), "SI"));
    view->setProperty("show_details", true);
    for (int page : {0, 1, 2, -1}) {
      view->setProperty("detail_page", page);
      compact_table(view.get());
      EXPECT_EQ(shown(view.get()), range(0, n - 1)) << n << " columns, page " << page;
    }
  }
}

TEST_F(ResultTableView, RefillKeepsTheStateAndTakesThePageModuloTheNewGroupCount) {
  std::unique_ptr<QTableView> view(output_table(table_of(numbered(12)), "SI"));
  view->setProperty("show_details", true);
  view->setProperty("detail_page", 2);
  compact_table(view.get());
  view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select);

  fill_table(view.get(), table_of(numbered(6), "capacity", "other", 3), "SI");
  EXPECT_EQ(shown_table(view.get())->key, "other");
  EXPECT_EQ(view->model()->rowCount(), 3);
  EXPECT_EQ(shown(view.get()), range(0, 4));  // page 2 of G = 2 is the first group
  EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());
  EXPECT_EQ(view->property("detail_page").toInt(), 2);
}

TEST_F(ResultTableView, UnitsStandOnASecondHeaderLineAndTheTooltipKeepsTheText) {
  std::unique_ptr<QTableView> view(output_table(table_of({"method", "depth", "shaft"}), "US"));
  QAbstractItemModel* model = view->model();
  auto text = [&](int c) { return model->headerData(c, Qt::Horizontal).toString(); };
  auto tip = [&](int c) {
    return model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
  };
  EXPECT_EQ(text(0), "METHOD");
  EXPECT_EQ(tip(0), "METHOD");
  EXPECT_EQ(text(2), "SHAFT\n(kip)");
  EXPECT_EQ(tip(2), "SHAFT (kip)");
  // A second pass without a refill finds the text already split.
  compact_table(view.get());
  EXPECT_EQ(text(2), "SHAFT\n(kip)");
  EXPECT_EQ(tip(2), "SHAFT\n(kip)");
  // A refill starts again from the table's headers.
  fill_table(view.get(), table_of({"method", "depth", "shaft"}), "SI");
  EXPECT_EQ(tip(2), "SHAFT (kN)");
  EXPECT_EQ(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
  EXPECT_EQ(view->horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);
  EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(ResultTableView, CellsAreTheTablesDisplayCells) {
  const auto record = testing::shared(testing::combined_record());
  for (const std::string system : {"SI", "US"}) {
    for (const ResultTable& table : results::result_tables(record, 100.0)) {
      std::unique_ptr<QTableView> view(output_table(table, system));
      const results::TableCells cells = table.cells(system);
      const QAbstractItemModel* model = view->model();
      ASSERT_EQ(model->rowCount(), int(cells.rows.size())) << table.key;
      ASSERT_EQ(model->columnCount(), int(cells.headers.size())) << table.key;
      for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
          EXPECT_EQ(model->index(r, c).data().toString().toStdString(),
                    cells.rows[std::size_t(r)][std::size_t(c)])
              << table.key << " " << r << "," << c;
        }
      }
      EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString(),
                cells.headers[0]);
    }
  }
}

TEST_F(ResultTableView, SetUpAndActions) {
  std::unique_ptr<QTableView> view(output_table(table_of({"depth", "shaft"}), "SI"));
  EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectItems);
  EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_FALSE(view->verticalHeader()->isVisible() && view->isVisible());
  EXPECT_EQ(view->horizontalHeader()->minimumSectionSize(), 65);
  EXPECT_EQ(view->minimumHeight(), 110);
  EXPECT_EQ(view->contextMenuPolicy(), Qt::ActionsContextMenu);
  const QList<QAction*> actions = view->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), "Copy selected cells");
  EXPECT_EQ(actions[0]->shortcut(), QKeySequence(QKeySequence::Copy));
  EXPECT_EQ(actions[0]->shortcutContext(), Qt::WidgetWithChildrenShortcut);
  EXPECT_EQ(actions[1]->text(), "Detailed columns");
  EXPECT_TRUE(actions[1]->isCheckable());
  EXPECT_FALSE(actions[1]->isChecked());
  EXPECT_EQ(actions[2]->text(), "Next column group");
  EXPECT_TRUE(actions[2]->shortcut().isEmpty());
}

TEST_F(ResultTableView, DetailedColumnsEntrySwitchesTheView) {
  std::unique_ptr<QTableView> view(output_table(table_of(numbered(12), "transfer"), "SI"));
  QAction* details = view->actions()[1];
  details->setChecked(true);
  EXPECT_TRUE(view->property("show_details").toBool());
  EXPECT_EQ(shown(view.get()), range(0, 4));
  details->setChecked(false);
  EXPECT_EQ(shown(view.get()), range(0, 11));
}

TEST_F(ResultTableView, NextColumnGroupFromTheCompactViewShowsTheSecondGroup) {
  std::unique_ptr<QTableView> view(output_table(table_of(numbered(12), "transfer"), "SI"));
  QAction* details = view->actions()[1];
  QAction* next = view->actions()[2];
  next->trigger();
  EXPECT_TRUE(details->isChecked());
  EXPECT_EQ(view->property("detail_page").toInt(), 1);
  EXPECT_EQ(shown(view.get()), (std::vector<int>{0, 5, 6, 7, 8}));
  next->trigger();
  EXPECT_EQ(shown(view.get()), (std::vector<int>{0, 9, 10, 11}));

  std::unique_ptr<QTableView> narrow(output_table(table_of(numbered(4), "transfer"), "SI"));
  narrow->actions()[2]->trigger();
  EXPECT_EQ(shown(narrow.get()), range(0, 3));
}

TEST_F(ResultTableView, AMalformedCellIsReportedOnceAndShownEmpty) {
  // A "control" column needs the row's control entry to pick its unit.
  Json rows =
      Json::array({Json{{"name", "A"}, {"target", 1.0}}, Json{{"name", "B"}, {"target", 2.0}}});
  const ResultTable table("cases", "settlement", "Load cases",
                          {{"name", "Case", ""}, {"target", "Target", "control"}}, rows);
  int reported = 0;
  const base::FailureHandler before =
      base::set_unhandled_failure_handler([&](std::exception_ptr) { ++reported; });
  std::unique_ptr<QTableView> view(output_table(table, "SI"));
  const QAbstractItemModel* model = view->model();
  EXPECT_EQ(model->index(0, 0).data().toString(), "A");
  EXPECT_FALSE(model->index(0, 1).data().isValid());
  EXPECT_FALSE(model->index(1, 1).data().isValid());
  EXPECT_EQ(reported, 1);
  fill_table(view.get(), table, "SI");  // a new fill may report again
  EXPECT_FALSE(model->index(1, 1).data().isValid());
  EXPECT_EQ(reported, 2);
  base::set_unhandled_failure_handler(before);
}

class ResultTableCopy : public ResultTableView {
 protected:
  void select(QTableView* view, int r, int c) {
    view->selectionModel()->select(view->model()->index(r, c), QItemSelectionModel::Select);
  }
  QString copied(QTableView* view) {
    QGuiApplication::clipboard()->setText("before");
    view->actions()[0]->trigger();
    return QGuiApplication::clipboard()->text();
  }
};

TEST_F(ResultTableCopy, OneCellGivesItsHeaderAndText) {
  std::unique_ptr<QTableView> view(output_table(table_of({"depth", "shaft"}, "transfer"), "SI"));
  select(view.get(), 1, 1);
  EXPECT_EQ(copied(view.get()), "SHAFT (kN)\n11");
}

TEST_F(ResultTableCopy, RowsBetweenSelectedRowsAreEmptyLines) {
  std::unique_ptr<QTableView> view(output_table(table_of({"depth", "shaft"}, "transfer"), "SI"));
  select(view.get(), 2, 0);
  select(view.get(), 5, 0);
  EXPECT_EQ(copied(view.get()), "DEPTH (kN)\n20\n\n\n50");
}

TEST_F(ResultTableCopy, UnselectedCellsKeepTheirTabs) {
  std::unique_ptr<QTableView> view(
      output_table(table_of({"depth", "shaft", "tip"}, "transfer"), "SI"));
  select(view.get(), 0, 0);
  select(view.get(), 1, 2);
  EXPECT_EQ(copied(view.get()), "DEPTH (kN)\tSHAFT (kN)\tTIP (kN)\n0\t\t\n\t\t12");
}

TEST_F(ResultTableCopy, HiddenColumnsAreLeftOut) {
  // The compact capacity view hides weight between shaft and tip.
  std::unique_ptr<QTableView> view(
      output_table(table_of({"depth", "shaft", "weight", "tip"}), "SI"));
  ASSERT_TRUE(view->isColumnHidden(2));
  view->selectionModel()->select(
      QItemSelection(view->model()->index(3, 1), view->model()->index(4, 3)),
      QItemSelectionModel::Select);
  EXPECT_EQ(copied(view.get()), "SHAFT (kN)\tTIP (kN)\n31\t33\n41\t43");
}

TEST_F(ResultTableCopy, NothingSelectedLeavesTheClipboard) {
  std::unique_ptr<QTableView> view(output_table(table_of({"depth", "weight"}), "SI"));
  select(view.get(), 1, 1);  // weight is hidden in the compact view
  EXPECT_EQ(copied(view.get()), "before");
}

}  // namespace
}  // namespace tarvex::ui
