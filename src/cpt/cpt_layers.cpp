#include "cpt/cpt_layers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "base/errors.h"
#include "model/project.h"
#include "model/units.h"

namespace tarvex::cpt {

namespace {

using base::Json;

[[noreturn]] void fail(const char* message) { throw ValueError(message); }

struct Member {
  std::string_view key;
  double Interpreted::*value;
  bool in_invalid;  // an invalid reading keeps this key too
};

constexpr std::array<Member, 22> MEMBERS{{
    {"depth", &Interpreted::depth, true},
    {"qc", &Interpreted::qc, true},
    {"fs", &Interpreted::fs, true},
    {"u2", &Interpreted::u2, true},
    {"qt", &Interpreted::qt, true},
    {"u0", &Interpreted::u0, true},
    {"total_stress", &Interpreted::total_stress, true},
    {"effective_stress", &Interpreted::effective_stress, true},
    {"unit_weight", &Interpreted::unit_weight, false},
    {"net", &Interpreted::net, false},
    {"bq", &Interpreted::bq, false},
    {"friction_ratio", &Interpreted::friction_ratio, false},
    {"normalized_friction_ratio", &Interpreted::normalized_friction_ratio, false},
    {"qt1", &Interpreted::qt1, false},
    {"qtn", &Interpreted::qtn, false},
    {"exponent", &Interpreted::exponent, false},
    {"cn", &Interpreted::cn, false},
    {"ic", &Interpreted::ic, false},
    {"icn", &Interpreted::icn, false},
    {"n60", &Interpreted::n60, false},
    {"su", &Interpreted::su, false},
    {"nkt", &Interpreted::nkt, false},
}};

// The number of readings shallower than depth, by bisection. Written out
// rather than std::lower_bound so that a depth that is no number cannot
// break the precondition of a library call.
std::size_t shallower_than(std::span<const Interpreted> rows, double depth) {
  std::size_t low = 0;
  std::size_t high = rows.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (rows[mid].depth < depth) low = mid + 1;
    else high = mid;
  }
  return low;
}

// The number a stored cell holds (true and false as 1 and 0), or none.
std::optional<double> cell_number(const Json* cell) {
  if (cell == nullptr) return std::nullopt;
  if (cell->is_boolean()) return cell->get<bool>() ? 1.0 : 0.0;
  if (cell->is_number()) return cell->get<double>();
  return std::nullopt;
}

double row_number(const Json& row, std::size_t index, std::string_view key) {
  const std::optional<double> value = cell_number(base::find_member(row, key));
  if (!value)
    throw ValueError("CPT row " + std::to_string(index + 1) + " has no number in " +
                     std::string(key) + ".");
  return *value;
}

// The text of a stored value for a note or a name: a text as it is, else
// nothing.
std::string text_of(const Json& object, std::string_view key) {
  const Json* value = base::find_member(object, key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

std::string layer_prefix(std::size_t number) { return "Layer " + std::to_string(number) + ": "; }

}  // namespace

const LayerValue* find_value(const LayerValues& values, std::string_view key) {
  for (const LayerValue& v : values)
    if (v.key == key) return &v;
  return nullptr;
}

std::optional<double> quantity(const Interpreted& reading, std::string_view key) {
  for (const Member& m : MEMBERS)
    if (m.key == key) {
      if (!reading.valid && !m.in_invalid) return std::nullopt;
      return reading.*(m.value);
    }
  if (key == "valid") return reading.valid ? 1.0 : 0.0;
  if (!reading.valid) return std::nullopt;
  if (key == "phi") return reading.phi;
  if (key == "phi_valid") return reading.phi_valid ? 1.0 : 0.0;
  if (key == "ic_type") return static_cast<double>(reading.ic_type);
  return std::nullopt;
}

std::optional<double> meaningful_quantity(const Interpreted& reading, std::string_view key) {
  const std::optional<double> value = quantity(reading, key);
  if (!value || !reading.valid) return value;
  const bool clay_like = reading.ic_type >= 4;
  bool meant = true;
  if (key == "phi") meant = *value > 0;
  else if (key == "su") meant = clay_like && reading.nkt > 0;
  else if (key == "qt1" || key == "cn" || key == "qtn") meant = reading.effective_stress > 0;
  else if (key == "normalized_friction_ratio") meant = reading.net > 0;
  else if (key == "ic") meant = reading.ic != 0.0;
  else if (key == "icn" || key == "ic_type") meant = reading.icn != 0.0;
  else if (key == "n60") meant = reading.ic != 0.0;
  else if (key == "nkt") meant = reading.nkt > 0;
  return meant ? value : std::nullopt;
}

LayerValues layer_values(std::span<const Interpreted> rows, double top, double bottom,
                         std::span<const std::string_view> fields) {
  if (!std::isfinite(top + bottom) || top < 0 || !(top < bottom)) fail("Invalid layer depths.");
  if (rows.empty()) fail("CPT depths must not decrease.");
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (rows[i].depth < rows[i - 1].depth) fail("CPT depths must not decrease.");

  const std::size_t n = rows.size();
  std::size_t t = shallower_than(rows, top - BOUNDARY_TOLERANCE);
  const std::size_t b = shallower_than(rows, bottom - BOUNDARY_TOLERANCE);
  // Of readings repeated at the top the last counts; at the bottom the first.
  while (t + 1 < n && rows[t].depth <= top + BOUNDARY_TOLERANCE &&
         rows[t + 1].depth <= rows[t].depth + REPEAT_TOLERANCE)
    ++t;
  // A reading without effective stress cannot start the line while another
  // one is left before the bottom reading.
  while (t + 1 < b && !(rows[t].effective_stress > 0)) ++t;
  if (b >= n) fail("CPT readings do not reach the layer bottom.");
  // The second test keeps a layer thinner than the boundary tolerance over
  // repeated readings from dividing by a zero or negative depth difference.
  if (t >= b || !(rows[b].depth > rows[t].depth))
    fail("This layer needs at least two bounding CPT readings.");

  const Interpreted& upper = rows[t];
  const Interpreted& lower = rows[b];
  const double span = lower.depth - upper.depth;
  LayerValues values;
  for (const std::string_view key : fields) {
    if (find_value(values, key) != nullptr) continue;
    if (key != "qc" && !(upper.valid && lower.valid)) continue;
    const std::optional<double> a = quantity(upper, key);
    const std::optional<double> c = quantity(lower, key);
    if (!a || !c || !std::isfinite(*a + *c)) continue;
    const auto at = [&](double z) {
      return std::max(0.0, *a + (*c - *a) * (z - upper.depth) / span);
    };
    values.push_back({std::string(key), at(top), at(bottom)});
  }
  return values;
}

std::vector<Interpreted> interpreted_rows(const Json& project) {
  const Json& options = base::child(project, "cpt_options");
  const Json& water = base::child(project, "water");

  std::vector<Reading> readings;
  const Json& table = base::child(project, "cpt");
  if (table.is_array()) {
    readings.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      const Json& row = table[i];
      Reading r;
      r.depth = row_number(row, i, "depth");
      r.qc = row_number(row, i, "qc") * 1000.0;  // stored in MPa, interpreted in kPa
      r.fs = row_number(row, i, "fs");
      if (base::find_member(row, "u2") != nullptr) r.u2 = row_number(row, i, "u2");
      readings.push_back(r);
    }
  }

  InterpretSettings settings;
  if (base::flag(water, "enabled")) settings.water_depth = base::number_or(water, "depth", 0.0);
  settings.net_area_ratio = base::number_or(options, "net_area_ratio", 0.78);
  const double nkt = base::number_or(options, "nkt", 0.0);
  if (nkt != 0) settings.nkt = nkt;  // NaN too, which the interpretation refuses
  if (const Json* method = base::find_member(options, "phi_method"))
    settings.phi_method = method->is_string() ? method->get<std::string>() : std::string();
  return interpret(readings, settings);
}

LayerFill fill_layers(const Json& project, std::span<const Interpreted> rows,
                      std::string_view system) {
  LayerFill fill{project, {}, {}};
  Json& proposal = fill.proposal;
  if (!proposal.is_object()) return fill;

  // Copies start from the materials as the project holds them; with a
  // repeated id the last row wins.
  std::unordered_map<std::string, Json> materials;
  const Json& stored = base::child(proposal, "materials");
  if (stored.is_array())
    for (const Json& m : stored)
      if (const Json* id = base::find_member(m, "id"); id != nullptr && id->is_string())
        materials.insert_or_assign(id->get<std::string>(), m);
  const bool water = base::flag(base::child(proposal, "water"), "enabled");

  std::vector<Json> filled;  // appended once the walk is done: layers points into proposal
  Json* layers = nullptr;
  if (auto it = proposal.find("layers"); it != proposal.end() && it->is_array()) layers = &*it;
  const std::size_t count = layers != nullptr ? layers->size() : 0;

  double running = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    Json& layer = (*layers)[i];
    const std::size_t number = i + 1;
    const std::string prefix = layer_prefix(number);
    const double top = running;
    const double bottom = top + base::number_or(layer, "thickness", 0.0);
    running = bottom;

    LayerValues values;
    try {
      values = layer_values(rows, top, bottom);
    } catch (const ValueError& e) {
      fill.notes.push_back(prefix + e.what());
      continue;
    }

    const Json* material = nullptr;
    if (const Json* id = base::find_member(layer, "material_id"); id != nullptr && id->is_string())
      if (auto found = materials.find(id->get<std::string>()); found != materials.end())
        material = &found->second;
    const std::string family = material != nullptr ? text_of(*material, "family") : "";
    if (family != "Clay" && family != "Sand") {
      fill.notes.push_back(prefix + "select Clay or Sand.");
      continue;
    }

    Json copy = *material;
    copy["id"] = model::identifier();
    copy["name"] = text_of(*material, "name") + " \u00b7 CPT " + std::to_string(number);
    if (!copy.contains("bottom") || !copy["bottom"].is_object()) copy["bottom"] = Json::object();
    Json& low = copy["bottom"];
    if (!base::truthy(base::child(copy, "gradient")))
      for (auto it = low.begin(); it != low.end(); ++it)
        if (auto same = copy.find(it.key()); same != copy.end()) it.value() = *same;
    copy["gradient"] = true;

    bool applied = false;
    const std::string_view strength = family == "Sand" ? "phi" : "su";
    for (const std::string_view key : {std::string_view("unit_weight"), strength}) {
      const LayerValue* pair = find_value(values, key);
      if (pair == nullptr || !(pair->top > 0 && pair->bottom > 0) ||
          (key == "phi" && !(pair->top < 90 && pair->bottom < 90))) {
        fill.notes.push_back(prefix + std::string(key) + " unavailable; existing values retained.");
        continue;
      }
      LayerChange change{std::to_string(number), family,  std::string(key), pair->top,
                         pair->bottom,           "\u00b0"};
      if (key == "unit_weight") {
        if (water && (pair->top < GAMMA_W || pair->bottom < GAMMA_W)) {
          fill.notes.push_back(prefix +
                               "unit weight below water weight; existing values retained.");
          continue;
        }
        copy["gamma"] = pair->top;
        copy["gamma_sat"] = pair->top;
        low["gamma"] = pair->bottom;
        low["gamma_sat"] = pair->bottom;
      } else if (key == "phi") {
        copy["phi"] = pair->top;
        low["phi"] = pair->bottom;
      } else {
        copy["su_top"] = pair->top;
        copy["su_bottom"] = pair->bottom;
      }
      if (key != "phi") {
        const std::string_view unit = key == "su" ? "stress" : "unit_weight";
        change.top = model::shown(pair->top, system, unit);
        change.bottom = model::shown(pair->bottom, system, unit);
        change.unit = model::u(system, unit);
      }
      fill.changes.push_back(std::move(change));
      applied = true;
    }
    if (!applied) continue;
    layer["material_id"] = copy["id"];
    filled.push_back(std::move(copy));
  }
  if (!filled.empty()) {
    Json& table = proposal["materials"];
    if (!table.is_array()) table = Json::array();
    for (Json& m : filled) table.push_back(std::move(m));
  }
  return fill;
}

}  // namespace tarvex::cpt
