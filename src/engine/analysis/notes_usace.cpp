// SPT friction angles through a sand layer and the warning that the automatic
// USACE critical depth changes class inside the layer at the pile tip.
#include <algorithm>
#include <set>
#include <string>

#include "base/numtext.h"
#include "engine/analysis/notes.h"
#include "engine/checks/fields.h"
#include "engine/laws/charts.h"
#include "engine/laws/helpers.h"
#include "engine/laws/usace.h"

namespace tarvex::engine {

std::vector<double> sand_angles(const Profile& profile, double top, double bottom) {
  const double middle = (top + bottom) / 2;
  std::vector<double> depths{top, bottom};
  if (profile.soil(middle).gradient) {
    for (int i = 1; i < 200; ++i) depths.push_back(top + (bottom - top) * i / 200);
  }
  // The SPT angle depends on the stress alone and changes slope at 20 psi and
  // stops changing at 40 psi; stress does not fall with depth, so the ends
  // and these two knots hold the extremes.
  for (const double knot : {20 * PSI, 40 * PSI}) {
    double a = top, b = bottom;
    if (profile.stress(a) < knot && knot < profile.stress(b)) {
      for (int k = 0; k < 60; ++k) {
        const double c = (a + b) / 2;
        if (profile.stress(c) < knot) a = c;
        else b = c;
      }
      depths.push_back(a);
      depths.push_back(b);
    }
  }
  std::sort(depths.begin(), depths.end());
  depths.erase(std::unique(depths.begin(), depths.end()), depths.end());

  std::vector<double> angles;
  angles.reserve(depths.size());
  // layer_at = middle: at the layer's top the depth alone would pick the layer above.
  for (const double z : depths)
    angles.push_back(sand_phi(profile.soil(z, middle), profile.stress(z)));
  return angles;
}

std::optional<QuantityNote> usace_dc_shift(const Profile& profile) {
  using detail::number;
  if (detail::text(detail::block(profile.p, "capacity"), "usace_dc", "Diameter") != "Diameter")
    return std::nullopt;

  const Layer* tip = nullptr;
  for (const Layer& layer : profile.layers) {
    if (layer.top <= profile.depth && profile.depth <= layer.bottom + 1e-10) {
      tip = &layer;
      break;
    }
  }
  if (tip == nullptr || tip->material == nullptr || tip->material->record == nullptr)
    return std::nullopt;

  const base::Json& m = *tip->material->record;
  if (detail::text(m, "family") != "Sand" || number(m, "phi") != 0 || !(number(m, "n60") > 0) ||
      number(m, "critical_depth") != 0 || !(number(m, "usace_nq") >= 0))
    return std::nullopt;
  if (detail::flag(m, "gradient")) {
    const base::Json& bottom = detail::block(m, "bottom");
    if (number(bottom, "phi") != 0 || number(bottom, "critical_depth") != 0) return std::nullopt;
  }

  const std::vector<double> angles = sand_angles(profile, tip->top, tip->bottom);
  std::set<int> classes;
  for (const double a : angles) classes.insert(static_cast<int>(usace_dc_class(a)));
  if (classes.size() < 2) return std::nullopt;

  std::string tmpl = "USACE critical depth in SPT sand ";
  tmpl += braced(tip->material->name);
  tmpl += ": the SPT friction angle spans {0}\u2013{1}, so the automatic Dc changes between ";
  bool first = true;
  for (const int c : classes) {
    if (!first) tmpl += '/';
    tmpl += std::to_string(c);
    tmpl += 'B';
    first = false;
  }
  tmpl +=
      " within the layer and the tip resistance can fall as the pile is lengthened. Check "
      "neighbouring lengths or enter an explicit critical depth.";
  const auto [lo, hi] = std::minmax_element(angles.begin(), angles.end());
  return quantity_note(tmpl,
                       {{base::round_to(*lo, 1), "angle"}, {base::round_to(*hi, 1), "angle"}});
}

}  // namespace tarvex::engine
