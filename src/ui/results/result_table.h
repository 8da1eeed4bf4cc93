#pragma once
// The read-only table of one computed result table in display units. The
// view shows at first only the table's main columns (the compact view); its
// detailed view pages through every column four at a time beside the first
// one. Selected cells copy to the clipboard as tab-separated text, exactly
// as shown. Numbers stand at the right of their cells, as in the input
// tables; texts at the left.
//
// The view is a QTableView over a ResultTableModel that writes a cell only
// when the view asks for it: the all-methods capacity table of a long pile
// runs to 90,000 rows, and items for every cell would be rebuilt at each
// change of method or kind.
//
// State kept on the view as dynamic properties, read by compact_table:
//   "show_details"  bool, the detailed view is on (unset: off);
//   "detail_page"   int, the shown column group, any integer, taken modulo
//                   the group count (unset: 0);
//   "focus_column"  text, a column key that with "method" and "depth" makes
//                   up the compact view; empty or unset: none.
// GUI thread only.
#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <algorithm>
#include <optional>
#include <string>

#include "results/table.h"

namespace tarvex::ui {

inline constexpr int RESULT_COLUMN_MIN_WIDTH = 65;
inline constexpr int RESULT_TABLE_MIN_HEIGHT = 110;
// Columns of one group of the detailed view, beside the first column.
inline constexpr int COLUMN_GROUP = 4;

// The groups of a detailed view of a table of n columns: its columns after
// the first, COLUMN_GROUP at a time, at least one group.
inline int column_groups_of(int n) { return std::max(1, (n - 1 + COLUMN_GROUP - 1) / COLUMN_GROUP); }
// The first column shown by page p of that view (p taken modulo the groups,
// a negative p from the end).
inline int first_column_of(int page, int n) {
  const int groups = column_groups_of(n);
  return 1 + COLUMN_GROUP * (((page % groups) + groups) % groups);
}

class ResultTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ResultTableModel(QObject* parent = nullptr);

  // Shows table in system ("SI" or "US") with the display decimal point of
  // this moment: a reset, so the selection goes. The table shares its rows,
  // which stay valid for as long as the model keeps it.
  void show_table(const results::ResultTable& table, const std::string& system);
  // The table shown, none before the first show_table.
  const std::optional<results::ResultTable>& table() const { return table_; }

  // The header texts as shown now, and their tooltips.
  const QStringList& header_texts() const { return headers_; }
  // Replaces both lists (of one entry per column) with one change signal:
  // a header with a column sized to its contents measures that column at
  // every signal.
  void set_headers(const QStringList& texts, const QStringList& tips);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::optional<results::ResultTable> table_;
  std::string system_ = "SI";
  std::string point_ = ".";
  QStringList headers_;
  QStringList tips_;
  mutable bool failure_reported_ = false;
};

// Fixes the view's height to show its header and its rows, at most
// max_rows of them (more scroll), so that no empty body stands below them.
void fit_rows(QTableView* view, int max_rows);

// The shown table of a result table view (its marker), or nullptr for any
// other view and for one not filled yet.
const results::ResultTable* shown_table(const QTableView* view);

// A new parentless result table view filled with table: single-cell extended
// selection, no editing, no row numbers, rows ROW_H_INFO high, columns at
// least RESULT_COLUMN_MIN_WIDTH wide, at least RESULT_TABLE_MIN_HEIGHT high,
// the house look and the empty mark, and its actions in this order, which are
// also its context menu: "Copy selected cells" (the standard Copy shortcut
// while it or a child has the focus), "Detailed columns" (checkable) and
// "Next column group".
QTableView* output_table(const results::ResultTable& table, const std::string& system);

// Shows table in view (a view of output_table) in system and applies the
// column view; properties and actions stay as they were.
void fill_table(QTableView* view, const results::ResultTable& table, const std::string& system);

// Applies the compact or detailed column view of a filled view from its
// properties, puts every unit on a second header line (the header's tooltip
// keeps the text as it was before), stretches the columns over the width
// (a "method" or "name" column fits its contents) and turns the horizontal
// scroll bar off. A view without a shown table is left alone.
void compact_table(QTableView* view);

// The clipboard text of the view's visible selected cells: the header line
// and one line per row from the first to the last selected row, with the
// visible columns from the first to the last selected column; a cell not
// selected is an empty field. Tabs between fields, line feeds between lines,
// none at the end. Empty when no visible cell is selected.
QString selected_cells_text(const QTableView* view);

}  // namespace tarvex::ui
