#include "engine/laws/lambda.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/laws/charts.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {

double lambda_from_pi3(double pi3, double su, double stress) {
  const bool overconsolidated = su > 0.4 * stress;
  const double a = overconsolidated ? 0.232 : 0.178;
  const double b = overconsolidated ? 0.032 : 0.016;
  return std::max(0.14, a - b * std::log(pi3));
}

double lambda_factor(LawRun& run, double length) {
  const Profile& profile = run.profile;
  auto& cache = run.laws.lambda_factors;
  // Every point of one integration asks for the same length.
  auto& last = run.laws.last_lambda_factor;
  if (last && std::bit_cast<std::uint64_t>(last->first) == std::bit_cast<std::uint64_t>(length))
    return last->second;
  if (const auto it = cache.find(length); it != cache.end()) {
    last = *it;
    return it->second;
  }

  const double depth = (length - profile.free) * profile.cos;
  const double start = std::max(0.0, profile.options.capacity.shaft_start);
  if (depth <= start * (1 + ROUND_OFF) + ROUND_OFF) return 0.0;

  // Granular layers enter the mean strength with K σ'v tan φ (φ itself, not
  // the API interface angle).
  const auto strength = [&profile, &run](double z) {
    const SoilState state = profile.soil(z);
    if (state.family == SoilFamily::clay) return state.su;
    const double sigma = profile.stress(z);
    return sigma * or_default(state.k0, K0_DEFAULT) * tan(run, sand_phi(state, sigma));
  };
  const auto stress_at = [&profile](double z) { return profile.stress(z); };

  // Mean over [start, depth] rescaled to the mean over [0, depth], zero above start.
  const double su = profile.average(strength, start, depth) * (depth - start) / depth;
  const double stress = profile.average(stress_at, 0.0, depth);
  double compliance = 0.0;
  for (const Section& s : profile.sections) compliance += s.compliance(profile.free, length);
  const double embedded = length - profile.free;
  const double ea = embedded / compliance;
  const double d = profile.section(length).diameter;
  const double pi3 = std::numbers::pi * d * su * (embedded * embedded) / (ea * 0.00254);
  if (pi3 <= 0) return 0.0;

  const double lambda = lambda_from_pi3(pi3, su, stress);
  // NaN is no key: such a length is simply worked out again.
  if (!std::isnan(length)) {
    cache.emplace(length, lambda);
    last = {length, lambda};
  }
  return lambda;
}

double lambda_stress_term(const LawPoint& pt) {
  double equivalent = pt.family == SoilFamily::clay
                          ? pt.su
                          : pt.stress * or_default(pt.m.k0, K0_DEFAULT) * tan(pt.run, pt.phi);
  // Above the shaft start only the strength term drops out.
  if (pt.z < pt.profile.options.capacity.shaft_start) equivalent = 0.0;
  return pt.stress + 2 * equivalent;
}

double lambda_unit_shaft(const LawPoint& pt) {
  return lambda_factor(pt.run, pt.length) * lambda_stress_term(pt);
}

}  // namespace tarvex::engine
