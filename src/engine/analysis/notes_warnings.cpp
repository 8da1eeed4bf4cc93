// The warnings an analysis adds to its result: defaults, estimates and
// simplifications the user should know of. None changes a computed value.
#include <set>
#include <string>
#include <vector>

#include "engine/analysis/notes.h"
#include "engine/checks/fields.h"
#include "engine/laws/charts.h"
#include "engine/laws/usace.h"
#include "engine/profile/record_keys.h"
#include "model/choices.h"
#include "model/geometry.h"
#include "model/project.h"

namespace tarvex::engine {

namespace {

using detail::holds;

// The text is stored as it stands, with no record beside it. It is not a template, so braces in it
// stay single and its numbers do not follow the display units.
void add_plain(base::Json& result, std::string text) {
  warnings_of(result).push_back(std::move(text));
}

void add_optional(base::Json& result, const std::optional<QuantityNote>& note) {
  if (note) add_note(result, *note);
}

std::string joined(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

}  // namespace

// The result must already hold a warnings list, or the first warning to be added throws. The guard
// notes are read from run.laws.notes, so the laws must have been evaluated on this run before the
// call.
void add_capacity_warnings(base::Json& result, const base::Json& p, CapacityRun& run,
                           const CarriedRowsFn& carried) {
  using detail::number;
  const Profile& profile = run.profile;
  const base::Json& methods = detail::table(detail::block(p, "capacity"), "methods");
  const std::string_view tip = detail::text(detail::block(p, "pile"), "tip");
  const bool auto_plug = model::spells(tip, model::TipCondition::open_automatic);
  std::vector<std::string> cpt_methods;
  for (const base::Json& m : methods)
    if (m.is_string() && model::is_cpt_method(m.get_ref<const std::string&>()))
      cpt_methods.push_back(m.get<std::string>());

  // 1-2. The automatic plug.
  if (auto_plug)
    add_plain(result,
              "Automatic plug: the remoulded clay strength and the capacity step (the installation "
              "increment) affect the plug history and the toe resistance.");
  if (!cpt_methods.empty() && auto_plug)
    add_plain(result,
              "CPT methods (NGI/ICP/Fugro/UWA): an open pipe on automatic plug uses the plug "
              "history (plugged base against annulus plus internal friction) rather than each "
              "method's published plugging criterion.");
  // 3-4. Chart coefficients left at 0.
  if (holds(methods, "FHWA"))
    add_note(result, quantity_note(
                         "FHWA coefficients left at 0 use the charts of the method (Nordlund, "
                         "Thurman, Meyerhof, Tomlinson); each clay stratum uses Tomlinson graph A "
                         "below sand, B when its top is soft (su < {0}), otherwise C, unless "
                         "chosen per layer.",
                         {{800 * PSF, "stress"}}));
  // A placeholder's number is its index in the value list, not its position in the sentence, so
  // {0} may come last. The two Nq values are read from usace_nq to keep the text in step with the
  // chart; a missing chart value would show as 0.
  if (holds(methods, "USACE")) {
    add_note(result,
             quantity_note("USACE coefficients left at 0: sand Nq from the Terzaghi-Peck chart "
                           "(0-50 deg; {1} at 36 deg, {2} at 38 deg), K from the layer K0 ({0} "
                           "when blank), critical depth 10/15/20 B by friction angle, B the toe "
                           "diameter (of equal perimeter for a section that is not round).",
                           {{K0_DEFAULT, "number"},
                            {usace_nq(36.0).value_or(0.0), "number"},
                            {usace_nq(38.0).value_or(0.0), "number"}}));
    // Reached only when USACE is selected; usace_dc_shift itself does not check the methods.
    add_optional(result, usace_dc_shift(p, profile));
  }
  // 5.
  add_optional(result, k0_blank_warning(p, profile));
  // 6. Domain guards the laws met.
  if (run.laws.notes.contains("icp_eta"))
    add_plain(result,
              "ICP sand: the CPT modulus correlation was held at its fitted peak (eta = 514) at "
              "shallow, low-stress points.");
  if (run.laws.notes.contains("icp_sensitivity"))
    add_plain(result,
              "ICP clay law: where su is below the remoulded strength (e.g. su = 0 at the mudline) "
              "the sensitivity is taken as 1.");
  // 7-8. Clays in reach.
  const std::set<std::string> reach = model::materials_in_reach(p);
  // Both sets are gathered in one pass whatever the methods are, and a clay can be in both. The
  // method tests below decide which set is reported.
  std::set<std::string> low_pi, estimated;  // byte order of UTF-8 is code-point order
  for (const Layer& layer : profile.layers) {
    const Material* m = layer.material;
    const base::Json* row = m != nullptr ? material_row(p, *m) : nullptr;
    if (row == nullptr || !model::spells(m->family_text, model::SoilFamily::clay) ||
        !reach.contains(m->id))
      continue;
    // The limit is inclusive, and a PI of 0 falls under it, so a blank entry read as 0 is listed
    // with the low ones.
    if (number(*row, "pi") <= 10) low_pi.insert(m->name);
    if (number(*row, "delta") <= 0) estimated.insert(m->name);
  }
  // The names go through braced because quantity_note parses this text as a template.
  if (holds(methods, "NGI") && !low_pi.empty())
    add_note(result,
             quantity_note("NGI clay with a blank or low PI (<= 10 %): no normally consolidated "
                           "friction below psi = {0} (NGI-05), and PI is taken as 12 % for {0} < "
                           "psi < 1: " +
                               braced(joined(low_pi)) + ".",
                           {{0.25, "number"}}));
  // These names are not passed through braced: add_plain does no template step, so doubled braces
  // would be shown to the user.
  if ((holds(methods, "Fugro") || holds(methods, "ICP") || holds(methods, "UWA")) &&
      !estimated.empty())
    add_plain(result,
              "ICP clay law (ICP / UWA / Fugro): with the interface angle blank, delta_f is "
              "estimated from the plasticity index. Enter delta_f from interface ring-shear tests "
              "(ICP-05 procedure, step E5) for: " +
                  joined(estimated) + ".");
  // 9. Revised Lambda outside its clay profiles.
  if (holds(methods, "Revised Lambda")) {
    // Sums the thickness above the toe of every layer that is not clay, including silt and layers
    // without a material. For a toe at 20 m, clay to 14 m and sand from 14 to 30 m, the sum is
    // min(20, 30) - 14 = 6 m, above the limit of 5 m, so the warning is given. Layers starting
    // below the toe would come out negative and are held at 0.
    double sand = 0.0;
    for (const Layer& layer : profile.layers) {
      if (layer.material != nullptr &&
          model::spells(layer.material->family_text, model::SoilFamily::clay))
        continue;
      sand += std::max(0.0, std::min(profile.depth, layer.bottom) - layer.top);
    }
    if (sand > 0.25 * profile.depth)
      add_plain(result,
                "Revised Lambda: more than 25% of the embedded profile is not clay, outside its "
                "recommended application.");
    // An empty function tests false and sends the call to the run's own history. A supplied one
    // must return its lengths in increasing order, because the note takes the first as the
    // shallowest. The vector is held in a local so that its data outlives the span made from it.
    if (carried) {
      const std::vector<double> lengths = carried(run);
      add_optional(result, lambda_carried(profile, lengths));
    } else {
      add_optional(result, lambda_carried(run));
    }
  }
  // 10-12. CPT methods.
  add_optional(result, cpt_uplift_factor(p));
  add_optional(result, cpt_toe_averaging(p));
  if (!cpt_methods.empty()) {
    // A row counts only with a positive qc, so a table filled with zeros is treated as having no
    // readings.
    bool readings = false;
    for (const base::Json& row : detail::table(p, "cpt"))
      if (number(row, "qc") > 0) readings = true;
    const bool in_use = readings && detail::flag(detail::block(p, "options"), "cpt");
    // The estimate is reported in two cases: no usable reading, or readings present with the
    // option off. The reason in the text tells them apart.
    if (!in_use) {
      std::string names;
      for (const std::string& m : cpt_methods) {
        if (!names.empty()) names += '/';
        names += m;
      }
      // Readings the option leaves out are named: "no CPT readings" beside an
      // imported sounding would mislead.
      const std::string why = readings ? ": the CPT readings are not in use (the CPT data option, "
                                         "options.cpt, is off)"
                                       : ": no CPT readings";
      // Here {0} is the factor on N60: an N60 of 20 gives 56 pa before the overburden correction.
      add_note(result, quantity_note(names + why +
                                         "; qc is estimated from the layer SPT N60 (qc = {0} N "
                                         "pa with the overburden correction of Clausen et al. "
                                         "2005).",
                                     {{2.8, "number"}}));
    }
  }
}

void add_settlement_warnings(base::Json& result, const base::Json& p) {
  add_optional(result, manual_shaft_coverage(p));
  // Only signed loading with a factor other than 1 is reported. For a factor of 0.8 the note reads
  // "(0.8)", and the value is kept in the record as a plain number.
  const double factor = detail::number(detail::block(p, "capacity"), "uplift_factor");
  if (model::spells(detail::text(detail::block(p, "loading"), "direction"),
                    model::LoadDirection::signed_) &&
      factor != 1)
    add_note(result,
             quantity_note("Signed loading: the uplift shaft factor ({0}) is not applied; t-z "
                           "curves are symmetric in tension and compression. Choose Uplift to "
                           "apply it.",
                           {{factor, "number"}}));
}

// Called after the sweep, since refined is known only then; the text holds no quantity, so no
// record is needed.
void add_mesh_warning(base::Json& result, bool refined) {
  if (refined) add_plain(result, "Mesh refined locally to resolve stiff shaft springs.");
}

}  // namespace tarvex::engine
