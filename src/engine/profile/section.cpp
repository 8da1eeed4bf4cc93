/*
 * Turns one project section row into a Section and evaluates it along the span.
 * section_properties() stores the values at the top plus ea_end and diameter_end, where zero means
 * no change towards the bottom. tapered() and position() then steer the interpolation in the point
 * functions, and the integrals sample those. Each integral clips its interval to the span first,
 * so the results for one interval can be added up over consecutive spans.
 */
#include "engine/profile/section.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "base/tolerances.h"
#include "model/geometry.h"
#include "model/project.h"
#include "model/section_inputs.h"

namespace tarvex::engine {

namespace {

// The vocabulary's Nordlund types follow PileKind from automatic on.
constexpr std::size_t FIRST_KIND = static_cast<std::size_t>(PileKind::automatic);
// A PileKind is an index into the list plus FIRST_KIND, so the list must fill exactly the values
// between none and other. With automatic at 1 and other at 9 it has to hold 8 names; a change to
// only one side stops the build here.
static_assert(model::NORDLUND_TYPES.size() + FIRST_KIND ==
              static_cast<std::size_t>(PileKind::other));
// A matching count does not prove a matching order, so one entry is pinned as well.
static_assert(static_cast<std::size_t>(PileKind::h_pile) - FIRST_KIND ==
              static_cast<std::size_t>(model::NordlundType::h_pile));

// The value of the name text in names, counted from first; fallback for any
// other text.
template <class Value, class Names>
Value value_named(const Names& names, std::string_view text, Value fallback,
                  std::size_t first = 0) {
  const auto it = std::find(names.begin(), names.end(), text);
  if (it == names.end()) return fallback;
  return static_cast<Value>(first + static_cast<std::size_t>(it - names.begin()));
}

// The name of a value among names counted from first; "" for a value outside.
template <class Value, class Names>
std::string_view name_of(const Names& names, Value value, std::size_t first = 0) {
  const auto i = static_cast<std::size_t>(value);
  // With first at 1, none (0) fails the first test and other (9) gives index 8, one past the last
  // name.
  return i >= first && i - first < names.size() ? names[i - first] : std::string_view{};
}

// A number of the row; a missing key reads as 0.
double number_or_zero(const base::Json& row, std::string_view key) {
  return base::number_or(row, key, 0.0);
}

std::string row_text(const base::Json& row, std::string_view key) {
  return base::text_or(row, key);
}

}  // namespace

Shape shape_of(std::string_view t) { return model::choice_of<Shape>(t).value_or(Shape::other); }
PileMaterial pile_material_of(std::string_view t) {
  return model::choice_of<PileMaterial>(t).value_or(PileMaterial::other);
}
PileKind pile_kind_of(std::string_view t) {
  // The look-up counts from automatic and so can never yield none; a row without a type has to be
  // caught before it.
  if (t.empty()) return PileKind::none;
  return value_named(model::NORDLUND_TYPES, t, PileKind::other, FIRST_KIND);
}
std::string_view shape_text(Shape shape) { return model::spelling(shape); }
std::string_view pile_material_text(PileMaterial m) { return model::spelling(m); }
std::string_view pile_kind_text(PileKind kind) {
  return name_of(model::NORDLUND_TYPES, kind, FIRST_KIND);
}

Section section_properties(const base::Json& s, double start) {
  const Shape shape = shape_of(row_text(s, "shape"));
  const double d = number_or_zero(s, "diameter");
  const double w = number_or_zero(s, "width");
  const double length = number_or_zero(s, "length");
  const bool round = shape == Shape::circular || shape == Shape::pipe;
  double bore = 0.0, area, perimeter, base, diameter;
  // The shapes whose dimensions give their area and perimeter, by the
  // model's one rule, which the commands' listings show as well.
  const std::optional<model::AreaPerimeter> dimensions =
      model::dimension_area(row_text(s, "shape"), d, w, number_or_zero(s, "wall"));
  if (round) {
    base = dimensions->base;
    if (shape == Shape::pipe) bore = d - 2 * number_or_zero(s, "wall");
    area = dimensions->area;
    perimeter = dimensions->perimeter;
    diameter = d;
  } else if (shape == Shape::rectangular) {
    base = area = dimensions->area;
    perimeter = dimensions->perimeter;
    diameter = model::effective_diameter(s);
  } else {
    area = number_or_zero(s, "area");
    perimeter = number_or_zero(s, "perimeter");
    const double base_area = number_or_zero(s, "base_area");
    // A row that gives no base area takes its material area as the toe area.
    base = base_area != 0 ? base_area : area;
    diameter = model::effective_diameter(s);
  }
  const double e_bottom = number_or_zero(s, "modulus_bottom");
  // Only round shapes get an end diameter, so a span of another shape never counts as tapered.
  const double d_end = round ? number_or_zero(s, "diameter_bottom") : 0.0;
  double omega = 0.0;
  // Half the loss of diameter over the length: 0.4 m to 0.2 m over 10 m gives atan(0.01), about
  // 0.57 degrees. A span that widens downwards gives a negative angle, which is raised to 0 when
  // stored.
  if (d_end > 0 && length > 0)
    omega = std::atan((d - d_end) / (2 * length)) * (180.0 / std::numbers::pi);

  Section r;
  r.start = start;
  r.end = start + length;
  r.area = area;
  r.perimeter = perimeter;
  r.base = base;
  r.annulus = area;
  r.diameter = diameter;
  r.inner = bore;
  // The factor 1000 takes the modulus from MPa to kPa so that EA is in kN: 0.1 m2 at 30000 MPa
  // gives 3000000 kN.
  r.ea = area * number_or_zero(s, "modulus") * 1000.0;
  r.weight = number_or_zero(s, "unit_weight");
  r.material = pile_material_of(row_text(s, "material"));
  r.shape = shape;
  // Keeps the top area even for a tapered span: ea_at() divides by that same area to get the
  // bottom modulus back and applies the taper separately.
  r.ea_end = e_bottom > 0 ? area * e_bottom * 1000.0 : 0.0;
  r.diameter_end = d_end;
  r.wall = shape == Shape::pipe ? number_or_zero(s, "wall") : 0.0;
  r.omega = std::max(0.0, omega);
  r.kind = pile_kind_of(row_text(s, "nordlund_type"));
  return r;
}

bool Section::tapered() const {
  return diameter_end > 0 && std::fabs(diameter_end - diameter) > base::ROUND_OFF;
}

double Section::position(double x) const {
  // A span without length reads as its top, which also avoids dividing by zero. Distances outside
  // the span are held at the nearer end.
  if (!(end > start)) return 0.0;
  const double t = (x - start) / (end - start);
  return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
}

double Section::area_at(double x) const {
  // The stored area has to be used here, because the circle formula below does not hold for
  // rectangular and other shapes.
  if (!tapered()) return area;
  const double d = diameter + (diameter_end - diameter) * position(x);
  // The wall stays constant, so the bore shrinks with the diameter: from 0.4 m to 0.2 m with a
  // 0.01 m wall, mid-span has d = 0.3 and b = 0.28. The clamp keeps a negative bore from being
  // squared into a positive area.
  const double b = inner > 0 ? std::max(0.0, d - 2 * wall) : 0.0;
  return std::numbers::pi * (d * d - b * b) / 4;
}

double Section::gross_at(double x) const {
  if (!tapered()) return base;
  const double d = diameter + (diameter_end - diameter) * position(x);
  return std::numbers::pi * (d * d) / 4;
}

double Section::ea_at(double x) const {
  const double t = position(x);
  const double e0 = area > 0 ? ea / area : 0.0;
  // Without a bottom modulus e1 equals e0, and a tapered span's stiffness then follows its area
  // alone.
  const double e1 = (ea_end != 0 && area > 0) ? ea_end / area : e0;
  if (!tapered()) return ea_end != 0 ? ea + (ea_end - ea) * t : ea;
  return area_at(x) * (e0 + (e1 - e0) * t);
}

Section Section::at(double x) const {
  const bool taper = tapered();
  if (!taper && ea_end == 0) return *this;
  Section r = *this;
  r.ea = ea_at(x);
  // Cleared here, as diameter_end is below, so that the result counts as uniform and a further
  // at() returns it unchanged. start and end remain those of the whole span.
  r.ea_end = 0.0;
  if (!taper) return r;
  const double d = diameter + (diameter_end - diameter) * position(x);
  const double b = inner > 0 ? std::max(0.0, d - 2 * wall) : 0.0;
  r.diameter = d;
  r.inner = b;
  r.base = std::numbers::pi * (d * d) / 4;
  r.area = r.annulus = std::numbers::pi * (d * d - b * b) / 4;
  r.perimeter = std::numbers::pi * d;
  r.diameter_end = 0.0;
  return r;
}

double Section::compliance(double a, double b) const {
  a = std::max(a, start);
  b = std::min(b, end);
  if (!(b > a)) return 0.0;
  if (tapered()) {
    // EA is not linear along a taper: fixed 64-interval Simpson rule.
    constexpr int n = 64;
    const double h = (b - a) / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
      // Simpson weights run 1, 4, 2, ..., 2, 4, 1, which needs an even n.
      const double w = (i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
      sum += w / ea_at(a + i * h);
    }
    return h / 3 * sum;
  }
  // EA linear in the distance: the integral of 1/EA is exact.
  const double lo = ea_at(a), hi = ea_at(b);
  // Equal stiffnesses would make the logarithm formula 0/0. Where they differ, 10 m going from 1e6
  // to 2e6 kN gives 10 * ln 2 / 1e6, about 6.93e-6 m/kN.
  if (std::fabs(hi - lo) <= base::ROUND_OFF * lo) return (b - a) / lo;
  return (b - a) * std::log(hi / lo) / (hi - lo);
}

double Section::volume(double a, double b) const {
  a = std::max(a, start);
  b = std::min(b, end);
  if (!(b > a)) return 0.0;
  // The area is at most quadratic in the distance: one Simpson step is exact.
  return (b - a) / 6 * (area_at(a) + 4 * area_at((a + b) / 2) + area_at(b));
}

double Section::displaced_area(double x, bool closed) const {
  // A closed pipe's bore stays dry; an open bore floods.
  return (closed && inner > 0) ? gross_at(x) : area_at(x);
}

double Section::displaced_volume(double a, double b, bool closed) const {
  a = std::max(a, start);
  b = std::min(b, end);
  if (!(b > a)) return 0.0;
  // The same Simpson step as in volume(). For a constant area the weights 1 + 4 + 1 over 6 reduce
  // it to length times area.
  return (b - a) / 6 *
         (displaced_area(a, closed) + 4 * displaced_area((a + b) / 2, closed) +
          displaced_area(b, closed));
}

}  // namespace tarvex::engine
