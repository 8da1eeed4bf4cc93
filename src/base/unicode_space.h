#pragma once
// White space as Unicode defines it, for UTF-8 text read byte by byte: the
// controls U+0009-U+000D and U+001C-U+001F, the blank, U+0085, the no-break
// space U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and
// U+3000. One rule for every trim and split of typed text, so a pasted
// no-break space or an ideographic space counts like a blank.
//
// Only a well-formed encoding of one of these characters is white space; any
// other byte, valid UTF-8 or not, is an ordinary character. A white-space
// encoding starts with a byte that never continues another character, so
// testing at any byte position gives what decoding from the start would give.
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvex::base {

bool is_space(char32_t c);

// Length in bytes of the white-space character that starts at text[i]
// (1 to 3), or 0 when none starts there. i < text.size().
std::size_t space_at(std::string_view text, std::size_t i);

// Length in bytes of the white-space character that ends just before
// text[end], or 0 when none ends there. end <= text.size().
std::size_t space_before(std::string_view text, std::size_t end);

// text without its white space at both ends (a view into text).
std::string_view trim_space(std::string_view text);

// text with every run of white space replaced by one blank and none at either
// end ("  1.\u00A0Pile\u2028 sections " gives "1. Pile sections"), so that
// texts that differ only in how they were wrapped or spaced compare equal.
std::string collapse_space(std::string_view text);

}  // namespace tarvex::base
