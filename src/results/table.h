#pragma once
// One table of computed results: stored SI rows plus what is needed to show
// them (columns with unit kinds, surface elevation, the place a curve is at).
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "results/columns.h"

namespace tarvex::results {

using base::Json;

// Header texts and the text of every cell, one list per row in column order.
struct TableCells {
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
};

// A table and its cells stay valid however long the table is kept: it
// shares its rows (usually a part of the shared analysis record, which it
// keeps alive) and nobody changes them.
class ResultTable {
 public:
  // rows: a JSON list of row maps, or null; never changed while shared.
  ResultTable(std::string key, std::string category, std::string title, Columns columns,
              std::shared_ptr<const Json> rows, std::optional<double> surface = std::nullopt,
              std::optional<double> place = std::nullopt);
  // Rows of its own (the capacity summary).
  ResultTable(std::string key, std::string category, std::string title, Columns columns, Json rows,
              std::optional<double> surface = std::nullopt,
              std::optional<double> place = std::nullopt);

  std::string key;       // "capacity-summary", "cases", "tz-3" ...
  std::string category;  // "capacity", "settlement", "profiles", "sweep_profiles",
                         // "transfer" or "generated_transfer"
  // The caption; with a place it is a template whose one field is {where}
  // and whose other braces are doubled.
  std::string title;
  Columns columns;
  std::optional<double> surface;  // ground surface elevation, m
  std::optional<double> place;    // depth of the curve a t-z table shows, m
  // A sentence every view prints under the table, or empty: what a column
  // holds where its heading alone would mislead.
  std::string note;

  const Json& rows() const { return *rows_; }
  std::size_t row_count() const { return rows_->is_array() ? rows_->size() : 0; }

  // The title, with the place filled in as a depth or an elevation in the
  // display length unit. point: the decimal point, empty for the display one.
  std::string heading(std::string_view system, std::string_view point = {}) const;
  // The same with the place's number (in the display length unit) written by
  // number.
  std::string heading(std::string_view system,
                      const std::function<std::string(double)>& number) const;

  // Headers with their units and every cell as display text, with the
  // display decimal point; only the first max_rows rows (a preview).
  TableCells cells(std::string_view system,
                   std::size_t max_rows = std::numeric_limits<std::size_t>::max()) const;
  // The headers of cells() alone.
  std::vector<std::string> headers(std::string_view system) const;
  // The one cell of cells() at (row, column), written with point: a view
  // over a long table formats only the cells it shows. Both indexes must be
  // in range.
  std::string cell(std::size_t row, std::size_t column, std::string_view system,
                   std::string_view point) const;

  // The unit kind of the cell at (row, column): the column's, or for a
  // "control" column "force" in a row under head-load control, else
  // "movement". NotFoundError for a control column's row without a control.
  std::string unit_of(std::size_t row, std::size_t column) const;
  // A stored number of a column as shown: a depth as an elevation when the
  // table has a surface, converted to system's unit of unit (a unit kind;
  // "" for none).
  double shown_number(std::size_t column, double stored, std::string_view unit,
                      std::string_view system) const;

  // The same table showing only the given columns; it shares the rows.
  ResultTable with_columns(Columns shown) const;

  bool operator==(const ResultTable& other) const;

 private:
  std::shared_ptr<const Json> rows_;
};

}  // namespace tarvex::results
