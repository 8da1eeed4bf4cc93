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

void follow_section_inputs(Json& row, std::string_view system,
                           const std::set<std::string, std::less<>>& typed) {
  if (!row.is_object()) return;
  const auto given = [&](std::string_view key) { return typed.find(key) != typed.end(); };

  const Json* material = base::find_member(row, "material");
  if (given("material") && material != nullptr && material->is_string()) {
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
