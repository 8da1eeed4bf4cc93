// Input paths and row edits of the session: every one works on a display
// draft the caller owns and commits nothing, so a failure drops only the
// caller's draft.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/unicode_space.h"
#include "base/visible_text.h"
#include "model/section_inputs.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "script/location.h"
#include "script/scanner.h"
#include "script/session.h"
#include "script/tables.h"
#include "script/values.h"

namespace tarvex::script {

using base::Json;

namespace {

// The non-empty parts of text between "." and "/".
std::vector<std::string> path_parts(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '.' && text[i] != '/') continue;
    if (i > start) parts.emplace_back(text.substr(start, i - start));
    start = i + 1;
  }
  return parts;
}

const InputTable* find_input_table(std::string_view name) {
  for (const InputTable& t : TABLES)
    if (t.name == name) return &t;
  return nullptr;
}

// The pattern of the rows of table name ("transfer.shaft_curves").
std::string row_pattern(std::string_view name) {
  const InputTable* table = find_input_table(name);
  if (table == nullptr) return std::string(name);
  std::string out;
  for (std::string_view key : table->path()) out += (out.empty() ? "" : ".") + std::string(key);
  return out;
}

// The table a lower-case word names, through the aliases, or nullptr.
const InputTable* table_named(const std::string& word) {
  std::string_view name = word;
  for (const TableAlias& a : ALIAS)
    if (a.alias == word) name = a.table;
  return find_input_table(name);
}

std::string where(const Location& walked) {
  return walked.empty() ? "the project" : shown_location(walked);
}

std::string comma_joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// The keys of an object in order, leaving out those that begin with "_"
// (hidden) or that are listed in skip.
std::string listed_keys(const Json& object, bool hide_underscored,
                        std::initializer_list<std::string_view> skip = {}) {
  std::vector<std::string> keys;
  if (!object.is_object()) return {};
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    if (hide_underscored && !key.empty() && key.front() == '_') continue;
    if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
    keys.push_back(key);
  }
  return comma_joined(keys);
}

// The value that field names in row: a key of row, or keys joined by dots
// into its blocks ("bottom.gamma"); null when there is none.
Json* field_in_row(Json& row, std::string_view field) {
  Json* node = &row;
  for (const std::string& key : path_parts(field)) {
    if (!node->is_object()) return nullptr;
    const auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node == &row ? nullptr : node;
}

// A material name as the material list shows it.
std::string name_text(const Json& name) {
  return name.is_string() ? base::shown_name(name.get_ref<const std::string&>()) : num(name);
}

// Whether raw is a value of old's kind followed by more words.
bool leads_one_value(std::string_view raw, const Json& old) {
  const std::string_view text = base::trim_space(raw);
  std::size_t end = 0;
  while (end < text.size() && base::space_at(text, end) == 0) ++end;
  if (end == text.size()) return false;
  try {
    parse(text.substr(0, end), old, "");
    return true;
  } catch (const CommandError&) {
    return false;
  }
}

}  // namespace

Resolved Session::resolve(Json& d, std::string_view text) const {
  std::vector<std::string> parts = path_parts(text);
  if (parts.empty())
    throw CommandError("Name an input, for example options.mode or sections.1.length.");
  if (const InputTable* table = table_named(base::ascii_lower(parts.front()))) {
    parts.erase(parts.begin());
    const auto keys = table->path();
    parts.insert(parts.begin(), keys.begin(), keys.end());
  }

  Json* node = &d;
  Resolved found{&d, std::string(), {}};
  for (const std::string& part : parts) {
    found.parent = node;
    if (node->is_array()) {
      const std::size_t row = index_of(*node, part, where(found.location));
      found.key = row;
      node = &(*node)[row];
    } else if (node->is_object()) {
      const auto it = node->find(part);
      if (it == node->end()) {
        throw CommandError("'" + base::shown_name(part) + "' is not a field of " +
                           where(found.location) + "; fields: " + listed_keys(*node, true) + ".");
      }
      found.key = part;
      node = &*it;
    } else {
      throw CommandError(where(found.location) + " is a single value.");
    }
    found.location.push_back(found.key);
  }
  return found;
}

namespace {

// Where the rows of the table name lie. NotFoundError for any other name.
Location rows_location(std::string_view name) {
  const InputTable* table = find_input_table(name);
  if (table == nullptr) throw NotFoundError("'" + std::string(name) + "'");
  Location location;
  for (const std::string_view key : table->path()) location.emplace_back(std::string(key));
  return location;
}

}  // namespace

Json& Session::rows_of(Json& d, std::string_view name) const {
  return value_at(d, rows_location(name));
}

const Json& Session::rows_of(const Json& d, std::string_view name) const {
  return value_at(d, rows_location(name));
}

std::size_t Session::index_of(const Json& rows, std::string_view n, std::string_view name) const {
  std::string_view digits = base::trim_space(n);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), base::is_ascii_digit)) {
    throw CommandError("Row number of " + std::string(name) + " must be a whole number, not '" +
                       base::shown_name(n) + "'.");
  }
  // Counting stops once the number is past the last row, so no number
  // overflows: any longer one is out of range all the same.
  const std::size_t count = rows.size();
  std::size_t number = 0;
  for (const char c : digits) {
    number = number * 10 + static_cast<std::size_t>(c - '0');
    if (number > count) break;
  }
  if (negative || number == 0 || number > count) {
    throw CommandError(std::string(name) + " has " + std::to_string(count) + " row(s); row " +
                       std::string(n) + " does not exist.");
  }
  return number - 1;
}

Json Session::material_id(const Json& d, std::string_view value) const {
  const Json& materials = value_at(d, {std::string("materials")});
  for (const Json& m : materials) {
    const Json& name = base::child(m, "name");
    if (name.is_string() && name.get_ref<const std::string&>() == value)
      return value_at(m, {std::string("id")});
  }
  // Then as choices are named: any letter case, blanks around ignored; two
  // names that differ only so are told apart by their exact spelling.
  std::vector<std::size_t> matched;
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const Json& name = base::child(materials[i], "name");
    if (name.is_string() && model::matched_choice({name.get<std::string>()}, value))
      matched.push_back(i);
  }
  if (matched.size() == 1) return value_at(materials[matched[0]], {std::string("id")});
  if (matched.size() > 1) {
    std::vector<std::string> names;
    for (const std::size_t i : matched) names.push_back(name_text(base::child(materials[i], "name")));
    throw CommandError("'" + base::shown_name(value) + "' names " + std::to_string(matched.size()) +
                       " materials: " + comma_joined(names) +
                       "; give the name exactly as written or the material's row number.");
  }
  std::size_t row = 0;
  try {
    row = index_of(materials, value, "materials");
  } catch (const CommandError&) {
    std::vector<std::string> names;
    for (const Json& m : materials) names.push_back(name_text(base::child(m, "name")));
    throw CommandError("No material named '" + base::shown_name(value) +
                       "'. Materials: " + comma_joined(names) + ".");
  }
  return value_at(materials[row], {std::string("id")});
}

void Session::apply(Json& d, std::string_view name, std::size_t number, Json& row,
                    const KeywordArgs& kv) const {
  const bool layers = name == "layers";
  const std::string where = std::string(name) + " row " + std::to_string(number) + ": ";
  std::set<std::string, std::less<>> typed;
  for (const auto& [field, raw] : kv) {
    typed.insert(field);
    if (layers && field == "material") {
      row["material_id"] = material_id(d, raw);
      continue;
    }
    // Only a name a command line can write (a client's JSON key may be any
    // text) that the field records know.
    const model::FieldRecord* record = model::find_field(row_pattern(name) + "." + field);
    Json* slot = is_key_name(field) ? field_in_row(row, field) : nullptr;
    const std::size_t dot = field.rfind('.');
    if (slot == nullptr && dot != std::string::npos && is_key_name(field)) {
      // A block that exists: name its fields.
      const Json* block = field_in_row(row, field.substr(0, dot));
      if (block != nullptr && block->is_object()) {
        throw CommandError("'" + field.substr(dot + 1) + "' is not a field of " + where +
                           field.substr(0, dot) + "; fields: " + listed_keys(*block, true) + ".");
      }
    }
    if (slot == nullptr || record == nullptr || field == "id" || field == "material_id") {
      throw CommandError("'" + base::shown_name(field) + "' is not a field of " +
                         std::string(name) +
                         "; fields: " + listed_keys(row, false, {"id", "points"}) +
                         (layers ? ", material" : "") + ".");
    }
    if (slot->is_object()) {
      throw CommandError(where + field + " is a block; give its fields as " + field +
                         ".<field>=value; fields: " + listed_keys(*slot, true) + ".");
    }
    // A value with a blank in it came quoted or as one MCP value: a number
    // or true/false followed by more words is refused as set refuses "22 ft".
    if ((slot->is_number() || slot->is_boolean()) && leads_one_value(raw, *slot)) {
      const std::string unit =
          record != nullptr && record->converts() ? model::unit_label(system(), record->unit) : "";
      const Location at{std::string(name), number - 1, field};
      throw CommandError(*one_value_refusal(*slot, shown_location(at), unit));
    }
    *slot = typed_value(raw, *slot, where + field, record);
  }
  if (name != "sections") return;
  model::follow_section_inputs(row, system(), typed);
  for (const std::string& field : typed) {
    if (const auto refusal = model::followed_area_refusal(row, field, system(), where + field))
      throw CommandError(*refusal);
  }
}

}  // namespace tarvex::script
