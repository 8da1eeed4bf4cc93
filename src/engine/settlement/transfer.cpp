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
constexpr std::string_view MOSHER = "Mosher (1984)";
constexpr std::string_view COYLE_REESE = "Coyle & Reese (1966)";
constexpr std::string_view REESE_ONEILL = "Reese & O\u2019Neill (1987)";

using base::child;
using base::number_or;
using base::text_or;

std::string_view tz_law(const SoilState& m) {
  return m.material != nullptr ? std::string_view(m.material->tz_law) : AUTOMATIC;
}

// The zero curve of the free length and of the shaft above the shaft start.
Curve free_length() { return Curve({0.0, 1.0}, {0.0, 0.0}, "Free length"); }

}  // namespace

Transfer::Transfer(Profile& profile_) : profile(profile_), p(profile_.p) {
  const base::Json& capacity = child(p, "capacity");
  const base::Json& transfer = child(p, "transfer");
  reference_ = text_or(capacity, "reference", "API");
  uplift_factor_ = number_or(capacity, "uplift_factor", 0.8);
  drilled_ = text_or(child(p, "options"), "installation", "Driven pile") == "Drilled shaft";
  usace_ = text_or(transfer, "method", "Soil models") == "USACE" && !drilled_;
  shaft_manual_ = text_or(transfer, "shaft_source", AUTOMATIC) == MANUAL;
  tip_manual_ = text_or(transfer, "tip_source", AUTOMATIC) == MANUAL;
  clay_model_ = text_or(transfer, "clay_model", "API");
  sand_model_ = text_or(transfer, "sand_model", "API");
  shaft_curves_ = &child(transfer, "shaft_curves");
  tip_points_ = &child(transfer, "tip_points");
}

std::string_view Transfer::kind(const SoilState& m) const {
  const std::string_view own = tz_law(m);
  if (own != AUTOMATIC) return own;
  if (drilled_) return REESE_ONEILL;
  const bool clay = m.family == SoilFamily::clay;
  if (usace_) return clay ? COYLE_REESE : MOSHER;
  return clay ? std::string_view(clay_model_) : std::string_view(sand_model_);
}

double Transfer::capacity_shaft(double depth, std::string_view method) {
  if (method.empty()) method = reference_;
  const Method which = method_of(method);
  if (which == Method::ngi || which == Method::icp || which == Method::fugro ||
      which == Method::uwa)
    return cpt_grid(profile, method).unit_friction(depth);
  if (which != Method::api && which != Method::revised_lambda)
    return unit_resistance(profile, method, depth).fs;
  const Nodes& n = nodes(which == Method::revised_lambda);
  const double d = std::min(depth, profile.depth);
  return interp(std::span<const double>(n.x), std::span<const double>(n.y), d);
}

const Transfer::Nodes& Transfer::nodes(bool lambda) {
  // Kept per method: a second method asked of the same builder gets its own table.
  std::optional<Nodes>& slot = lambda ? lambda_nodes_ : api_nodes_;
  if (!slot) slot = lambda ? lambda_nodes() : api_nodes();
  return *slot;
}

Transfer::Nodes Transfer::api_nodes() {
  const ApiGrid& grid = api_grid(profile);
  Nodes n;
  n.x = grid.edges;
  n.y.reserve(n.x.size());
  for (std::size_t i = 0; i < n.x.size(); ++i) n.y.push_back(grid.unit_friction(i));
  return n;
}

Transfer::Nodes Transfer::lambda_nodes() {
  const std::vector<double>& edges = api_grid(profile).edges;
  // The modifiers act once, on the curve: the nodes come from a profile without them.
  std::unique_ptr<Profile> plain;
  if (!profile.modifiers.empty()) {
    base::Json copy = profile.p;
    copy["options"]["modifiers"] = false;
    plain = std::make_unique<Profile>(std::move(copy));
    plain->cancel = profile.cancel;
  }
  Profile& work = plain ? *plain : profile;
  Nodes n;
  const double limit = work.depth + 1e-10;
  for (double e : edges)
    if (e <= limit) n.x.push_back(e);
  n.y.reserve(n.x.size());
  n.y.push_back(0.0);
  double previous = 0.0;
  for (std::size_t i = 0; i + 1 < n.x.size(); ++i) {
    const double a = n.x[i], b = n.x[i + 1];
    check_cancel(profile.cancel);
    const double current = lambda_shaft(work, work.free + b / work.cos);
    const Section sec = work.section(work.free + (a + b) / 2 / work.cos);
    const double value = (current - previous) / ((b - a) / work.cos * sec.perimeter);
    if (value < -1e-9)
      throw AnalysisError(
          "Revised Lambda capacity decreases with penetration; use manual transfer curves or "
          "another reference method for this profile.");
    n.y.push_back(std::max(0.0, value));
    previous = current;
  }
  return n;
}

Curve Transfer::shaft(double depth) {
  const bool global =
      profile.options.mode == AnalysisMode::combined && reference_ == "Revised Lambda";
  if (depth < 0.0 || (depth < profile.options.shaft_start * 0.999999999999 - 1e-12 && !global))
    return free_length();

  const bool combined = profile.options.mode == AnalysisMode::combined;
  std::optional<Curve> curve;
  std::string_view law;
  double diameter = 0.0, maximum = 0.0;
  SoilState m;
  if (shaft_manual_) {
    curve.emplace(manual_shaft(*shaft_curves_, depth));
  } else {
    m = profile.soil(depth);
    const Section sec = profile.section(profile.free + depth / profile.cos);
    diameter = sec.diameter;
    maximum = combined ? capacity_shaft(depth) : m.shaft_limit;
    law = kind(m);
    curve.emplace(shaft_law(law, diameter, maximum, transfer_soil(m)));
  }

  const Factors f = profile.factors(depth);
  double uplift = profile.options.direction == LoadDirection::uplift ? uplift_factor_ : 1.0;
  if (!shaft_manual_ && combined) {
    uplift = uplift_shaft_factor(profile, reference_);
    // The Mosher hyperbola takes the reduced peak; the other laws are scaled.
    if (uplift != 1.0 && curve->label() == MOSHER) {
      curve.emplace(shaft_law(law, diameter, maximum * uplift, transfer_soil(m)));
      uplift = 1.0;
    }
  }
  return curve->scaled(f.shaft * uplift, f.movement);
}

Curve Transfer::tip() {
  std::optional<Curve> curve;
  if (tip_manual_) {
    curve.emplace(from_rows(*tip_points_));
  } else {
    const Section& sec = profile.toe_section(profile.length);
    const SoilState m = profile.soil(profile.depth);
    double maximum = 0.0;
    if (profile.options.mode == AnalysisMode::combined) {
      maximum = toe_force(profile, reference_);
    } else {
      const double area =
          profile.options.tip == TipCondition::open_unplugged ? sec.annulus : sec.base;
      maximum = m.tip_limit * area;
    }
    const std::string_view law = usace_ && tz_law(m) == AUTOMATIC ? "USACE" : kind(m);
    curve.emplace(tip_law(law, sec.diameter, maximum, transfer_soil(m)));
  }
  const Factors f = profile.factors(profile.depth);
  double movement = f.movement;
  if (!profile.modifiers.empty())
    movement = interp(std::span<const ModifierRow>(profile.modifiers), profile.depth,
                      &ModifierRow::tip_movement);
  return curve->scaled(f.tip, movement);
}

}  // namespace tarvex::engine
