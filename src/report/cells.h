#pragma once
// Reading table cells as the report shows them: which shown texts are
// numbers (number), and which columns hold names rather than quantities
// (name_column). Producers make a numeric cell only where both agree.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/document.h"

namespace tarvex::report {

// A shown decimal number, per display decimal point: an optional "-", digits,
// optionally the point and digits, optionally "e" or "E", a sign and digits;
// nothing before or after. A digit is any Unicode decimal digit. Matched case
// blind against the whole text.
struct NumberPattern {
  std::string_view point;
  std::string_view pattern;
};
inline constexpr std::array<NumberPattern, 2> NUMBERS = {{
    {".", R"(-?\d+(?:\.\d+)?(?:e[+-]?\d+)?)"},
    {",", R"(-?\d+(?:,\d+)?(?:e[+-]?\d+)?)"},
}};

// A numeric cell for a shown decimal number in the display decimal point's
// notation (results::decimal_point(); any point other than "." and "," reads
// as "."), else nothing. raw is the text with the point made "." read as a
// double ("1e999" gives infinity); text is the argument unchanged. "12" ->
// (12.0, "12"), "007" -> 7.0; "+1", " 1", "1.", ".5", "nan" -> nothing.
std::optional<Num> number(std::string_view text);

// Header words of name columns: a header reading one of these before " ("
// (trimmed, lower case) heads a column of names.
inline constexpr std::string_view NAME_HEADERS[] = {"name", "section", "material", "case"};

// True when the cell at column of a row holds a name rather than a quantity:
// the column's header is a name header ("Name", "Section (m)", "CASE"; not
// "Load case" or "Name(m)"), or the column is 1 of a row whose first cell,
// trimmed and in lower case, is "name" (the value of a Parameter / Value
// table's Name row). row holds the cells gathered so far, its first first. A
// column beyond the headers has the empty header.
bool name_column(const std::vector<std::string>& headers, std::size_t column, const Row& row);

// The column groups every report table is cut into: all columns up to five,
// else the first column followed by each run of four after it (6 columns:
// {0,1,2,3,4} and {0,5}).
std::vector<std::vector<std::size_t>> column_groups(std::size_t columns);

// The most rows of a table too wide for one column group that is written
// whole, turned (a row per column), instead of cut into parts of a few rows.
inline constexpr std::size_t TURNED_ROWS = 2;

// The title of part `part` (from 1) of a table cut into `parts` column
// groups: "Load cases (part 2 of 4)"; the title itself when it is not cut.
// Each part says so, so that neither a reader nor a spreadsheet's sheet names
// take one part for another.
std::string part_title(std::string_view title, std::size_t part, std::size_t parts);

// The title a page that continues a table repeats above it: "15.1 Load
// cases (part 1 of 4) (continued)".
std::string continued_title(std::string_view title);

}  // namespace tarvex::report
