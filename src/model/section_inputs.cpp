#include "model/section_inputs.h"

#include <numbers>

#include "model/units.h"
#include "model/vocabulary.h"

namespace tarvex::model {

namespace {

using base::Json;

constexpr double PI = std::numbers::pi;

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
  if (shape == "Circular" || shape == "Pipe") {
    const double bore = shape == "Pipe" ? d - 2 * wall : 0.0;
    return AreaPerimeter{PI * (d * d - bore * bore) / 4, PI * d};
  }
  if (shape == "Rectangular") return AreaPerimeter{d * w, 2 * (d + w)};
  return std::nullopt;
}

bool section_key_applies(std::string_view shape, std::string_view key) {
  const bool round = shape == "Circular" || shape == "Pipe";
  const bool given_area = shape == "H section" || shape == "User defined";
  if (key == "diameter") return shape != "User defined";
  if (key == "diameter_bottom") return round;
  if (key == "width") return shape == "Rectangular";
  if (key == "wall") return shape == "Pipe";
  if (key == "area" || key == "perimeter" || key == "base_area") return given_area;
  return true;
}

void follow_section_inputs(Json& row, std::string_view system,
                           const std::set<std::string, std::less<>>& typed) {
  if (!row.is_object()) return;
  const auto given = [&](std::string_view key) { return typed.find(key) != typed.end(); };

  // A new section (no modulus yet, or nothing but its new-row values) takes
  // the material of its shape.
  bool material_given = given("material");
  const Json* shape_at = base::find_member(row, "shape");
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

  const Json* material = base::find_member(row, "material");
  if (material_given && material != nullptr && material->is_string()) {
    for (const FieldRecord::Brought& b : field("sections.material").brings) {
      if (b.choice != material->get_ref<const std::string&>()) continue;
      for (const auto& [key, value] : b.values)
        if (!given(key)) row[key] = value * factor(system, field("sections." + key).unit);
    }
  }

  if (!(given("shape") || given("diameter") || given("width") || given("wall"))) return;
  const Json* shape = base::find_member(row, "shape");
  const double to_m = 1.0 / factor(system, "diameter");
  const std::optional<double> d = number_at(row, "diameter");
  const std::optional<double> w = number_at(row, "width");
  const std::optional<double> wall = number_at(row, "wall");
  if (shape == nullptr || !shape->is_string() || !d || !w || !wall) return;
  const std::optional<AreaPerimeter> follows =
      dimension_area(shape->get_ref<const std::string&>(), *d * to_m, *w * to_m, *wall * to_m);
  if (!follows) return;
  if (!given("area")) row["area"] = follows->area * factor(system, "area");
  if (!given("perimeter")) row["perimeter"] = follows->perimeter * factor(system, "length");
}

}  // namespace tarvex::model
