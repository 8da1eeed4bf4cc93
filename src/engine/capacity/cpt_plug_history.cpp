// The installation history of the soil plug of an open pipe under the CPT
// methods: the plugged base competes with the annulus plus the friction of
// the soil that has entered the pipe.
#include <algorithm>
#include <cmath>

#include "engine/capacity/cpt_grid.h"
#include "engine/capacity/run.h"
#include "engine/laws/charts.h"
#include "engine/laws/cpt.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {

CptPlugHistory::CptPlugHistory(CapacityRun& run_, Method method_, CptLaw law_)
    : PlugHistory(run_, method_), mode(run_.profile.options.tip), law(law_) {
  if (mode != TipCondition::open_automatic)
    throw AnalysisError("The CPT methods compute open-ended piles with the automatic plug only.");
  average_ = profile.options.capacity.tip_average;
  PlugState zero;
  const double p = plugged(0.0);
  const double a = annulus(0.0);
  zero.tip = toe(p, a);
  zero.plugged = p;
  zero.coring = a;
  states.push_back(zero);
  edges.push_back(0.0);
}

CptGrid& CptPlugHistory::grid() const {
  if (!grid_) grid_ = &cpt_grid(run, method, law);
  return *grid_;
}

double CptPlugHistory::plugged(double depth) const {
  if (average_ != 0) return grid().window(ToeKind::plugged, depth);
  const double length = profile.free + depth / profile.cos;
  const Section& toe = profile.toe_section(length);
  const double value = unit_plugged(depth, length) * toe.base;
  return method == Method::icp ? std::max(value, annulus(depth)) : value;
}

double CptPlugHistory::annulus(double depth) const {
  if (average_ != 0) return grid().window(ToeKind::annulus, depth);
  const double factor =
      profile.soil(depth).family == SoilFamily::clay && drained_clay_toe(profile, method)
          ? DRAINED_ANNULUS
          : 1.0;
  const double length = profile.free + depth / profile.cos;
  return profile.qc(depth) * profile.toe_section(length).annulus * factor;
}

double CptPlugHistory::unit_plugged(double z, double length) const {
  const SoilState s = profile.soil(z);
  if (s.family == SoilFamily::clay && (method == Method::ngi || CLAY_PLUG_9SU) &&
      !drained_clay_toe(profile, method))
    return limited(9 * s.su, s.tip_limit);
  return law(run, method, z, length, UnitOptions{}).qb;
}

double CptPlugHistory::segment(double a, double b) const { return grid().segment(a, b); }

PlugState CptPlugHistory::advance(double a, double b, const PlugState& previous) const {
  const double p = plugged(b);
  const double an = annulus(b);
  // The friction the whole new segment would give on the inner wall.
  const double increment = segment(a, b);
  const double needed = p - an - previous.internal;
  // A segment that gives no friction enters whole only while a deficit remains.
  const double entering =
      increment > 0 ? std::min(1.0, std::max(0.0, needed / increment)) : (needed > 0 ? 1.0 : 0.0);
  PlugState s;
  s.internal = previous.internal + increment * entering;
  s.plug_length = previous.plug_length + (b - a) / profile.cos * entering;
  s.plugged = p;
  s.coring = an + s.internal;
  s.tip = toe(p, *s.coring);
  return s;
}

}  // namespace tarvex::engine
