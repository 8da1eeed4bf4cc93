/*
 * Reads a soil material row into a Material with one state at its top and one at its bottom, and
 * decides whether two rows form one continuous clay. A single table ties row keys to SoilState
 * members; read_material() uses it for the row's own numbers and for its "bottom" object, and
 * soil_field() offers the same look-up to callers. continues() compares the raw rows instead, so
 * keys the table does not know count there too.
 */
#include "engine/profile/soil.h"

#include <algorithm>
#include <cmath>

#include "base/tolerances.h"
#include "model/vocabulary.h"

namespace tarvex::engine {

namespace {

using base::child;
using base::flag;
using base::number_or;
using base::text_or;
using base::truthy;

// Pairs a row key with a pointer to member, so one loop can read all the numbers. A numeric field
// without an entry in the table is read neither from the row nor from its "bottom" object.
struct FieldName {
  std::string_view name;
  SoilField field;
};

// Every numeric field of a soil material, in the row's order.
constexpr std::array<FieldName, 34> MATERIAL_NUMBERS{{
    {"gamma", &SoilState::gamma},
    {"gamma_sat", &SoilState::gamma_sat},
    {"su_top", &SoilState::su_top},
    {"su_bottom", &SoilState::su_bottom},
    {"phi", &SoilState::phi},
    {"n60", &SoilState::n60},
    {"ocr", &SoilState::ocr},
    {"dr", &SoilState::dr},
    {"k0", &SoilState::k0},
    {"delta", &SoilState::delta},
    {"alpha", &SoilState::alpha},
    {"beta", &SoilState::beta},
    {"shaft_limit", &SoilState::shaft_limit},
    {"tip_limit", &SoilState::tip_limit},
    {"nq", &SoilState::nq},
    {"pi", &SoilState::pi},
    {"su_remolded", &SoilState::su_remolded},
    {"e50", &SoilState::e50},
    {"z_peak", &SoilState::z_peak},
    {"t_res", &SoilState::t_res},
    {"zc", &SoilState::zc},
    {"usace_nq", &SoilState::usace_nq},
    {"usace_k", &SoilState::usace_k},
    {"fhwa_nq", &SoilState::fhwa_nq},
    {"critical_depth", &SoilState::critical_depth},
    {"dilation", &SoilState::dilation},
    {"nordlund_k", &SoilState::nordlund_k},
    {"nordlund_cf", &SoilState::nordlund_cf},
    {"fhwa_alpha_tip", &SoilState::fhwa_alpha_tip},
    {"fhwa_tip_limit", &SoilState::fhwa_tip_limit},
    {"rf_shaft", &SoilState::rf_shaft},
    {"rf_tip", &SoilState::rf_tip},
    {"user_shaft", &SoilState::user_shaft},
    {"user_tip", &SoilState::user_tip},
}};

SoilField material_number(std::string_view name) {
  for (const auto& f : MATERIAL_NUMBERS)
    if (f.name == name) return f.field;
  return nullptr;
}

}  // namespace

Material read_material(const base::Json& row, std::size_t index) {
  Material m;
  m.row = index;
  m.id = text_or(row, "id");
  m.name = text_or(row, "name");
  m.color = text_or(row, "color");
  m.family_text = model::text_field(row, "materials.family");
  m.tomlinson_graph_text = model::text_field(row, "materials.tomlinson_graph");
  m.sand_tip_model = model::text_field(row, "materials.sand_tip_model");
  m.tz_law = model::text_field(row, "materials.tz_law");
  m.gradient = flag(row, "gradient");

  SoilState& top = m.top;
  top.family = soil_family_of(m.family_text);
  top.tomlinson_graph = tomlinson_graph_of(m.tomlinson_graph_text);
  top.long_pile = flag(row, "long_pile");
  top.gradient = m.gradient;
  // The fallback is the member's present value, so a missing key keeps the default of SoilState.
  for (const auto& f : MATERIAL_NUMBERS) top.*f.field = number_or(row, f.name, top.*f.field);
  top.su = top.su_top;

  // Copied only once top is complete, so that a field the "bottom" object does not name has the
  // same value at both ends.
  m.bottom = top;
  const base::Json& bottom = child(row, "bottom");
  if (bottom.is_object()) {
    for (auto it = bottom.begin(); it != bottom.end(); ++it) {
      const SoilField field = material_number(it.key());
      if (field == nullptr) continue;
      m.bottom.*field = number_or(it.value(), m.top.*field);
      // Lists the members given a bottom value, in the order the object yields them; the bound
      // keeps the write inside graded.
      if (m.graded_count < m.graded.size()) m.graded[m.graded_count++] = field;
    }
  }
  return m;
}

namespace {

bool has(const base::Json& object, std::string_view key) {
  return object.is_object() && object.find(key) != object.end();
}

// Booleans count as numbers, read as 1 and 0, so same() finds true and 1 equal.
bool numeric(const base::Json& v) { return v.is_number() || v.is_boolean(); }

double as_double(const base::Json& v) {
  return v.is_boolean() ? (v.get<bool>() ? 1.0 : 0.0) : v.get<double>();
}

bool is_clay_record(const base::Json& record) {
  const base::Json& family = child(record, "family");
  return model::spells(family, SoilFamily::clay);
}

// Keys compared on their own (or not at all) by continues().
constexpr std::array<std::string_view, 7> OWN_RULE_KEYS{"id",        "name",   "color",   "su_top",
                                                        "su_bottom", "bottom", "gradient"};

bool own_rule_key(std::string_view key) {
  return std::find(OWN_RULE_KEYS.begin(), OWN_RULE_KEYS.end(), key) != OWN_RULE_KEYS.end();
}

}  // namespace

SoilFamily soil_family_of(std::string_view t) {
  return model::choice_of<SoilFamily>(t).value_or(SoilFamily::other);
}

std::string_view soil_family_text(SoilFamily family) { return model::spelling(family); }

TomlinsonGraph tomlinson_graph_of(std::string_view t) {
  return model::choice_of<TomlinsonGraph>(t).value_or(TomlinsonGraph::other);
}

SoilField soil_field(std::string_view name) {
  // su is filled from su_top and is no row key, so the table leaves it out and it is resolved
  // here.
  if (name == "su") return &SoilState::su;
  return material_number(name);
}

bool same(const base::Json& a, const base::Json& b) {
  if (numeric(a) && numeric(b)) {
    const double x = as_double(a), y = as_double(b);
    if (x == y) return true;
    // Equal infinities have already passed. Without this test an infinity would match any finite
    // number, because the tolerance would be infinite as well.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    // The tolerance grows with the larger value but never drops below ROUND_OFF, so tiny
    // differences around zero still match.
    return std::fabs(x - y) <=
           std::max(base::SAME_VALUE * std::max(std::fabs(x), std::fabs(y)), base::ROUND_OFF);
  }
  return base::value_equals(a, b);
}

// The arguments are not interchangeable: upper is read at its bottom and lower at its top. After
// the shortcut for one uniform material, strength, graded values and all remaining keys are
// checked in turn, and the first mismatch ends the comparison.
bool continues(const base::Json& upper, const base::Json& lower) {
  if (!is_clay_record(upper) || !is_clay_record(lower)) return false;

  // The same material with a uniform strength carries on unchanged.
  const base::Json& id = child(upper, "id");
  const bool graded = truthy(child(upper, "gradient"));
  // Rows without an id never take this shortcut. A material whose strength varies does not either,
  // since its value would jump back from su_bottom to su_top at the boundary.
  if (!id.is_null() && base::value_equals(id, child(lower, "id")) &&
      base::value_equals(child(upper, "su_top"), child(upper, "su_bottom")) && !graded)
    return true;

  // An upper strength running from 40 to 60 is carried on by a lower layer that starts at 60, not
  // by one that starts at 65.
  if (!same(child(upper, "su_bottom"), child(lower, "su_top"))) return false;

  // Graded values: the upper layer's value at its bottom against the lower
  // layer's value at its top.
  const base::Json& upper_bottom = child(upper, "bottom");
  const base::Json& lower_bottom = child(lower, "bottom");
  const auto graded_key = [&](std::string_view key) {
    return has(upper_bottom, key) || has(lower_bottom, key);
  };
  const auto graded_carries_on = [&](const std::string& key) {
    // A key that either row lacks at its own level leaves nothing to compare and does not break
    // the clay.
    if (!has(upper, key) || !has(lower, key)) return true;
    // The upper row's bottom value counts only while its gradient flag is set. With ocr 2 and a
    // bottom ocr of 1.5, the lower row must start at 1.5 with the flag and at 2 without it.
    const base::Json& at_bottom =
        graded && has(upper_bottom, key) ? upper_bottom.at(key) : upper.at(key);
    return same(at_bottom, lower.at(key));
  };
  if (upper_bottom.is_object())
    for (const auto& [key, value] : upper_bottom.items())
      if (!graded_carries_on(key)) return false;
  // Only keys graded in the lower row alone are left; those in both objects were checked in the
  // loop above.
  if (lower_bottom.is_object())
    for (const auto& [key, value] : lower_bottom.items())
      if (!has(upper_bottom, key) && !graded_carries_on(key)) return false;

  // Every other value alike.
  const auto other_same = [&](const std::string& key) {
    // Names and colours may differ freely, and the strengths and graded keys have been compared
    // across the boundary already; comparing them top to top would reject a clay whose strength
    // rises with depth.
    if (own_rule_key(key) || graded_key(key)) return true;
    return same(child(upper, key), child(lower, key));
  };
  for (const auto& [key, value] : upper.items())
    if (!other_same(key)) return false;
  // The first pass cannot see keys that only the lower row has, so they are compared here.
  for (const auto& [key, value] : lower.items())
    if (!has(upper, key) && !other_same(key)) return false;
  return true;
}

}  // namespace tarvex::engine
