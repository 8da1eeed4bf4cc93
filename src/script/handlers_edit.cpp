#include "script/handlers_edit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>

#include "base/errors.h"
#include "base/unicode_space.h"
#include "base/visible_text.h"
#include "model/drafts.h"
#include "model/project.h"
#include "model/section_inputs.h"
#include "model/section_sizes.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "script/arguments.h"
#include "script/decimal.h"
#include "script/hints.h"
#include "script/location.h"
#include "script/session.h"
#include "script/tables.h"
#include "script/values.h"

namespace tarvex::script {

using base::Json;

namespace {

constexpr std::string_view ADD_USAGE = "add <table> [field=value ...]";
constexpr std::string_view EDIT_USAGE = "edit <table> <row> field=value ...";
constexpr std::string_view DELETE_USAGE = "delete <table> <row>";
constexpr std::string_view DELETE_SURPLUS_USAGE = "delete <table> <row> (one row per command)";

std::string joined(const std::vector<std::string>& words, std::size_t from, std::string_view glue) {
  std::string out;
  for (std::size_t i = from; i < words.size(); ++i) {
    if (i > from) out += glue;
    out += words[i];
  }
  return out;
}

// The parts of text between separators, as they are.
std::vector<std::string_view> split_at(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The label's text of a value just set: list items joined by ", ".
std::string label_value(const Json& v) {
  if (!v.is_array()) return num(v);
  std::string out;
  for (const Json& item : v) out += (out.empty() ? "" : ", ") + num(item);
  return out;
}

std::optional<std::string> surplus_words(const Session& s, const Resolved& found,
                                         const std::vector<std::string>& pos) {
  const Json& value = found.value();
  if (value.is_array()) {
    if (pos.size() <= 2) return std::nullopt;
  } else if (!value.is_number() && !value.is_boolean()) {
    return std::nullopt;
  } else if (!holds_blank(joined(pos, 1, " "))) {
    return std::nullopt;
  }
  return one_value_refusal(value, pos[0], s.unit_label(found.location));
}

// The refusal of add or edit when the first surplus word (pos[n]) follows
// a value given as name=value, as set words it for the same input: "edit
// sections 1 length=30 ft". row_of gives, in a display draft, where the row
// sits and the row; a table or row it cannot find leaves the refusal to the
// command's own checks, in their order.
template <typename RowOf>
void refuse_value_words(const Session& s, const std::vector<std::string>& pos, std::size_t n,
                        const KeywordArgs& kv, RowOf row_of) {
  if (pos.size() <= n) return;
  const std::string* name = kv.name_before(n);
  if (name == nullptr) return;
  Location at;
  Json row;
  try {
    Json d = s.display_draft();
    std::tie(at, row) = row_of(d);
  } catch (const CommandError&) {
    return;
  }
  const Json* value = base::find_member(row, *name);
  if (value == nullptr) return;
  at.emplace_back(*name);
  // The record's unit: a new row is not in the project yet.
  const model::FieldRecord* record = record_at(at);
  const std::string unit =
      record != nullptr && record->converts() ? model::unit_label(s.system(), record->unit) : "";
  if (auto refused = one_value_refusal(*value, shown_location(at), unit))
    throw CommandError(*refused);
}

// Where row i of table name sits in a project.
Location row_location(std::string_view name, std::size_t i) {
  Location at;
  for (const InputTable& t : TABLES)
    if (t.name == name)
      for (std::string_view key : t.path()) at.emplace_back(std::string(key));
  at.emplace_back(i);
  return at;
}

// A new material as a blank project in the session's units would hold it:
// the model's defaults in display units, named "Soil <n>".
Json new_material(const std::string& system, std::size_t n) {
  Json project = model::new_project();
  Json row = model::material();
  row["name"] = "Soil " + std::to_string(n);
  project["materials"] = Json::array({std::move(row)});
  Json shown = model::convert(project, system);
  return std::move(shown["materials"][0]);
}

// The row add starts from in table name of draft d; n is its row number:
// the table's defaults, a fresh identifier, a name numbered after the row.
Json default_row(const Session& s, const Json& d, std::string_view name, std::size_t n) {
  const std::string number = std::to_string(n);
  if (name == "materials") return new_material(s.system(), n);
  if (name == "sections") {
    Json row = model::section();
    row["name"] = "Section " + number;
    return row;
  }
  if (name == "shaft_curves") {
    Json row = model::default_fields("transfer.shaft_curves");
    row["id"] = model::identifier();
    row["name"] = "Curve " + number;
    return row;
  }
  if (name == "tip_points") return model::default_fields("transfer.tip_points");
  Json row = model::default_fields(name);
  if (row.empty()) throw NotFoundError("'" + std::string(name) + "'");
  if (name == "loads") row["name"] = "LC " + number;
  if (name == "layers") {
    const Json& materials = base::child(d, "materials");
    Json id = materials.is_array() && !materials.empty() ? base::child(materials[0], "id") : Json();
    row["material_id"] = id.is_null() ? Json("") : std::move(id);
  }
  return row;
}

// Where a new CPT reading goes among the rows of a display draft: after
// every reading at its depth or above it. Depths show as elevations where the
// project uses them, and those fall with depth.
std::size_t cpt_row_place(const Session& s, const Json& rows, const Json& row) {
  const bool elevations = model::elevation(s.project()).use;
  const double z = base::number_or(row, "depth", 0.0);
  std::size_t i = 0;
  for (; i < rows.size(); ++i) {
    const double r = base::number_or(rows[i], "depth", 0.0);
    if (elevations ? r < z : r > z) break;
  }
  return i;
}

// The field that set sections.<n>.<field> names; null for any other path.
const std::string* section_field(const Resolved& found) {
  const Location& at = found.location;
  if (at.size() != 3 || !std::holds_alternative<std::size_t>(at[1])) return nullptr;
  const std::string* table = std::get_if<std::string>(&at[0]);
  if (table == nullptr || *table != "sections") return nullptr;
  return std::get_if<std::string>(&at[2]);
}

// After set sections.<n>.<field>: what follows in that row from the field,
// and the refusal of an area its dimensions give.
void follow_section_field(const Session& s, const Resolved& found, const std::string& path) {
  const std::string* field = section_field(found);
  if (field == nullptr) return;
  model::follow_section_inputs(*found.parent, s.system(), {*field});
  if (const auto refusal = model::followed_area_refusal(*found.parent, *field, s.system(), path))
    throw CommandError(*refusal);
}

// The section row and field at sections.<i>.<field> of the project, or none.
std::optional<std::pair<const Json*, std::string>> section_at(const Session& s,
                                                              const Location& at) {
  if (at.size() != 3 || at[0] != Step("sections")) return std::nullopt;
  const std::size_t* row = std::get_if<std::size_t>(&at[1]);
  const std::string* key = std::get_if<std::string>(&at[2]);
  const Json& rows = base::child(s.project(), "sections");
  if (row == nullptr || key == nullptr || !rows.is_array() || *row >= rows.size())
    return std::nullopt;
  return std::pair{&rows[*row], *key};
}

// The line a change adds when the analysis does not read what it changed,
// which is kept for when a setting makes it read: "<where> is not used while
// options.mode is capacity.", "<where> is not used by a Pipe section."; then
// the warning of a section size below any pile's. Nothing for a commit that
// changed nothing.
std::string unused_note(const Session& s, const Location& at, const std::string& where,
                        Outcome outcome) {
  if (outcome == Outcome::unchanged) return {};
  const auto section = section_at(s, at);
  std::optional<std::string> why = unused_input(s.project(), at);
  if (!why && section) why = model::section_input_unused(*section->first, section->second);
  std::string note = why ? "\n" + where + " is not used " + *why + "." : std::string();
  if (section) {
    const double length = model::pile_length(base::child(s.project(), "sections"));
    if (auto size =
            model::section_size_warning(*section->first, section->second, s.system(), length))
      note += "\n" + *size;
  }
  return note;
}

// The same for a row command: the row as a whole, else each field it typed.
std::string unused_row_note(const Session& s, std::string_view name, std::size_t i,
                            const KeywordArgs& kv, Outcome outcome) {
  const Location row = row_location(name, i);
  const std::string where = std::string(name) + " row " + std::to_string(i + 1);
  if (std::string whole = unused_note(s, row, where, outcome); !whole.empty()) return whole;
  std::string note;
  for (const auto& [field, raw] : kv) {
    Location at = row;
    at.emplace_back(field);
    note += unused_note(s, at, where + ": " + field, outcome);
  }
  return note;
}

}  // namespace

Json point_list(std::string_view text, std::string_view where) {
  const std::string lead(where);
  Json points = Json::array();
  std::size_t i = 0;
  for (const std::string_view raw : split_at(text, ';')) {
    const std::string_view piece = base::trim_space(raw);
    if (piece.empty()) continue;
    const std::string number = std::to_string(++i);
    const std::vector<std::string_view> parts = split_at(piece, ',');
    if (parts.size() != 2) {
      throw CommandError(lead + ": point " + number +
                         " needs 'movement,resistance' (points separated by ';').");
    }
    const std::optional<double> movement = read_decimal(base::trim_space(parts[0]));
    const std::optional<double> resistance = read_decimal(base::trim_space(parts[1]));
    if (!movement || !resistance) {
      throw CommandError(lead + ": point " + number + " must be two numbers, not '" +
                         std::string(piece) + "'.");
    }
    if (!std::isfinite(*movement) || !std::isfinite(*resistance))
      throw CommandError(lead + ": point " + number + " must be finite numbers.");
    points.push_back(Json{{"movement", *movement}, {"resistance", *resistance}});
  }
  if (points.empty())
    throw CommandError(lead + ": give the points as movement,resistance; movement,resistance; ...");
  return points;
}

Reply c_set(Session& s, const std::vector<std::string>& pos, const KeywordArgs&) {
  require_words(pos, 2, set_usage_hint().text);
  const std::string& path = pos[0];
  Json d = s.display_draft();
  const Resolved found = s.resolve(d, path);
  Json& value = found.value();

  const std::string* key = std::get_if<std::string>(&found.key);
  if (key != nullptr && *key == "points") {
    value = point_list(joined(pos, 1, " "), path);
    const std::string label =
        base::shown_name(path) + " = " + std::to_string(value.size()) + " point(s)";
    const Location at = found.location;
    const Outcome outcome = s.commit_draft(d);
    std::string answer = change_reply(outcome, label);
    answer += unused_note(s, at, path, outcome);
    return Reply{true, std::move(answer)};
  }
  if (const std::optional<std::string> refusal = surplus_words(s, found, pos))
    throw CommandError(*refusal);
  // A text takes the rest of the line, so a name needs no quotes.
  const std::string raw = value.is_string() ? joined(pos, 1, " ") : pos[1];
  value = typed_value(raw, value, path, record_at(found.location));
  follow_section_field(s, found, path);
  const Location at = found.location;
  const Outcome outcome = s.commit_draft(d);
  // The value may be a name from anywhere: shown, never sent.
  std::string answer = change_reply(outcome, base::shown_name(path + " = " + label_value(value)));
  answer += unused_note(s, at, path, outcome);
  return Reply{true, std::move(answer)};
}

Reply c_add(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv) {
  require_words(pos, 1, ADD_USAGE);
  refuse_value_words(s, pos, 1, kv, [&](Json& d) {
    const std::string name(table_of(pos[0]));
    const std::size_t n = s.rows_of(d, name).size() + 1;
    return std::pair{row_location(name, n - 1), default_row(s, d, name, n)};
  });
  refuse_surplus_words(pos, 1, ADD_USAGE);
  const std::string name(table_of(pos[0]));
  Json d = s.display_draft();
  const std::size_t n = s.rows_of(d, name).size() + 1;
  Json row = default_row(s, d, name, n);
  s.apply(d, name, n, row, kv);
  Json& rows = s.rows_of(d, name);
  if (name != "cpt") {
    rows.push_back(std::move(row));
    const Outcome outcome = s.commit_draft(d);
    std::string answer = change_reply(outcome, "Added " + name + " row " + std::to_string(n) + ".");
    answer += unused_row_note(s, name, n - 1, kv, outcome);
    return Reply{true, std::move(answer)};
  }
  // Readings stay in depth order, and the reply says where the new one went.
  const std::size_t place = cpt_row_place(s, rows, row);
  std::string label = "Added cpt row " + std::to_string(place + 1);
  if (place < rows.size()) {
    const std::string unit =
        s.unit_label({std::string("cpt"), std::size_t{0}, std::string("depth")});
    label += ", before the reading at " + num(base::child(rows[place], "depth")) +
             (unit.empty() ? "" : " " + unit) + " (the readings stay in depth order)";
  }
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(place), std::move(row));
  const Outcome outcome = s.commit_draft(d);
  std::string answer = change_reply(outcome, label + ".");
  answer += unused_row_note(s, name, place, kv, outcome);
  return Reply{true, std::move(answer)};
}

Reply c_edit(Session& s, const std::vector<std::string>& pos, const KeywordArgs& kv) {
  require_words(pos, 2, EDIT_USAGE);
  refuse_value_words(s, pos, 2, kv, [&](Json& d) {
    const std::string name(table_of(pos[0]));
    Json& rows = s.rows_of(d, name);
    const std::size_t i = s.index_of(rows, pos[1], name);
    return std::pair{row_location(name, i), rows[i]};
  });
  refuse_surplus_words(pos, 2, EDIT_USAGE);
  const std::string name(table_of(pos[0]));
  if (kv.empty()) throw CommandError("Give the fields to change as field=value.");
  Json d = s.display_draft();
  Json& rows = s.rows_of(d, name);
  const std::size_t i = s.index_of(rows, pos[1], name);
  s.apply(d, name, i + 1, rows[i], kv);
  const Outcome outcome = s.commit_draft(d);
  std::string answer = change_reply(outcome, "Changed " + name + " row " + std::to_string(i + 1) + ".");
  answer += unused_row_note(s, name, i, kv, outcome);
  return Reply{true, std::move(answer)};
}

Reply c_delete(Session& s, const std::vector<std::string>& pos, const KeywordArgs&) {
  require_words(pos, 2, DELETE_USAGE);
  refuse_surplus_words(pos, 2, DELETE_SURPLUS_USAGE);
  const std::string name(table_of(pos[0]));
  Json d = s.display_draft();
  Json& rows = s.rows_of(d, name);
  const std::size_t i = s.index_of(rows, pos[1], name);

  if (name == "materials") {
    const Json* id = base::find_member(rows[i], "id");
    const Json& layers = base::child(d, "layers");
    if (id != nullptr && layers.is_array()) {
      for (const Json& layer : layers) {
        const Json* used = base::find_member(layer, "material_id");
        if (used != nullptr && *used == *id) {
          throw CommandError("Material '" + num(base::child(rows[i], "name")) +
                             "' is used by a soil layer; change or delete that layer first.");
        }
      }
    }
  }
  if ((name == "sections" || name == "materials" || name == "layers") && rows.size() == 1)
    throw CommandError("The project needs at least one row of " + name + ".");

  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
  return Reply{true, change_reply(s.commit_draft(d), "Deleted " + name + " row " + std::to_string(i + 1) + ".")};
}

void install_edit_commands() {
  set_handler("set", c_set);
  set_handler("add", c_add);
  set_handler("edit", c_edit);
  set_handler("delete", c_delete);
}

}  // namespace tarvex::script
