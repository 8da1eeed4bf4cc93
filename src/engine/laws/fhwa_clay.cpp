// Tomlinson's adhesion method for clay under the FHWA law.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "engine/laws/charts.h"
#include "engine/laws/fhwa.h"
#include "engine/laws/helpers.h"

namespace tarvex::engine {

namespace {

// kPa per kip/ft² as the Tomlinson charts use it.
constexpr double KSF = 47.88;

const Material& material_of(const Profile& profile, std::size_t i) {
  return *profile.layers[i].material;
}

}  // namespace

namespace {

// What tomlinson_graph finds in the layers alone: the graph letter, the
// penetrated clay length (before it divides by the width) and the bottom of
// the clay, for the layer `index` and a tip at the depth `tip`.
std::array<double, 3> tomlinson_layers(const Profile& profile, std::size_t index, double tip) {
  const Material& m = material_of(profile, index);
  TomlinsonChoice choice;

  // The clay stratum reaches up through every clay layer.
  std::size_t first = index;
  while (first > 0 && material_of(profile, first - 1).top.family == SoilFamily::clay) --first;

  switch (m.top.tomlinson_graph) {
    case TomlinsonGraph::a:
      choice.graph = 'A';
      break;
    case TomlinsonGraph::b:
      choice.graph = 'B';
      break;
    case TomlinsonGraph::c:
      choice.graph = 'C';
      break;
    default: {
      const SoilFamily above =
          first > 0 ? material_of(profile, first - 1).top.family : SoilFamily::clay;
      if (first > 0 && (above == SoilFamily::sand || above == SoilFamily::silt)) choice.graph = 'A';
      else if (material_of(profile, first).top.su_top < TOMLINSON_SOFT) choice.graph = 'B';
      else choice.graph = 'C';
    }
  }

  // Downward the clay carries on only through layers that continue it.
  std::size_t end = index;
  while (end + 1 < profile.layers.size() && profile.layers[end + 1].continues_above) ++end;
  const double clay_bottom = profile.layers[end].bottom;

  // Every non-clay layer above z, from the ground surface down.
  double non_clay = 0.0;
  for (std::size_t i = 0; i < index; ++i) {
    const Layer& layer = profile.layers[i];
    if (layer.material->top.family != SoilFamily::clay) non_clay += layer.bottom - layer.top;
  }

  const double penetrated = std::max(0.0, std::min(tip, clay_bottom) - non_clay);
  return {static_cast<double>(choice.graph), penetrated, clay_bottom};
}

}  // namespace

TomlinsonChoice tomlinson_graph(const Profile& profile, double z, std::optional<double> depth,
                                TomlinsonLayers* kept) {
  if (profile.layers.empty()) throw AnalysisError("Add the soil layer geometry.");
  const double tip = depth ? *depth : profile.depth;
  const std::size_t index = layer_index(profile, z);
  const auto layers = [&] { return tomlinson_layers(profile, index, tip); };
  const std::array<double, 3> found =
      kept ? kept->get({static_cast<double>(index), tip}, {}, layers) : layers();
  const double width = profile.section(profile.free + z / profile.cos).diameter;
  TomlinsonChoice choice;
  choice.graph = static_cast<char>(found[0]);
  choice.ratio = found[1] / width;
  choice.clay_bottom = found[2];
  return choice;
}

double tomlinson_alpha(char graph, double su, double ratio) {
  const std::string_view letter(&graph, 1);
  const auto chart = std::find_if(TOMLINSON.begin(), TOMLINSON.end(),
                                  [&](const TomlinsonChart& c) { return c.letter == letter; });
  if (chart == TOMLINSON.end())
    throw NotFoundError("No Tomlinson graph " + std::string(letter) + ".");
  std::array<double, 4> ratios{};
  std::array<double, 4> alphas{};
  const std::size_t n = std::min(chart->curves.size(), ratios.size());
  for (std::size_t i = 0; i < n; ++i) {
    ratios[i] = chart->curves[i].ratio;
    alphas[i] = lerp(su / KSF, TOMLINSON_SU, chart->curves[i].alpha);
  }
  return lerp(ratio, std::span(ratios.data(), n), std::span(alphas.data(), n));
}

double fhwa_clay_alpha(const LawPoint& pt) {
  if (pt.m.alpha != 0) return pt.m.alpha;
  const TomlinsonChoice choice =
      tomlinson_graph(pt.profile, pt.z, pt.depth, &pt.run.laws.tomlinson);
  return tomlinson_alpha(choice.graph, pt.su, choice.ratio);
}

Resistance fhwa_clay(const LawPoint& pt) {
  if (pt.toe_only) return {0.0, 9 * pt.su};
  return {fhwa_clay_alpha(pt) * pt.su, 9 * pt.su};
}

double fhwa_shaft_fixed_from(const Profile& profile, double z, const SoilState& m) {
  if (m.family != SoilFamily::clay || m.alpha != 0) return -std::numeric_limits<double>::infinity();
  return tomlinson_graph(profile, z).clay_bottom;
}

}  // namespace tarvex::engine
