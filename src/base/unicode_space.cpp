/*
 * Finds white space in UTF-8 without decoding the whole text. space_at recognises a character from
 * its first byte; space_before looks backwards by trying space_at at the possible starts.
 * trim_space uses both, one for each end, and collapse_space walks forward with space_at alone.
 */
#include "base/unicode_space.h"

namespace tarvex::base {

bool is_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

namespace {

bool continues(std::string_view text, std::size_t i) {
  return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
}

char32_t low_bits(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) & 0x3F;
}

}  // namespace

std::size_t space_at(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return is_space(b0) ? 1 : 0;
  // Every non-ASCII white-space character is a two-byte one led by C2 or a
  // three-byte one led by E1, E2 or E3; no lead byte among these can start an
  // overlong or surrogate form.
  if (b0 == 0xC2 && continues(text, i + 1)) {
    // C2 A0 gives (2 << 6) | 0x20 = 0xA0, the no-break space, so the result is 2.
    const char32_t c = (char32_t{b0 & 0x1Fu} << 6) | low_bits(text, i + 1);
    return is_space(c) ? 2 : 0;
  }
  if (b0 >= 0xE1 && b0 <= 0xE3 && continues(text, i + 1) && continues(text, i + 2)) {
    const char32_t c =
        (char32_t{b0 & 0x0Fu} << 12) | (low_bits(text, i + 1) << 6) | low_bits(text, i + 2);
    return is_space(c) ? 3 : 0;
  }
  return 0;
}

std::size_t space_before(std::string_view text, std::size_t end) {
  if (end == 0) return 0;
  if (static_cast<unsigned char>(text[end - 1]) < 0x80) return space_at(text, end - 1);
  // n <= end keeps end - n from wrapping below zero. The length found must equal n, so that the
  // character ends exactly at end.
  for (std::size_t n = 2; n <= 3 && n <= end; ++n) {
    if (space_at(text, end - n) == n) return n;
  }
  return 0;
}

std::string_view trim_space(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end) {
    const std::size_t n = space_at(text, begin);
    if (n == 0) break;
    begin += n;
  }
  // Text of white space alone has begin == end by now, so this loop is skipped and the result is
  // an empty view.
  while (end > begin) {
    const std::size_t n = space_before(text, end);
    if (n == 0 || end - n < begin) break;
    end -= n;
  }
  return text.substr(begin, end - begin);
}

std::string collapse_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_blank = false;
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t n = space_at(text, i)) {
      // A run only notes that a blank is due, and not before any output; the blank is written when
      // an ordinary byte follows. So runs at either end leave nothing.
      pending_blank = !out.empty();
      i += n;
      continue;
    }
    if (pending_blank) out += ' ';
    pending_blank = false;
    out += text[i++];
  }
  return out;
}

}  // namespace tarvex::base
