#pragma once
// Numbers as the window shows them and reads them back.
//
// Only display follows the locale: fmt_num writes the system locale's decimal
// point and never groups digits; stored, saved and computed numbers keep a
// point. Under a locale whose decimal point is "." or "," every number shown
// reads back through to_float, so a thousands-grouped number in a field can
// only have been typed, and ambiguous_number refuses it instead of guessing.
#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <QLocale>

#include "model/numeric.h"

namespace tarvex::ui {

// The message with which every numeric input refuses a thousands-grouped
// number; the command language refuses with it too.
using model::AMBIGUOUS_NUMBER_MESSAGE;

// The display decimal point, "." or ",": asked of the system locale once per
// process, at the first call, and never changed afterwards; safe when two
// threads make the first call at once. A locale whose decimal point is
// anything else (Arabic "٫", several characters) or that cannot be asked
// gives ".", because to_float reads back only a point or a comma.
const std::string& dec_point();

// The display decimal point that a locale gives under the rule above.
std::string decimal_point_of(const QLocale& locale);

// Makes dec_point() the model's decimal-point provider, so result tables and
// messages follow the window's display. The window start calls it once.
void install_display_decimal_point();

// Display text of v with spec (base::display_text: "g" by default, 0.0001 up
// to below 1e15 without an exponent), its point made dec_point(). A spec that
// does not format gives the value's own text: shortest() of a double ("5.5"),
// an integer's digits, a text unchanged.
std::string fmt_num(double v, std::string_view spec = "g");
// Text v that reads as one decimal number with a point (white space around it
// and an exponent allowed) is formatted as that number; other text ("abc",
// "1,5") comes back unchanged.
std::string fmt_num(std::string_view v, std::string_view spec = "g");

namespace detail {
// fmt_num of x, or nothing when spec does not format a double.
std::optional<std::string> formatted(double x, std::string_view spec);
}  // namespace detail

template <std::integral T>
requires(!std::same_as<T, bool>) std::string fmt_num(T v, std::string_view spec = "g") {
  if (auto text = detail::formatted(static_cast<double>(v), spec)) return *std::move(text);
  char buf[24];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// The numeric-field reader of the model under the toolkit's name: white space
// around ignored, every comma a decimal point, arithmetic evaluated; blank,
// unreadable or non-finite text gives default_value. Never fails. It does not
// judge thousands grouping: ask ambiguous_number as well.
using model::to_float;

// True when one number written in text (each number of an arithmetic
// expression on its own) uses the thousands grouping of the locale: point
// groups ("1.234.567") where the decimal point is "," and the group separator
// "."; comma groups ("1,500") where they are "." and ","; never under any other
// pair. Without a locale, Qt's default locale is asked on every call: the
// system locale unless the program sets another (only tests do).
bool ambiguous_number(std::string_view text);
bool ambiguous_number(std::string_view text, const QLocale& locale);

// True when the whole of text, trimmed, is one thousands-grouped number for
// the locale's separators, under the rule of ambiguous_number.
bool scalar_number_ambiguous(std::string_view text, const QLocale& locale);

// AMBIGUOUS_NUMBER_MESSAGE for typed, its example "(200000)" made the typed
// text without the locale's group separators ("1,600" gives "(1600)"): the
// user sees what to type instead, not a number of no meaning to them.
QString ambiguous_message(const QString& typed);
QString ambiguous_message(const QString& typed, const QLocale& locale);

}  // namespace tarvex::ui
