// The CPT grid's capacity elements: toe values as top and bottom halves,
// their integral from the ground surface, the tip-averaging window, and the
// internal friction of soil entering an open toe.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/capacity/cpt_grid.h"
#include "engine/capacity/cpt_internal.h"
#include "engine/capacity/run.h"
#include "engine/laws/charts.h"
#include "engine/laws/cpt.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {

using cpt_internal::whole;

double CptGrid::unit_friction(double at) const { return interp(nodes, units, std::min(at, depth)); }

double CptGrid::mid(std::int64_t k) const { return static_cast<double>(k - 1) * dz + half; }

double CptGrid::element_unit(std::int64_t k, bool plugged, bool bottom) {
  const std::int64_t key = k * 4 + (plugged ? 2 : 0) + (bottom ? 1 : 0);
  const auto it = element_units_.find(key);
  if (it != element_units_.end()) return it->second;
  // Both halves use the soil and cone resistance of the element's middle.
  const double at = mid(k);
  const SoilState s = soil(at);
  const double q = increment_qc(at);
  const double z = std::max(SAME_PLACE, static_cast<double>(bottom ? k : k - 1) * dz);
  double value = 0.0;
  if (plugged && s.family == SoilFamily::clay && nine_su_) {
    value = limited(9 * s.su, s.tip_limit);
  } else {
    UnitOptions o;
    o.soil = &s;
    o.qc = q;
    value = law(run, method, z, profile.length, o).qb;
  }
  element_units_.emplace(key, value);
  return value;
}

double CptGrid::annulus_factor(double at) const {
  return drained_ && soil(at).family == SoilFamily::clay ? DRAINED_ANNULUS : 1.0;
}

double CptGrid::annulus_force(double at) {
  return increment_qc(at) * toe.annulus * annulus_factor(at);
}

double CptGrid::half_value(ToeKind kind, std::int64_t i) {
  const std::int64_t k = (i + 1) / 2;
  const bool bottom = i % 2 == 0;
  if (kind == ToeKind::unit) return element_unit(k, false, bottom);
  // A bottom half takes the annulus of the next element's middle.
  const double at = bottom ? mid(k + 1) : mid(k);
  if (kind == ToeKind::annulus) return annulus_force(at);
  const double value = element_unit(k, true, bottom) * toe.base;
  // ICP keeps at least the annulus, half by half.
  return icp_ ? std::max(value, annulus_force(at)) : value;
}

double CptGrid::integral(ToeKind kind, double z) {
  if (!(z > 0)) return 0.0;
  if (!std::isfinite(z)) return z;
  // Whole elements: k dz <= z + ROUND_OFF, each depth a product, never a running sum.
  const double reach = z + ROUND_OFF;
  std::int64_t whole_elements = std::max<std::int64_t>(0, whole(std::floor(reach / dz)));
  while (static_cast<double>(whole_elements + 1) * dz <= reach) ++whole_elements;
  while (whole_elements > 0 && static_cast<double>(whole_elements) * dz > reach) --whole_elements;

  // The running total after each element is the sum from the surface in the
  // same order, so it is kept and extended rather than summed again.
  std::vector<double>& totals = element_total_[static_cast<std::size_t>(kind)];
  if (totals.empty()) totals.push_back(0.0);
  while (static_cast<std::int64_t>(totals.size()) <= whole_elements) {
    const auto k = static_cast<std::int64_t>(totals.size());
    const double v1 = half_value(kind, 2 * k - 1);
    const double v2 = half_value(kind, 2 * k);
    totals.push_back(totals.back() + (v1 + v2) / 2 * dz);
  }
  double total = totals[static_cast<std::size_t>(whole_elements)];

  // The ramp of the next element from its top down to z.
  const std::int64_t k = whole_elements + 1;
  const double top = static_cast<double>(k - 1) * dz;
  if (z > top + ROUND_OFF) {
    const double a0 = half_value(kind, 2 * k - 1);
    const double a1 = half_value(kind, 2 * k);
    total += (a0 + a0 + (a1 - a0) * (z - top) / dz) / 2 * (z - top);
  }
  return total;
}

double CptGrid::window(ToeKind kind, double tip) {
  return (integral(kind, tip + w) - integral(kind, tip - w)) / (2 * w);
}

double CptGrid::top_value(std::int64_t k) {
  const double zt = nodes[static_cast<std::size_t>(k - 1)];
  if (zt <= 0) return 0.0;
  const double at = mid(k);
  const SoilState s = soil(at);
  UnitOptions o;
  o.soil = &s;
  o.qc = increment_qc(at);
  return law(run, method, zt, profile.length, o).fs;
}

double CptGrid::ngi_clay_internal(std::int64_t k) {
  const SoilState s = soil(mid(k));
  const double stress = profile.stress(nodes[static_cast<std::size_t>(k)]);
  const double su = s.su;
  const double sur = s.su_remolded;
  const double psi = su / std::max(stress, NGI_LEAST_STRESS);
  const double pi = std::max(s.pi, 12.0);
  if (psi > 1) return 0.5 * std::pow(psi, -0.3) * sur;
  if (psi >= 0.25 && psi <= 1) {
    const double nc = 0.32 * std::pow(pi - 10, 0.3);
    const double alpha = nc + (0.5 * std::pow(psi, -0.3) - nc) * (psi - 0.25) / 0.75;
    return std::max(0.06 * std::pow(pi - 12, 0.33) * stress, alpha * sur);
  }
  // Normally consolidated: the material's own plasticity index, no floor.
  if (su > 0) return 0.08 * std::pow(std::max(0.0, s.pi - 10), 0.3) * stress * sur / su;
  return 0.0;
}

const std::vector<double>& CptGrid::segments() {
  if (segments_) return *segments_;
  std::vector<double> seg;
  seg.reserve(nodes.size());
  seg.push_back(0.0);
  for (std::size_t k = 1; k < nodes.size(); ++k) {
    const auto e = static_cast<std::int64_t>(k);
    double t = 0.0;
    if (soil(mid(e)).family == SoilFamily::clay) {
      t = method == Method::ngi ? ngi_clay_internal(e) : top_value(e);
    } else {
      t = (top_value(e) + units[k]) / 2;
      if (method == Method::ngi) t = t * NGI_SAND_INNER;
    }
    seg.push_back(t * std::numbers::pi * toe.inner * (nodes[k] - nodes[k - 1]) / profile.cos);
  }
  segments_ = std::move(seg);
  return *segments_;
}

double CptGrid::segment(double a, double b) {
  const std::vector<double>& seg = segments();
  // The element that holds b; each element owns its bottom depth.
  const double c = std::ceil(b / dz - SAME_VALUE);
  if (!(c >= 1)) return 0.0;
  const double last = static_cast<double>(seg.size() - 1);
  const auto k = static_cast<std::size_t>(std::min(c, last));
  if (k < 1) return 0.0;
  const double full = nodes[k] - nodes[k - 1];
  return full > 0 ? seg[k] * (b - a) / full : 0.0;
}

}  // namespace tarvex::engine
