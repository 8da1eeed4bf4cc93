#include "model/section_inputs.h"

#include <numbers>

#include "model/units.h"

namespace tarvex::model {

namespace {

using base::Json;

constexpr double PI = std::numbers::pi;

std::optional<double> number_at(const Json& row, std::string_view key) {
  const Json* v = base::find_member(row, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

}  // namespace

const SectionMaterialDefaults* section_material_defaults(std::string_view material) {
  for (const SectionMaterialDefaults& d : SECTION_MATERIAL_DEFAULTS)
    if (d.material == material) return &d;
  return nullptr;
}

std::optional<AreaPerimeter> dimension_area(std::string_view shape, double d, double w,
                                            double wall) {
  if (shape == "Circular" || shape == "Pipe") {
    const double bore = shape == "Pipe" ? d - 2 * wall : 0.0;
    return AreaPerimeter{PI * (d * d - bore * bore) / 4, PI * d};
  }
  if (shape == "Rectangular") return AreaPerimeter{d * w, 2 * (d + w)};
  return std::nullopt;
}

void follow_section_inputs(Json& row, std::string_view system,
                           const std::set<std::string, std::less<>>& typed) {
  if (!row.is_object()) return;
  const auto given = [&](std::string_view key) { return typed.find(key) != typed.end(); };

  if (given("material")) {
    const Json* material = base::find_member(row, "material");
    const SectionMaterialDefaults* defaults =
        material != nullptr && material->is_string()
            ? section_material_defaults(material->get_ref<const std::string&>())
            : nullptr;
    if (defaults != nullptr) {
      if (!given("modulus")) row["modulus"] = defaults->modulus * factor(system, "modulus");
      if (!given("unit_weight"))
        row["unit_weight"] = defaults->unit_weight * factor(system, "unit_weight");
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
