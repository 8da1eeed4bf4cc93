#pragma once
// The modal editor of one list of rows (curve points, depths, movements): a
// table with a live x-y plot of its first two columns when both are numeric,
// optionally a form over a record that belongs to the list, buttons that
// replace the rows from the clipboard and copy them to it, and an OK that
// refuses marked inputs and numbers that are not finite.
//
// It edits deep copies. After exec answered accepted the caller reads rows
// and data (display units, as it passed them), copies them where they
// belong, then disposes of the dialog; after a rejection it reads nothing.
// GUI thread only.
#include <QDialog>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "ui/kit/tables/column.h"
#include "ui/kit/widgets/refusal_line.h"

class QCustomPlot;
class QDialogButtonBox;
class QLabel;
class QShowEvent;

namespace tarvex::ui {

class BoundForm;
class InputTable;

class CurveInputDialog : public QDialog {
  Q_OBJECT

 public:
  // metadata null or empty: data starts as an empty object. fields empty: no
  // form. plot: asks for the plot, shown only when there are two numeric
  // leading columns (a column without kind counts as numeric).
  CurveInputDialog(const QString& title, std::vector<TableColumn> columns, const base::Json& rows,
                   RowFactory factory, const std::string& system, QWidget* parent = nullptr,
                   const base::Json& metadata = base::Json(), std::vector<base::Json> fields = {},
                   bool plot = true);

  // "Paste from clipboard": the clipboard's rows replace all rows; a text
  // the table cannot read shows a "Paste" warning and changes nothing.
  void paste();
  // Redraws the plot from rows, in table order; nothing without a plot.
  void refresh_plot();
  // OK: closes as accepted unless an input is marked or a real number in the
  // rows or among the record's top-level values is not finite.
  void accept() override;
  // The button box makes OK the default at every show; Enter in a cell or a
  // field must not close the editor, so it is taken back.
  void showEvent(QShowEvent* event) override;

  base::Json rows;  // the edited list, in table order
  base::Json data;  // the edited record

 private:
  void accept_step();
  // What OK would refuse now: an unusable cell or field, then a number that
  // is not finite.
  std::optional<QString> input_refusal();

  const std::vector<TableColumn> columns;
  const bool curved;
  QCustomPlot* plot = nullptr;
  BoundForm* form = nullptr;
  InputTable* table = nullptr;
  RefusalLine* error = nullptr;
  QDialogButtonBox* buttons = nullptr;
};

// The text of a column as a heading or an axis title: its header, then the
// unit label in system in parentheses when it has a unit.
QString axis_title(const TableColumn& column, const std::string& system);

}  // namespace tarvex::ui
