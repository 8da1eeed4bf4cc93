#include "engine/laws/frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/laws/api.h"
#include "engine/laws/cpt.h"
#include "engine/laws/fhwa.h"
#include "engine/laws/helpers.h"
#include "engine/laws/lambda.h"
#include "engine/laws/usace.h"
#include "engine/profile/common.h"

namespace tarvex::engine {

namespace {

// The frame. With `finish` the layer limits (when asked) and the floor at 0
// apply to the law's values; without it the law's own values come back.
Resistance evaluate(LawPoint& pt, const UnitOptions& options, bool finish) {
  const SoilState& m = pt.m;
  const Method method = pt.method;

  // The User defined method takes the layer's own values: no law, no limit.
  if (method == Method::user_defined) {
    if (!finish) return {m.user_shaft, m.user_tip};
    return {std::max(0.0, m.user_shaft), std::max(0.0, m.user_tip)};
  }

  Resistance r;
  if (pt.family == SoilFamily::rock || pt.family == SoilFamily::user_defined) {
    // Their limits are the values themselves, whatever the method.
    r = {m.shaft_limit, m.tip_limit};
  } else if (method == Method::api || method == Method::revised_lambda) {
    r = api_law(pt);
  } else if (method == Method::usace) {
    r = usace_law(pt);
  } else if (method == Method::fhwa) {
    r = fhwa_law(pt);
  } else {
    if (!prepare_cpt(pt, options)) return {0.0, 0.0};
    r = cpt_law(pt);
  }
  if (!finish) return r;
  if (options.apply_limits) {
    r.fs = limited(r.fs, m.shaft_limit);
    r.qb = limited(r.qb, m.tip_limit);
  }
  // A negative or NaN value never leaves the frame.
  return {std::max(0.0, r.fs), std::max(0.0, r.qb)};
}

// Only these laws read the section at the point; USACE and FHWA for the shaft
// alone. The others are handed the toe's: a copy costs less than a blank
// record zeroed in place.
bool reads_section(Method method, bool toe_only) {
  if (method == Method::usace || method == Method::fhwa) return !toe_only;
  return is_cpt(method);
}

LawPoint point_in(LawRun& run, Method method, std::string_view name, double z,
                  std::optional<double> length_arg, const SoilState& m, bool toe_only = false) {
  const Profile& profile = run.profile;
  const double length = length_arg ? *length_arg : profile.length;
  const double stress = profile.stress(z);
  // Without sections toe_section() refuses the point as section() would.
  return LawPoint{
      .run = run,
      .profile = profile,
      .method = method,
      .method_name = name,
      .z = z,
      .length = length,
      .depth = (length - profile.free) * profile.cos,
      .sec = reads_section(method, toe_only) ? profile.section(profile.free + z / profile.cos)
                                             : profile.toe_section(length),
      .toe = profile.toe_section(length),
      .m = m,
      .stress = stress,
      .family = m.family,
      .uplift = profile.options.loading.direction == LoadDirection::uplift,
      .opened = is_open(profile),
      .su = m.su,
      .phi = sand_phi(m, stress),
      .toe_only = toe_only,
  };
}

// The soil state is made where the point reads it: a default state filled
// and copied over costs as much as a simple law itself.
Resistance evaluate(LawRun& run, Method method, std::string_view name, double z,
                    std::optional<double> length, const UnitOptions& options, bool finish,
                    bool toe_only = false) {
  if (options.soil) {
    LawPoint pt = point_in(run, method, name, z, length, *options.soil, toe_only);
    return evaluate(pt, options, finish);
  }
  const SoilState soil = run.profile.soil(z);
  LawPoint pt = point_in(run, method, name, z, length, soil, toe_only);
  return evaluate(pt, options, finish);
}

}  // namespace

LawPoint prepare_point(LawRun& run, Method method, double z, std::optional<double> length,
                       const UnitOptions& options, SoilState& scratch) {
  if (options.soil) return point_in(run, method, method_name(method), z, length, *options.soil);
  scratch = run.profile.soil(z);
  return point_in(run, method, method_name(method), z, length, scratch);
}

LawPoint prepare_point(LawRun& run, std::string_view method, double z, std::optional<double> length,
                       const UnitOptions& options, SoilState& scratch) {
  const Method typed = method_of(method);
  if (options.soil) return point_in(run, typed, method, z, length, *options.soil);
  scratch = run.profile.soil(z);
  return point_in(run, typed, method, z, length, scratch);
}

bool prepare_cpt(LawPoint& pt, const UnitOptions& options) {
  pt.qc = options.qc ? *options.qc : pt.profile.qc(pt.z);
  if (pt.qc <= 0 && pt.family != SoilFamily::clay) return false;
  pt.radius = pt.toe.diameter / 2;
  const double bore = pt.toe.inner / 2;
  pt.rstar = pt.opened ? std::sqrt(pt.radius * pt.radius - bore * bore) : pt.radius;
  pt.h = options.h ? *options.h : std::max(0.0, (pt.depth - pt.z) / pt.profile.cos);
  pt.z_ratio = options.z_ratio;
  return true;
}

Resistance law_values(LawRun& run, Method method, double z, std::optional<double> length,
                      const UnitOptions& options) {
  return evaluate(run, method, method_name(method), z, length, options, false);
}

Resistance unit_resistance(LawRun& run, Method method, double z, std::optional<double> length,
                           const UnitOptions& options) {
  return evaluate(run, method, method_name(method), z, length, options, true);
}

double unit_toe_resistance(LawRun& run, Method method, double z, std::optional<double> length) {
  return evaluate(run, method, method_name(method), z, length, {}, true, true).qb;
}

Resistance unit_resistance(LawRun& run, std::string_view method, double z,
                           std::optional<double> length, const UnitOptions& options) {
  return evaluate(run, method_of(method), method, z, length, options, true);
}

// Follows the branches of evaluate().
double shaft_fixed_from(const Profile& profile, Method method, double z, const SoilState& soil) {
  constexpr double never = -std::numeric_limits<double>::infinity();
  constexpr double always = std::numeric_limits<double>::infinity();
  if (method == Method::user_defined) return never;
  if (soil.family == SoilFamily::rock || soil.family == SoilFamily::user_defined) return never;
  switch (method) {
    case Method::api:
      return never;
    case Method::usace:
      return usace_shaft_follows_tip(soil) ? always : never;
    case Method::fhwa:
      return fhwa_shaft_fixed_from(profile, z, soil);
    default:
      return always;  // Revised Lambda's factor, the CPT friction fatigue
  }
}

std::optional<double> lambda_shaft_term(LawRun& run, double z, const UnitOptions& options) {
  SoilState scratch;
  const LawPoint pt = prepare_point(run, Method::revised_lambda, z, std::nullopt, options, scratch);
  if (pt.family == SoilFamily::rock || pt.family == SoilFamily::user_defined) return std::nullopt;
  return lambda_stress_term(pt);
}

}  // namespace tarvex::engine
