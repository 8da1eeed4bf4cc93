#pragma once
// The input tables of the command language: the row tables of a project that
// the commands list and edit, the other words accepted for them, and the
// columns that `list` shows. Read-only data, built at compile time.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace tarvex::script {

struct InputTable {
  std::string_view name;
  std::array<std::string_view, 2> keys;  // from the project's top to the list of rows
  std::size_t depth;                     // how many of keys the path uses
  std::string_view description;

  constexpr std::span<const std::string_view> path() const { return {keys.data(), depth}; }
};

// In the order of help, list and every "Choose one of" sentence.
inline constexpr std::array<InputTable, 12> TABLES{{
    {"sections",
     {"sections"},
     1,
     "pile sections, top down (length, shape, diameter, wall, area, modulus ...)"},
    {"materials",
     {"materials"},
     1,
     "soil materials (family, gamma, su, phi, N60 ...; fields materials lists the families)"},
    {"layers", {"layers"}, 1, "soil layers, top down: thickness and material (by name or number)"},
    {"loads", {"loads"}, 1, "load cases: name, head load, tip movement"},
    {"settlement", {"settlement"}, 1, "soil settlement profile for downdrag: depth, movement"},
    {"modifiers",
     {"modifiers"},
     1,
     "resistance modifiers by depth: depth, shaft, tip, movement, tip_movement"},
    {"load_test", {"load_test"}, 1, "load test points: movement, load"},
    {"output_depths", {"output_depths"}, 1, "depths of the printed t-z curves"},
    {"output_movements", {"output_movements"}, 1, "tip movements of the load-settlement sweep"},
    {"cpt", {"cpt"}, 1, "CPT records: depth, qc, fs, u2"},
    {"shaft_curves",
     {"transfer", "shaft_curves"},
     2,
     "manual t-z curves: name, depth (points with `set`)"},
    {"tip_points", {"transfer", "tip_points"}, 2, "manual Q-w tip curve: movement, resistance"},
}};

struct TableAlias {
  std::string_view alias;  // lower case
  std::string_view table;
};

inline constexpr std::array<TableAlias, 15> ALIAS{{
    {"section", "sections"},
    {"material", "materials"},
    {"soils", "materials"},
    {"soil", "materials"},
    {"layer", "layers"},
    {"load", "loads"},
    {"cases", "loads"},
    {"case", "loads"},
    {"depths", "output_depths"},
    {"movements", "output_movements"},
    {"modifier", "modifiers"},
    {"loadtest", "load_test"},
    {"test", "load_test"},
    {"curves", "shaft_curves"},
    {"tip", "tip_points"},
}};

// The fields that `list` shows as columns, for the two tables that have
// fixed columns; the other tables show the fields of their rows.
struct TableColumns {
  std::string_view table;
  std::span<const std::string_view> fields;
};

inline constexpr std::array<std::string_view, 11> SECTION_COLUMNS{
    "name", "length", "shape",     "material", "diameter",   "width",
    "wall", "area",   "perimeter", "modulus",  "unit_weight"};
inline constexpr std::array<std::string_view, 10> MATERIAL_COLUMNS{
    "name",      "family", "gamma", "gamma_sat",   "su_top",
    "su_bottom", "phi",    "n60",   "shaft_limit", "tip_limit"};
inline constexpr std::array<TableColumns, 2> COLUMNS{{
    {"sections", SECTION_COLUMNS},
    {"materials", MATERIAL_COLUMNS},
}};

// The fixed columns of table, or nullptr when it has none.
const TableColumns* columns_of(std::string_view table);

// A table's path keys joined by "." ("transfer.shaft_curves"), with its name:
// how a changed row table of a project is recognised. Derived from TABLES.
struct StoredTable {
  std::array<char, 32> chars{};
  std::size_t size = 0;
  std::string_view table;

  constexpr std::string_view path() const { return {chars.data(), size}; }
};

namespace detail {
constexpr std::array<StoredTable, TABLES.size()> stored_tables() {
  std::array<StoredTable, TABLES.size()> out{};
  for (std::size_t t = 0; t < TABLES.size(); ++t) {
    StoredTable& entry = out[t];
    for (const std::string_view key : TABLES[t].path()) {
      if (entry.size > 0) entry.chars[entry.size++] = '.';
      for (const char c : key) entry.chars[entry.size++] = c;
    }
    entry.table = TABLES[t].name;
  }
  return out;
}
}  // namespace detail

inline constexpr std::array<StoredTable, TABLES.size()> STORED_TABLES = detail::stored_tables();

// The table name stored at a dotted project path, or an empty view.
std::string_view table_at_path(std::string_view dotted_path);

// A table or block name as typed, as the project spells such names: white
// space at the ends gone, ASCII letters in lower case, "-" read as "_".
std::string typed_name(std::string_view name);

// The table of TABLES that name (a table name or alias as typed: any letter
// case, white space at the ends, "-" for "_") stands for. CommandError
// "Unknown table '<name>'. Choose one of: sections, ... tip_points." otherwise.
std::string_view table_of(std::string_view name);

}  // namespace tarvex::script
