/*
 * Converts stored SI values for display by looking up a quantity key in the UNITS table and
 * multiplying by the factor of the chosen system. The label, factor and larger-unit functions
 * share one lookup but treat an unknown key differently: unit_label echoes it, larger_unit gives
 * nothing, factor throws. The elevation functions read the ground level from a project's options
 * and compare elevations with it within a relative tolerance.
 */
#include "model/units.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/errors.h"
#include "base/tolerances.h"
#include "model/choices.h"

namespace tarvex::model {

namespace {

// The pointer leads into the constant UNITS table, so it stays valid for the whole run.
const Unit* find_unit(std::string_view key) {
  for (const auto& unit : UNITS)
    if (unit.key == key) return &unit;
  return nullptr;
}

bool is_us(std::string_view system) { return spells(system, UnitSystem::us); }

}  // namespace

std::string unit_label(std::string_view system, std::string_view key) {
  const Unit* unit = find_unit(key);
  if (!unit) return std::string(key);
  return std::string(is_us(system) ? unit->us_label : unit->si_label);
}

double factor(std::string_view system, std::string_view key) {
  const Unit* unit = find_unit(key);
  if (!unit) throw NotFoundError(std::string(key));
  return is_us(system) ? unit->us_factor : unit->si_factor;
}

std::optional<LargerUnit> larger_unit(std::string_view system, std::string_view key) {
  const Unit* unit = find_unit(key);
  if (unit == nullptr || unit->larger.empty()) return std::nullopt;
  // 1000 and 12 whole: the US ratio of the two factors falls a bit off 12.
  const double ratio = std::round(factor(system, key) / factor(system, unit->larger));
  // For "diameter" in US units, 39.37 / 3.28 rounds to 12, labelled "ft"; in SI, 1000 / 1 gives
  // 1000, labelled "m".
  return LargerUnit{unit_label(system, unit->larger), ratio};
}

double shown(double value, std::string_view system, std::string_view key) {
  return value * factor(system, key);
}

double shown(const Json& value, std::string_view system, std::string_view key) {
  // Looked up first, so an unknown key is reported before a value of the wrong kind.
  const double f = factor(system, key);
  return detail::number_value(value, key) * f;
}

double detail::number_value(const Json& value, std::string_view what) {
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (!value.is_number()) throw WrongTypeError("Not a number: " + std::string(what) + ".");
  return value.get<double>();
}

ElevationSetting elevation(const Json& project, bool display, std::string_view system) {
  if (!project.is_object()) throw WrongTypeError("A project must be an object.");
  auto options_it = project.find("options");
  if (options_it == project.end()) throw NotFoundError("options");
  const Json& options = *options_it;
  if (!options.is_object()) throw WrongTypeError("The options block must be an object.");

  ElevationSetting setting;
  auto surface_it = options.find("surface_elevation");
  if (surface_it != options.end()) {
    setting.surface = detail::number_value(*surface_it, "surface_elevation");
    // Division undoes the display factor: 10 ft / 3.2808 gives 3.048 m.
    if (display) setting.surface /= factor(system, "length");
  }
  setting.use = detail::elevation_use(options);
  return setting;
}

bool detail::elevation_use(const Json& options) {
  auto use_it = options.find("use_elevation");
  return use_it != options.end() && base::truthy(*use_it);
}

double below_surface(double surface, double elevation) {
  const double depth = surface - elevation;
  // The tolerance grows with the larger elevation, but the floor of 1.0 keeps it from vanishing
  // near zero.
  const double scale = std::max({1.0, std::fabs(surface), std::fabs(elevation)});
  if (std::fabs(depth) <= base::SAME_VALUE * scale) return 0.0;
  return depth;
}

double surface_bound(double surface) {
  return surface + base::SAME_VALUE * std::max(1.0, std::fabs(surface));
}

}  // namespace tarvex::model
