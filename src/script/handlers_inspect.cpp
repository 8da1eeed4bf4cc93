#include "script/handlers_inspect.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "base/json.h"
#include "base/unicode_space.h"
#include "base/visible_text.h"
#include "engine/analysis/blank_values.h"
#include "model/section_inputs.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "script/arguments.h"
#include "script/hints.h"
#include "script/location.h"
#include "script/session.h"
#include "script/tables.h"
#include "script/text_table.h"
#include "script/values.h"

namespace tarvex::script {

using base::Json;

namespace {

constexpr std::string_view LIST_USAGE = "list <table>";
constexpr std::string_view FIELDS_USAGE = "fields <table|block>";

const InputTable& input_table(std::string_view name) {
  for (const InputTable& t : TABLES)
    if (t.name == name) return t;
  throw NotFoundError("'" + std::string(name) + "'");
}

// Where the first row of table sits in a project.
Location first_row(const InputTable& table) {
  Location location;
  for (const std::string_view key : table.path()) location.emplace_back(std::string(key));
  location.emplace_back(std::size_t{0});
  return location;
}

// Where field of the first row of table sits in a project.
Location first_row_field(const InputTable& table, const std::string& field) {
  Location location = first_row(table);
  location.emplace_back(field);
  return location;
}

// The keys of a record in order, leaving out id and points.
std::vector<std::string> row_keys(const Json& row) {
  std::vector<std::string> keys;
  if (!row.is_object()) return keys;
  for (auto it = row.begin(); it != row.end(); ++it)
    if (it.key() != "id" && it.key() != "points") keys.push_back(it.key());
  return keys;
}

// A value inside a record or a single value as show writes it.
std::string shown(const Json& v) {
  if (v.is_string()) return base::shown_name(v.get_ref<const std::string&>());
  return v.is_array() || v.is_object() ? base::write_export_line(v) : num(v);
}

// The material names of the stored project by id, for the layers listing.
std::map<std::string, Json> material_names(const Json& project) {
  std::map<std::string, Json> names;
  const Json& materials = base::child(project, "materials");
  if (!materials.is_array()) return names;
  for (const Json& m : materials) {
    const Json& id = base::child(m, "id");
    if (id.is_string()) names.emplace(id.get<std::string>(), base::child(m, "name"));
  }
  return names;
}

// The unit a fields line gives a number, by its record: " [m]" for one the
// display units convert, " [°]" or " [%]" for a sign, " (no unit)" for a
// ratio, factor or count.
std::string number_unit(const Session& s, const model::FieldRecord* record) {
  if (record == nullptr || record->unit.empty()) return " (no unit)";
  return " [" + (record->converts() ? model::unit_label(s.system(), record->unit) : record->unit) + "]";
}

// The input block (options, pile, water, solver, capacity ...) that a word
// names: the name of a block of d in any letter case, "-" read as "_".
// CommandError naming the tables and the blocks otherwise.
std::string block_of(const Json& d, std::string_view word) {
  const std::string key = typed_name(word);
  std::string blocks;
  for (auto it = d.begin(); it != d.end(); ++it) {
    if (!it.value().is_object() || it.key().starts_with('_')) continue;
    if (it.key() == key) return it.key();
    blocks += (blocks.empty() ? "" : ", ") + it.key();
  }
  std::string tables;
  for (const InputTable& t : TABLES) tables += (tables.empty() ? "" : ", ") + std::string(t.name);
  throw CommandError("Unknown table or block '" + base::shown_name(word) + "'. Tables: " + tables +
                     ". Blocks: " + blocks + ".");
}

// The row of the materials table a location names, or none.
std::optional<std::size_t> material_row(const Location& location) {
  if (location.size() < 2) return std::nullopt;
  const auto* table = std::get_if<std::string>(&location[0]);
  const auto* row = std::get_if<std::size_t>(&location[1]);
  if (table == nullptr || row == nullptr || *table != "materials") return std::nullopt;
  return *row;
}

// What the analysis takes for the blank fields of one material row.
engine::BlankValues blanks_of(const Session& s, std::size_t row) {
  std::vector<engine::BlankValues> all = engine::blank_values(s.project());
  return row < all.size() ? std::move(all[row]) : engine::BlankValues{};
}

// A blank soil field's value as show and list write it: the value the
// analysis used, its unit, and the rule ("0.8 (blank: API default)");
// empty when the field is not blank or the analysis takes it as 0.
std::string blank_shown(const Session& s, const engine::BlankValues& blanks, std::size_t row,
                        const std::string& key) {
  Location at{std::string("materials"), row, key};
  const std::string unit = s.unit_label(at);
  return engine::blank_text(blanks, key, s.system(), [&unit](double x) {
    return unit.empty() ? num(Json(x)) : num(Json(x)) + " " + unit;
  });
}

// The display draft as the analysis reads it: each section row's areas as its
// dimensions give them and gaps for what its shape does not read.
Json read_draft(Session& s) {
  Json d = s.display_draft();
  for (Json& row : s.rows_of(d, "sections")) model::read_section_row(row, s.system());
  return d;
}

// The keys of a block, joined by ", ".
std::string joined_keys(const Json& block) {
  std::string keys;
  for (auto it = block.begin(); it != block.end(); ++it)
    keys += (keys.empty() ? "" : ", ") + it.key();
  return keys;
}

// The lines under a listing of table that say what the analysis does not
// read: the table as a whole, else its columns, those of one reason together
// ("load: not used while loading.control is Tip movement").
// A soil material's fields depend on its own row, so each row has its lines
// ("row 2 su_top, su_bottom: not used for sand soil").
std::string unused_lines(const Session& s, const InputTable& table,
                         const std::vector<std::string>& keys, std::size_t rows) {
  if (const auto why = unused_input(s.project(), first_row(table))) return "Not used " + *why + ".";
  const bool each_row = table.name == "materials";
  std::string lines;
  for (std::size_t r = 0; r < (each_row ? rows : 1); ++r) {
    std::vector<std::pair<std::string, std::string>> groups;  // reason, its columns
    for (const std::string& key : keys) {
      Location at = first_row_field(table, key);
      at[at.size() - 2] = r;
      const auto why = unused_input(s.project(), at);
      if (!why) continue;
      auto group = std::find_if(groups.begin(), groups.end(),
                                [&](const auto& g) { return g.first == *why; });
      if (group == groups.end()) group = groups.insert(groups.end(), {*why, std::string()});
      group->second += (group->second.empty() ? "" : ", ") + key;
    }
    const std::string row = each_row ? "row " + std::to_string(r + 1) + " " : std::string();
    for (const auto& [why, columns] : groups)
      lines += (lines.empty() ? "" : "\n") + row + columns + ": not used " + why;
  }
  return lines;
}

std::string kind_of(const Json& v) {
  if (v.is_boolean()) return "true/false";
  if (v.is_number()) return "number";
  if (v.is_array() || v.is_object()) return "table";
  return "text";
}

}  // namespace

Reply c_list(Session& s, const std::vector<std::string>& pos, const KeywordArgs&) {
  require_words(pos, 1, LIST_USAGE);
  const std::string_view name = table_of(pos[0]);
  const InputTable& table = input_table(name);
  Json d = read_draft(s);
  Json rows = std::move(s.rows_of(d, name));

  std::vector<std::string> keys;
  if (name == "layers") {
    const std::map<std::string, Json> names = material_names(s.project());
    for (Json& row : rows) {
      const Json& id = base::child(row, "material_id");
      const auto found = id.is_string() ? names.find(id.get<std::string>()) : names.end();
      row = Json{{"thickness", base::child(row, "thickness")},
                 {"material", found != names.end() ? found->second : Json("?")}};
    }
  }
  if (name == "shaft_curves") {
    for (Json& row : rows) {
      const Json& points = base::child(row, "points");
      const std::size_t count = points.is_array() ? points.size() : 0;
      if (row.is_object()) row["points"] = count;
    }
    keys = {"name", "depth", "points"};
  } else if (const TableColumns* fixed = columns_of(name)) {
    keys.assign(fixed->fields.begin(), fixed->fields.end());
  } else if (!rows.empty()) {
    keys = row_keys(rows[0]);
  }

  std::string footer;
  const Json& stored = s.rows_of(s.project(), name);
  if (!stored.empty()) {
    for (const std::string& key : keys) {
      if (base::find_member(stored[0], key) == nullptr) continue;
      const std::string unit = s.unit_label(first_row_field(table, key));
      if (unit.empty()) continue;
      footer += (footer.empty() ? "" : "  ") + key + " [" + unit + "]";
    }
  }
  std::string text;
  if (name == "materials") {
    // The cells of blank coefficients say what the analysis used; the data
    // keeps the stored values.
    Json cells = rows;
    const std::vector<engine::BlankValues> blanks = engine::blank_values(s.project());
    for (std::size_t r = 0; r < cells.size() && r < blanks.size(); ++r)
      for (const std::string& key : keys) {
        const std::string used =
            engine::blank_text(blanks[r], key, s.system(), [](double x) { return num(Json(x)); });
        if (!used.empty() && cells[r].is_object()) cells[r][key] = used;
      }
    text = fmt_rows(cells, keys);
  } else {
    text = fmt_rows(rows, keys);
  }
  if (!footer.empty()) text += "\nunits: " + footer;
  if (const std::string unused = unused_lines(s, table, keys, rows.size()); !unused.empty())
    text += "\n" + unused;
  return Reply{true, std::move(text), std::move(rows)};
}

Reply c_show(Session& s, const std::vector<std::string>& pos, const KeywordArgs&) {
  require_words(pos, 1, show_usage_hint().text);
  Json d = read_draft(s);
  const Resolved found = s.resolve(d, pos[0]);
  Json v = std::move(found.value());

  const std::optional<std::size_t> material = material_row(found.location);
  if (v.is_object()) {
    const bool soil = material && found.location.size() == 2;
    const engine::BlankValues blanks = soil ? blanks_of(s, *material) : engine::BlankValues{};
    const bool section = found.location.size() == 2 && found.location[0] == Step("sections");
    const std::string shape = section ? base::text_or(v, "shape") : std::string();
    // A row or block the analysis does not read says so once, below it.
    const std::optional<std::string> whole = unused_input(s.project(), found.location);
    std::string text;
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string& key = it.key();
      if ((!key.empty() && key.front() == '_') || key == "id") continue;
      if (section && !model::section_key_applies(shape, key) && it.value() == "") {
        text += (text.empty() ? "" : "\n") + key + ": not used by " + model::section_named(shape);
        continue;
      }
      std::string line = key + ": " + shown(it.value());
      if (const std::string used = soil ? blank_shown(s, blanks, *material, key) : std::string();
          !used.empty()) {
        line = key + ": " + used;
      } else if (it.value().is_number()) {
        Location at = found.location;
        at.emplace_back(key);
        const std::string unit = s.unit_label(at);
        if (!unit.empty()) line += " " + unit;
      }
      Location at = found.location;
      at.emplace_back(key);
      if (const auto why = whole ? std::nullopt : unused_input(s.project(), at))
        line += " (not used " + *why + ")";
      text += (text.empty() ? "" : "\n") + line;
    }
    if (whole) text += (text.empty() ? "" : "\n") + ("Not used " + *whole + ".");
    return Reply{true, std::move(text), std::move(v)};
  }
  if (v.is_array() && !v.empty() && v[0].is_object()) {
    std::string text = fmt_rows(v, row_keys(v[0]));
    if (const auto why = unused_input(s.project(), found.location))
      text += "\nNot used " + *why + ".";
    return Reply{true, std::move(text), std::move(v)};
  }
  std::string text = shown(v);
  const auto* key = material && found.location.size() == 3
                        ? std::get_if<std::string>(&found.location[2])
                        : nullptr;
  if (const std::string used =
          key ? blank_shown(s, blanks_of(s, *material), *material, *key) : std::string();
      !used.empty()) {
    text = used;
  } else if (v.is_number()) {
    const std::string unit = s.unit_label(found.location);
    if (!unit.empty()) text += " " + unit;
  }
  if (const auto why = unused_input(s.project(), found.location)) text += " (not used " + *why + ")";
  return Reply{true, std::move(text), std::move(v)};
}

Reply c_fields(Session& s, const std::vector<std::string>& pos, const KeywordArgs&) {
  require_words(pos, 1, FIELDS_USAGE);
  Json d = s.display_draft();
  std::string name;
  Location at;  // where the fields sit: the block, or the table's first row
  const Json* fields = nullptr;
  try {
    name = table_of(pos[0]);
    const InputTable& table = input_table(name);
    const Json& rows = s.rows_of(d, name);
    if (rows.empty()) return Reply{true, add_first_hint(name).text};
    at = first_row(table);
    fields = &rows[0];
  } catch (const CommandError&) {
    name = block_of(d, pos[0]);
    at.emplace_back(name);
    fields = &d.at(name);
  }

  std::string text;
  const auto add_line = [&text](const std::string& line) {
    text += (text.empty() ? "" : "\n") + line;
  };
  std::vector<const model::FieldRecord*> choices;
  if (fields->is_object()) {
    for (auto it = fields->begin(); it != fields->end(); ++it) {
      const std::string& key = it.key();
      if (key == "id" || key.starts_with('_')) continue;
      Location field = at;
      field.emplace_back(key);
      const model::FieldRecord* record = record_at(field);
      std::string line = key + ": " + kind_of(it.value());
      if (it.value().is_number()) line += number_unit(s, record);
      if (it.value().is_object()) {
        line = key + ": a block; its fields are " + key + ".<field> (" +
               joined_keys(it.value()) + ")";
      }
      add_line(line);
      if (record != nullptr && !record->choices.empty()) choices.push_back(record);
    }
  }
  if (name == "layers") add_line("material: name or number of a material");
  if (name == "sections") {
    // One shape a line, so that no line runs past a terminal's width.
    for (const char* line :
         {"dimensions by shape:", "  Circular: diameter", "  Pipe: diameter and wall",
          "  Rectangular: diameter and width, the two sides",
          "    (a square section is Rectangular with width equal to diameter)",
          "  H section: diameter (the depth), area, perimeter and base_area",
          "  User defined: area, perimeter and base_area",
          "  Any other dimension or area follows from these or is not used."})
      add_line(line);
  }
  for (const model::FieldRecord* record : choices)
    add_line(std::string(record->key()) + " choices: " + model::joined_choices(*record));
  return Reply{true, std::move(text)};
}

void install_inspection_commands() {
  set_handler("list", c_list);
  set_handler("show", c_show);
  set_handler("fields", c_fields);
}

}  // namespace tarvex::script
