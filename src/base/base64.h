#pragma once
// Base64 of RFC 4648 (the standard alphabet, "=" padding), for picture bytes
// carried inside JSON and HTML texts.
#include <optional>
#include <string>
#include <string_view>

namespace tarvex::base {

// The Base64 text of bytes, padded, on one line.
std::string base64_encode(std::string_view bytes);

// The bytes of a canonical Base64 text, or nothing: the length must be a
// multiple of 4, only the alphabet may appear, "=" only as the last one or
// two characters, and the bits that padding leaves over must be zero (so each
// byte string has exactly one accepted text). No white space, no line breaks.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace tarvex::base
