/*
 * Derives the pile's equivalent widths and its reach into the ground from the project's JSON, in
 * metres. Section lengths, free length and batter give the embedded depth; a toe averaging window
 * may extend it, and the resulting reach selects the layers whose materials count. The width and
 * head elevation functions read fields through helpers that throw the program's own errors, while
 * the others mostly use at() and so expect a project with its blocks in place.
 */
#include "model/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/summation.h"
#include "model/choices.h"

namespace tarvex::model {

namespace {

// The result refers into row, so it is valid only while row lives unchanged.
const Json& row_field(const Json& row, const char* key) {
  if (!row.is_object())
    throw WrongTypeError(std::string("Not an object where ") + key + " was looked up.");
  auto it = row.find(key);
  if (it == row.end()) throw NotFoundError(key);
  return *it;
}

// A stored number (true and false count as 1 and 0).
double stored_number(const Json& value, const char* key) {
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (value.is_number()) return value.get<double>();
  throw WrongTypeError(std::string("Not a number: ") + key);
}

double required(const Json& row, const char* key) {
  return stored_number(row_field(row, key), key);
}

// A field that a row may lack; a missing one counts as 0.
double optional_zero(const Json& row, const char* key) {
  if (!row.is_object())
    throw WrongTypeError(std::string("Not an object where ") + key + " was looked up.");
  auto it = row.find(key);
  return it == row.end() ? 0.0 : stored_number(*it, key);
}

}  // namespace

// Tries the dimensions that fit the shape first, then perimeter, then area. Only circular and pipe
// sections heed bottom; a shape that is not text is read as empty text.
double effective_diameter(const Json& section, bool bottom) {
  const Json& shape_value = row_field(section, "shape");
  const std::string_view shape = shape_value.is_string()
                                     ? std::string_view(shape_value.get_ref<const std::string&>())
                                     : std::string_view();
  if (spells(shape, Shape::circular) || spells(shape, Shape::pipe)) {
    if (bottom) {
      // A missing or zero bottom diameter means no taper, so the top diameter applies.
      const double d_bottom = optional_zero(section, "diameter_bottom");
      if (d_bottom != 0.0) return d_bottom;
    }
    return required(section, "diameter");
  }
  if (spells(shape, Shape::rectangular)) {
    // The circle with the rectangle's perimeter: sides summed, doubled, over pi.
    const double sides = required(section, "diameter") + required(section, "width");
    // Sides of 0.6 and 0.6 m give 2 * 1.2 / pi, about 0.764 m.
    return 2.0 * sides / std::numbers::pi;
  }
  const double perimeter = required(section, "perimeter");
  if (perimeter > 0.0) return perimeter / std::numbers::pi;
  if (spells(shape, Shape::h_section)) {
    const double depth = required(section, "diameter");
    if (depth != 0.0) return depth;
  }
  // The circle with the bearing area.
  const double base_area = optional_zero(section, "base_area");
  const double area = base_area != 0.0 ? base_area : required(section, "area");
  // The clamp keeps a negative area from giving NaN; an area of 0.02 m2 gives about 0.16 m.
  return std::sqrt(std::max(0.0, area) * 4.0 / std::numbers::pi);
}

double head_elevation_above_ground(const Json& project) {
  const Json& pile = row_field(project, "pile");
  const double free_length = required(pile, "free_length");
  const double batter = required(pile, "batter");
  return free_length * std::cos(batter * (std::numbers::pi / 180.0));
}

// Lengths run along the pile, so the part below ground is projected by the batter angle in
// degrees: 20 m with 2 m free at 10 degrees gives 18 * cos(10), about 17.7 m.
double embedded_depth(const Json& p) {
  base::NeumaierSum total;
  for (const Json& row : p.at("sections")) total.add(row.at("length").get<double>());
  const double sum = total.value();

  const Json& pile = p.at("pile");
  const double difference = sum - pile.at("free_length").get<double>();
  const double embedded = difference > 0.0 ? difference : 0.0;  // NaN gives 0.0
  const double batter = pile.at("batter").get<double>();
  return embedded * std::cos(batter * (std::numbers::pi / 180.0));
}

double toe_diameter(const Json& p) {
  const Json& sections = p.at("sections");
  // back() must not be called on an empty array.
  if (sections.empty()) return 0.0;
  return effective_diameter(sections.back(), true);
}

// tip_average counts toe diameters: 20 m embedded, a 0.6 m toe and a value of 1.5 reach 20.9 m.
// Without it the reach is the embedded depth.
double averaging_reach(const Json& p) {
  const Json* capacity = base::find_member(p, "capacity");
  const double tip_average =
      capacity != nullptr ? base::number_or(*capacity, "tip_average", 0.0) : 0.0;
  return embedded_depth(p) + tip_average * toe_diameter(p);
}

double reach_depth(const Json& p) {
  if (!spells(p.at("options").at("mode"), AnalysisMode::settlement)) {
    for (const Json& method : p.at("capacity").at("methods")) {
      // One method other than the user-defined one is enough to need the deeper window.
      if (!spells(method, Method::user_defined)) return averaging_reach(p);
    }
  }
  return embedded_depth(p);
}

std::set<std::string> materials_in_reach(const Json& p) {
  std::set<std::string> found;
  const Json& layers = p.at("layers");
  if (layers.empty()) return found;
  const double reach = reach_depth(p);
  double top = 0.0;
  for (const Json& layer : layers) {
    // The first layer is taken even at zero reach. A layer that starts right at the reach is left
    // out: with a reach of 8 m, one whose top is at 8 m does not count.
    if (top < reach - SOIL_REACH_TOLERANCE || found.empty()) {
      const Json& id = layer.at("material_id");
      found.insert(id.is_string() ? id.get<std::string>() : id.dump());
    }
    top += layer.at("thickness").get<double>();
  }
  return found;
}

}  // namespace tarvex::model
