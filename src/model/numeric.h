#pragma once
// Numbers typed into numeric fields: a plain number or a small arithmetic
// expression, with a decimal comma or point whatever the locale.
//
// The reader is bounded arithmetic and nothing more: + - * / and ** (or ^),
// unary signs, parentheses, the constants pi and e, and the functions sqrt,
// abs, log, log10, sin, cos, tan and exp (names in any letter case). Texts
// longer than 256 characters, trees of more than 64 nodes and power exponents
// above 10000 in magnitude are refused, which bounds the work of every call.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace tarvex::model {

// The message with which every numeric input refuses a thousands-grouped number.
inline constexpr std::string_view AMBIGUOUS_NUMBER_MESSAGE =
    "Ambiguous number: it is written with a thousands separator. Type the value without "
    "thousands separators (200000) and use this system's decimal separator for decimals.";

// A finite number read from a field's text, or default_value unchanged for
// blank or unreadable text. Never fails; depends on the text alone. A comma is
// always a decimal point, so "1,000" and "1.000" both read as 1.
std::optional<double> to_float(std::string_view text,
                               std::optional<double> default_value = std::nullopt);
double to_float(std::string_view text, double default_value);

// True when scalar_ambiguous answers true for one of the number tokens of text
// (digits, then groups of a point or comma and digits, then an optional
// exponent), asked from left to right; stops at the first true.
bool expression_ambiguous(std::string_view text,
                          const std::function<bool(std::string_view)>& scalar_ambiguous);

namespace detail {
// to_float that also counts its elementary steps (characters examined, tokens,
// parser calls, nodes evaluated) into work. The caps bound the count: at most
// the input's length plus MAX_WORK_PAST_INPUT.
inline constexpr std::size_t MAX_WORK_PAST_INPUT = 4096;
std::optional<double> to_float_counted(std::string_view text, std::optional<double> default_value,
                                       std::size_t& work);
}  // namespace detail

}  // namespace tarvex::model
