#pragma once
// Numbers and counts worded for the user, and the display decimal point.
#include <functional>
#include <string>
#include <string_view>

namespace tarvex::model {

// The display decimal point: "." until the user interface installs a provider.
// The provider may return an empty text, which also means ".".
using DecimalPointProvider = std::function<std::string()>;
void set_decimal_point_provider(DecimalPointProvider provider);  // empty resets to "."
std::string decimal_point();

// A number inside a message: value + 0.0 formatted by spec (".12g" by default,
// ".0f" for geometry limits, any ".{p}g" / ".{p}f"), "." replaced by the display
// decimal point, never grouped, never "-0".
std::string message_number(double value, std::string_view spec = ".12g");

// "1 layer", "2 layers", "3 <plural>".
std::string jumlah(long long n, std::string_view word, std::string_view plural = {});
std::string jumlah(double n, std::string_view word, std::string_view plural = {});

}  // namespace tarvex::model
