// The display unit of one input, found through the unit conversion, the one
// place that knows how each input converts: the input is set to 1.0 in a copy
// of the project, the copy is shown in US units, and the factor it was
// multiplied by names the quantity.
#include <cmath>
#include <string>

#include "base/errors.h"
#include "model/drafts.h"
#include "model/units.h"
#include "script/session.h"

namespace tarvex::script {

using base::Json;

namespace {

// What remains of a value that lies off the way to the input: objects whole,
// lists empty.
Json off_the_way(const Json& node) {
  if (node.is_array()) return Json::array();
  if (!node.is_object()) return node;
  Json copy = Json::object();
  for (auto it = node.begin(); it != node.end(); ++it) copy[it.key()] = off_the_way(it.value());
  return copy;
}

// A copy of node holding what converting the input at location[depth...]
// needs: every object with all its keys, but each list cut down to the one
// row on the way to the input (now its first) and emptied off the way. The
// conversion scales each field by its name alone, so the input shows the
// number a whole copy would give, while a project with 10,000-row tables is
// not copied for every look-up.
Json on_the_way(const Json& node, const Location& location, std::size_t depth) {
  const Step* step = depth < location.size() ? &location[depth] : nullptr;
  if (node.is_array()) {
    Json copy = Json::array();
    if (step != nullptr)
      copy.push_back(on_the_way(node.at(std::get<std::size_t>(*step)), location, depth + 1));
    return copy;
  }
  if (!node.is_object()) return node;
  const std::string* key = step != nullptr ? std::get_if<std::string>(step) : nullptr;
  Json copy = Json::object();
  for (auto it = node.begin(); it != node.end(); ++it) {
    copy[it.key()] = key != nullptr && it.key() == *key
                         ? on_the_way(it.value(), location, depth + 1)
                         : off_the_way(it.value());
  }
  return copy;
}

}  // namespace

std::string Session::unit_label(const Location& location) const {
  // true and false are no numbers here (they are in the conversion).
  if (!value_at(project, location).is_number()) return {};

  Json copy = on_the_way(project, location, 0);
  Location in_copy = location;
  for (Step& step : in_copy)
    if (std::holds_alternative<std::size_t>(step)) step = std::size_t{0};

  // Depths are then plain lengths, whatever the draft shows.
  Json& options = value_at(copy, {std::string("options")});
  if (!options.is_object()) throw TypeError("options is not an object.");
  options["use_elevation"] = false;
  value_at(copy, in_copy) = 1.0;

  const Json converted = model::convert(copy, "US");
  const Json& shown = value_at(converted, in_copy);
  if (!shown.is_number()) return {};
  const double x = shown.get<double>();
  for (const model::Unit& unit : model::UNITS) {
    if (std::fabs(x - unit.us_factor) <= 1e-9 * unit.us_factor) return model::u(system(), unit.key);
  }
  return {};
}

}  // namespace tarvex::script
