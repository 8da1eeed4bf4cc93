/*
 * Turns sounding readings into stresses, normalised parameters, a behaviour class and strengths,
 * in one pass from the shallowest finite depth down. interpret checks the settings, sorts the
 * readings by index and carries the vertical stress, last unit weight and last depth from one
 * valid reading to the next, so a result depends on the valid readings above it. For each valid
 * reading the stresses come first, then the exponent iteration, then the class, which decides
 * whether an undrained strength is given. to_json writes a finished reading and computes nothing.
 */
#include "cpt/cpt_interpret.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "base/errors.h"
#include "model/choices.h"

namespace tarvex::cpt {

namespace {

constexpr double EXPONENT_TOLERANCE = 0.001;
constexpr double DEGREES_PER_RADIAN = 180.0 / std::numbers::pi;

using model::PhiMethod;

// Readings with a finite depth first, by depth; the others after them. A NaN
// in a plain < would leave the order undefined.
bool shallower(const Reading& a, const Reading& b) {
  const bool fa = std::isfinite(a.depth);
  const bool fb = std::isfinite(b.depth);
  // Two depths that are not finite compare as equal, so the stable sort leaves them in input
  // order.
  if (fa != fb) return fa;
  return fa && a.depth < b.depth;
}

// Reads effective_stress, qtn, bq and qt1 from r, so the caller must fill these first. With qc
// 10000 and effective stress 100 the first method takes atan(2.29 / 2.68), about 40.5 degrees.
std::optional<double> friction_angle(PhiMethod method, bool clay_like, const Interpreted& r) {
  std::optional<double> candidate;
  switch (method) {
    case PhiMethod::robertson_campanella:
      // This 0 skips the range test below, so a clay-like reading has an angle of 0 rather than
      // none.
      if (clay_like) return 0.0;
      // The cone resistance itself, not qt.
      if (r.effective_stress > 0)
        candidate =
            std::atan((std::log10(r.qc / r.effective_stress) + 0.29) / 2.68) * DEGREES_PER_RADIAN;
      break;
    case PhiMethod::kulhawy_mayne:
      if (r.qtn > 0) candidate = 17.6 + 11 * std::log10(r.qtn);
      break;
    case PhiMethod::mayne:
      // A negative bq under a fractional power would be NaN. A bq of 0 passes here but gives an
      // angle of 0, which the range test turns into none.
      if (r.bq >= 0 && r.qt1 > 0)
        candidate = 29.5 * std::pow(r.bq, 0.121) * (0.256 + 0.336 * r.bq + std::log10(r.qt1));
      break;
  }
  if (candidate && std::isfinite(*candidate) && *candidate > 0 && *candidate < 90) return candidate;
  return std::nullopt;
}

}  // namespace

double index_of(double q, double f) {
  // The negated tests also catch NaN, which would pass a plain q <= 0.
  if (!(q > 0) || !(f > 0)) return 0.0;
  const double dq = 3.47 - std::log10(q);
  const double df = std::log10(f) + 1.22;
  return std::sqrt(dq * dq + df * df);
}

int behavior_class(double icn) {
  int type = 1;
  // An Icn of 0, as index_of gives for a q or f without a logarithm, reaches no limit and stays in
  // class 1, sand-like.
  for (double limit : BANDS)
    if (icn >= limit) ++type;
  return type;
}

ExponentIteration iterate_exponent(double net, double effective_stress, double f) {
  ExponentIteration it;
  double n = 1.0;
  for (it.passes = 1; it.passes <= MAX_EXPONENT_PASSES; ++it.passes) {
    // An unbounded n can overflow the power; the infinite Icn it gives then
    // holds for the remaining passes and no pass meets the tolerance.
    const double q = effective_stress > 0 ? (net / PA) * std::pow(PA / effective_stress, n) : 0.0;
    it.icn = index_of(q, f);
    it.n_latest = 0.381 * it.icn + 0.05 * effective_stress / PA - 0.15;
    if (std::fabs(it.n_latest - n) < EXPONENT_TOLERANCE) {
      // m is the n that produced icn, so Cn matches the Qtn of this pass; n_latest differs from it
      // by less than the tolerance.
      it.m = n;
      return it;
    }
    n = it.n_latest;
  }
  // The loop leaves passes one above the limit when it runs out.
  it.passes = MAX_EXPONENT_PASSES;
  it.m = it.n_latest;
  return it;
}

std::vector<Interpreted> interpret(std::span<const Reading> rows,
                                   const InterpretSettings& settings) {
  const std::optional<PhiMethod> known = model::choice_of<PhiMethod>(settings.phi_method);
  if (!known) throw InputError("Unknown CPT friction angle method.");
  const PhiMethod method = *known;
  const double a = settings.net_area_ratio;
  if (!(std::isfinite(a) && a >= 0 && a <= 1))
    throw InputError("Net area ratio must be between 0 and 1.");
  if (settings.nkt && !(std::isfinite(*settings.nkt) && *settings.nkt > 0))
    throw InputError("Nkt must be positive.");

  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t i, std::size_t j) { return shallower(rows[i], rows[j]); });

  // Running state, changed by valid readings only.
  double sigma_v = 0.0;
  std::optional<double> gamma_last;
  double z_last = 0.0;

  std::vector<Interpreted> out;
  out.reserve(rows.size());
  for (std::size_t index : order) {
    const Reading& in = rows[index];
    Interpreted r;
    const double z = in.depth;
    r.depth = z;
    r.qc = in.qc;
    r.fs = in.fs;
    r.u2 = in.u2;
    r.qt = in.qc + in.u2 * (1 - a);
    r.valid = std::isfinite(z) && std::isfinite(r.qc) && std::isfinite(r.fs) &&
              std::isfinite(r.u2) && std::isfinite(r.qt) && z >= 0 && r.qc > 0 && r.qt > 0 &&
              r.fs > 0;
    r.u0 = settings.water_depth && z > *settings.water_depth ? GAMMA_W * (z - *settings.water_depth)
                                                             : 0.0;
    // The running state stays untouched here, so the next valid reading's trapezoid spans the gap
    // back to the last valid depth.
    if (!r.valid) {
      r.reason = INVALID_REASON;
      r.total_stress = sigma_v;
      r.effective_stress = std::max(0.0, sigma_v - r.u0);
      out.push_back(r);
      continue;
    }

    r.friction_ratio = 100 * r.fs / r.qt;
    const double gamma =
        GAMMA_W * (0.27 * std::log10(r.friction_ratio) + 0.36 * std::log10(r.qt / PA) + 1.236);
    // Trapezoids between valid readings; the first one's weight acts from the surface.
    const double gamma_mean = gamma_last ? (*gamma_last + gamma) / 2 : gamma;
    // Unit weights of 18 at 1 m and 20 at 3 m give 18, then 18 + 19 * 2 = 56 kPa. A repeated depth
    // adds nothing, but its unit weight starts the next trapezoid.
    sigma_v = sigma_v + gamma_mean * (z - z_last);
    gamma_last = gamma;
    z_last = z;

    r.unit_weight = gamma;
    r.total_stress = sigma_v;
    const double sv = sigma_v - r.u0;
    r.effective_stress = sv;
    r.net = r.qt - sigma_v;
    // With net <= 0 this 0 makes both indices 0 and the automatic Nkt 0.
    const double f = r.net > 0 ? 100 * r.fs / r.net : 0.0;
    r.normalized_friction_ratio = f;
    r.qt1 = sv > 0 ? r.net / sv : 0.0;

    const ExponentIteration it = iterate_exponent(r.net, sv, f);
    r.cn = sv > 0 ? std::pow(PA / sv, std::min(1.0, it.m)) : 0.0;
    r.qtn = (r.net / PA) * r.cn;
    r.exponent = std::min(1.0, it.n_latest);
    r.ic = index_of(r.qt1, f);
    r.icn = it.icn;
    r.ic_type = behavior_class(r.icn);
    const bool clay_like = r.ic_type >= 4;  // Icn >= 2.6

    // The automatic factor is 10.5 at F = 1 and falls to 0 or below near F = 0.03, where su is
    // then set to 0.
    r.nkt = settings.nkt ? *settings.nkt : f > 0 ? 10.5 + 7 * std::log10(f) : 0.0;
    r.bq = (r.u2 - r.u0) / r.qc;
    r.phi = friction_angle(method, clay_like, r);
    r.phi_valid = r.phi.has_value();
    r.su = clay_like && r.nkt > 0 ? r.net / r.nkt : 0.0;
    // Uses ic, from Qt1, not the iterated icn: qt / PA = 100 with Ic = 2 gives 100 / 3.66, about
    // 27.
    r.n60 = (r.qt / PA) / std::pow(10.0, 1.1268 - 0.2817 * r.ic);
    out.push_back(r);
  }
  return out;
}

base::Json to_json(const Interpreted& r) {
  base::Json j = base::Json::object();
  j["depth"] = r.depth;
  j["qc"] = r.qc;
  j["fs"] = r.fs;
  j["u2"] = r.u2;
  j["qt"] = r.qt;
  j["valid"] = r.valid;
  j["u0"] = r.u0;
  if (!r.valid) {
    j["reason"] = std::string(r.reason);
    j["total_stress"] = r.total_stress;
    j["effective_stress"] = r.effective_stress;
    return j;
  }
  j["unit_weight"] = r.unit_weight;
  j["total_stress"] = r.total_stress;
  j["effective_stress"] = r.effective_stress;
  j["net"] = r.net;
  j["bq"] = r.bq;
  j["friction_ratio"] = r.friction_ratio;
  j["normalized_friction_ratio"] = r.normalized_friction_ratio;
  j["qt1"] = r.qt1;
  j["qtn"] = r.qtn;
  j["exponent"] = r.exponent;
  j["cn"] = r.cn;
  j["ic"] = r.ic;
  j["icn"] = r.icn;
  j["n60"] = r.n60;
  // Null keeps a missing angle apart from the 0 of a clay-like reading.
  j["phi"] = r.phi ? base::Json(*r.phi) : base::Json(nullptr);
  j["phi_valid"] = r.phi_valid;
  j["su"] = r.su;
  j["nkt"] = r.nkt;
  j["ic_type"] = r.ic_type;
  return j;
}

}  // namespace tarvex::cpt
