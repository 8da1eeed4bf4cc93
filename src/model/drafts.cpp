#include "model/drafts.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "model/vocabulary.h"

namespace tarvex::model {

namespace {

struct FieldUnit {
  std::string_view field;
  std::string_view key;  // the quantity of the unit table
};

// The fields right inside the block or rows of prefix that the display
// converts, with their quantities: read from the vocabulary once.
const std::vector<FieldUnit>& converted(std::string_view prefix) {
  static const std::map<std::string, std::vector<FieldUnit>, std::less<>> by_prefix = [] {
    std::map<std::string, std::vector<FieldUnit>, std::less<>> out;
    for (const FieldRecord& r : vocabulary()) {
      if (!r.converts()) continue;
      const std::size_t dot = r.pattern.rfind('.');
      const std::string parent = dot == std::string::npos ? "" : r.pattern.substr(0, dot);
      out[parent].push_back({r.key(), r.unit});
    }
    return out;
  }();
  static const std::vector<FieldUnit> none;
  const auto it = by_prefix.find(prefix);
  return it == by_prefix.end() ? none : it->second;
}

// what names the value ("A layer row"), or is the whole sentence when it ends
// with a full stop.
Json& as_object(Json& value, std::string_view what) {
  if (!value.is_object())
    throw WrongTypeError(what.ends_with('.') ? std::string(what)
                                        : std::string(what) + " is not an object.");
  return value;
}

Json& existing_member(Json& obj, std::string_view key) {
  auto it = obj.find(key);
  if (it == obj.end()) throw NotFoundError(std::string(key));
  return *it;
}

Json& block(Json& obj, std::string_view key) { return as_object(existing_member(obj, key), key); }

Json& table(Json& obj, std::string_view key) {
  Json& t = existing_member(obj, key);
  if (!t.is_array()) throw WrongTypeError(std::string(key) + " is not a table.");
  return t;
}

double number(const Json& value, std::string_view field) {
  return detail::number_value(value, field);
}

class Converter {
 public:
  Converter(std::string_view system, bool to_display) : system_(system), to_display_(to_display) {}

  // The unit step: scale each converted field of prefix that holds a value
  // other than null.
  void fields(Json& obj, std::string_view prefix, std::string_view what) const {
    const std::vector<FieldUnit>& mapping = converted(prefix);
    scale(obj, mapping, factors(mapping), what);
  }

  void rows(Json& t, std::string_view prefix, std::string_view what) const {
    const std::vector<FieldUnit>& mapping = converted(prefix);
    const std::vector<double> f = factors(mapping);
    for (auto& row : t) scale(row, mapping, f, what);
  }

 private:
  std::vector<double> factors(const std::vector<FieldUnit>& mapping) const {
    std::vector<double> f;
    f.reserve(mapping.size());
    for (const FieldUnit& m : mapping) f.push_back(factor(system_, m.key));
    return f;
  }

  void scale(Json& obj, const std::vector<FieldUnit>& mapping, const std::vector<double>& f,
             std::string_view what) const {
    as_object(obj, what);
    for (std::size_t i = 0; i < mapping.size(); ++i) {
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
  c.fields(block(doc, "pile"), "pile", "pile");
  c.fields(doc, "", "The project");
  c.fields(block(doc, "options"), "options", "options");
  c.fields(block(doc, "water"), "water", "water");
  c.fields(block(doc, "capacity"), "capacity", "capacity");
  c.rows(table(doc, "sections"), "sections", "A section row");
  for (auto& row : table(doc, "materials")) {
    c.fields(row, "materials", "A material row");
    auto bottom = row.find("bottom");
    if (bottom != row.end()) c.fields(*bottom, "materials.bottom", "bottom");
  }
  c.rows(table(doc, "layers"), "layers", "A layer row");
  c.rows(table(doc, "loads"), "loads", "A load row");

  // Leaving display units, an elevation becomes a depth before it is scaled
  // to metres; entering them, a depth is scaled first. The map thus always
  // works in display units, where the shown surface lives.
  if (!to_display) elevation_step(doc, map);

  c.rows(table(doc, "settlement"), "settlement", "A settlement row");
  c.rows(table(doc, "modifiers"), "modifiers", "A modifier row");
  c.rows(table(doc, "load_test"), "load_test", "A load test row");
  c.rows(table(doc, "output_depths"), "output_depths", "An output depth row");
  if (doc.contains("output_movements"))
    c.rows(table(doc, "output_movements"), "output_movements", "An output movement row");
  c.rows(table(doc, "cpt"), "cpt", "A CPT row");
  Json& transfer = block(doc, "transfer");
  for (auto& curve : table(transfer, "shaft_curves")) {
    c.fields(curve, "transfer.shaft_curves", "A shaft curve");
    c.rows(table(curve, "points"), "transfer.shaft_curves.points",
           "Curve points are pairs of numbers, given with set: set curves.1.points 0,0;5,100.");
  }

  if (to_display) elevation_step(doc, map);

  c.rows(table(transfer, "tip_points"), "transfer.tip_points",
         "Tip points are rows of two numbers: add tip_points movement=5 resistance=100.");
  return doc;
}

Json canonical_draft(const Json& draft, std::string_view system, const Json& baseline) {
  // The baseline shown under the draft's own elevation setting, so that an
  // unchanged elevation row compares equal in display units.
  Json before;  // null: the baseline cannot be shown
  try {
    before = convert(baseline, system, true, elevation(draft, true, system));
  } catch (const NotFoundError&) {
  } catch (const WrongTypeError&) {
  }
  Json value = convert(draft, system, false);
  restore(value, draft, before, baseline);
  return value;
}

Json reconverted_draft(const Json& draft, std::string_view system, const Json& baseline) {
  // The options of baseline as its draft showed them, surface in display units.
  const auto stored = baseline.is_object() ? baseline.find("options") : baseline.end();
  if (!baseline.is_object() || stored == baseline.end()) throw NotFoundError("options");
  Json shown_options = *stored;
  Converter(system, true).fields(shown_options, "options", "options");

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
