#pragma once
// Every number-to-text rule of the program. None of these consults the locale.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::base {

// Shortest text that reads back to the same double: fixed notation with at
// least one digit after the point when 1e-4 <= |x| < 1e16 ("100.0",
// "1000000000000000.0", "0.0001"), otherwise d.ddde+XX / d.ddde-XX with at
// least two exponent digits ("1e+16", "1e-05", "2.5e-07"). Zero is "0.0" or
// "-0.0"; NaN is "nan", infinities "inf" and "-inf".
std::string shortest(double x);

// shortest() written into buf (at least SHORTEST_MAX_CHARS bytes, no
// terminating zero); returns the number of characters. For hot writers.
inline constexpr std::size_t SHORTEST_MAX_CHARS = 32;
std::size_t shortest_chars(double x, char* buf);

// printf's "%.{precision}g" ("%#.{precision}g" when alternate), correctly
// rounded; NaN prints "nan" (never "-nan"), infinities "inf" / "-inf".
std::string format_g(double x, int precision, bool alternate = false);

// printf's "%.{decimals}f", correctly rounded on the exact stored value (ties
// to even); NaN prints "nan", infinities "inf" / "-inf".
std::string format_f(double x, int decimals);

// printf's "%.{precision}e" ("1.50e+03"), correctly rounded; "nan", "inf", "-inf".
std::string format_e(double x, int precision);

// x rounded to n decimal places, correctly rounded on the exact stored value
// (the double nearest to the exactly rounded decimal). NaN and infinities come
// back unchanged; n may be negative (tens, hundreds ...).
double round_to(double x, int n);

// A number as the window and its reports show it, with "." as the point:
// spec is an optional precision (".5") and one type of g G f e E % ("%" is
// the value times 100 in fixed notation, then "%"), precision 6 when none is
// given. A general or exponent text of a value from 0.0001 up to below 1e15
// (or of zero) is written again without an exponent: in whole units for a
// ".<p>g" spec from 1 up, else with up to three decimals from 1 up and ten
// below 1, trailing zeros and point cut (1234567.891 -> "1234567.891",
// 123456.7 with ".5g" -> "123457", 0.00005 -> "5e-05"). Minus zero stays
// "-0"; "inf", "nan". Nothing when spec does not format.
std::optional<std::string> display_text(double x, std::string_view spec = "g");

// The numbers of one table column, each written with the same number of
// decimals, in fixed notation (never an exponent).
struct FixedColumn {
  int decimals = 0;
  std::vector<std::string> texts;  // one per value, in order
};

// The column's decimals are the fewest that keep `significant` digits of its
// largest magnitude (its exponent taken after rounding to those digits),
// within least_decimals and most_decimals (and at least 0), less the
// trailing zeros every value shows with them (0, 0.5, 1.0 print as 0.0, 0.5,
// 1.0). A text that rounds to zero has no minus sign ("0.00", never
// "-0.00"). Non-finite values print "nan", "inf", "-inf" and take no part in
// the choice; without a non-zero finite value the column has 0 decimals.
FixedColumn fixed_column(const std::vector<double>& values, int significant, int least_decimals,
                         int most_decimals);

// The same with exactly `decimals` decimals (a precision given outright).
FixedColumn fixed_decimals(const std::vector<double>& values, int decimals);

// Decimal text of a 64-bit integer ("-12", never grouped).
std::string integer_text(long long n);

// The same grouped by three with commas, as sentences write counts
// ("10,000", "-1,234", "999").
std::string grouped_integer(long long n);

// Reads a whole decimal number text with std::from_chars (no locale). Returns
// false when the text is not one complete number ("inf" and "nan" are names,
// not numbers: refused). Beyond the double range the value is +/- infinity,
// below it a zero of the same sign.
bool parse_double(std::string_view text, double& out);

}  // namespace tarvex::base
