#pragma once
// Small reports for the Word and Excel writer tests, and pictures that are
// only as much PNG as the writers read (signature and size).
#include <cstdint>
#include <string>
#include <utility>

#include "report/cells.h"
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

// Every character a sheet name may not hold, in the project's name and
// number and in table titles: alone, in a table cut into parts, in a title
// too long for a sheet name, at the ends of a title (apostrophes), nothing
// but them, and titles alike in all but letter case and reserved ones.
inline const char* const FORBIDDEN_TITLE = "Pier [7]: A/B\\C *? 'new'";
inline const char* const FORBIDDEN_NUMBER = "TX:1/2 [a]";
inline Document forbidden_names_report() {
  Document report{{"project",
                   "Project",
                   {KeyValues{"Project",
                              "Field",
                              "Input",
                              {{"Name", std::string(FORBIDDEN_TITLE)},
                               {"Number", std::string(FORBIDDEN_NUMBER)}}}}}};
  Section tables{"section-1", "Loads [kN] / settlement: *?", {}};
  for (const char* title : {"/", "\\", "?", "*", "[", "]", ":", "[]:*?/\\", "'Quoted'", "''",
                            "History", "HISTORY", "Cases", "cases", "Cases?"})
    tables.blocks.push_back(grid(title, 2, 2));
  // Tables cut into parts, as the report cuts wide ones.
  const std::pair<const char*, std::size_t> cut[] = {
      {"Loads / settlement [kN]: *? of every case", 3},
      {"Shaft elements \u00b7 Service / test: *? [part] of the pile", 2},
      {"Q-w \u00b7 'API' [tip]:", 12}};
  for (const auto& [title, parts] : cut)
    for (std::size_t part = 1; part <= parts; ++part)
      tables.blocks.push_back(grid(part_title(title, part, parts), 5, 3));
  tables.blocks.push_back(KeyValues{"Named / values: [x]", "Parameter", "Value", {{"A/B", text("1")}}});
  report.push_back(std::move(tables));
  return report;
}

}  // namespace tarvex::report::testing
