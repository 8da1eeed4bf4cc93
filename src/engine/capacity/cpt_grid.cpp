// The CPT grid: capacity nodes, the cone resistance of an increment, node
// unit friction and the outer shaft of a capacity row.
#include "engine/capacity/cpt_grid.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/capacity/cpt_internal.h"
#include "engine/capacity/run.h"
#include "engine/laws/cpt.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {

namespace {}  // namespace

namespace cpt_internal {

bool depth_key(double depth, std::int64_t& key) {
  const double scaled = depth * 1e9;
  // The negated form also rejects NaN, since every comparison with it is false, and the bound
  // keeps llrint inside the 64-bit range.
  if (!(std::fabs(scaled) < 9e18)) return false;
  key = std::llrint(scaled);
  return true;
}

std::int64_t whole(double x) { return std::fabs(x) < 9e18 ? std::llrint(x) : 0; }

}  // namespace cpt_internal

using cpt_internal::depth_key;
using cpt_internal::whole;

CptGrid::CptGrid(CapacityRun& run_, Method method_, CptLaw law_)
    : run(run_), profile(run_.profile), method(method_), law(law_) {
  // The step runs along the pile; cos makes it vertical, and the shaft sums divide by cos again to
  // get back the axial length.
  dz = profile.installation_step() * profile.cos;
  half = dz / 2;
  depth = profile.depth;
  start = profile.options.capacity.shaft_start;
  toe = profile.toe_section(profile.length);
  w = profile.options.capacity.tip_average * toe.diameter;
  has_cpt_ = profile.has_cpt();
  icp_ = method == Method::icp;
  drained_ = drained_clay_toe(profile, method);
  // Reads drained_, so it has to follow that assignment.
  nine_su_ = (method == Method::ngi ||
              (CLAY_PLUG_9SU && profile.options.tip == TipCondition::open_automatic)) &&
             !drained_;
  // These two come last: row_units evaluates the law through node_unit and increment_qc, which
  // read dz, half, depth, start and has_cpt_.
  nodes = row_nodes(depth);
  units = row_units(nodes);
}

std::vector<double> CptGrid::row_nodes(double d) const {
  // The count rounds to the nearest step, and either way the list ends at d. With dz = 0.1, d =
  // 1.04 gives n = 10, a last multiple of 1.0 and then d itself; d = 1.07 gives n = 11, whose 1.1
  // is cut to 1.07.
  const std::int64_t n = std::max<std::int64_t>(0, whole(d / dz + SAME_VALUE));
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(n) + 2);
  for (std::int64_t i = 0; i <= n; ++i) out.push_back(std::min(static_cast<double>(i) * dz, d));
  if (out.back() < d - SAME_PLACE) out.push_back(d);
  return out;
}

SoilState CptGrid::soil(double at) const { return profile.soil(std::min(at, profile.bottom)); }

double CptGrid::increment_qc(double at) {
  std::int64_t key = 0;
  const bool keyed = depth_key(at, key);
  if (keyed) {
    const auto it = increment_qc_.find(key);
    if (it != increment_qc_.end()) return it->second;
  }
  double value = 0.0;
  if (!has_cpt_) {
    value = profile.qc(std::max(0.0, at - SAME_PLACE));
  } else {
    const CptArrays cpt = profile.cpt_arrays();
    const std::span<const double> z = cpt.depths;
    const std::span<const double> q = cpt.qc;
    double lo = std::max(0.0, at - half);
    double hi = at + half;
    // Readings strictly inside the increment; a jump pair counts once.
    const auto first = std::upper_bound(z.begin(), z.end(), lo + ROUND_OFF);
    const auto last = std::lower_bound(first, z.end(), hi - ROUND_OFF);
    // Two readings at one depth are a jump, not a spread, so the first and last inside must differ
    // in depth. That also keeps hi above lo after the clipping, so the mean never divides by zero.
    const bool dense = last - first >= 2 && *first != *(last - 1);
    if (dense) {
      // Mean of the reading polyline over the increment clipped to the readings.
      lo = std::max(lo, z.front());
      hi = std::min(hi, z.back());
      double z0 = lo, q0 = profile.qc(lo), total = 0.0;
      auto j = std::upper_bound(z.begin(), z.end(), lo);
      // Trapezoids between readings. The second reading of a jump pair adds zero width but
      // replaces q0, so the next trapezoid starts from the value below the jump.
      for (; j != z.end() && *j < hi; ++j) {
        const double qj = q[static_cast<std::size_t>(j - z.begin())];
        total += (q0 + qj) / 2 * (*j - z0);
        z0 = *j;
        q0 = qj;
      }
      total += (q0 + profile.qc(hi)) / 2 * (hi - z0);
      value = total / (hi - lo);
    } else {
      value = profile.qc(std::min(std::max(0.0, at - SAME_PLACE), z.back()));
    }
  }
  if (keyed) increment_qc_.emplace(key, value);
  return value;
}

double CptGrid::node_unit(double z) {
  std::int64_t key = 0;
  const bool keyed = depth_key(z, key);
  if (keyed) {
    const auto it = node_units_.find(key);
    if (it != node_units_.end()) return it->second;
  }
  double value = 0.0;
  if (!(z < start - SAME_PLACE)) {
    // A node stands for the increment above it, so soil and cone resistance come from that
    // increment's middle: with dz = 0.5 the node at 4.0 looks at 3.75. The surface node uses the
    // middle of the first increment.
    const double at = std::max(half, z - half);
    const SoilState s = soil(at);
    UnitOptions o;
    o.soil = &s;
    o.qc = increment_qc(at);
    // Friction fatigue of the node one increment above, from the final tip.
    if (method == Method::ngi) o.z_ratio = depth > 0 ? std::max(0.0, z - dz) / depth : 0.0;
    else o.h = (depth + std::min(z, dz) - z) / profile.cos;
    // The law gets the full pile length, never a row's, which is why depth alone is enough as the
    // memo key.
    value = law(run, method, z, profile.length, o).fs;
  }
  if (keyed) node_units_.emplace(key, value);
  return value;
}

std::vector<double> CptGrid::row_units(const std::vector<double>& row) {
  std::vector<double> out;
  out.reserve(row.size());
  for (const double z : row) out.push_back(node_unit(z));
  // The soil at the middle of the first increment decides. The unit_at lambda in shaft repeats
  // this rule and must stay in step with it.
  if (method == Method::ngi && row.size() > 1 && row[0] <= ROUND_OFF &&
      soil(std::max(half, row[1] - half)).family == SoilFamily::clay)
    out[0] = out[1];
  return out;
}

double CptGrid::node_value(double z, double unit) const {
  return unit * profile.section(profile.free + z / profile.cos).perimeter;
}

void CptGrid::build_shaft(ShaftCache& c, bool design) {
  const std::size_t n = nodes.size();
  c.value.resize(n);
  c.factor.assign(n, 1.0);
  c.total.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    c.value[i] = node_value(nodes[i], units[i]);
    if (design) c.factor[i] = lrfd_factor(profile, nodes[i], ResistanceKind::shaft);
  }
  double total = 0.0;
  for (std::size_t i = 1; i < n; ++i) {
    // Trapezoid of force per metre over the axial length, weighted by the factor of the lower
    // node. The loop in shaft uses the same expression, so cached and freshly summed increments
    // agree.
    total = total + (c.value[i - 1] + c.value[i]) / 2 * (nodes[i] - nodes[i - 1]) / profile.cos *
                        c.factor[i];
    c.total[i] = total;
  }
  c.built = true;
}

double CptGrid::shaft(double length, bool design) {
  const double d = std::max(0.0, (length - profile.free) * profile.cos);
  ShaftCache& c = design ? design_ : nominal_;
  if (!c.built) build_shaft(c, design);

  // The row's nodes (those of row_nodes(d)) without building the list.
  const std::int64_t n = std::max<std::int64_t>(0, whole(d / dz + SAME_VALUE));
  const bool extra = std::min(static_cast<double>(n) * dz, d) < d - SAME_PLACE;
  const std::int64_t count = n + 1 + (extra ? 1 : 0);
  const auto row = [&](std::int64_t j) {
    return j <= n ? std::min(static_cast<double>(j) * dz, d) : d;
  };
  // A lone surface node spans no length and carries no friction.
  if (count < 2) return 0.0;

  // The row shares its leading nodes with the full-length pile; their running
  // total is the row's own sum up to there, in the same order.
  std::int64_t m = std::min<std::int64_t>(count, static_cast<std::int64_t>(nodes.size())) - 1;
  while (m > 0 && row(m) != nodes[static_cast<std::size_t>(m)]) --m;
  // Here m is the deepest node shared with the full pile. Exact comparison works because both
  // lists form their depths as the same product. With dz = 0.5, a full depth of 10 and d = 3.2,
  // the search starts at m = 7 (3.2 against 3.5), stops at m = 6 (3.0), and only the last 0.2 m is
  // left to add.
  double total = c.total[static_cast<std::size_t>(m)];

  // The remaining increments of the row, evaluated as the full grid would be.
  const auto unit_at = [&](std::int64_t j) {
    if (j == 0) {
      if (method == Method::ngi && soil(std::max(half, row(1) - half)).family == SoilFamily::clay)
        return node_unit(row(1));
      return node_unit(0.0);
    }
    return node_unit(row(j));
  };
  // With only the surface shared, the row's first increment may be shorter than the full pile's,
  // and NGI in clay copies the unit of the row's own node 1, so the cached surface value cannot
  // stand in.
  double prev = m == 0 ? node_value(row(0), unit_at(0)) : c.value[static_cast<std::size_t>(m)];
  for (std::int64_t j = m + 1; j < count; ++j) {
    const double zj = row(j), zp = row(j - 1);
    const double value = node_value(zj, unit_at(j));
    const double f = design ? lrfd_factor(profile, zj, ResistanceKind::shaft) : 1.0;
    total = total + (prev + value) / 2 * (zj - zp) / profile.cos * f;
    prev = value;
  }
  return total;
}

CptGrid& cpt_grid(CapacityRun& run, Method method, CptLaw law) {
  auto& grids = run.capacity.cpt_grids;
  auto it = grids.find(method);
  // The method alone is the key, so a law passed once the grid exists has no effect. The map holds
  // the grid by pointer, and CptPlugHistory keeps that address between calls.
  if (it == grids.end()) {
    auto grid = std::make_unique<CptGrid>(run, method, law);
    it = grids.emplace(method, std::move(grid)).first;
  }
  return *it->second;
}

// The capacity stage's entries to the grid.
double cpt_shaft(CapacityRun& run, Method method, double length, bool design) {
  // If this is the method's first request, the grid is built with the default law,
  // unit_resistance.
  return cpt_grid(run, method).shaft(length, design);
}

double cpt_window(CapacityRun& run, Method method, double depth) {
  // Needs a nonzero tip_average, because window divides by 2 w.
  return cpt_grid(run, method).window(ToeKind::unit, depth);
}

}  // namespace tarvex::engine
