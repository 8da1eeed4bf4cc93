#pragma once
// Numbers and counts worded for the user, and the display decimal point.
#include <charconv>
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarvex::model {

// The display decimal point: "." until the user interface installs a provider.
// The provider may return an empty text, which also means ".".
using DecimalPointProvider = std::function<std::string()>;
void set_decimal_point_provider(DecimalPointProvider provider);  // empty resets to "."
DecimalPointProvider decimal_point_provider();                   // empty: none installed
std::string decimal_point();

// text with every "." replaced by point: the one place a display decimal
// point enters a number's text ("." leaves the text as it is).
std::string with_point(std::string text, std::string_view point);

// A number inside a message: value + 0.0 formatted by spec (".12g" by default,
// ".0f" for geometry limits, any ".{p}g" / ".{p}f"), "." replaced by the display
// decimal point, never grouped, never "-0".
std::string message_number(double value, std::string_view spec = ".12g");

// A quantity as the reports show it: base::display_text with "g" (six
// significant digits, no exponent from 0.0001 up to below 1e15), "." replaced
// by the display decimal point. 0.00001 -> "1e-05", 2.5 -> "2.5".
std::string display_number(double value);

// "1 layer", "2 layers", "3 <plural>". The count is written in its plain
// form: an integer as decimal digits, a non-integer number in its shortest
// round-trip text ("1.0 layer", "2.5 layers"). An empty plural means word + "s".
std::string counted_text(long long n, std::string_view word, std::string_view plural = {});
std::string counted_text(double n, std::string_view word, std::string_view plural = {});

namespace detail {
std::string counted(std::string count, bool one, std::string_view word, std::string_view plural);
}

// Every other integer type (int, std::size_t ...), so that counted_text(1, ...) is
// not ambiguous between the two overloads above.
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, long long>) std::string
    counted_text(T n, std::string_view word, std::string_view plural = {}) {
  char buf[24];
  auto result = std::to_chars(buf, buf + sizeof buf, n);
  return detail::counted(std::string(buf, result.ptr), n == 1, word, plural);
}

}  // namespace tarvex::model
