#include "model/validation_geometry.h"

#include <cmath>
#include <string_view>

#include "base/errors.h"
#include "base/numtext.h"
#include "model/examples.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/project.h"
#include "model/units.h"
#include "model/validation_util.h"

namespace tarvex::model {
namespace {

using detail::member;
using detail::number_or;

// The length label and factor of the project's display system.
struct LengthUnit {
  std::string label;
  double factor;
};
LengthUnit length_unit(const Json& options) {
  const Json* units = member(options, "units");
  const std::string system =
      (units != nullptr && units->is_string()) ? units->get<std::string>() : "SI";
  return {u(system, "length"), factor(system, "length")};
}

// A block of the document: missing reads as empty, another kind is a failure.
const Json& block(const Json& p, std::string_view key) {
  static const Json empty = Json::object();
  const Json* v = member(p, key);
  if (v == nullptr) return empty;
  if (!v->is_object()) throw TypeError("The project's " + std::string(key) + " is not a block.");
  return *v;
}

const Json& table(const Json& p, std::string_view key) {
  static const Json empty = Json::array();
  const Json* v = member(p, key);
  if (v == nullptr) return empty;
  if (!v->is_array()) throw TypeError("The project's " + std::string(key) + " is not a table.");
  return *v;
}

const Json& row(const Json& r) {
  if (!r.is_object()) throw TypeError("A table row is not an object.");
  return r;
}

// Out of range: not a number, not finite, or larger in magnitude than limit.
// A missing field reads as 0.0 and is in range.
bool bad(const Json* v, double limit) {
  if (v == nullptr) return false;
  if (!v->is_number()) return true;
  double x = v->get<double>();
  if (!std::isfinite(x)) return true;
  return std::fabs(x) > limit;
}

std::string four_decimals_down(double shown) {
  return message_number(std::floor(shown * 10000 + 0.000001) / 10000);
}

}  // namespace

Findings geometry_issues(const Json& p) {
  if (!p.is_object()) throw TypeError("The project is not a block.");
  const Json& options = block(p, "options");
  const LengthUnit unit = length_unit(options);
  auto most = [&unit](double limit) {
    return message_number(limit * unit.factor, ".0f") + " " + unit.label;
  };
  Findings out;

  const Json& sections = table(p, "sections");
  bool section_found = false;
  static constexpr std::pair<std::string_view, std::string_view> widths[] = {
      {"diameter", "diameter"},
      {"width", "width"},
      {"wall", "wall thickness"},
      {"diameter_bottom", "bottom diameter"}};
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Json& s = row(sections[i]);
    const std::string n = std::to_string(i + 1);
    if (bad(member(s, "length"), MAX_LENGTH)) {
      out.push_back(
          {"sections", "Section " + n + ": the length cannot exceed " + most(MAX_LENGTH) + "."});
      section_found = true;
    }
    for (const auto& [field, name] : widths) {
      if (bad(member(s, field), MAX_WIDTH)) {
        out.push_back({"sections", "Section " + n + ": the " + std::string(name) +
                                       " cannot exceed " + most(MAX_WIDTH) + "."});
        section_found = true;
      }
    }
  }
  if (!section_found) {
    // Every length is a finite number within its own limit here.
    detail::NeumaierSum total;
    for (const Json& s : sections) total.add(number_or(s, "length", 0.0));
    if (total.value() > MAX_LENGTH) {
      out.push_back({"sections", "The total pile length cannot exceed " + most(MAX_LENGTH) + "."});
    }
  }
  if (bad(member(block(p, "pile"), "free_length"), MAX_LENGTH)) {
    out.push_back({"sections", "The free length cannot exceed " + most(MAX_LENGTH) + "."});
  }
  const Json& layers = table(p, "layers");
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (bad(member(row(layers[i]), "thickness"), MAX_LENGTH)) {
      out.push_back({"geometry", "Layer " + std::to_string(i + 1) +
                                     ": the thickness cannot exceed " + most(MAX_LENGTH) + "."});
    }
  }
  if (bad(member(block(p, "water"), "depth"), MAX_LENGTH)) {
    out.push_back({"geometry", "The water table cannot lie deeper than " + most(MAX_LENGTH) + "."});
  }
  if (bad(member(options, "surface_elevation"), MAX_ELEVATION)) {
    out.push_back({"geometry", "The soil-surface elevation must lie within \u00b1" +
                                   most(MAX_ELEVATION) + "."});
  }
  return out;
}

std::string geometry_issue(const Json& p) {
  try {
    Findings found = geometry_issues(p);
    return found.empty() ? std::string() : found.front().message;
  } catch (const TypeError&) {
    return {};
  }
}

std::string curve_depth_range(const Json& p, double depth) {
  const Json& options = p.at("options");
  const LengthUnit unit = length_unit(options);
  const std::string& label = unit.label;
  const double shown = depth * unit.factor;
  if (!detail::truthy(options, "use_elevation")) {
    return "depth 0 to " + four_decimals_down(shown) + " " + label;
  }
  const double surface = number_or(options, "surface_elevation", 0.0) * unit.factor;
  const double tip = std::ceil((surface - shown) * 10000 - 0.000001) / 10000;
  return "elevation " + message_number(tip) + " to " + four_decimals_down(surface) + " " + label;
}

std::string surface_label(const Json& p) {
  const Json& options = p.at("options");
  const LengthUnit unit = length_unit(options);
  const double surface = number_or(options, "surface_elevation", 0.0) * unit.factor;
  return "elevation " + message_number(base::round_to(surface, 4)) + " " + unit.label;
}

}  // namespace tarvex::model
