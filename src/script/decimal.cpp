/*
 * Reads one number from text in two stages. The text is trimmed, its sign taken and the words inf,
 * infinity and nan answered directly; anything else is checked against the grammar while being
 * copied into a plain string, which base::parse_double then converts.
 */
#include "script/decimal.h"

#include <limits>
#include <string>

#include "base/ascii.h"
#include "base/numtext.h"
#include "base/unicode_space.h"

namespace tarvex::script {

namespace {

// Only text is folded, and only A to Z, so word must be given in lower case.
bool equals_lower(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// Copies the digits of text from i on into out; returns how many there were.
std::size_t copy_digits(std::string_view text, std::size_t& i, std::string& out) {
  std::size_t count = 0;
  while (i < text.size() && base::is_ascii_digit(text[i])) {
    out += text[i++];
    ++count;
  }
  return count;
}

}  // namespace

std::optional<double> read_decimal(std::string_view text) {
  text = base::trim_space(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  const std::string_view word = text.substr(i);
  if (equals_lower(word, "inf") || equals_lower(word, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  // The sign is dropped here: "-nan" gives the same value as "nan".
  if (equals_lower(word, "nan")) return std::numeric_limits<double>::quiet_NaN();

  // The plain form, a "+" dropped, for the correctly rounded reader of numtext.
  std::string plain;
  plain.reserve(text.size() + 1);
  if (negative) plain += '-';
  std::size_t digits = copy_digits(text, i, plain);
  if (i < text.size() && text[i] == '.') {
    plain += text[i++];
    digits += copy_digits(text, i, plain);
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass with one, while an
  // empty text, "-" and "." stop here.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += text[i++];
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    if (copy_digits(text, i, plain) == 0) return std::nullopt;
  }
  // Leftover characters refuse the whole text: "0x10" stops at the x with i = 1.
  if (i != text.size()) return std::nullopt;
  double value = 0.0;
  if (!base::parse_double(plain, value)) return std::nullopt;
  return value;
}

}  // namespace tarvex::script
