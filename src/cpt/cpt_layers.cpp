#include "cpt/cpt_layers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "base/errors.h"
#include "model/choices.h"
#include "model/messages.h"
#include "model/project.h"
#include "model/units.h"
#include "model/vocabulary.h"

namespace tarvex::cpt {

namespace {

using base::Json;

[[noreturn]] void refuse_layers(const char* message) { throw InputError(message); }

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
    throw InputError("CPT row " + std::to_string(index + 1) + " has no number in " +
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

// The material id a layer names, "" when it names none.
std::string material_id_of(const Json& layer) { return text_of(layer, "material_id"); }

// The length of FILL_SUFFIX and its digits at the end of name; 0 without.
std::size_t fill_suffix_length(std::string_view name) {
  std::size_t digits = 0;
  while (digits < name.size() && name[name.size() - 1 - digits] >= '0' &&
         name[name.size() - 1 - digits] <= '9')
    ++digits;
  if (digits == 0) return 0;
  const std::string_view rest = name.substr(0, name.size() - digits);
  return rest.ends_with(FILL_SUFFIX) ? FILL_SUFFIX.size() + digits : 0;
}

bool made_by_fill(std::string_view name) { return fill_suffix_length(name) > 0; }

// The name without what fills added ("Clay · CPT 1 · CPT 1" is Clay).
std::string name_before_fill(std::string_view name) {
  while (const std::size_t n = fill_suffix_length(name)) name.remove_suffix(n);
  return std::string(name);
}

// What a reading shows for a quantity, as the fill's notes word it.
constexpr std::string_view quantity_words(std::string_view key) {
  return key == "phi" ? "friction angle" : key == "su" ? "undrained strength" : "unit weight";
}

// Why a reading gives no usable value of key: "" or a reason in brackets
// (" (clay-like)"); none when it gives one.
std::optional<std::string> lacking(const Interpreted& r, std::string_view key) {
  const std::optional<double> v = quantity(r, key);
  if (v && *v > 0) return std::nullopt;
  const bool clay_like = r.ic_type >= 4;
  if (key == "phi" && clay_like) return " (clay-like)";
  if (key == "su" && !clay_like) return " (sand-like)";
  if (key == "su" && !(r.nkt > 0)) return " (no positive Nkt)";
  return "";
}

// Why the pair of key (none when a reading lacks it) cannot fill a layer:
// which bounding readings fall short and why, or where the line through them
// leaves the usable range. Depths in the units of system.
std::string why_unavailable(std::string_view key, const Interpreted& upper,
                            const Interpreted& lower, const LayerValue* pair, std::size_t layer,
                            std::string_view system) {
  const auto depth = [&](const Interpreted& r) {
    return model::message_number(model::shown(r.depth, system, "length"), ".6g") + " " +
           model::unit_label(system, "length");
  };
  const std::string both_named = "the readings at " + depth(upper) + " and " + depth(lower) +
                                 " that bound layer " + std::to_string(layer);
  // Both readings, or the one of them that falls short.
  const auto named = [&](bool at_top, bool at_bottom) {
    if (at_top && at_bottom) return both_named;
    return "the reading at " + depth(at_top ? upper : lower) + " that bounds layer " +
           std::to_string(layer);
  };
  if (!upper.valid || !lower.valid) {
    std::string reason(INVALID_REASON);  // "A valid reading needs ...", as a clause
    reason.front() = 'a';
    reason.pop_back();
    return named(!upper.valid, !lower.valid) + " could not be interpreted (" + reason + ")";
  }
  const std::optional<std::string> a = lacking(upper, key);
  const std::optional<std::string> b = lacking(lower, key);
  if (a || b) {
    const bool both = a && b;
    const std::string why = both ? (*a == *b ? *a : "") : (a ? *a : *b);
    return named(a.has_value(), b.has_value()) + (both ? " give no " : " gives no ") +
           std::string(quantity_words(key)) + why;
  }
  if (pair == nullptr) return both_named + " give no usable " + std::string(quantity_words(key));
  const std::string line = "the line through " + both_named;
  if (!(pair->top > 0)) return line + " falls to 0 at the layer top";
  if (!(pair->bottom > 0)) return line + " falls to 0 at the layer bottom";
  if (!(pair->top < 90)) return line + " reaches 90\u00b0 at the layer top";
  return line + " reaches 90\u00b0 at the layer bottom";
}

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

LayerBounds layer_bounds(std::span<const Interpreted> rows, double top, double bottom) {
  if (!std::isfinite(top + bottom) || top < 0 || !(top < bottom))
    refuse_layers("Invalid layer depths.");
  if (rows.empty()) refuse_layers("CPT depths must not decrease.");
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (rows[i].depth < rows[i - 1].depth) refuse_layers("CPT depths must not decrease.");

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
  if (b >= n) refuse_layers("CPT readings do not reach the layer bottom.");
  // The second test keeps a layer thinner than the boundary tolerance over
  // repeated readings from dividing by a zero or negative depth difference.
  if (t >= b || !(rows[b].depth > rows[t].depth))
    refuse_layers("This layer needs at least two bounding CPT readings.");
  return {t, b};
}

LayerValues layer_values(std::span<const Interpreted> rows, LayerBounds bounds, double top,
                         double bottom, std::span<const std::string_view> fields) {
  const Interpreted& upper = rows[bounds.upper];
  const Interpreted& lower = rows[bounds.lower];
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

LayerValues layer_values(std::span<const Interpreted> rows, double top, double bottom,
                         std::span<const std::string_view> fields) {
  return layer_values(rows, layer_bounds(rows, top, bottom), top, bottom, fields);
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
  settings.net_area_ratio = model::number_field(options, "cpt_options.net_area_ratio");
  const double nkt = base::number_or(options, "nkt", 0.0);
  if (nkt != 0) settings.nkt = nkt;  // NaN too, which the interpretation refuses
  if (const Json* method = base::find_member(options, "phi_method"))
    settings.phi_method = method->is_string() ? method->get<std::string>() : std::string();
  return interpret(readings, settings);
}

LayerFill fill_layers(const Json& project, std::span<const Interpreted> rows,
                      std::string_view system) {
  LayerFill fill{project, {}, {}, 0};
  Json& proposal = fill.proposal;
  if (!proposal.is_object()) return fill;

  // The proposal's materials by id (the last row of a repeated id) and how
  // many layers use each; the walk appends nothing until it is done, so the
  // pointers stay good.
  std::unordered_map<std::string, Json*> materials;
  if (auto it = proposal.find("materials"); it != proposal.end() && it->is_array())
    for (Json& m : *it)
      if (const Json* id = base::find_member(m, "id"); id != nullptr && id->is_string())
        materials.insert_or_assign(id->get<std::string>(), &m);
  const bool water = base::flag(base::child(proposal, "water"), "enabled");

  std::vector<Json> filled;  // new materials, appended once the walk is done
  Json* layers = nullptr;
  if (auto it = proposal.find("layers"); it != proposal.end() && it->is_array()) layers = &*it;
  const std::size_t count = layers != nullptr ? layers->size() : 0;
  std::unordered_map<std::string, std::size_t> users;
  for (std::size_t i = 0; i < count; ++i) ++users[material_id_of((*layers)[i])];

  double running = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    Json& layer = (*layers)[i];
    const std::size_t number = i + 1;
    const std::string prefix = layer_prefix(number);
    const double top = running;
    const double bottom = top + base::number_or(layer, "thickness", 0.0);
    running = bottom;

    LayerBounds bounds;
    LayerValues values;
    try {
      bounds = layer_bounds(rows, top, bottom);
      values = layer_values(rows, bounds, top, bottom);
    } catch (const InputError& e) {
      fill.notes.push_back(prefix + e.what());
      continue;
    }

    const std::string id = material_id_of(layer);
    const auto found = materials.find(id);
    Json* material = found != materials.end() ? found->second : nullptr;
    const std::string family = material != nullptr ? text_of(*material, "family") : "";
    if (!model::spells(family, model::SoilFamily::clay) &&
        !model::spells(family, model::SoilFamily::sand)) {
      fill.notes.push_back(prefix + "select Clay or Sand.");
      continue;
    }

    // The material an earlier fill made for this layer, and only for it, is
    // filled again; any other is copied under the name it had before a fill.
    const std::string name = text_of(*material, "name");
    const std::string own_name =
        name_before_fill(name) + std::string(FILL_SUFFIX) + std::to_string(number);
    const bool again = name == own_name && users[id] == 1;
    Json copy = *material;
    if (!again) {
      copy["id"] = model::identifier();
      copy["name"] = own_name;
    }
    if (!copy.contains("bottom") || !copy["bottom"].is_object()) copy["bottom"] = Json::object();
    Json& low = copy["bottom"];
    const bool was_graded = base::truthy(base::child(copy, "gradient"));
    if (!was_graded)
      for (auto it = low.begin(); it != low.end(); ++it)
        if (auto same = copy.find(it.key()); same != copy.end()) it.value() = *same;
    copy["gradient"] = true;

    bool applied = false;
    const std::string_view strength = model::spells(family, model::SoilFamily::sand) ? "phi" : "su";
    for (const std::string_view key : {std::string_view("unit_weight"), strength}) {
      const LayerValue* pair = find_value(values, key);
      if (pair == nullptr || !(pair->top > 0 && pair->bottom > 0) ||
          (key == "phi" && !(pair->top < 90 && pair->bottom < 90))) {
        fill.notes.push_back(
            prefix + std::string(key) + " unavailable: " +
            why_unavailable(key, rows[bounds.upper], rows[bounds.lower], pair, number, system) +
            "; existing values retained.");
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
        change.unit = model::unit_label(system, unit);
      }
      fill.changes.push_back(std::move(change));
      applied = true;
    }
    if (!applied) continue;
    if (!was_graded) ++fill.graded;
    if (again) {
      *material = std::move(copy);
    } else {
      layer["material_id"] = copy["id"];
      filled.push_back(std::move(copy));
    }
  }

  Json& table = proposal["materials"];
  if (!table.is_array()) table = Json::array();
  for (Json& m : filled) table.push_back(std::move(m));
  // What earlier fills made and no layer uses any longer goes.
  std::unordered_map<std::string, std::size_t> used;
  for (std::size_t i = 0; i < count; ++i) ++used[material_id_of((*layers)[i])];
  Json::array_t& rows_of_table = table.get_ref<Json::array_t&>();
  const auto gone = [&](const Json& m) {
    const Json* id = base::find_member(m, "id");
    const bool unused =
        id == nullptr || !id->is_string() || used.count(id->get<std::string>()) == 0;
    return unused && made_by_fill(text_of(m, "name"));
  };
  const auto end = std::remove_if(rows_of_table.begin(), rows_of_table.end(), gone);
  fill.removed = static_cast<std::size_t>(rows_of_table.end() - end);
  rows_of_table.erase(end, rows_of_table.end());
  return fill;
}

std::string graded_materials_line(std::size_t graded) {
  if (graded == 0) return {};
  return "Turned on \"" + model::field("materials.gradient").label + "\" for " +
         model::counted_text(graded, "filled material") +
         ": values now run from the layer top to the layer bottom, so enter any other parameter "
         "at both ends.";
}

std::string removed_materials_line(std::size_t removed) {
  if (removed == 0) return {};
  return "Removed " + model::counted_text(removed, "unused material") + " made by an earlier fill.";
}

}  // namespace tarvex::cpt
