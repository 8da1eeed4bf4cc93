#include "engine/laws/fhwa.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/laws/charts.h"
#include "engine/laws/helpers.h"
#include "model/messages.h"

namespace tarvex::engine {

namespace {

// m² per ft²: a volume per length in m³/m becomes ft³/ft.
constexpr double FT2 = 0.09290304;
// Kd charts exist from 25 to 40 degrees, 5 degrees apart.
constexpr double KD_FIRST = 25.0;
constexpr double KD_LAST = 40.0;

double radians(double degrees) { return degrees * (std::numbers::pi / 180.0); }

const NordlundRatio& ratio_chart(std::string_view kind) {
  for (const NordlundRatio& r : NORDLUND_RATIO)
    if (r.kind == kind) return r;
  throw NotFoundError("No Nordlund δ/φ chart for the pile kind " + std::string(kind) + ".");
}

}  // namespace

double nordlund_kd(double phi, double omega, double v) {
  for (const NordlundTaper& chart : NORDLUND_TAPER) {
    if (chart.phi != phi) continue;
    std::array<double, 3> kd{};
    for (std::size_t c = 0; c < 3; ++c) kd[c] = lerp(omega, chart.omega, chart.kd[c]);
    return lerp(v, NORDLUND_V, kd);
  }
  throw NotFoundError("No Nordlund Kd chart for a friction angle of " + model::message_number(phi) +
                    " degrees.");
}

Nordlund nordlund(double phi, double volume, std::string_view kind, double delta, double omega) {
  const double v = volume / FT2;

  // Kd: linear in φ between the charts, the 40-degree chart from there on.
  double kd = 0.0;
  if (phi >= KD_FIRST) {
    const double top = std::min(phi, KD_LAST);
    double low = KD_FIRST;
    for (const NordlundTaper& chart : NORDLUND_TAPER)
      if (chart.phi <= top) low = chart.phi;
    kd = nordlund_kd(low, omega, v);
    if (low < KD_LAST) kd = kd + (nordlund_kd(low + 5, omega, v) - kd) * (phi - low) / 5;
  }

  double ratio;
  if (delta != 0 && phi != 0) {
    ratio = delta / phi;
  } else {
    const NordlundRatio& chart = ratio_chart(kind);
    ratio = lerp(v, chart.volume, chart.ratio);
  }

  double cf;
  if (ratio > NORDLUND_CF_RATIO.back() + ROUND_OFF) {
    cf = lerp(phi, NORDLUND_CF_PHI, NORDLUND_CF_BEYOND);
  } else {
    // First in φ, column by column, then across δ/φ.
    std::array<double, NORDLUND_CF_RATIO.size()> by_ratio{};
    std::array<double, NORDLUND_CF_PHI.size()> column{};
    for (std::size_t k = 0; k < by_ratio.size(); ++k) {
      for (std::size_t i = 0; i < column.size(); ++i) column[i] = NORDLUND_CF[i][k];
      by_ratio[k] = lerp(phi, NORDLUND_CF_PHI, column);
    }
    cf = lerp(ratio, NORDLUND_CF_RATIO, by_ratio);
  }
  return {kd, cf, ratio * phi};
}

FhwaTip fhwa_tip(double phi, double embedment_ratio) {
  std::array<double, FHWA_AT_RATIO.size()> by_ratio{};
  for (std::size_t r = 0; r < by_ratio.size(); ++r)
    by_ratio[r] = lerp(phi, FHWA_AT_PHI, FHWA_AT[r]);
  FhwaTip tip;
  tip.alpha_t = lerp(embedment_ratio, FHWA_AT_RATIO, by_ratio);
  tip.nq = lerp(phi, FHWA_NQ_PHI, FHWA_NQ);
  tip.q_limit = lerp(phi, FHWA_QL_PHI, FHWA_QL_TSF) * TSF;
  return tip;
}

namespace {

// Thurman's toe in sand, kPa.
double fhwa_sand_toe(const LawPoint& pt) {
  const FhwaTip tip = fhwa_used_tip(pt);
  return std::min(std::min(pt.stress, FHWA_TIP_STRESS) * tip.nq * tip.alpha_t, tip.q_limit);
}

}  // namespace

FhwaTip fhwa_used_tip(const LawPoint& pt) {
  const SoilState& m = pt.m;
  // Embedded length along the axis over the toe width; 0 above the ground.
  const double embedment = std::max(0.0, pt.depth / pt.profile.cos) / pt.toe.diameter;
  const auto& tip_kept = pt.run.laws.fhwa_tip.get({pt.phi, embedment}, {}, [&] {
    const FhwaTip t = fhwa_tip(pt.phi, embedment);
    return std::array<double, 3>{t.nq, t.alpha_t, t.q_limit};
  });
  return {or_default(m.fhwa_nq, tip_kept[0]), or_default(m.fhwa_alpha_tip, tip_kept[1]),
          or_default(m.fhwa_tip_limit, tip_kept[2])};
}

Nordlund nordlund_used(const LawPoint& pt) {
  const Section& sec = pt.sec;
  const SoilState& m = pt.m;
  const std::string_view kind = nordlund_kind(sec);

  // A closed end, a solid section and an explicitly plugged pipe displace
  // their gross area, whatever the shape; an unplugged open pipe only its steel.
  const bool plugged = !pt.opened || pt.profile.options.tip == TipCondition::open_plugged;
  const double volume = plugged ? sec.base : sec.area;

  const double omega = sec.omega;
  // The charts read the same arguments all through a uniform sand layer.
  const auto& kept = pt.run.laws.nordlund.get({pt.phi, volume, m.delta, omega}, kind, [&] {
    const Nordlund n = nordlund(pt.phi, volume, kind, m.delta, omega);
    return std::array<double, 3>{n.kd, n.cf, n.delta};
  });
  return {or_default(m.nordlund_k, kept[0]), or_default(m.nordlund_cf, kept[1]), kept[2]};
}

Resistance fhwa_sand(const LawPoint& pt) {
  if (pt.toe_only) return {0.0, fhwa_sand_toe(pt)};
  const Nordlund chart = nordlund_used(pt);
  const double kd = chart.kd;
  const double cf = chart.cf;
  const double omega = pt.sec.omega;
  const auto& angles = pt.run.laws.nordlund_angles.get({chart.delta, omega}, {}, [&] {
    return std::array<double, 2>{std::sin(radians(chart.delta + omega)), std::cos(radians(omega))};
  });
  const double fs = kd * cf * pt.stress * angles[0] / angles[1];

  return {fs, fhwa_sand_toe(pt)};
}

Resistance fhwa_law(const LawPoint& pt) {
  return pt.family == SoilFamily::clay ? fhwa_clay(pt) : fhwa_sand(pt);
}

}  // namespace tarvex::engine
