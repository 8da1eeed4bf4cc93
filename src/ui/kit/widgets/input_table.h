#pragma once
// The editable point table of the input dialogs: a DataTable whose owner gets
// a change notice after every stored change, with a context menu of "Copy"
// (the whole table to the clipboard at full precision), "Paste" and
// "Import CSV…" (rows from pasted text or a CSV or text file, all or
// nothing), and the check the dialog's OK asks before it accepts.
//
// It works in display units: copy, paste and import read and write the row
// values as they are. Rows are the caller's array, changed in place and never
// replaced; it holds at most model::MAX_TABLE_ROWS rows after a paste or an
// import. GUI thread only.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>

#include "ui/kit/tables/data_table.h"

namespace tarvex::ui {

class InputTable : public DataTable {
 public:
  // changed runs after every accepted cell edit, choice, row action and
  // paste or import; never for refusals, refreshes or at construction.
  InputTable(std::vector<TableColumn> columns, Json& rows, RowFactory factory, std::string system = "SI",
             Callback changed = {}, int min_rows = 2, bool stretch_rows = false);

  // False while a cell shows a refused edit (its background is the error
  // colour #FAE8E6), hidden columns included; true otherwise.
  bool valid() const;

  // The columns copy and paste exchange, in order: visible ones of any kind
  // but "button", as they are at this moment.
  std::vector<const TableColumn*> data_columns() const;

  // Puts the whole table on the clipboard as tab-separated text.
  void copy_data();

  // Reads text into new rows and, when all of it is valid, adds them after
  // the existing rows (replace: in their place), refreshes and sends the
  // change notice; returns the number of rows read. Otherwise throws
  // ContentError with a sentence naming row and column of the first fault,
  // and nothing changes.
  int append_text(std::string_view text, bool replace = false);

  // Appends the clipboard's text; a fault shows in a "Paste data" warning box.
  void paste_data();

  // Asks for a file and appends its rows; a cancelled dialog does nothing, a
  // fault of reading or of the text shows in an "Import data" warning box.
  void import_csv();

  // The part of import_csv after the dialog: appends the rows of the file at
  // path or shows why not.
  void import_path(const std::filesystem::path& path);

  const Callback& change_callback() const { return change_callback_; }

 protected:
  // The menu of Copy, Paste and "Import CSV…" at point of the table's viewport.
  void context_menu(const QPoint& point);

 private:
  Callback change_callback_;
};

}  // namespace tarvex::ui
