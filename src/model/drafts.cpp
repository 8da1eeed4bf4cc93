#include "model/drafts.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "base/errors.h"

namespace tarvex::model {

namespace {

struct FieldUnit {
  std::string_view field;
  std::string_view key;
};

constexpr FieldUnit PILE_MAP[] = {{"free_length", "length"}};
constexpr FieldUnit TOP_MAP[] = {{"output_curve_offset", "length"}};
constexpr FieldUnit OPTIONS_MAP[] = {{"surface_elevation", "length"}};
constexpr FieldUnit WATER_MAP[] = {{"depth", "length"}};
constexpr FieldUnit CAPACITY_MAP[] = {{"shaft_start", "length"}, {"increment", "length"}};
constexpr FieldUnit SECTION_MAP[] = {
    {"length", "length"},
    {"diameter", "diameter"},
    {"width", "diameter"},
    {"wall", "diameter"},
    {"area", "area"},
    {"base_area", "area"},
    {"perimeter", "length"},
    {"modulus", "modulus"},
    {"modulus_bottom", "modulus"},
    {"unit_weight", "unit_weight"},
    {"diameter_bottom", "diameter"},
};
constexpr FieldUnit MATERIAL_MAP[] = {
    {"gamma", "unit_weight"}, {"gamma_sat", "unit_weight"}, {"su_top", "stress"},
    {"su_bottom", "stress"},  {"shaft_limit", "stress"},    {"tip_limit", "stress"},
    {"user_shaft", "stress"}, {"user_tip", "stress"},       {"su_remolded", "stress"},
    {"z_peak", "movement"},   {"zc", "movement"},           {"critical_depth", "length"},
    {"dilation", "movement"}, {"fhwa_tip_limit", "stress"},
};
constexpr FieldUnit BOTTOM_MAP[] = {
    {"gamma", "unit_weight"},  {"gamma_sat", "unit_weight"}, {"shaft_limit", "stress"},
    {"tip_limit", "stress"},   {"user_shaft", "stress"},     {"user_tip", "stress"},
    {"su_remolded", "stress"}, {"z_peak", "movement"},
};
constexpr FieldUnit LAYER_MAP[] = {{"thickness", "length"}};
constexpr FieldUnit LOAD_MAP[] = {{"load", "force"}, {"tip_movement", "movement"}};
constexpr FieldUnit SETTLEMENT_MAP[] = {{"depth", "length"}, {"movement", "movement"}};
constexpr FieldUnit MODIFIER_MAP[] = {{"depth", "length"}};
constexpr FieldUnit LOAD_TEST_MAP[] = {{"movement", "movement"}, {"load", "force"}};
constexpr FieldUnit OUTPUT_DEPTH_MAP[] = {{"depth", "length"}};
constexpr FieldUnit OUTPUT_MOVEMENT_MAP[] = {{"movement", "movement"}};
constexpr FieldUnit CPT_MAP[] = {
    {"depth", "length"}, {"qc", "modulus"}, {"fs", "stress"}, {"u2", "stress"}};
constexpr FieldUnit CURVE_MAP[] = {{"depth", "length"}};
constexpr FieldUnit CURVE_POINT_MAP[] = {{"movement", "movement"}, {"resistance", "stress"}};
constexpr FieldUnit TIP_POINT_MAP[] = {{"movement", "movement"}, {"resistance", "force"}};

// what names the value ("A layer row"), or is the whole sentence when it ends
// with a full stop.
Json& as_object(Json& value, std::string_view what) {
  if (!value.is_object())
    throw TypeError(what.ends_with('.') ? std::string(what)
                                        : std::string(what) + " is not an object.");
  return value;
}

Json& member(Json& obj, std::string_view key) {
  auto it = obj.find(key);
  if (it == obj.end()) throw LookupError(std::string(key));
  return *it;
}

Json& block(Json& obj, std::string_view key) { return as_object(member(obj, key), key); }

Json& table(Json& obj, std::string_view key) {
  Json& t = member(obj, key);
  if (!t.is_array()) throw TypeError(std::string(key) + " is not a table.");
  return t;
}

double number(const Json& value, std::string_view field) {
  return detail::number_value(value, field);
}

class Converter {
 public:
  Converter(std::string_view system, bool to_display) : system_(system), to_display_(to_display) {}

  // The unit step: scale each mapped field that holds a value other than null.
  template <std::size_t N>
  void fields(Json& obj, const FieldUnit (&mapping)[N], std::string_view what) const {
    scale(obj, mapping, factors(mapping), what);
  }

  template <std::size_t N>
  void rows(Json& t, const FieldUnit (&mapping)[N], std::string_view what) const {
    const std::array<double, N> f = factors(mapping);
    for (auto& row : t) scale(row, mapping, f, what);
  }

 private:
  template <std::size_t N>
  std::array<double, N> factors(const FieldUnit (&mapping)[N]) const {
    std::array<double, N> f{};
    for (std::size_t i = 0; i < N; ++i) f[i] = factor(system_, mapping[i].key);
    return f;
  }

  template <std::size_t N>
  void scale(Json& obj, const FieldUnit (&mapping)[N], const std::array<double, N>& f,
             std::string_view what) const {
    as_object(obj, what);
    for (std::size_t i = 0; i < N; ++i) {
      auto it = obj.find(mapping[i].field);
      if (it == obj.end() || it->is_null()) continue;
      const double v = number(*it, mapping[i].field);
      *it = to_display_ ? v * f[i] : v / f[i];
    }
  }

  std::string_view system_;
  bool to_display_;
};

// The elevation map, the same both ways: S - value with the ground-level snap.
struct ElevationMap {
  bool use;
  double shown_surface;

  void depth_field(Json& obj, std::string_view key, std::string_view what) const {
    if (!use) return;
    as_object(obj, what);
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return;
    *it = below_surface(shown_surface, number(*it, key));
  }
};

void elevation_step(Json& doc, const ElevationMap& map) {
  for (auto name : ELEVATION_ROWS)
    for (auto& row : table(doc, name)) map.depth_field(row, "depth", name);
  Json& transfer = block(doc, "transfer");
  for (auto& curve : table(transfer, "shaft_curves"))
    map.depth_field(curve, "depth", "shaft_curves");
}

// Unit in the last place: the gap above |x|; the smallest subnormal for 0; the gap
// below for the largest finite number.
double ulp(double x) {
  if (std::isnan(x)) return x;
  x = std::fabs(x);
  if (std::isinf(x)) return x;
  const double max = std::numeric_limits<double>::max();
  if (x == max) return x - std::nextafter(x, 0.0);
  return std::nextafter(x, std::numeric_limits<double>::infinity()) - x;
}

bool is_number(const Json& v) { return v.is_number(); }  // true/false excluded
bool is_number_or_flag(const Json& v) { return v.is_number() || v.is_boolean(); }

// Numeric equality of two stored numbers of any kind, exact across kinds.
bool numbers_equal(const Json& a, const Json& b) {
  if (a.is_number_float() || b.is_number_float() || a.is_boolean() || b.is_boolean()) {
    // A 64-bit integer fits a long double's mantissa exactly on this platform.
    auto wide = [](const Json& v) -> long double {
      if (v.is_number_unsigned()) return static_cast<long double>(v.get<std::uint64_t>());
      if (v.is_number_integer()) return static_cast<long double>(v.get<std::int64_t>());
      return static_cast<long double>(detail::number_value(v, "value"));
    };
    return wide(a) == wide(b);
  }
  if (a.is_number_unsigned() != b.is_number_unsigned()) {
    const Json& s = a.is_number_unsigned() ? b : a;
    const Json& u = a.is_number_unsigned() ? a : b;
    const auto sv = s.get<std::int64_t>();
    return sv >= 0 && static_cast<std::uint64_t>(sv) == u.get<std::uint64_t>();
  }
  if (a.is_number_unsigned()) return a.get<std::uint64_t>() == b.get<std::uint64_t>();
  return a.get<std::int64_t>() == b.get<std::int64_t>();
}

const Json& null_json() {
  static const Json n;
  return n;
}

const Json& pick(const Json& m, const std::string& k) {
  if (!m.is_object()) return null_json();
  auto it = m.find(k);
  return it == m.end() ? null_json() : *it;
}

const Json& at(const Json& seq, std::size_t i) {
  if (!seq.is_array() || i >= seq.size()) return null_json();
  return seq[i];
}

// Puts back into value (the draft in stored units) the stored number of old
// wherever the draft was left as it was; everything else stays as edited.
void restore(Json& value, const Json& shown_value, const Json& old_shown, const Json& old) {
  if (value.is_object() && old.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string& k = it.key();
      restore(*it, pick(shown_value, k), pick(old_shown, k), pick(old, k));
    }
    return;
  }
  if (value.is_array() && old.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i)
      restore(value[i], at(shown_value, i), at(old_shown, i), at(old, i));
    return;
  }
  if (value.is_number_float() && is_number(old)) {
    // The draft still shows what the baseline shows: unchanged.
    if (is_number_or_flag(shown_value) && is_number_or_flag(old_shown) &&
        numbers_equal(shown_value, old_shown)) {
      value = old;
      return;
    }
    const double v = value.get<double>();
    const double o = old.get<double>();
    // Within eight ULPs of a finite stored value: unit round-off only. (A
    // non-finite stored value would match any finite draft value here.)
    if (std::isfinite(v) && std::isfinite(o) && std::fabs(v - o) <= 8.0 * std::max(ulp(v), ulp(o)))
      value = old;
  }
}

}  // namespace

Json convert(const Json& project, std::string_view system, bool to_display,
             std::optional<ElevationSetting> elevation_setting) {
  Json doc = project;
  as_object(doc, "The project");

  const double lf = factor(system, "length");
  ElevationMap map{false, 0.0};
  if (elevation_setting) {
    map = {elevation_setting->use, elevation_setting->surface * lf};
  } else if (!to_display) {
    const ElevationSetting setting = elevation(project, true, system);
    map = {setting.use, setting.surface * lf};
  } else if (detail::elevation_use(block(doc, "options"))) {
    // A stored document needs its surface only when it shows elevations.
    map = {true, elevation(project).surface * lf};
  }

  const Converter c(system, to_display);
  c.fields(block(doc, "pile"), PILE_MAP, "pile");
  c.fields(doc, TOP_MAP, "The project");
  c.fields(block(doc, "options"), OPTIONS_MAP, "options");
  c.fields(block(doc, "water"), WATER_MAP, "water");
  c.fields(block(doc, "capacity"), CAPACITY_MAP, "capacity");
  c.rows(table(doc, "sections"), SECTION_MAP, "A section row");
  for (auto& row : table(doc, "materials")) {
    c.fields(row, MATERIAL_MAP, "A material row");
    auto bottom = row.find("bottom");
    if (bottom != row.end()) c.fields(*bottom, BOTTOM_MAP, "bottom");
  }
  c.rows(table(doc, "layers"), LAYER_MAP, "A layer row");
  c.rows(table(doc, "loads"), LOAD_MAP, "A load row");

  // Leaving display units, an elevation becomes a depth before it is scaled
  // to metres; entering them, a depth is scaled first. The map thus always
  // works in display units, where the shown surface lives.
  if (!to_display) elevation_step(doc, map);

  c.rows(table(doc, "settlement"), SETTLEMENT_MAP, "A settlement row");
  c.rows(table(doc, "modifiers"), MODIFIER_MAP, "A modifier row");
  c.rows(table(doc, "load_test"), LOAD_TEST_MAP, "A load test row");
  c.rows(table(doc, "output_depths"), OUTPUT_DEPTH_MAP, "An output depth row");
  if (doc.contains("output_movements"))
    c.rows(table(doc, "output_movements"), OUTPUT_MOVEMENT_MAP, "An output movement row");
  c.rows(table(doc, "cpt"), CPT_MAP, "A CPT row");
  Json& transfer = block(doc, "transfer");
  for (auto& curve : table(transfer, "shaft_curves")) {
    c.fields(curve, CURVE_MAP, "A shaft curve");
    c.rows(table(curve, "points"), CURVE_POINT_MAP,
           "Curve points are pairs of numbers, given with set: set curves.1.points 0,0;5,100.");
  }

  if (to_display) elevation_step(doc, map);

  c.rows(table(transfer, "tip_points"), TIP_POINT_MAP,
         "Tip points are rows of two numbers: add tip_points movement=5 resistance=100.");
  return doc;
}

Json canonical_draft(const Json& draft, std::string_view system, const Json& baseline) {
  // The baseline shown under the draft's own elevation setting, so that an
  // unchanged elevation row compares equal in display units.
  Json before;  // null: the baseline cannot be shown
  try {
    before = convert(baseline, system, true, elevation(draft, true, system));
  } catch (const LookupError&) {
  } catch (const TypeError&) {
  }
  Json value = convert(draft, system, false);
  restore(value, draft, before, baseline);
  return value;
}

Json reconverted_draft(const Json& draft, std::string_view system, const Json& baseline) {
  // The options of baseline as its draft showed them, surface in display units.
  const auto stored = baseline.is_object() ? baseline.find("options") : baseline.end();
  if (!baseline.is_object() || stored == baseline.end()) throw LookupError("options");
  Json shown_options = *stored;
  Converter(system, true).fields(shown_options, OPTIONS_MAP, "options");

  Json old_view = draft;
  Json& options = block(old_view, "options");
  const auto surface = [](const Json& o) {
    const auto it = o.find("surface_elevation");
    return it == o.end() || it->is_null() ? 0.0 : number(*it, "surface_elevation");
  };
  const bool use = detail::elevation_use(options);
  if (use == detail::elevation_use(shown_options) &&
      (!use || surface(options) == surface(shown_options)))
    return draft;

  // The rows were shown under baseline's setting: back to depths under it...
  for (const std::string_view key : {"use_elevation", "surface_elevation"}) {
    const auto it = shown_options.find(key);
    if (it == shown_options.end()) {
      options.erase(key);
    } else {
      options[std::string(key)] = *it;
    }
  }
  Json shown = convert(canonical_draft(old_view, system, baseline), system, true,
                       elevation(draft, true, system));
  // ...and shown under the draft's own. Only the elevation rows change.
  Json out = draft;
  const auto take = [](Json& rows, Json& from) {
    for (std::size_t i = 0; i < rows.size() && i < from.size(); ++i) {
      const auto depth = from[i].find("depth");
      if (depth != from[i].end()) rows[i]["depth"] = std::move(*depth);
    }
  };
  for (const std::string_view name : ELEVATION_ROWS) take(table(out, name), table(shown, name));
  take(table(block(out, "transfer"), "shaft_curves"),
       table(block(shown, "transfer"), "shaft_curves"));
  return out;
}

}  // namespace tarvex::model
