/*
 * Turns bytes of several encodings into UTF-8. One checker, utf8_char_length, serves both the
 * strict offset search and the lossy UTF-8 decoder, so they agree on what is ill-formed. The
 * UTF-16 and Windows-1252 decoders work out code points and write them through append_utf8; the
 * strict UTF-16 one gives up at the first fault, where the lossy one writes U+FFFD and goes on.
 */
#include "base/textdecode.h"

namespace tarvex::base {

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC shows the split into 4, 6 and 6 bits: 2, 02 and 2C become E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Length of the well-formed character at s[i], or 0 when the bytes there are
// ill-formed; then `maximal` is the length of the longest prefix that could
// still have begun a character (at least 1).
std::size_t utf8_char_length(const unsigned char* s, std::size_t n, std::size_t i,
                             std::size_t& maximal) {
  const unsigned char b = s[i];
  // Starting at 1 means a caller that skips maximal bytes moves on even after a byte that can
  // start nothing.
  maximal = 1;
  if (b < 0x80) return 1;
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could lead only overlong forms of ASCII; they end in the
  // last branch with stray continuation bytes and F5 to FF.
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // A second byte out of range leaves maximal at 1, so the encoded surrogate ED A0 80 becomes
  // three U+FFFD in the lossy decoder, one for each byte.
  if (i + 1 >= n || s[i + 1] < lo || s[i + 1] > hi) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    // The k bytes before this one have passed. In E2 82 41 the third byte fails with maximal 2, so
    // E2 82 becomes one U+FFFD and 41 is then read as "A".
    maximal = k;
    if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return 0;
  }
  return len;
}

}  // namespace

std::optional<std::size_t> utf8_error_offset(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    std::size_t maximal;
    const std::size_t len = utf8_char_length(s, n, i, maximal);
    if (len == 0) return i;
    i += len;
  }
  return std::nullopt;
}

std::string decode_utf8_lossy(std::string_view bytes) {
  std::optional<std::size_t> bad = utf8_error_offset(bytes);
  if (!bad) return std::string(bytes);
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::string out(bytes.substr(0, *bad));
  // Only a first guess at the size: a single bad byte grows to the three bytes of U+FFFD, and the
  // string still grows when needed.
  out.reserve(bytes.size() + 16);
  std::size_t i = *bad;
  while (i < n) {
    std::size_t maximal;
    const std::size_t len = utf8_char_length(s, n, i, maximal);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      i += maximal;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

bool has_utf16_bom(std::string_view bytes) {
  return bytes.size() >= 2 &&
         ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

bool has_utf8_bom(std::string_view bytes) { return bytes.substr(0, 3) == "\xEF\xBB\xBF"; }

std::optional<std::string> decode_utf16(std::string_view bytes) {
  // The mark test comes first, so at least two bytes exist when the byte order is read from
  // bytes[0] below.
  if (!has_utf16_bom(bytes) || bytes.size() % 2 != 0) return std::nullopt;
  const bool big = bytes[0] == '\xFE';
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  auto unit = [&](std::size_t i) -> char32_t {
    // Reads s[i] and s[i + 1], so callers must keep i + 1 inside the text.
    return big ? (char32_t(s[i]) << 8) | s[i + 1] : (char32_t(s[i + 1]) << 8) | s[i];
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 2; i < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      // The low half takes bytes i + 2 and i + 3; a text that ends before them has an unpaired
      // high surrogate.
      if (i + 3 >= bytes.size()) return std::nullopt;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra step of 2 afterwards keeps the low half from being read again.
      append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
      i += 2;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return std::nullopt;
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

std::string decode_utf16_lossy(std::string_view bytes) {
  const bool big = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
  const std::size_t start = has_utf16_bom(bytes) ? 2 : 0;
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  // The end of the last complete unit: 5 bytes with a mark give 2 + 3 / 2 * 2 = 4, leaving byte 4
  // over for the U+FFFD after the loop.
  const std::size_t whole = start + (bytes.size() - start) / 2 * 2;
  auto unit = [&](std::size_t i) -> char32_t {
    return big ? (char32_t(s[i]) << 8) | s[i + 1] : (char32_t(s[i + 1]) << 8) | s[i];
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = start; i < whole; i += 2) {
    const char32_t u = unit(i);
    // Both i and whole lie an even distance from start, so i + 2 < whole also covers the second
    // byte of the low unit.
    if (u >= 0xD800 && u <= 0xDBFF && i + 2 < whole) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A lone surrogate; the unit after an unpaired high one is read on its own.
    append_utf8(out, u >= 0xD800 && u <= 0xDFFF ? char32_t(0xFFFD) : u);
  }
  if (whole < bytes.size()) append_utf8(out, 0xFFFD);
  return out;
}

std::string decode_windows1252(std::string_view bytes) {
  // 80..9F; 0xFFFD marks the five undefined bytes.
  static constexpr char16_t HIGH[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) out += c;
    else if (b < 0xA0) append_utf8(out, HIGH[b - 0x80]);
    else append_utf8(out, b);  // A0..FF are Latin-1
  }
  return out;
}

}  // namespace tarvex::base
