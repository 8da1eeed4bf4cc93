/*
 * Turns columns of numbers into report cells. A rule is chosen by unit, noise is set to 0, the
 * whole column is formatted together, and each number is then paired with its text. shown_decimals
 * goes the other way and finds the decimals from a cell's text alone.
 */
#include "report/precision.h"

#include <cmath>

#include "base/numtext.h"
#include "model/choices.h"
#include "model/messages.h"
#include "results/display.h"

namespace tarvex::report {

namespace {

// The least and the most decimals of a result unit kind, SI and US.
struct UnitDecimals {
  std::string_view unit;
  int si_least, si_most, us_least, us_most;
};
constexpr UnitDecimals RESULT_DECIMALS[] = {{"length", 2, 3, 2, 3},
                                            {"movement", 3, 3, 4, 4},
                                            {"force", 1, 2, 2, 3},
                                            {"stress", 1, 2, 2, 3}};
constexpr int RESULT_DIGITS = 5;
constexpr int PLAIN_DECIMALS = 10;

}  // namespace

NumberRule result_rule(std::string_view system, std::string_view unit) {
  const bool us = model::spells(system, model::UnitSystem::us);
  for (const UnitDecimals& u : RESULT_DECIMALS)
    if (u.unit == unit)
      return {RESULT_DIGITS, us ? u.us_least : u.si_least, us ? u.us_most : u.si_most,
              std::nullopt};
  // Any unit kind without a row in the table ends here, "" among them.
  return {RESULT_DIGITS, 0, PLAIN_DECIMALS, std::nullopt};
}

std::vector<Num> number_cells(std::vector<double> values, const std::vector<double>& noise,
                              const NumberRule& rule) {
  // Must run before the formatting, which chooses the decimals from the values. An empty noise
  // ends the loop at once; a value equal to its noise stays.
  for (std::size_t i = 0; i < values.size() && i < noise.size(); ++i)
    if (std::fabs(values[i]) < noise[i]) values[i] = 0.0;
  const base::FixedColumn column =
      rule.decimals
          ? base::fixed_decimals(values, *rule.decimals)
          : base::fixed_column(values, rule.significant, rule.least_decimals, rule.most_decimals);
  const std::string point = results::decimal_point();
  std::vector<Num> cells;
  cells.reserve(values.size());
  // Adding 0.0 turns a negative zero into 0 and changes no other number.
  for (std::size_t i = 0; i < values.size(); ++i)
    cells.push_back(Num{values[i] + 0.0, model::with_point(column.texts[i], point)});
  return cells;
}

Num number_cell(double value) { return std::move(number_cells({value}, {}, INPUT_RULE).front()); }

std::optional<int> shown_decimals(const Num& cell) {
  const std::string& text = cell.text;
  std::size_t digits = 0;
  while (digits < text.size() && text[text.size() - 1 - digits] >= '0' &&
         text[text.size() - 1 - digits] <= '9')
    ++digits;
  if (digits == 0) return std::nullopt;
  const std::string_view before(text.data(), text.size() - digits);
  if (before.empty() || before == "-") return 0;
  // Before the fraction: the point, after digits.
  const std::size_t whole_end = before.find_last_of("0123456789");
  if (whole_end == std::string_view::npos) return std::nullopt;
  // "-12.50" leaves "-12." before its 2 digits and "." as the point, giving 2; "1.5e-07" leaves
  // "e-", an exponent, giving none.
  const std::string_view point = before.substr(whole_end + 1);
  if (point.empty() || point.find_first_of("eE+-") != std::string_view::npos) return std::nullopt;
  return int(digits);
}

}  // namespace tarvex::report
