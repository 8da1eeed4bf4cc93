// The installation history of the soil plug of an open pipe under the CPT
// methods: the plugged base competes with the annulus plus the friction of
// the soil that has entered the pipe.
#include <algorithm>
#include <cmath>

#include "base/numtext.h"
#include "engine/capacity_cpt.h"
#include "engine/capacity_cpt_internal.h"
#include "engine/charts.h"
#include "engine/laws_helpers.h"

namespace tarvex::engine {

// Starts the history at zero depth, where no soil has entered and the coring resistance is the
// annulus alone.
CptPlugHistory::CptPlugHistory(Profile& profile_, std::string_view method_, CptLaw law)
    : profile(profile_), method(method_), mode(profile_.options.tip), _fs(law) {
  if (mode != TipCondition::open_automatic)
    throw AnalysisError("The CPT methods compute open-ended piles with the automatic plug only.");
  const double increment = profile.options.capacity_increment;
  // Without an increment in the options, the pile length is divided evenly: 30 m in 100 increments
  // steps by 0.3 m.
  step = increment != 0 ? increment : profile.length / profile.options.increments;
  // Must be set before the two calls below, which choose between averaged and point values by it.
  average_ = cpt_internal::option(profile, "capacity", "tip_average", 0.0);
  const double p = plugged(0.0);
  const double a = annulus(0.0);
  states.emplace(0.0, CptPlugState{std::min(p, a), 0.0, 0.0, p, a});
  edges.push_back(0.0);
}

CptGrid& CptPlugHistory::grid() {
  if (!grid_) grid_ = &cpt_grid(profile, method, _fs);
  return *grid_;
}

// Extends the kept states in whole steps down to the toe, then adds an unstored partial step. With
// dz = 0.5 m and a toe at 1.7 m, the states at 0.5, 1.0 and 1.5 m are kept and the last 0.2 m is
// advanced for this answer only, so the history does not depend on the order of requests.
CptPlugState CptPlugHistory::at(double length) {
  const double depth = base::round_to(std::max(0.0, (length - profile.free) * profile.cos), 12);
  const double dz = step * profile.cos;
  while (edges.back() + dz <= depth + 1e-10) {
    check_cancel(profile.cancel);
    const double a = edges.back();
    // Multiplying the count by dz, instead of adding dz to the last edge, keeps round-off from
    // building up.
    const double b = base::round_to(static_cast<double>(edges.size()) * dz, 12);
    CptPlugState next = _advance(a, b, states.at(a));
    // The map key and the edge are the same rounded number, so a lookup by edge finds its state
    // exactly.
    states.emplace(b, next);
    edges.push_back(b);
  }
  if (std::fabs(edges.back() - depth) <= 1e-10) return states.at(edges.back());
  // The last edge not below the toe (the first edge when none is).
  const auto after = std::upper_bound(edges.begin(), edges.end(), depth + 1e-10);
  const std::size_t i = after == edges.begin() ? 0 : static_cast<std::size_t>(after - edges.begin()) - 1;
  const CptPlugState& from = states.at(edges[i]);
  if (std::fabs(edges[i] - depth) <= 1e-10) return from;
  return _advance(edges[i], depth, from);
}

double CptPlugHistory::plugged(double depth) {
  if (average_ != 0) return grid().window(ToeKind::plugged, depth);
  const double length = profile.free + depth / profile.cos;
  const Section& toe = profile.toe_section(length);
  const double value = unit_plugged(depth, length) * toe.base;
  // For ICP the plugged base is never less than the annulus.
  return method == "ICP" ? std::max(value, annulus(depth)) : value;
}

double CptPlugHistory::annulus(double depth) {
  if (average_ != 0) return grid().window(ToeKind::annulus, depth);
  const double factor =
      profile.soil(depth).family == SoilFamily::clay && drained_clay_toe(profile, method)
          ? DRAINED_ANNULUS
          : 1.0;
  const double length = profile.free + depth / profile.cos;
  return profile.qc(depth) * profile.toe_section(length).annulus * factor;
}

// Undrained clay takes 9 su up to the tip limit, for NGI or where CLAY_PLUG_9SU is on; otherwise
// the method's own law gives the value.
double CptPlugHistory::unit_plugged(double z, double length) {
  const SoilState s = profile.soil(z);
  if (s.family == SoilFamily::clay && (method == "NGI" || CLAY_PLUG_9SU) &&
      !drained_clay_toe(profile, method))
    return limited(9 * s.su, s.tip_limit);
  return _fs(profile, method, z, length, UnitOptions{}).qb;
}

double CptPlugHistory::segment(double a, double b) { return grid().segment(a, b); }

CptPlugState CptPlugHistory::_advance(double a, double b, const CptPlugState& previous) {
  const double p = plugged(b);
  const double an = annulus(b);
  // The friction the whole new segment would give on the inner wall.
  const double increment = segment(a, b);
  // The inner friction still missing before coring resists as much as the plugged base. With p =
  // 500, an = 200 and 250 kN already inside, 50 is needed; a segment offering 80 enters by 0.625,
  // bringing coring to 500. A negative value lets nothing enter, and earlier friction stays.
  const double needed = p - an - previous.internal;
  // A segment that gives no friction enters whole only while a deficit remains.
  const double entering = increment > 0 ? std::min(1.0, std::max(0.0, needed / increment))
                                        : (needed > 0 ? 1.0 : 0.0);
  CptPlugState s;
  s.internal = previous.internal + increment * entering;
  // Depths are vertical but the plug length runs along the pile axis, hence the division by cos.
  s.plug_length = previous.plug_length + (b - a) / profile.cos * entering;
  s.plugged = p;
  s.coring = an + s.internal;
  s.tip = _toe(p, s.coring);
  return s;
}

}  // namespace tarvex::engine
