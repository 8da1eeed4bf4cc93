#include "engine/laws/helpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/laws/charts.h"
#include "engine/laws/spt.h"

namespace tarvex::engine {

double lerp(double x, std::span<const double> xp, std::span<const double> fp) {
  if (std::isnan(x)) return x;
  if (x <= xp.front()) return fp.front();
  if (x >= xp.back()) return fp.back();
  // Last knot <= x; at repeated knots the last of them.
  const std::size_t j =
      static_cast<std::size_t>(std::upper_bound(xp.begin(), xp.end(), x) - xp.begin()) - 1;
  const double slope = (fp[j + 1] - fp[j]) / (xp[j + 1] - xp[j]);
  double value = slope * (x - xp[j]) + fp[j];
  if (std::isnan(value)) {
    value = slope * (x - xp[j + 1]) + fp[j + 1];
    if (std::isnan(value) && fp[j] == fp[j + 1]) value = fp[j];
  }
  return value;
}

double tan(double angle) {
  constexpr double to_radians = std::numbers::pi / 180.0;
  return std::tan(angle * to_radians);
}

double tan(LawRun& run, double angle) {
  return run.laws.tangent.get({angle}, {},
                              [angle] { return std::array<double, 1>{tan(angle)}; })[0];
}

void note(LawRun& run, std::string_view key) { run.laws.notes.add(key); }

double sand_phi(const SoilState& m, double stress) {
  if (m.phi != 0 || m.family == SoilFamily::clay || m.family == SoilFamily::silt || m.n60 <= 0)
    return m.phi;
  return spt_friction_angle(m.n60, stress);
}

std::size_t layer_index(const Profile& profile, double z) {
  const auto& layers = profile.layers;
  if (layers.empty()) return 0;
  // The first layer whose bottom + ON_BOUNDARY reaches z; bottoms ascend.
  const auto it = std::partition_point(
      layers.begin(), layers.end(), [z](const Layer& l) { return !(l.bottom + ON_BOUNDARY >= z); });
  if (it == layers.end()) return layers.size() - 1;
  return static_cast<std::size_t>(it - layers.begin());
}

double lrfd_factor(const Profile& profile, double depth, ResistanceKind kind) {
  const SoilState& m = profile.layer_below(depth).top;
  const bool shaft = kind == ResistanceKind::shaft;
  const double f = shaft ? m.rf_shaft : m.rf_tip;
  if (f != 0) return f;
  return shaft ? profile.options.capacity.phi_shaft : profile.options.capacity.phi_tip;
}

bool layer_factors(const Profile& profile) {
  return std::any_of(profile.layers.begin(), profile.layers.end(), [](const Layer& l) {
    return l.material && (l.material->top.rf_shaft != 0 || l.material->top.rf_tip != 0);
  });
}

double limited(double value, double maximum) {
  return maximum > 0 ? std::min(value, maximum) : value;
}

bool is_open(const Profile& profile) {
  return !profile.sections.empty() && profile.sections.back().inner > 0 &&
         profile.options.tip != TipCondition::closed;
}

std::string_view nordlund_kind(const Section& section) {
  switch (section.kind) {
    case PileKind::pipe_monotube:
      return "pipe";
    case PileKind::timber:
      return "timber";
    case PileKind::precast_concrete:
      return "concrete";
    case PileKind::raymond_step_taper:
      return "raymond step";
    case PileKind::raymond_uniform_taper:
      return "raymond uniform";
    case PileKind::h_pile:
      return "h";
    case PileKind::tapered_monotube:
      return "monotube taper";
    default:
      break;
  }
  if (section.shape == Shape::h_section) return "h";
  if (section.material == PileMaterial::concrete) return "concrete";
  if (section.material == PileMaterial::timber) return "timber";
  return section.omega > 0 ? "monotube taper" : "pipe";
}

}  // namespace tarvex::engine
