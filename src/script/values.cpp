#include "script/values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/unicode_space.h"
#include "script/decimal.h"
#include "script/hints.h"

namespace tarvex::script {

namespace {

using base::Json;

bool is_text_list(const Json& v) {
  if (!v.is_array()) return false;
  for (const Json& item : v) {
    if (!item.is_string()) return false;
  }
  return true;
}

std::optional<bool> truth(std::string_view text) {
  // The eight words are ASCII; a longer text cannot be one of them.
  if (text.size() > 5) return std::nullopt;
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "1" || lower == "true" || lower == "yes" || lower == "on") return true;
  if (lower == "0" || lower == "false" || lower == "no" || lower == "off") return false;
  return std::nullopt;
}

// An optional sign, one to three digits, then groups of a comma and exactly
// three digits, then an optional exponent ("3,000", "-12,345,678", "0,001",
// "1,000e2"): how thousands are grouped where the point is the decimal
// point. Read with a decimal comma it would be another number, so it is not
// read at all.
bool comma_grouped(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && base::is_ascii_digit(text[i])) ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t lead = digits();
  if (lead == 0 || lead > 3) return false;
  bool grouped = false;
  while (i < text.size() && text[i] == ',') {
    ++i;
    if (digits() != 3) return false;
    grouped = true;
  }
  if (grouped && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return grouped && i == text.size();
}

// The refusal of a comma-grouped number, with what to type instead: the
// digits without separators and, for a single comma, the decimal reading
// ("3,000" gives "Type 3000 or 3.0").
std::string grouped_refusal(std::string_view text, std::string_view where) {
  const std::size_t sign = text[0] == '+' || text[0] == '-' ? 1 : 0;
  const std::size_t e = std::min(text.find_first_of("eE"), text.size());
  const std::string_view exponent = text.substr(e);
  std::string digits;
  for (const char c : text.substr(sign, e - sign))
    if (c != ',') digits += c;
  // Grouping may leave zeros in front ("0,001" is 1 to this reader).
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  std::string instead = std::string(text.substr(0, sign)) + digits + std::string(exponent);
  const std::size_t comma = text.find(',');
  if (comma == text.rfind(',')) {
    std::string fraction(text.substr(comma + 1, e - comma - 1));
    while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
    instead += " or " + std::string(text.substr(0, comma)) + "." + fraction + std::string(exponent);
  }
  return std::string(where) + ": Ambiguous number: '" + std::string(text) +
         "' is written with a thousands separator. Type " + instead +
         "; the point is the decimal point.";
}

// A decimal comma: an optional sign, digits, one comma, digits ("2,5").
bool decimal_comma(std::string_view text) {
  std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || comma == i || comma + 1 == text.size()) return false;
  for (; i < text.size(); ++i)
    if (i != comma && !base::is_ascii_digit(text[i])) return false;
  return true;
}

Json parsed_number(std::string_view text, bool integer_field, std::string_view raw,
                   std::string_view where) {
  if (comma_grouped(text)) throw CommandError(grouped_refusal(text, where));
  std::optional<double> value;
  if (decimal_comma(text)) {
    std::string pointed(text);
    pointed[pointed.find(',')] = '.';
    value = read_decimal(pointed);
  } else if (text.find(',') == std::string_view::npos) {
    value = read_decimal(text);
  }
  if (!value) {
    throw CommandError(std::string(where) + " must be a number, not '" + std::string(raw) + "'.");
  }
  const double v = *value;
  if (!std::isfinite(v)) throw CommandError(std::string(where) + " must be a finite number.");
  // Too small a value reads as 0: stored, it would say something else.
  if (v == 0.0 && text.substr(0, text.find_first_of("eE")).find_first_of("123456789") !=
                      std::string_view::npos)
    throw CommandError(std::string(where) + ": " + std::string(raw) +
                       " is too small to store (it would be 0).");
  // Whole values inside the 64-bit range only: casting anything else is undefined.
  constexpr double limit = 9223372036854775808.0;  // 2^63
  if (integer_field && std::trunc(v) == v && v >= -limit && v < limit) {
    return Json(static_cast<std::int64_t>(v));
  }
  return Json(v);
}

Json text_list(std::string_view text) {
  Json items = Json::array();
  if (text.empty()) return items;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    items.push_back(std::string(base::trim_space(text.substr(start, comma - start))));
    start = comma + 1;
  }
  return items;
}

// The stored spelling of typed when it names one of the choices.
Json spelled(const Json& typed, const std::vector<std::string>& choices) {
  if (!typed.is_string()) return typed;
  const std::optional<std::string> stored =
      model::matched_choice(choices, typed.get_ref<const std::string&>());
  return stored ? Json(*stored) : typed;
}

}  // namespace

Json parse(std::string_view raw, const Json& old, std::string_view where) {
  const std::string_view text = base::trim_space(raw);
  if (old.is_boolean()) {
    if (const std::optional<bool> value = truth(text)) return Json(*value);
    throw CommandError(std::string(where) + ": enter true or false, not '" + std::string(raw) +
                       "'.");
  }
  if (old.is_number()) return parsed_number(text, old.is_number_integer(), raw, where);
  if (is_text_list(old)) return text_list(text);
  if (old.is_string()) return Json(std::string(raw));
  throw CommandError(std::string(where) + " is a table; change its rows with add / edit / delete.");
}

Json typed_value(std::string_view raw, const Json& old, std::string_view where,
                 const model::FieldRecord* record) {
  Json value = parse(raw, old, where);
  if (record == nullptr) return value;
  if (record->kind == model::FieldKind::choice) return spelled(value, record->choices);
  if (record->kind == model::FieldKind::choice_list) {
    if (!value.is_array()) return spelled(value, record->choices);  // one name of the list
    for (Json& item : value) item = spelled(item, record->choices);
  }
  return value;
}

bool holds_blank(std::string_view text) {
  text = base::trim_space(text);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (base::space_at(text, i) != 0) return true;
  return false;
}

std::optional<std::string> one_value_refusal(const Json& value, const std::string& path,
                                             const std::string& unit) {
  if (value.is_array()) {
    // A table of rows is refused by parse with its own sentence.
    const bool texts =
        std::all_of(value.begin(), value.end(), [](const Json& item) { return item.is_string(); });
    if (!texts) return std::nullopt;
    return path +
           " takes one list: names separated by commas without blanks (API,FHWA), or "
           "the whole list in quotes.";
  }
  if (value.is_boolean()) return path + " takes one word: true or false.";
  if (!value.is_number()) return std::nullopt;
  if (unit.empty()) return path + " takes one number.";
  return project_units_hint(path, unit).text;
}

std::string num(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  // As the command language takes them back.
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_array() || v.is_object()) return base::write_history_line(v);
  if (!v.is_number()) return "";
  const double x = v.get<double>();
  if (x == 0.0) return "0";
  const double magnitude = std::fabs(x);
  if (magnitude >= 1e-4 && magnitude < 1e7) return base::format_g(x, 6);
  return base::format_e(x, 4);
}

}  // namespace tarvex::script
