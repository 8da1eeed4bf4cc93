#pragma once
// Walking UTF-8 text by characters (code points), for cuts and trims that
// must never split a character. Lenient: a malformed byte counts as one
// character, U+FFFD, so every text can be walked.
#include <cstddef>
#include <string_view>

namespace tarvex::base {

// Decodes the character at text[i] into c and returns its length in bytes.
std::size_t decode_char(std::string_view text, std::size_t i, char32_t& c);

// Start of the character that ends just before text[end] (end > 0).
std::size_t previous_char_start(std::string_view text, std::size_t end);

// The first n characters of the text (all of it when shorter).
std::string_view first_chars(std::string_view text, std::size_t n);

// The last n characters of the text (all of it when shorter).
std::string_view last_chars(std::string_view text, std::size_t n);

// The number of characters of the text: "—", "°" and "³" count one each.
std::size_t char_count(std::string_view text);

}  // namespace tarvex::base
