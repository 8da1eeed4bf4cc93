#pragma once
// Numbers as the command language reads them, without any decimal-comma rule
// (the point is the only decimal separator): an optional sign, ASCII digits
// with at most one decimal point ("5." and ".5" too), an optional exponent (e
// or E, an optional sign, digits). Digits are never grouped: "1_000" and
// "1 000" are no numbers. The words inf, infinity and nan, in any letter case
// and with an optional sign, give the infinite and not-a-number values. White
// space at both ends is allowed.
//
// Beyond the double range a literal reads as infinite ("1e400"), below it as a
// zero of its sign. Never consults the locale.
#include <optional>
#include <string_view>

namespace tarvex::script {

// The value of text, or nullopt when text is not one whole number (an empty
// text, a unit behind the number, a blank inside, "0x10", full-width digits).
std::optional<double> read_decimal(std::string_view text);

}  // namespace tarvex::script
