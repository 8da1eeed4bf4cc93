#pragma once
// How a report prints its numbers, the same in every format and in the
// preview: each numeric column of a table with one number of decimals,
// chosen from its values and its unit (base::fixed_column), never with an
// exponent, its unit in the header and never in a cell.
// - Computed results: the largest magnitude of a column keeps five
//   significant digits and every other number gets the same decimals,
//   within the least and the most of its unit (result_rule: about the same
//   steps in SI and in US units); trailing zeros that every number of the
//   column shows go.
// - Inputs: as entered, six significant digits and at most ten decimals;
//   layer thicknesses with two decimals, as the layer table shows them.
// - A number below the tolerance of its quantity is noise and prints as 0
//   (see result_noise in the builder): its numeric cell holds 0 too, so a
//   spreadsheet shows the same 0 rather than "-0.00".
// A numeric cell keeps the number in full beside its text; the Excel
// report writes the number with a format of the text's decimals.
#include <optional>
#include <string_view>
#include <vector>

#include "report/document.h"

namespace tarvex::report {

// How one column prints: the significant digits its largest magnitude
// keeps, within the least and the most decimals any number gets; or
// decimals given outright.
struct NumberRule {
  int significant = 6;
  int least_decimals = 0;
  int most_decimals = 10;
  std::optional<int> decimals;
};

// Computed results in system's display unit of a result unit kind
// ("length", "movement", "force", "stress"; "" for none): five digits,
// within 2 to 3 decimals in m and ft, 3 in mm, 4 in in, 1 to 2 in kN and
// kPa, 2 to 3 in kip and ksf, 0 to 10 without a unit (strains, counts).
NumberRule result_rule(std::string_view system, std::string_view unit);

// Inputs as entered.
inline constexpr NumberRule INPUT_RULE{};

// The numeric cells of one column of numbers in display units, in order:
// each value whose magnitude is below its noise (parallel to values; empty
// for none) is 0, and every text has the column's decimals, with the display
// decimal point.
std::vector<Num> number_cells(std::vector<double> values, const std::vector<double>& noise,
                              const NumberRule& rule);

// One number alone (a named value): by INPUT_RULE.
Num number_cell(double value);

// The decimals a numeric cell's text shows: the digits after its decimal
// point, 0 without one; none when the text has an exponent or is no plain
// number.
std::optional<int> shown_decimals(const Num& cell);

}  // namespace tarvex::report
