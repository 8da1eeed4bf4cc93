#include "base/visible_text.h"

#include "base/utf8.h"

namespace tarvex::base {

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

bool is_control(char32_t c) {
  return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// The controls of the bidirectional algorithm: shown raw, the embeddings,
// overrides and isolates reorder what follows them on the line, and the
// marks move the punctuation and digits around them, so a name can display
// reversed or hide what comes after it.
bool is_bidirectional_control(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

std::string escaped(std::string_view text, bool line_feed) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t n = decode_char(text, i, c);
    if (c == 0xFFFD && n == 1) {
      const auto b = static_cast<unsigned char>(text[i]);
      out += "\\x";
      out += HEX_DIGITS[b >> 4];
      out += HEX_DIGITS[b & 0xF];
    } else if (is_control(c) || is_bidirectional_control(c) || (c >= 0xD800 && c <= 0xDFFF) ||
               (line_feed && (c == '\n' || c == 0x2028 || c == 0x2029))) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += HEX_DIGITS[(c >> shift) & 0xF];
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

}  // namespace

std::string visible_controls(std::string_view text) { return escaped(text, false); }

std::string shown_name(std::string_view name) { return escaped(name, true); }

}  // namespace tarvex::base
