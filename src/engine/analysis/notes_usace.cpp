// The warning that the automatic USACE critical depth changes class inside
// the SPT sand layer at the pile tip.
#include <algorithm>
#include <set>
#include <string>

#include "base/numtext.h"
#include "engine/analysis/notes.h"
#include "engine/checks/fields.h"
#include "engine/laws/charts.h"
#include "engine/laws/helpers.h"
#include "engine/laws/spt.h"
#include "engine/laws/usace.h"
#include "model/choices.h"
#include "model/vocabulary.h"

namespace tarvex::engine {

std::optional<QuantityNote> usace_dc_shift(const base::Json& p, const Profile& profile) {
  using detail::number;
  if (!model::spells(detail::text(detail::block(p, "capacity"), "usace_dc",
                                  model::default_text("capacity.usace_dc")),
                     model::UsaceCriticalDepth::diameter))
    return std::nullopt;

  const Layer* tip = nullptr;
  for (const Layer& layer : profile.layers) {
    // The first match wins, so a toe exactly on a boundary belongs to the layer listed first: with
    // layers 0–10 and 10–25 m and a toe at 10 m, the first is taken. The tolerance also keeps a
    // toe a hair below the last layer inside it.
    if (layer.top <= profile.depth && profile.depth <= layer.bottom + ON_BOUNDARY) {
      tip = &layer;
      break;
    }
  }
  const base::Json* row =
      tip != nullptr && tip->material != nullptr ? material_row(p, *tip->material) : nullptr;
  if (row == nullptr) return std::nullopt;

  const base::Json& m = *row;
  // The note applies only where the angle comes from N60 and the critical depth is automatic, so
  // an entered phi or critical depth rules the layer out. The negated comparisons also reject a
  // NaN.
  if (!model::spells(detail::text(m, "family"), model::SoilFamily::sand) || number(m, "phi") != 0 ||
      !(number(m, "n60") > 0) || number(m, "critical_depth") != 0 || !(number(m, "usace_nq") >= 0))
    return std::nullopt;
  // With a gradient the values at the layer's bottom count too, and one entered there is enough to
  // drop the note.
  if (detail::flag(m, "gradient")) {
    const base::Json& bottom = detail::block(m, "bottom");
    if (number(bottom, "phi") != 0 || number(bottom, "critical_depth") != 0) return std::nullopt;
  }

  const std::vector<double> angles = sand_angles(profile, tip->top, tip->bottom);
  // The set removes repeats and sorts, so classes 15, 10 and 15 become "10B/15B", and fewer than
  // two entries means no change within the layer.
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
  // Two classes imply at least two angles, so both iterators can be dereferenced. The angles are
  // rounded before they are passed on, so the record holds the rounded values as well.
  const auto [lo, hi] = std::minmax_element(angles.begin(), angles.end());
  return quantity_note(tmpl,
                       {{base::round_to(*lo, 1), "angle"}, {base::round_to(*hi, 1), "angle"}});
}

}  // namespace tarvex::engine
