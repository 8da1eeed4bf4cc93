/*
 * Brings an older project document to the current set of fields, in place. It walks the top-level
 * blocks first, then the rows of the sections, modifiers and materials tables, filling absent
 * fields from the field vocabulary or from older fields of the same row. A block or table of the
 * wrong kind, or a required field that is absent, ends the work with an exception. Changes made
 * before that point stay in the document, so a caller that needs the old state must keep a copy.
 */
#include "model/upgrade.h"

#include <array>

#include "model/choices.h"
#include "model/project.h"
#include "model/vocabulary.h"

namespace tarvex::model {

namespace {

// A key holding null counts as present, so the add helpers leave it as it is.
bool has(const Json& object, const char* key) { return object.find(key) != object.end(); }

// Adds key = value where the object lacks it.
void add(Json& object, const char* key, Json value) {
  if (!has(object, key)) object[key] = std::move(value);
}

// Adds the field of pattern with its default where the object lacks it.
void add_default(Json& object, std::string_view pattern) {
  const FieldRecord& record = field(pattern);
  const std::string key(record.key());
  if (!has(object, key.c_str())) object[key] = default_value(record);
}

// parent[key] inserts a null when the key is absent, and that null then fails the object test.
// Callers therefore check with has or add a default block first.
Json& block_at(Json& parent, const char* key, const char* where) {
  Json& block = parent[key];
  if (!block.is_object()) throw UpgradeWrongKind(std::string(where) + " is not a block of fields");
  return block;
}

// The rows of a top-level table; an absent table has none.
Json* table_rows(Json& p, const char* key) {
  auto it = p.find(key);
  if (it == p.end()) return nullptr;
  if (!it->is_array()) throw UpgradeWrongKind(std::string(key) + " is not a table");
  return &*it;
}

// Fills one soil row; i is its position in the table. Older limits are carried over first, then
// general defaults, and last the bottom block takes what it still lacks from the row.
void upgrade_material(Json& row, std::size_t i) {
  // 12.1: user-method resistances first came from the limits.
  if (!has(row, "user_shaft")) {
    row["user_shaft"] = has(row, "shaft_limit") ? row["shaft_limit"] : Json(0.0);
    row["user_tip"] = has(row, "tip_limit") ? row["tip_limit"] : Json(0.0);
    auto bottom = row.find("bottom");
    if (bottom != row.end() && bottom->is_object()) {
      // The bottom's own limit wins over the row's value. With shaft_limit 50 in the row and 80 in
      // bottom, bottom gets 80; left to the last loop, it would get 50.
      add(*bottom, "user_shaft",
          has(*bottom, "shaft_limit") ? (*bottom)["shaft_limit"] : row["user_shaft"]);
      add(*bottom, "user_tip",
          has(*bottom, "tip_limit") ? (*bottom)["tip_limit"] : row["user_tip"]);
    }
  }
  add(row, "gamma_sat", has(row, "gamma") ? row["gamma"] : Json(20.0));
  // The row position picks the colour, starting again from the first after UPGRADED_SOIL_COLORS
  // rows.
  add(row, "color", std::string(SOIL_COLORS[i % UPGRADED_SOIL_COLORS]));
  Json defaults = engine_soil_defaults();  // fresh: rows share no nested block
  for (auto it = defaults.begin(); it != defaults.end(); ++it)
    if (!has(row, it.key().c_str())) row[it.key()] = std::move(it.value());
  Json& bottom = row["bottom"];
  if (!bottom.is_object())
    throw UpgradeWrongKind("materials[" + std::to_string(i) + "].bottom is not a block of fields");
  for (const char* key : {"k0", "nq", "su_remolded", "user_shaft", "user_tip"}) {
    // Checked before row[key] is read, since indexing an absent key would insert a null instead of
    // failing.
    if (!has(row, key)) throw UpgradeMissingField(key);
    add(bottom, key, row[key]);
  }
}

}  // namespace

void upgrade(Json& p) {
  if (!p.is_object()) throw UpgradeWrongKind("the project is not a block of fields");

  if (has(p, "info")) add_default(block_at(p, "info", "info"), "info.date");

  add_default(p, "cpt_options");

  // The control is read even when output_movements is present.
  if (!has(p, "loading")) throw UpgradeMissingField("loading");
  Json& loading = block_at(p, "loading", "loading");
  if (!has(loading, "control")) throw UpgradeMissingField("control");
  const bool head_load = spells(loading["control"], LoadControl::head_load);
  add(p, "output_movements", head_load ? standard_tip_steps() : Json::array());

  add_default(p, "output_curve_offset");

  // Adds the whole block when absent, so block_at on the next line finds one; an existing block
  // only gains align_boundaries.
  add_default(p, "solver");
  add_default(block_at(p, "solver", "solver"), "solver.align_boundaries");

  // An absent options block stays absent; calling block_at without this test would throw.
  if (has(p, "options")) {
    Json& options = block_at(p, "options", "options");
    add_default(options, "options.use_elevation");
    add_default(options, "options.surface_elevation");
  }

  add(p, "_blank", false);

  if (Json* sections = table_rows(p, "sections")) {
    for (std::size_t i = 0; i < sections->size(); ++i) {
      Json& row = (*sections)[i];
      if (!row.is_object())
        throw UpgradeWrongKind("sections[" + std::to_string(i) + "] is not a block of fields");
      add_default(row, "sections.base_area");
      add_default(row, "sections.modulus_bottom");
      add_default(row, "sections.diameter_bottom");
      add_default(row, "sections.nordlund_type");
    }
  }

  if (Json* modifiers = table_rows(p, "modifiers")) {
    for (std::size_t i = 0; i < modifiers->size(); ++i) {
      Json& row = (*modifiers)[i];
      if (!row.is_object())
        throw UpgradeWrongKind("modifiers[" + std::to_string(i) + "] is not a block of fields");
      // The older single movement serves the tip too: a row with movement 5 gets tip_movement 5.
      add(row, "tip_movement",
          has(row, "movement") ? row["movement"] : default_of("modifiers.tip_movement"));
    }
  }

  if (has(p, "capacity")) {
    Json& capacity = block_at(p, "capacity", "capacity");
    add_default(capacity, "capacity.tip_average");
    add_default(capacity, "capacity.shaft_start");
    add_default(capacity, "capacity.include_weight");
    add_default(capacity, "capacity.increment");
    add_default(capacity, "capacity.usace_dc");
    add_default(capacity, "capacity.print_every");
    add_default(capacity, "capacity.clay_toe");
  }

  if (has(p, "transfer")) add_default(block_at(p, "transfer", "transfer"), "transfer.method");

  if (Json* materials = table_rows(p, "materials")) {
    for (std::size_t i = 0; i < materials->size(); ++i) {
      Json& row = (*materials)[i];
      // Unlike sections and modifiers, a material row that is not an object is passed over without
      // an exception.
      if (row.is_object()) upgrade_material(row, i);  // others still count for the colour
    }
  }
}

}  // namespace tarvex::model
