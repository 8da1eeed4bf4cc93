// Tomlinson's adhesion method for clay under the FHWA law.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "engine/laws/charts.h"
#include "engine/laws/fhwa.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {

namespace {

// kPa per kip/ft² as the Tomlinson charts use it.
constexpr double KSF = 47.88;

using base::child;
using base::truthy;

bool has(const base::Json& object, std::string_view key) {
  return object.is_object() && object.find(key) != object.end();
}

bool numeric(const base::Json& v) { return v.is_number() || v.is_boolean(); }

double as_double(const base::Json& v) {
  return v.is_boolean() ? (v.get<bool>() ? 1.0 : 0.0) : v.get<double>();
}

bool is_clay(const base::Json& record) {
  const base::Json& family = child(record, "family");
  return family.is_string() && family.get_ref<const std::string&>() == "Clay";
}

// Keys compared on their own (or not at all) by continues().
constexpr std::array<std::string_view, 7> OWN_RULE_KEYS{"id",        "name",   "color",   "su_top",
                                                        "su_bottom", "bottom", "gradient"};

bool own_rule_key(std::string_view key) {
  return std::find(OWN_RULE_KEYS.begin(), OWN_RULE_KEYS.end(), key) != OWN_RULE_KEYS.end();
}

const Material& material_of(const Profile& profile, std::size_t i) {
  return *profile.layers[i].material;
}

}  // namespace

bool same(const base::Json& a, const base::Json& b) {
  if (numeric(a) && numeric(b)) {
    const double x = as_double(a), y = as_double(b);
    if (x == y) return true;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    return std::fabs(x - y) <= std::max(1e-9 * std::max(std::fabs(x), std::fabs(y)), 1e-12);
  }
  return base::value_equals(a, b);
}

bool continues(const base::Json& upper, const base::Json& lower) {
  if (!is_clay(upper) || !is_clay(lower)) return false;

  // The same material with a uniform strength carries on unchanged.
  const base::Json& id = child(upper, "id");
  const bool graded = truthy(child(upper, "gradient"));
  if (!id.is_null() && base::value_equals(id, child(lower, "id")) &&
      base::value_equals(child(upper, "su_top"), child(upper, "su_bottom")) && !graded)
    return true;

  if (!same(child(upper, "su_bottom"), child(lower, "su_top"))) return false;

  // Graded values: the upper layer's value at its bottom against the lower
  // layer's value at its top.
  const base::Json& upper_bottom = child(upper, "bottom");
  const base::Json& lower_bottom = child(lower, "bottom");
  const auto graded_key = [&](std::string_view key) {
    return has(upper_bottom, key) || has(lower_bottom, key);
  };
  const auto graded_carries_on = [&](const std::string& key) {
    if (!has(upper, key) || !has(lower, key)) return true;
    const base::Json& at_bottom =
        graded && has(upper_bottom, key) ? upper_bottom.at(key) : upper.at(key);
    return same(at_bottom, lower.at(key));
  };
  if (upper_bottom.is_object())
    for (const auto& [key, value] : upper_bottom.items())
      if (!graded_carries_on(key)) return false;
  if (lower_bottom.is_object())
    for (const auto& [key, value] : lower_bottom.items())
      if (!has(upper_bottom, key) && !graded_carries_on(key)) return false;

  // Every other value alike.
  const auto other_same = [&](const std::string& key) {
    if (own_rule_key(key) || graded_key(key)) return true;
    return same(child(upper, key), child(lower, key));
  };
  for (const auto& [key, value] : upper.items())
    if (!other_same(key)) return false;
  for (const auto& [key, value] : lower.items())
    if (!has(upper, key) && !other_same(key)) return false;
  return true;
}

TomlinsonChoice tomlinson_graph(const Profile& profile, double z, std::optional<double> depth) {
  if (profile.layers.empty()) throw AnalysisError("Add the soil layer geometry.");
  const double tip = depth ? *depth : profile.depth;
  const std::size_t index = _layer_index(profile, z);
  const Material& m = material_of(profile, index);

  // The clay stratum reaches up through every clay layer.
  std::size_t first = index;
  while (first > 0 && material_of(profile, first - 1).top.family == SoilFamily::clay) --first;

  TomlinsonChoice choice;
  switch (m.top.tomlinson_graph) {
    case TomlinsonGraph::a:
      choice.graph = 'A';
      break;
    case TomlinsonGraph::b:
      choice.graph = 'B';
      break;
    case TomlinsonGraph::c:
      choice.graph = 'C';
      break;
    default: {
      const SoilFamily above =
          first > 0 ? material_of(profile, first - 1).top.family : SoilFamily::clay;
      if (first > 0 && (above == SoilFamily::sand || above == SoilFamily::silt)) choice.graph = 'A';
      else if (material_of(profile, first).top.su_top < TOMLINSON_SOFT) choice.graph = 'B';
      else choice.graph = 'C';
    }
  }

  // Downward the clay carries on only through layers that continue it.
  std::size_t end = index;
  while (end + 1 < profile.layers.size()) {
    const base::Json* upper = material_of(profile, end).record;
    const base::Json* lower = material_of(profile, end + 1).record;
    if (!upper || !lower || !continues(*upper, *lower)) break;
    ++end;
  }
  const double clay_bottom = profile.layers[end].bottom;

  // Every non-clay layer above z, from the ground surface down.
  double non_clay = 0.0;
  for (std::size_t i = 0; i < index; ++i) {
    const Layer& layer = profile.layers[i];
    if (layer.material->top.family != SoilFamily::clay) non_clay += layer.bottom - layer.top;
  }

  const double width = profile.section(profile.free + z / profile.cos).diameter;
  choice.ratio = std::max(0.0, std::min(tip, clay_bottom) - non_clay) / width;
  choice.clay_bottom = clay_bottom;
  return choice;
}

double tomlinson_alpha(char graph, double su, double ratio) {
  const std::string_view letter(&graph, 1);
  const auto chart = std::find_if(TOMLINSON.begin(), TOMLINSON.end(),
                                  [&](const TomlinsonChart& c) { return c.letter == letter; });
  if (chart == TOMLINSON.end())
    throw LookupError("No Tomlinson graph " + std::string(letter) + ".");
  std::array<double, 4> ratios{};
  std::array<double, 4> alphas{};
  const std::size_t n = std::min(chart->curves.size(), ratios.size());
  for (std::size_t i = 0; i < n; ++i) {
    ratios[i] = chart->curves[i].ratio;
    alphas[i] = lerp(su / KSF, TOMLINSON_SU, chart->curves[i].alpha);
  }
  return lerp(ratio, std::span(ratios.data(), n), std::span(alphas.data(), n));
}

Resistance fhwa_clay(const LawPoint& pt) {
  double alpha = pt.m.alpha;
  if (alpha == 0) {
    const TomlinsonChoice choice = tomlinson_graph(pt.profile, pt.z, pt.depth);
    alpha = tomlinson_alpha(choice.graph, pt.su, choice.ratio);
  }
  return {alpha * pt.su, 9 * pt.su};
}

double fhwa_shaft_fixed_from(const Profile& profile, double z, const SoilState& m) {
  if (m.family != SoilFamily::clay || m.alpha != 0) return -std::numeric_limits<double>::infinity();
  return tomlinson_graph(profile, z).clay_bottom;
}

}  // namespace tarvex::engine
