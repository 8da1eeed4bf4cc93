/*
 * Keeps the dependent values of a pile section row in step with its inputs: material with shape,
 * modulus and unit weight with material, area and perimeter with the dimensions.
 * follow_section_inputs does this after an edit, read_section_row prepares a row for the analysis,
 * and followed_area_refusal and section_input_unused explain why a key is refused or not used.
 * They share section_key_applies, dimension_area and followed_areas, so the values and the
 * explanations rest on the same shape rules. Rows hold display units, while dimension_area works
 * in metres.
 */
#include "model/section_inputs.h"

#include <cmath>
#include <numbers>

#include "model/choices.h"
#include "model/units.h"
#include "model/vocabulary.h"

namespace tarvex::model {

namespace {

using base::Json;

constexpr double PI = std::numbers::pi;

// The view points into row, so it is valid only while the row's shape text is left alone. A
// missing or non-text shape reads as empty.
std::string_view shape_of(const Json& row) {
  const Json* shape = base::find_member(row, "shape");
  return shape != nullptr && shape->is_string()
             ? std::string_view(shape->get_ref<const std::string&>())
             : std::string_view();
}

std::optional<double> number_at(const Json& row, std::string_view key) {
  const Json* v = base::find_member(row, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

// Whether row (display units of system) holds nothing of its own but the
// keys typed now: a new section, whose default material nobody chose.
bool new_row_but_typed(const Json& row, std::string_view system,
                       const std::set<std::string, std::less<>>& typed) {
  const Json fresh = new_row_fields("sections");
  for (const auto& [key, value] : fresh.items()) {
    if (key == "id" || key == "name" || typed.find(key) != typed.end()) continue;
    const FieldRecord& record = field("sections." + key);
    const Json* held = base::find_member(row, key);
    if (held == nullptr) return false;
    if (value.is_number() && record.converts()) {
      // The fresh value is brought to display units before it is compared. The match is exact, so
      // any difference, or a gap in place of the number, makes the row count as edited.
      const double shown = value.get<double>() * factor(system, record.unit);
      if (!held->is_number() || held->get<double>() != shown) return false;
    } else if (!base::value_equals(*held, value)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<AreaPerimeter> dimension_area(std::string_view shape, double d, double w,
                                            double wall) {
  if (spells(shape, Shape::circular) || spells(shape, Shape::pipe)) {
    // A zero bore lets a solid circle share the pipe formula. A pipe with d 0.5 and wall 0.01 has
    // a bore of 0.48, an area of about 0.0154, a perimeter of 1.571 and a base of 0.196, which is
    // taken over the full toe.
    const double bore = spells(shape, Shape::pipe) ? d - 2 * wall : 0.0;
    return AreaPerimeter{PI * (d * d - bore * bore) / 4, PI * d, PI * (d * d) / 4};
  }
  if (spells(shape, Shape::rectangular)) return AreaPerimeter{d * w, 2 * (d + w), d * w};
  return std::nullopt;
}

bool section_key_applies(std::string_view shape, std::string_view key) {
  const bool round = spells(shape, Shape::circular) || spells(shape, Shape::pipe);
  const bool given_area = spells(shape, Shape::h_section) || spells(shape, Shape::user_defined);
  if (key == "diameter") return !spells(shape, Shape::user_defined);
  if (key == "diameter_bottom") return round;
  if (key == "width") return spells(shape, Shape::rectangular);
  if (key == "wall") return spells(shape, Shape::pipe);
  if (key == "area" || key == "perimeter" || key == "base_area") return given_area;
  return true;
}

bool section_key_read(std::string_view shape, std::string_view key) {
  return section_key_applies(shape, key) || (key == "wall" && spells(shape, Shape::h_section));
}

void follow_section_inputs(Json& row, std::string_view system,
                           const std::set<std::string, std::less<>>& typed) {
  if (!row.is_object()) return;
  const auto given = [&](std::string_view key) { return typed.find(key) != typed.end(); };

  // A new section (no modulus yet, or nothing but its new-row values) takes
  // the material of its shape.
  bool material_given = given("material");
  const Json* shape_at = base::find_member(row, "shape");
  // A modulus of exactly 0 is enough, even on an edited row. Otherwise neither modulus nor
  // unit_weight may be typed and the rest of the row must still be as new, so a material the user
  // settled on is not replaced.
  if (given("shape") && !material_given && shape_at != nullptr && shape_at->is_string() &&
      (number_at(row, "modulus") == 0.0 ||
       (!given("modulus") && !given("unit_weight") && new_row_but_typed(row, system, typed)))) {
    for (const FieldRecord::Brought& b : field("sections.shape").brings) {
      if (b.choice != shape_at->get_ref<const std::string&>()) continue;
      for (const auto& [key, value] : b.texts) {
        row[key] = value;
        material_given = material_given || key == "material";
      }
    }
  }

  // Looked up only now, so that a material brought by the shape is seen: typing Pipe on a new row
  // sets Steel above, and Steel then brings its modulus and unit weight here.
  const Json* material = base::find_member(row, "material");
  if (material_given && material != nullptr && material->is_string()) {
    for (const FieldRecord::Brought& b : field("sections.material").brings) {
      if (b.choice != material->get_ref<const std::string&>()) continue;
      for (const auto& [key, value] : b.values)
        if (!given(key)) row[key] = value * factor(system, field("sections." + key).unit);
    }
  }

  // A change of material alone ends here, since the areas depend only on the shape and its
  // dimensions.
  if (!(given("shape") || given("diameter") || given("width") || given("wall"))) return;
  const std::optional<AreaPerimeter> follows = followed_areas(row, system);
  if (!follows) return;
  if (!given("area")) row["area"] = follows->area;
  if (!given("perimeter")) row["perimeter"] = follows->perimeter;
}

std::string section_named(std::string_view shape) {
  if (shape.empty()) return "this section";
  const std::string noun = shape.ends_with(" section") ? "" : " section";
  return (shape.front() == 'H' ? "an " : "a ") + std::string(shape) + noun;
}

std::optional<AreaPerimeter> followed_areas(const Json& row, std::string_view system) {
  const std::string_view shape = shape_of(row);
  // Undoes the display factor: if a diameter were shown at 1000 to the metre, 500 would become 0.5
  // m. The results go back to display units with the factors of area and length.
  const double to_m = 1.0 / factor(system, "diameter");
  const std::optional<double> d = number_at(row, "diameter");
  const std::optional<double> w = number_at(row, "width");
  const std::optional<double> wall = number_at(row, "wall");
  // All three must be numbers, even those the shape does not use: a Circular row with a gap for
  // its width gives none.
  if (!d || !w || !wall) return std::nullopt;
  const std::optional<AreaPerimeter> follows = dimension_area(shape, *d * to_m, *w * to_m, *wall * to_m);
  if (!follows) return std::nullopt;
  const double area = factor(system, "area");
  return AreaPerimeter{follows->area * area, follows->perimeter * factor(system, "length"),
                       follows->base * area};
}

void read_section_row(Json& row, std::string_view system) {
  if (!row.is_object()) return;
  // Stays valid through the loop below, because section_key_read is true of the shape key for
  // every shape and so it is not blanked.
  const std::string_view shape = shape_of(row);
  // Must come before the loop, which blanks the width and wall of a Circular row; after that
  // followed_areas would find gaps and give none.
  const std::optional<AreaPerimeter> follows = followed_areas(row, system);
  for (auto it = row.begin(); it != row.end(); ++it) {
    const std::string& key = it.key();
    // The followed values are tried before the gap test, because section_key_read is false for the
    // area of a Circular row and would blank it.
    if (follows && key == "area") *it = follows->area;
    else if (follows && key == "perimeter") *it = follows->perimeter;
    else if (follows && key == "base_area") *it = follows->base;
    else if (!section_key_read(shape, key)) *it = "";
  }
}

std::optional<std::string> followed_area_refusal(const Json& row, std::string_view key,
                                                 std::string_view system,
                                                 const std::string& where) {
  const std::string_view shape = shape_of(row);
  const bool areas = key == "area" || key == "perimeter" || key == "base_area";
  // An H section or User defined shape leaves here for all three keys, since there they are inputs
  // and may be typed freely.
  if (!areas || section_key_applies(shape, key)) return std::nullopt;
  const std::optional<AreaPerimeter> follows = followed_areas(row, system);
  if (!follows) return std::nullopt;
  const double used = key == "area" ? follows->area
                      : key == "perimeter" ? follows->perimeter
                                           : follows->base;
  // The window writes the followed value back with the dimensions that give it.
  const Json& now = base::child(row, key);
  // The tolerance is relative and covers rounding: where 0.2 follows, a typed value within 2e-10
  // of it is accepted and 0.21 is refused.
  if (now.is_number() && std::abs(now.get<double>() - used) <= 1e-9 * std::abs(used))
    return std::nullopt;
  const char* dimensions = spells(shape, Shape::pipe)          ? "diameter and wall"
                           : spells(shape, Shape::rectangular) ? "diameter and width"
                                                               : "diameter";
  return where + " follows from the dimensions of " + section_named(shape) + "; set " +
         dimensions + " instead.";
}

std::optional<std::string> section_input_unused(const Json& row, std::string_view key) {
  const std::string_view shape = shape_of(row);
  if (section_key_read(shape, key)) return std::nullopt;
  const bool areas = key == "area" || key == "perimeter" || key == "base_area";
  // The zeros do not matter; the call only asks whether the shape has a formula. For a Pipe, area
  // therefore gives none, while width gives "by a Pipe section".
  if (areas && dimension_area(shape, 0, 0, 0)) return std::nullopt;
  return "by " + section_named(shape);
}

}  // namespace tarvex::model
