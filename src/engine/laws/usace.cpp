#include "engine/laws/usace.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numtext.h"
#include "engine/laws/charts.h"
#include "engine/laws/helpers.h"
#include "engine/profile/common.h"

namespace tarvex::engine {

namespace {

// su in tsf: the ton-force here is 2000 lbf, not the rounded TSF of the FHWA charts.
constexpr double SU_PER_TSF = 2000.0 * PSF;

// Clay adhesion against su in tsf.
constexpr std::array<double, 2> ALPHA_TSF{0.25, 0.75};
constexpr std::array<double, 2> ALPHA{1.0, 0.5};
// Long-pile adhesion: against su / σ'v, and against the embedded slenderness.
constexpr std::array<double, 2> ALPHA1_RATIO{0.35, 0.8};
constexpr std::array<double, 2> ALPHA1{1.0, 0.5};
constexpr std::array<double, 2> ALPHA2_SLENDERNESS{50.0, 120.0};
constexpr std::array<double, 2> ALPHA2{1.0, 0.7};

// Enough for any capacity spacing that the capacity grid accepts over a deep
// profile; a smaller step would keep the search running for minutes.
constexpr long long MAX_STRESS_DEPTH_STEPS = 10'000'000;
constexpr long long CANCEL_POLL_STEPS = 1024;
// kPa: a stress this close below 3500 psf has reached it (the stress is a
// sum over the layers above).
constexpr double STRESS_ROUND_OFF = 1e-9;

double clay_alpha(double su) { return lerp(su / SU_PER_TSF, ALPHA_TSF, ALPHA); }

// δ/φ of the pile material; an H-pile section takes 0.875 whatever its material.
double delta_ratio(const Section& sec) {
  if (nordlund_kind(sec) == "h") return 0.875;
  switch (sec.material) {
    case PileMaterial::concrete:
      return 0.95;
    case PileMaterial::timber:
      return 0.9;
    default:
      return 0.75;
  }
}

// The long-pile adhesion applies: its α2 follows the tip.
bool long_pile_adhesion(const SoilState& m) {
  const double ratio = m.su / SU_PER_TSF;
  return m.long_pile && 0.25 < ratio && ratio < 0.75;
}

}  // namespace

bool usace_shaft_follows_tip(const SoilState& m) {
  return m.family == SoilFamily::clay && long_pile_adhesion(m);
}

std::optional<double> usace_nq(double phi) {
  if (phi >= 0.0 && phi <= 50.0) return lerp(phi, USACE_PHI, USACE_NQ);
  return std::nullopt;
}

double usace_dc_class(double phi) {
  // Rounding to 9 decimals can only move an angle within 1e-9 of a class
  // edge; skip the decimal conversion elsewhere (this runs at every point).
  const bool near_edge = std::fabs(phi - 33.0) < 1e-6 || std::fabs(phi - 36.0) < 1e-6;
  const double rounded = near_edge ? base::round_to(phi, 9) : phi;
  if (rounded < 33.0) return 10.0;
  if (rounded < 36.0) return 15.0;
  return 20.0;
}

double usace_critical_depth(double phi, double width) { return width * usace_dc_class(phi); }

double usace_explicit_dc(LawRun& run, const SoilState& m) {
  if (m.critical_depth != 0) return m.critical_depth;
  if (run.profile.options.capacity.usace_dc == UsaceCriticalDepth::stress_3500_psf)
    return usace_stress_depth(run);
  return 0.0;
}

double usace_stress_depth(LawRun& run) {
  std::optional<double>& kept = run.laws.usace_stress_depth;
  if (kept) return *kept;
  const Profile& profile = run.profile;
  const double step = profile.installation_step() * profile.cos;
  if (!(step > 0))
    throw AnalysisError(
        "The USACE 3500 psf critical depth needs a positive spacing of the capacity rows.");
  double z = 0.0;
  long long steps = 0;
  while (profile.stress(z) < USACE_DC_STRESS - STRESS_ROUND_OFF && z < profile.bottom) {
    const double next = base::round_to(z + step, 12);
    if (!(next > z) || ++steps > MAX_STRESS_DEPTH_STEPS)
      throw AnalysisError(
          "The spacing of the capacity rows is too small to find the USACE 3500 psf critical "
          "depth; use a larger capacity increment.");
    if (steps % CANCEL_POLL_STEPS == 0) check_cancel(run.cancel);
    z = next;
  }
  kept = z;
  return z;
}

double usace_used_dc(const LawPoint& pt) {
  const double dc = usace_explicit_dc(pt.run, pt.m);
  return dc != 0 ? dc : usace_critical_depth(pt.phi, pt.toe.diameter);
}

double usace_used_nq(const LawPoint& pt) {
  const SoilState& m = pt.m;
  if (m.usace_nq != 0) return m.usace_nq;
  if (pt.family == SoilFamily::silt && pt.phi == 0) return 1.0;
  return usace_nq(pt.phi).value_or(0.0);
}

double usace_delta(const LawPoint& pt) {
  return or_default(pt.m.delta, delta_ratio(pt.sec) * pt.phi);
}

double usace_k(const SoilState& m) { return or_default(or_default(m.usace_k, m.k0), K0_DEFAULT); }

Resistance usace_law(const LawPoint& pt) {
  const SoilState& m = pt.m;
  const double width = pt.toe.diameter;
  if (pt.family == SoilFamily::clay) {
    if (pt.toe_only) return {0.0, 9 * m.su};
    const double ratio = m.su / SU_PER_TSF;
    double alpha;
    if (long_pile_adhesion(m)) {
      const double a1 = lerp(m.su / std::max(pt.stress, 1e-15), ALPHA1_RATIO, ALPHA1);
      const double a2 = lerp((pt.length - pt.profile.free) / width, ALPHA2_SLENDERNESS, ALPHA2);
      alpha = a1 * a2;
    } else {
      alpha = lerp(ratio, ALPHA_TSF, ALPHA);
    }
    return {alpha * m.su, 9 * m.su};
  }

  // Sand and silt. Each part of the shaft keeps the critical depth of the
  // soil it lies in, not that of the soil at the tip.
  const double dc = usace_used_dc(pt);
  // Above the critical depth that is the stress at the point, already known.
  const double vertical = dc < pt.z ? pt.profile.stress(dc) : pt.stress;
  const double qb = usace_used_nq(pt) * vertical;
  if (pt.toe_only) return {0.0, qb};
  const double delta = usace_delta(pt);
  const double ko = usace_k(m);
  const double c = pt.profile.cos;
  // K cos θ + sin θ for a pile battered by θ.
  const double batter_k = ko * c + std::sqrt(std::max(0.0, 1 - c * c));
  double fs = batter_k * vertical * tan(pt.run, delta);
  if (pt.family == SoilFamily::silt) fs = fs + clay_alpha(m.su) * m.su;
  return {fs, qb};
}

}  // namespace tarvex::engine
