#pragma once
// The editable table of points (depths, curve points, loads, modifiers): one
// table row per row object of the caller's array and one table column per
// column record, with "Add Row", "Insert Row" and "Delete Row" above it.
// Every accepted edit is written straight into the caller's row objects,
// between the owner's two callbacks: snapshot before the change (an undo
// point) and commit after it (mark modified, redraw). A refused value is
// marked in its cell and never stored; refills and refusals call neither
// callback.
//
// The table keeps a pointer to the caller's array, which must outlive it,
// and changes that array in place. It owns its column records; the owner
// reaches them through column_list() (set_system writes new choices into them, and
// a changed lo or hi applies from the next edit) but never adds or removes
// one. GUI thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

#include "base/json.h"
#include "ui/kit/common/table_look.h"
#include "ui/kit/forms/keyed_list.h"
#include "ui/kit/tables/column.h"

namespace tarvex::ui {

// Makes a table opaque white with dark text whatever the desktop's colour
// scheme: Base, AlternateBase and Window #FFFFFF, Text and WindowText
// #25303A, on the table and on its viewport, which fills its background.
void force_light_table(QTableView* table);

// The cell editor of one number column: a NumericLineEdit within the
// column's lo and hi (lo_open is the cell check's business), blank not
// allowed. It reads the record each time it makes an editor. Painting and the
// text between cell and editor are those of the table look.
class NumericDelegate : public CellPainter {
 public:
  // The record is columns[index]; columns must outlive the delegate.
  NumericDelegate(const std::vector<TableColumn>& columns, std::size_t index, QTableView* table);

  const TableColumn& column() const { return (*columns_)[index_]; }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

 private:
  const std::vector<TableColumn>* columns_;
  std::size_t index_;
};

class DataTable : public QWidget {
 public:
  // The most pixels that one column's contents, and the whole table, may ask for.
  static constexpr int MAX_COLUMN_WIDTH = 190;
  static constexpr int MAX_WIDTH = 720;

  // Builds the table and fills it from rows. InputError names the first
  // column that lacks header, attr, choices (choice columns) or on_click
  // (button columns); WrongTypeError when rows is no array. min_rows is the least
  // number of rows the height makes room for; with stretch_rows the table
  // takes the height its layout gives it and is white all over.
  DataTable(std::vector<TableColumn> columns, Json& rows, RowFactory new_row, std::string system = "SI",
            Callback snapshot = {}, Callback commit = {}, QWidget* parent = nullptr,
            int min_rows = 2, bool stretch_rows = false);

  // The inner table. Owners fit its height and hide columns on it.
  QTableWidget* t = nullptr;

  // A stretching table prefers the height of its rows and one spare row for
  // the next one (min_rows to 12 rows), so a layout that sizes by hints
  // leaves no empty rows; other tables keep the layout's hint.
  QSize sizeHint() const override;
  // Without the spare row a stretching table prefers its rows alone: what a
  // dialog short of room gives up first. On at construction.
  void set_spare_row(bool on);
  bool spare_row() const { return spare_row_; }

  // Rebuilds every cell from the rows, then fits the minimum size, the action
  // buttons and the empty-table mark. A refused cell keeps what was typed
  // and its refusal (a row action moves it with its row): it stands until
  // it is mended or the dialog is cancelled, never silently put back.
  // Calls neither callback.
  void refresh();
  // rows (the array itself, which must outlive the table) becomes the row
  // list, whose cells hold no refusal yet; then refresh.
  void set_rows(Json& rows);
  // Relabels the headers for "SI" or "US", rebuilds the choices of columns
  // with a choices_fn, then refresh. Nothing happens for the present system.
  void set_system(const std::string& system);

  // The three row actions, each between snapshot and commit. Insert puts the
  // new row before the current one (none current: at the end); delete does
  // nothing without a current row.
  void add_row();
  void insert_row();
  void delete_row();

  // The header texts: title, then " (unit label)" when the column has a unit.
  QStringList label_header() const;

  std::vector<TableColumn>& column_list() { return cols_; }
  const std::vector<TableColumn>& column_list() const { return cols_; }
  Json& rows_of() const { return *rows_; }
  const RowFactory& new_row_values() const { return new_row_; }
  const std::string& unit_system() const { return system_; }
  bool filling() const { return filling_; }
  int min_row_count() const { return min_rows_; }
  bool stretches_rows() const { return stretch_rows_; }
  // "Add Row", "Insert Row", "Delete Row" in that order.
  const KeyedList<QPushButton*>& action_buttons() const { return action_buttons_; }

 protected:
  // "Delete Row" is enabled exactly while there is a current row.
  void update_actions();
  // Minimum height: the header plus the rows shown (min_rows up to 12, or
  // min_rows alone when stretching), then fit_width.
  void fit();
  // The height of the inner table that shows the header and rows rows.
  int table_height(int rows) const;
  // The header's height follows its columns' widths (a text wrapped in a
  // narrow column before the first layout makes it taller): each change of
  // it fits the height again.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Minimum width: per column the wider of its full header text + 20 px and
  // its contents (at most MAX_COLUMN_WIDTH), never less than an interactive
  // column's present width; plus the scroll bar and the frame; at most
  // MAX_WIDTH.
  void fit_width();
  // Stores the picked entry's value of the combo box in cell (r, c).
  void combo_changed(int r, int c);
  // Checks the typed text of item against its column: stores an accepted
  // value, or marks the cell with the reason and stores nothing.
  void cell_changed(QTableWidgetItem* item);

 private:
  void fill_cell(int r, int c);
  // refresh, with each refused cell of row r put back at moved(r) (none:
  // its row is gone).
  void refresh_moving(const std::function<std::optional<int>(int)>& moved);

  std::vector<TableColumn> cols_;
  Json* rows_;
  RowFactory new_row_;
  std::string system_;
  Callback snapshot_;
  Callback commit_;
  bool filling_ = false;
  int min_rows_;
  bool stretch_rows_;
  bool spare_row_ = true;
  KeyedList<QPushButton*> action_buttons_;
};

}  // namespace tarvex::ui
