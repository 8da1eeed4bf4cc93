/*
 * Tests the geometric sizes of a project against the upper limits in the field records and words
 * the results and depth ranges in the project's display units. geometry_issues collects findings
 * from the sections down to the soil surface, and geometry_issue reduces them to the first
 * message. Missing blocks, tables and sizes are tolerated there, while a block, table or row of
 * the wrong kind throws WrongTypeError. The two label functions at the end instead expect the
 * options to be present.
 */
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
#include "model/vocabulary.h"

namespace tarvex::model {
namespace {

using detail::member;

// The length label and factor of the project's display system.
struct LengthUnit {
  std::string label;
  double factor;
};
LengthUnit length_unit(const Json& options) {
  const std::string system = text_field(options, "options.units");
  return {unit_label(system, "length"), factor(system, "length")};
}

// A block of the document: missing reads as empty, another kind is a failure.
const Json& block_or_empty(const Json& p, std::string_view key) {
  // A static object lets the function return a reference that stays valid when the block is
  // missing.
  static const Json empty = Json::object();
  const Json* v = member(p, key);
  if (v == nullptr) return empty;
  if (!v->is_object()) throw WrongTypeError("The project's " + std::string(key) + " is not a block.");
  return *v;
}

const Json& table_or_empty(const Json& p, std::string_view key) {
  static const Json empty = Json::array();
  const Json* v = member(p, key);
  if (v == nullptr) return empty;
  if (!v->is_array()) throw WrongTypeError("The project's " + std::string(key) + " is not a table.");
  return *v;
}

const Json& row(const Json& r) {
  if (!r.is_object()) throw WrongTypeError("A table row is not an object.");
  return r;
}

// Out of range: not a number, not finite, or larger in magnitude than limit.
// A missing field reads as 0.0 and is in range.
bool bad(const Json* v, double limit) {
  // A size stored as a text counts as out of range, so it produces a finding and not an exception.
  // The magnitude is compared, so a large negative value fails too.
  if (v == nullptr) return false;
  if (!v->is_number()) return true;
  double x = v->get<double>();
  if (!std::isfinite(x)) return true;
  return std::fabs(x) > limit;
}

std::string four_decimals_down(double shown) {
  // Rounds down so that a printed upper bound does not exceed the real one: 12.34567 becomes
  // 12.3456. The small addition rescues values whose product falls just short of a whole number:
  // 122999.9999999 still gives 12.3.
  return message_number(std::floor(shown * 10000 + 0.000001) / 10000);
}

}  // namespace

Findings geometry_issues(const Json& p) {
  if (!p.is_object()) throw WrongTypeError("The project is not a block.");
  const Json& options = block_or_empty(p, "options");
  const std::string system = text_field(options, "options.units");
  // A limit in the display unit of its own field: a diameter's in mm or
  // in, a length's in m or ft.
  auto most = [&system](const FieldRecord& record) {
    // hi is dereferenced here and in beyond, so each record passed to them must have an upper
    // limit.
    const double limit = *record.range.hi;
    return message_number(shown(limit, system, record.unit), ".0f") + " " + unit_label(system, record.unit);
  };
  auto beyond = [](const Json* v, const FieldRecord& record) { return bad(v, *record.range.hi); };
  Findings out;

  const FieldRecord& length = field("sections.length");
  const Json& sections = table_or_empty(p, "sections");
  bool section_found = false;
  static constexpr std::pair<std::string_view, std::string_view> widths[] = {
      {"sections.diameter", "diameter"},
      {"sections.width", "width"},
      {"sections.wall", "wall thickness"},
      {"sections.diameter_bottom", "bottom diameter"}};
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Json& s = row(sections[i]);
    const std::string n = std::to_string(i + 1);
    if (beyond(member(s, "length"), length)) {
      out.push_back(
          {"sections", "Section " + n + ": the length cannot exceed " + most(length) + "."});
      section_found = true;
    }
    for (const auto& [pattern, name] : widths) {
      const FieldRecord& width = field(pattern);
      if (beyond(member(s, width.key()), width)) {
        out.push_back({"sections", "Section " + n + ": the " + std::string(name) +
                                       " cannot exceed " + most(width) + "."});
        section_found = true;
      }
    }
  }
  // Adding the lengths makes sense only once each has passed. Two sections exactly at the limit
  // pass one by one, but their sum gives this finding. A width finding also suppresses the test.
  if (!section_found) {
    // Every length is a finite number within its own limit here.
    detail::NeumaierSum total;
    for (const Json& s : sections) total.add(number_field(s, "sections.length"));
    if (total.value() > *length.range.hi) {
      out.push_back({"sections", "The total pile length cannot exceed " + most(length) + "."});
    }
  }
  const FieldRecord& free_length = field("pile.free_length");
  if (beyond(member(block_or_empty(p, "pile"), "free_length"), free_length)) {
    out.push_back({"sections", "The free length cannot exceed " + most(free_length) + "."});
  }
  const FieldRecord& thickness = field("layers.thickness");
  const Json& layers = table_or_empty(p, "layers");
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (beyond(member(row(layers[i]), "thickness"), thickness)) {
      out.push_back({"geometry", "Layer " + std::to_string(i + 1) +
                                     ": the thickness cannot exceed " + most(thickness) + "."});
    }
  }
  const FieldRecord& water = field("water.depth");
  if (beyond(member(block_or_empty(p, "water"), "depth"), water)) {
    out.push_back({"geometry", "The water table cannot lie deeper than " + most(water) + "."});
  }
  const FieldRecord& surface = field("options.surface_elevation");
  // The shared test compares magnitudes, so one upper limit covers elevations above and below
  // zero, as the message says.
  if (beyond(member(options, "surface_elevation"), surface)) {
    out.push_back(
        {"geometry", "The soil-surface elevation must lie within \u00b1" + most(surface) + "."});
  }
  return out;
}

std::string geometry_issue(const Json& p) {
  try {
    Findings found = geometry_issues(p);
    // The first finding wins, so the order of checks in geometry_issues decides which message is
    // returned. An empty text means either no finding or a document of the wrong kind; exceptions
    // other than WrongTypeError pass through.
    return found.empty() ? std::string() : found.front().message;
  } catch (const WrongTypeError&) {
    return {};
  }
}

std::string curve_depth_range(const Json& p, double depth) {
  const Json& options = p.at("options");
  const LengthUnit unit = length_unit(options);
  const std::string& label = unit.label;
  const double shown = depth * unit.factor;
  // Without elevations the range runs from the surface at 0 down to the given depth, rounded down
  // to stay inside the pile.
  if (!detail::truthy(options, "use_elevation")) {
    return "depth 0 to " + four_decimals_down(shown) + " " + label;
  }
  const double surface = number_field(options, "options.surface_elevation") * unit.factor;
  // The tip is rounded up so that the printed range stays inside the real one. With a factor of 1,
  // surface 10 and depth 12.34567, the tip lies at -2.34567 and is given as -2.3456. The small
  // subtraction keeps rounding noise from lifting an exact value by one step.
  const double tip = std::ceil((surface - shown) * 10000 - 0.000001) / 10000;
  return "elevation " + message_number(tip) + " to " + four_decimals_down(surface) + " " + label;
}

std::string surface_label(const Json& p) {
  const Json& options = p.at("options");
  const LengthUnit unit = length_unit(options);
  // Rounded to the nearest four decimals, not inward as in curve_depth_range, because this names a
  // single level and not a bound.
  const double surface = number_field(options, "options.surface_elevation") * unit.factor;
  return "elevation " + message_number(base::round_to(surface, 4)) + " " + unit.label;
}

}  // namespace tarvex::model
