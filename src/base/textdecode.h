#pragma once
// Decoding of user text files into UTF-8: strict UTF-8, UTF-16 and
// Windows-1252 (our own table; no library we use has one).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex::base {

// 0-based offset of the first byte of the first invalid UTF-8 sequence, or
// nothing when the whole text is valid. Strict: overlong forms, encoded
// surrogates, code points above U+10FFFF and cut-off sequences are invalid.
std::optional<std::size_t> utf8_error_offset(std::string_view bytes);

// True when the bytes begin with a UTF-16 byte-order mark (FF FE or FE FF).
bool has_utf16_bom(std::string_view bytes);
// True when the bytes begin with the UTF-8 byte-order mark (EF BB BF).
bool has_utf8_bom(std::string_view bytes);

// UTF-16 in the byte order of its leading mark (dropped) to UTF-8; nothing
// for an odd number of bytes, a missing mark or an unpaired surrogate.
std::optional<std::string> decode_utf16(std::string_view bytes);

// The same decoding that never fails: an unpaired surrogate and a cut-off
// last unit each become one U+FFFD. Text without a mark is read as UTF-16 LE.
std::string decode_utf16_lossy(std::string_view bytes);

// UTF-8 with every ill-formed sequence replaced by one U+FFFD (each maximal
// part of a sequence that could have begun a character counts as one, the
// usual rule of lossy decoders). Valid text comes back unchanged.
std::string decode_utf8_lossy(std::string_view bytes);

// Windows-1252 to UTF-8; the five bytes the code page leaves undefined
// (81, 8D, 8F, 90, 9D) become U+FFFD. Never fails.
std::string decode_windows1252(std::string_view bytes);

// Appends the UTF-8 form of a code point (no checks).
void append_utf8(std::string& out, char32_t cp);

}  // namespace tarvex::base
