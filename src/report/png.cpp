/*
 * Reads a picture's width and height straight from fixed offsets in its first 24 bytes, without
 * decoding anything.
 */
#include "report/png.h"

#include <string>

#include "base/errors.h"

namespace tarvex::report {

namespace {

constexpr std::string_view SIGNATURE("\x89PNG\r\n\x1a\n", 8);

std::uint32_t big_endian(std::string_view data, std::size_t at) {
  std::uint32_t v = 0;
  // The cast stops bytes from 0x80 up from sign-extending where char is signed; 00 00 02 80 gives
  // 640.
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(data[at + i]);
  return v;
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> png_size(std::string_view data) {
  if (data.substr(0, SIGNATURE.size()) != SIGNATURE) return {0, 0};
  if (data.size() < 24)
    throw InputError("The PNG picture is cut short: its header needs 24 bytes, it has " +
                     std::to_string(data.size()) + ".");
  return {big_endian(data, 16), big_endian(data, 20)};
}

}  // namespace tarvex::report
