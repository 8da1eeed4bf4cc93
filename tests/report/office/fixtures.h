#pragma once
// Small reports for the Word and Excel writer tests, and pictures that are
// only as much PNG as the writers read (signature and size).
#include <cstdint>
#include <string>

#include "report/document.h"

namespace tarvex::report::testing {

// The PNG signature and an IHDR chunk of width by height pixels: all the
// writers look at. Not a decodable picture.
inline std::string png_header(std::uint32_t width, std::uint32_t height) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  bytes += std::string("\0\0\0\x0dIHDR", 8);
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) bytes += char((v >> shift) & 0xFF);
  bytes += std::string("\x08\x02\0\0\0\0\0\0\0", 9);
  return bytes;
}

inline Cell text(const char* t) { return std::string(t); }

// A table of `columns` columns (a name column, then numbers) and `rows` rows.
inline Table grid(const std::string& title, int columns, int rows) {
  Table table{title, {"Name"}, {}};
  for (int c = 1; c < columns; ++c) table.headers.push_back("V" + std::to_string(c));
  for (int r = 0; r < rows; ++r) {
    Row row{std::string("row ") + std::to_string(r + 1)};
    for (int c = 1; c < columns; ++c) {
      const double x = r * 10 + c + 0.5;
      row.push_back(Num{x, std::to_string(r * 10 + c) + ",5"});
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace tarvex::report::testing
