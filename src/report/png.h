#pragma once
// The pixel size of a picture, read from its PNG header alone.
#include <cstdint>
#include <string_view>
#include <utility>

namespace tarvex::report {

// (width, height) of the IHDR chunk that must follow the PNG signature
// (89 50 4E 47 0D 0A 1A 0A): two big-endian 32-bit numbers at bytes 16 to
// 23; the chunk's length and type are not looked at. (0, 0) for data that
// does not begin with the signature (empty, JPEG, text). Data that has the
// signature but fewer than 24 bytes is a cut-off picture: InputError.
std::pair<std::uint32_t, std::uint32_t> png_size(std::string_view data);

}  // namespace tarvex::report
