#include "engine/laws/cpt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/laws/charts.h"
#include "engine/laws/helpers.h"
#include "model/messages.h"

namespace tarvex::engine {

namespace {

// The cone's diameter, m.
constexpr double CONE_DIAMETER = 0.036;
// Sensitivity at which 2 - 0.625 log10 St vanishes (10^3.2).
constexpr double ICP_SENSITIVITY_MAX = 1584.893192461114;

double interface_angle(const LawPoint& pt) { return cpt_sand_delta(pt.m, pt.phi); }

}  // namespace

double cpt_sand_delta(const SoilState& m, double phi) { return m.delta != 0 ? m.delta : phi - 5; }

double icp_clay_delta(const SoilState& m) {
  return m.delta != 0 ? m.delta : lerp(m.pi, ICP_PI, ICP_DELTA_F);
}

// ---- NGI-05 ----

double ngi_clay(double su, double stress, double pi, bool opened) {
  const double psi = su / std::max(stress, NGI_LEAST_STRESS);
  const double f_tip = opened ? 1.0 : std::min(1.25, std::max(1.0, 0.8 + 0.2 * std::sqrt(psi)));
  if (psi < 0.25) return 0.08 * std::pow(std::max(0.0, pi - 10), 0.3) * stress;
  if (psi <= 1) {
    const double pi_used = std::max(pi, 12.0);
    const double alpha_nc = 0.32 * std::pow(pi_used - 10, 0.3);
    // Linear in ψ from αNC at 0.25 to 0.5 at 1.
    const double alpha = alpha_nc + (0.5 * std::pow(psi, -0.3) - alpha_nc) * (psi - 0.25) / 0.75;
    return std::max(0.06 * std::pow(pi_used - 12, 0.33) * stress, alpha * su * f_tip);
  }
  return 0.5 * std::pow(psi, -0.3) * su * f_tip;
}

double ngi_dr(double qc, double stress) {
  if (!(qc > 0) || !(stress > 0))
    throw AnalysisError("NGI requires positive CPT qc and effective stress");
  return 0.4 * std::log(qc / (22 * std::sqrt(stress * PA)));
}

double ngi_fdr(double dr, bool clamp) {
  const double d_min = clamp ? 0.2 : 0.1;
  return 2.1 * std::pow(std::max(dr, d_min) - 0.1, 1.7);
}

Resistance ngi_law(const LawPoint& pt) {
  if (pt.family == SoilFamily::clay)
    return {ngi_clay(pt.su, pt.stress, pt.m.pi, pt.opened), 9 * pt.su};

  // No effective stress: nothing to carry, and no density to read.
  if (!(pt.stress > 0)) return {0.0, 0.0};
  const double dr = ngi_dr(pt.qc, pt.stress);
  const double f_dr = ngi_fdr(dr);
  const double ratio = pt.z_ratio ? *pt.z_ratio : pt.z / std::max(pt.depth, 1e-15);
  const double f_tip = pt.opened ? 1.0 : 1.6;
  const double f_load = pt.uplift ? 1.0 : 1.3;
  const double f_mat = pt.sec.material == PileMaterial::concrete ? 1.2 : 1.0;
  double fs = ratio * PA * f_dr * std::pow(pt.stress / PA, 0.25) * f_tip * f_load * f_mat;
  if (NGI_SAND_FLOOR) fs = std::max(fs, 0.1 * pt.stress);
  const double qb = pt.opened ? 0.7 / (1 + 3 * dr * dr) * pt.qc : 0.8 / (1 + dr * dr) * pt.qc;
  return {fs, qb};
}

// ---- ICP clay law (ICP, Fugro and UWA in clay) ----

bool drained_clay_toe(const Profile& profile, Method method) {
  if (method != Method::icp && method != Method::fugro && method != Method::uwa) return false;
  return profile.options.capacity.drained_clay_toe;
}

Resistance icp_clay(const LawPoint& pt) {
  const SoilState& m = pt.m;
  if (!(m.su_remolded > 0))
    throw AnalysisError("ICP clay law requires a positive remoulded strength");
  double sensitivity = pt.su / m.su_remolded;
  if (sensitivity < 1) {
    // su below the remolded strength, e.g. su = 0 at the mudline.
    note(pt.run, "icp_sensitivity");
    sensitivity = 1.0;
  }
  const double ysr = m.ocr;
  const double kc = (2 - 0.625 * std::log10(sensitivity)) * std::pow(ysr, 0.42) *
                    std::pow(std::max(pt.h / pt.rstar, 8.0), -0.2);
  if (!(kc > 0)) {
    const std::string name = m.material ? m.material->name : std::string();
    throw AnalysisError(
        name +
        ": the ICP clay law gives no radial stress at sensitivity St = su / remoulded "
        "strength = " +
        model::message_number(sensitivity, ".4g") +
        "; Kc = 2 - 0.625 log10 St is positive only for St below " +
        model::message_number(ICP_SENSITIVITY_MAX, ".4g") +
        ". Check the remoulded strength of this layer.");
  }
  const double delta_f = icp_clay_delta(m);
  // The same in compression and in uplift.
  const double fs = 0.8 * kc * pt.stress * tan(pt.run, delta_f);
  const bool drained = drained_clay_toe(pt.profile, pt.method);
  const double factor = pt.opened ? (drained ? 0.65 : 0.4) : (drained ? 1.3 : 0.8);
  return {fs, pt.qc * factor};
}

// ---- Sand laws ----

Resistance icp_sand(const LawPoint& pt) {
  const double qc = pt.qc;
  const double radial =
      0.029 * qc * std::pow(pt.stress / PA, 0.13) * std::pow(std::max(pt.h / pt.rstar, 8.0), -0.38);
  double eta = qc / std::sqrt(PA * std::max(pt.stress, 1e-15));
  if (eta > ICP_ETA_MAX) {
    // Shallow, low-stress points: hold the modulus correlation at its peak.
    note(pt.run, "icp_eta");
    eta = ICP_ETA_MAX;
  }
  const double denominator = 0.0203 + 0.00125 * eta - 1.216e-06 * eta * eta;
  // 2 G Δr / R with G = qc / denominator; R is the toe radius.
  const double dilation = 2 * qc / denominator * pt.m.dilation / pt.radius;
  const double f = pt.uplift ? 0.8 : 1.0;
  const double g = pt.uplift && pt.opened ? 0.9 : 1.0;
  const double fs = (f * radial + dilation) * tan(pt.run, interface_angle(pt)) * g;

  const double a = pt.opened ? 0.15 : 0.3;
  const double b = pt.opened ? 0.5 : 1.0;
  const double c = pt.opened ? 0.25 : 0.5;
  const double qb = qc * std::max(a, b - c * std::log10(pt.toe.diameter / CONE_DIAMETER));
  return {fs, qb};
}

Resistance fugro_sand(const LawPoint& pt) {
  const double qc = pt.qc;
  // Both laws hold the fatigue term at its value at 4 R* nearer the tip.
  const double ratio = std::max(pt.h / pt.rstar, 4.0);
  double fs;
  if (pt.uplift) {
    fs = 0.045 * qc * std::pow(pt.stress / PA, 0.15) * std::pow(ratio, -0.85);
  } else {
    // In compression the shaft then falls linearly to 0 at the tip (Kolk,
    // Baaijens and Senders 2005).
    fs = 0.08 * qc * std::pow(pt.stress / PA, 0.05) * std::pow(ratio, -0.9) *
         std::min(1.0, pt.h / (4 * pt.rstar));
  }
  const double d = pt.toe.diameter, di = pt.toe.inner;
  const double dratio = pt.opened ? 1 - std::pow(di / d, 2) : 1.0;
  const double qb = 8.5 * PA * std::sqrt(qc / PA) * std::pow(dratio, 0.25);
  return {fs, qb};
}

Resistance uwa_sand(const LawPoint& pt) {
  const double qc = pt.qc;
  const double d = pt.toe.diameter, di = pt.toe.inner;
  // Incremental filling ratio of the shaft; the final one of the toe is taken equal.
  const double ifr = pt.opened ? std::min(1.0, std::pow(di / 1.5, 0.2)) : 0.0;
  const double area_ratio = 1 - ifr * std::pow(di / d, 2);
  const double radial =
      0.03 * qc * std::pow(area_ratio, 0.3) * std::pow(std::max(pt.h / d, 2.0), -0.5);
  const double qcn = (qc / PA) / std::sqrt(std::max(pt.stress, 1e-15) / PA);
  const double shear_modulus = 185 * qc * std::pow(qcn, -0.75);
  const double dilation = 4 * shear_modulus * pt.m.dilation / d;
  const double f = pt.uplift ? 0.75 : 1.0;
  const double fs = f * (radial + dilation) * tan(pt.run, interface_angle(pt));
  const double ffr = ifr;
  const double qb = (0.15 + 0.45 * (1 - ffr * std::pow(di / d, 2))) * qc;
  return {fs, qb};
}

Resistance cpt_law(const LawPoint& pt) {
  if (pt.method == Method::ngi) return ngi_law(pt);
  if (pt.family == SoilFamily::clay) return icp_clay(pt);
  switch (pt.method) {
    case Method::icp:
      return icp_sand(pt);
    case Method::fugro:
      return fugro_sand(pt);
    case Method::uwa:
      return uwa_sand(pt);
    default:
      break;
  }
  throw AnalysisError("Unknown capacity method: " + std::string(pt.method_name));
}

}  // namespace tarvex::engine
