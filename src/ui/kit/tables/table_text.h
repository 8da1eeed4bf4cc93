#pragma once
// A table's rows as delimited text and back: the copy that goes to the
// clipboard (tab-separated, full precision) and the reading of pasted or
// imported text into new rows, all or nothing. Both work in display units and
// convert nothing. A table's data columns are the columns it exchanges:
// visible, and of any kind but "button".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "ui/kit/tables/column.h"

namespace tarvex::ui {

// The copy of rows under the data columns: the titles (header without unit),
// then one line per row; tab-separated, CR LF after every line, fields quoted
// where needed. A double is its shortest text that reads back (2.0,
// 0.30000000000000004, 1e-05, 1e+16) with every "." replaced by point; a
// missing value or null an empty field; any other value its plain text.
std::string copy_text(const std::vector<const TableColumn*>& columns, const Json& rows,
                      std::string_view point);

// The text of one value in a copy (above); also what a pasted choice is
// matched against, so that a copied choice reads back.
std::string copy_field(const Json& value, std::string_view point);

// The rows that text gives for the data columns, each made by new_row and
// filled under the columns' attrs; at most room rows may be added. The whole
// text is checked first: the first fault (in record order, then column order)
// throws ContentError with its sentence ("Row 3: Depth must be a finite
// number."), and so does more rows than room. At most room rows are kept
// while the rest of the text is checked. The point of the copy (point) only
// matters for choice values that are doubles.
std::vector<Json> read_table_text(std::string_view text, const std::vector<const TableColumn*>& columns,
                                  const RowFactory& new_row, std::size_t room,
                                  std::string_view point);

}  // namespace tarvex::ui
