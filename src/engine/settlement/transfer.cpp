// The load-transfer curves of a project: law choice, peaks, user tables,
// modifiers and the uplift factor.
#include "engine/settlement/transfer.h"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

#include "base/errors.h"
#include "engine/capacity/api_grid.h"
#include "engine/capacity/cpt_grid.h"
#include "engine/capacity/lambda_history.h"
#include "engine/capacity/rows.h"
#include "engine/capacity/toe.h"
#include "engine/laws/api.h"
#include "engine/laws/frame.h"
#include "engine/profile/common.h"

namespace tarvex::engine {

namespace {

constexpr std::string_view AUTOMATIC = "Automatic";
constexpr std::string_view MANUAL = "Manual";
constexpr std::string_view MOSHER_CURVE = "Mosher (1984)";
constexpr std::string_view COYLE_REESE_CURVE = "Coyle & Reese (1966)";
constexpr std::string_view REESE_ONEILL_CURVE = "Reese & O\u2019Neill (1987)";

std::string_view tz_law(const SoilState& m) {
  return m.material != nullptr ? std::string_view(m.material->tz_law) : AUTOMATIC;
}

// The zero curve of the free length and of the shaft above the shaft start.
Curve free_length() { return Curve({0.0, 1.0}, {0.0, 0.0}, "Free length"); }

}  // namespace

Transfer::Transfer(CapacityRun& run_)
    : run(run_),
      profile(run_.profile),
      settings_(run_.profile.options.transfer),
      reference_(run_.profile.options.capacity.reference),
      unit_shaft_(run_) {}

std::string_view Transfer::kind(const SoilState& m) const {
  const std::string_view own = tz_law(m);
  if (own != AUTOMATIC) return own;
  if (settings_.drilled) return REESE_ONEILL_CURVE;
  const bool clay = m.family == SoilFamily::clay;
  if (settings_.usace) return clay ? COYLE_REESE_CURVE : MOSHER_CURVE;
  return clay ? std::string_view(settings_.clay_model) : std::string_view(settings_.sand_model);
}

double Transfer::capacity_shaft(double depth, std::optional<Method> method) {
  return unit_shaft_.at(depth, method.value_or(reference_));
}

Curve Transfer::shaft(double depth) {
  const bool global =
      profile.options.mode == AnalysisMode::combined && reference_ == Method::revised_lambda;
  if (depth < 0.0 ||
      (depth < profile.options.capacity.shaft_start * (1 - ROUND_OFF) - ROUND_OFF && !global))
    return free_length();

  const bool combined = profile.options.mode == AnalysisMode::combined;
  std::optional<Curve> curve;
  std::string_view law;
  double diameter = 0.0, maximum = 0.0;
  SoilState m;
  if (settings_.shaft_manual) {
    curve.emplace(manual_shaft(settings_.shaft_curves, depth));
  } else {
    m = profile.soil(depth);
    const Section sec = profile.section(profile.free + depth / profile.cos);
    diameter = sec.diameter;
    // A soil's own resistance sets the peak in settlement mode; 0 means no
    // limit there as in the capacity laws, so the reference method's value
    // does, as in combined mode: one soil in both modes, never an empty curve.
    maximum = combined || !(m.shaft_limit > 0) ? capacity_shaft(depth) : m.shaft_limit;
    law = kind(m);
    curve.emplace(shaft_law(law, diameter, maximum, transfer_soil(m)));
  }

  const Factors f = profile.factors(depth);
  double uplift = profile.options.loading.direction == LoadDirection::uplift
                      ? profile.options.capacity.uplift_factor
                      : 1.0;
  if (!settings_.shaft_manual && combined) {
    uplift = uplift_shaft_factor(profile, reference_);
    // The Mosher hyperbola takes the reduced peak; the other laws are scaled.
    if (uplift != 1.0 && curve->label() == MOSHER_CURVE) {
      curve.emplace(shaft_law(law, diameter, maximum * uplift, transfer_soil(m)));
      uplift = 1.0;
    }
  }
  const double resistance = f.shaft * uplift;
  // Unscaled, the curve is its own scaled copy, point for point.
  if (resistance == 1.0 && f.movement == 1.0) return std::move(*curve);
  return curve->scaled(resistance, f.movement);
}

Curve Transfer::tip() {
  std::optional<Curve> curve;
  if (settings_.tip_manual) {
    curve.emplace(from_rows(settings_.tip_points));
  } else {
    const Section& sec = profile.toe_section(profile.length);
    const SoilState m = profile.soil(profile.depth);
    double maximum = 0.0;
    // As for the shaft: a tip resistance of 0 is no limit, in settlement
    // mode too.
    if (profile.options.mode == AnalysisMode::combined || !(m.tip_limit > 0)) {
      maximum = toe_force(run, reference_);
    } else {
      const double area =
          profile.options.tip == TipCondition::open_unplugged ? sec.annulus : sec.base;
      maximum = m.tip_limit * area;
    }
    const std::string_view law = settings_.usace && tz_law(m) == AUTOMATIC ? "USACE" : kind(m);
    curve.emplace(tip_law(law, sec.diameter, maximum, transfer_soil(m)));
  }
  const Factors f = profile.factors(profile.depth);
  double movement = f.movement;
  if (!profile.modifiers.empty())
    movement = interp(std::span<const ModifierRow>(profile.modifiers), profile.depth,
                      &ModifierRow::tip_movement);
  if (f.tip == 1.0 && movement == 1.0) return std::move(*curve);
  return curve->scaled(f.tip, movement);
}

}  // namespace tarvex::engine
