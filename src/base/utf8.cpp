/*
 * Walks text in both directions on top of decode_char, which returns at least 1 so that forward
 * loops end. Stepping back guesses a start and has decode_char confirm it. The cuts return views
 * into the caller's text.
 */
#include "base/utf8.h"

namespace tarvex::base {

std::size_t decode_char(std::string_view text, std::size_t i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  const std::size_t n = b0 < 0x80           ? 1
                        : (b0 >> 5) == 0x6  ? 2
                        : (b0 >> 4) == 0xE  ? 3
                        : (b0 >> 3) == 0x1E ? 4
                                            : 0;
  // Reached for a continuation byte or F8 to FF as lead, and for a character cut off by the end of
  // the text.
  if (n == 0 || i + n > text.size()) {
    c = 0xFFFD;
    return 1;
  }
  char32_t v = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b >> 6) != 0x2) {
      c = 0xFFFD;
      return 1;
    }
    v = (v << 6) | (b & 0x3F);
  }
  c = v;
  return n;
}

std::size_t previous_char_start(std::string_view text, std::size_t end) {
  std::size_t i = end - 1;
  // Three steps back are enough, since a character has at most four bytes.
  for (int k = 0; k < 3 && i > 0 && (static_cast<unsigned char>(text[i]) >> 6) == 0x2; ++k) --i;
  // A run of continuation bytes that does not decode back to end is
  // malformed: step over one byte only.
  char32_t c;
  // In "a" followed by 80, the walk back lands on "a", whose length 1 does not reach end = 2, so
  // 80 counts as a character by itself.
  if (i + decode_char(text, i, c) != end) return end - 1;
  return i;
}

std::string_view first_chars(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < n && i < text.size(); ++k) {
    char32_t c;
    i += decode_char(text, i, c);
  }
  return text.substr(0, i);
}

std::string_view last_chars(std::string_view text, std::size_t n) {
  std::size_t i = text.size();
  for (std::size_t k = 0; k < n && i > 0; ++k) i = previous_char_start(text, i);
  return text.substr(i);
}

std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    char32_t c;
    i += decode_char(text, i, c);
  }
  return count;
}

}  // namespace tarvex::base
