// Notes on fixed rules the user may not expect; none changes a result.
#include <set>
#include <string>
#include <vector>

#include "engine/analysis/notes.h"
#include "engine/capacity/lambda_history.h"
#include "engine/checks/fields.h"
#include "engine/laws/charts.h"
#include "model/choices.h"
#include "model/geometry.h"
#include "model/project.h"
#include "model/vocabulary.h"

namespace tarvex::engine {

using detail::holds;

std::optional<QuantityNote> lambda_carried(const Profile& profile,
                                           std::span<const double> carried) {
  if (carried.empty()) return std::nullopt;
  // Lengths run along the pile, so the free part is taken off and the cosine turns the rest into
  // vertical depth. With a length of 22 m, 2 m free and a cosine of 1 the note says 20 m. front()
  // is the shallowest row only because the caller passes increasing lengths.
  const double first = (carried.front() - profile.free) * profile.cos;
  std::string tmpl =
      "Revised Lambda: from {0} the lambda-II formula gives less shaft than the row above "
      "(lambda moves to its normally consolidated branch where the mean su falls below {1} "
      "times the mean effective stress, on a stiff pile). The shaft history of the driven pile "
      "does not fall: it keeps rising at the slope of the last increment until the formula is "
      "no longer lower (";
  // The row count is written into the template as plain text. Only the depth and the 0.4 are
  // values, so a change of display units leaves the count alone.
  tmpl += std::to_string(carried.size());
  tmpl += " capacity row(s)).";
  return quantity_note(tmpl, {{first, "depth"}, {0.4, "number"}});
}

std::optional<QuantityNote> lambda_carried(CapacityRun& run) {
  const LambdaHistory& history = lambda_history(run);
  return lambda_carried(run.profile, history.carried);
}

std::optional<QuantityNote> k0_blank_warning(const base::Json& p, const Profile& profile) {
  using detail::number;
  const base::Json& methods = detail::table(detail::block(p, "capacity"), "methods");
  const std::string_view tip = detail::text(detail::block(p, "pile"), "tip");
  // Only a closed or a plugged tip counts as full displacement here. With the automatic plug, API
  // and Revised Lambda alone never raise this note, but USACE still can.
  const bool displacement = model::spells(tip, model::TipCondition::closed) ||
                            model::spells(tip, model::TipCondition::open_plugged);
  const bool api = displacement && (holds(methods, "API") || holds(methods, "Revised Lambda"));
  const bool usace = holds(methods, "USACE");
  const std::set<std::string> reach = model::materials_in_reach(p);

  std::set<std::string> names;  // byte order of UTF-8 is code-point order
  for (const Layer& layer : profile.layers) {
    // A layer without a material also ends with a null row, so the single test below covers both
    // cases and the later uses of layer.material are valid.
    const base::Json* row = layer.material != nullptr ? material_row(p, *layer.material) : nullptr;
    if (row == nullptr) continue;
    const base::Json& m = *row;
    if (!reach.contains(layer.material->id)) continue;
    const std::string_view family = detail::text(m, "family");
    if (!model::spells(family, model::SoilFamily::sand) &&
        !model::spells(family, model::SoilFamily::silt))
      continue;
    // A K of 0 stands for blank, so an entered value other than 0 takes the material out of the
    // note whichever methods are selected.
    if (number(m, "k0") != 0) continue;
    // USACE has a K of its own, so for it the material is named only when usace_k is 0 too. With
    // k0 = 0 and usace_k = 1.5 the name appears if the API condition holds, but not for USACE
    // alone. The set lists a material once even when several layers use it.
    if (api || (usace && number(m, "usace_k") == 0)) names.insert(layer.material->name);
  }
  if (names.empty()) return std::nullopt;

  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  // The names are user text and this string is parsed as a template, so they pass through braced;
  // a name with a brace would otherwise be read as a placeholder or throw. {1} appears twice and
  // takes the same value both times, which gives "1" and then "1–2".
  const std::string tmpl =
      "Sand K left blank uses {0}: API RP 2A takes {1} for full-displacement piles and "
      "EM 1110-2-2906 gives Kc {1}\u2013{2} in compression. Enter K for: " +
      braced(joined) + ".";
  return quantity_note(tmpl, {{K0_DEFAULT, "number"}, {1.0, "number"}, {2.0, "number"}});
}

std::optional<QuantityNote> cpt_uplift_factor(const base::Json& p) {
  const base::Json& capacity = detail::block(p, "capacity");
  std::string joined;
  for (const base::Json& item : detail::table(capacity, "methods")) {
    if (!item.is_string() || !model::is_cpt_method(item.get_ref<const std::string&>())) continue;
    if (!joined.empty()) joined += '/';
    joined += item.get_ref<const std::string&>();
  }
  const double factor = detail::number(capacity, "uplift_factor");
  // The note needs a CPT method, uplift loading and a factor other than 1 together, since a factor
  // of 1 would change nothing for the other methods either. Signed loading is handled separately
  // in add_settlement_warnings.
  if (joined.empty() ||
      !model::spells(detail::text(detail::block(p, "loading"), "direction"),
                     model::LoadDirection::uplift) ||
      factor == 1)
    return std::nullopt;
  const std::string tmpl =
      "Uplift with " + joined +
      ": these methods use their own tension rules (NGI load factor, ICP / UWA / Fugro tension "
      "laws, as API RP2GEO Annex C); the uplift shaft factor ({0}) applies to API, USACE, FHWA "
      "and Revised Lambda only, in capacity and t-z.";
  return quantity_note(tmpl, {{factor, "number"}});
}

std::optional<QuantityNote> cpt_toe_averaging(const base::Json& p) {
  const base::Json& capacity = detail::block(p, "capacity");
  // Settlement mode computes no capacity, so no toe.
  if (model::spells(detail::text(detail::block(p, "options"), "mode"),
                    model::AnalysisMode::settlement) ||
      detail::number(capacity, "tip_average") != 0)
    return std::nullopt;
  // How each method's authors average qc about the toe.
  const std::pair<std::string_view, std::string_view> usage[] = {
      {"ICP", "ICP-05 over \u00b1 {0} D"},
      {"Fugro", "Fugro-05 over \u00b1 {0} D"},
      {"UWA", "UWA-05 by the Dutch method"},
      {"NGI", "NGI-05 around the tip"},
  };
  // The two strings grow in step, one entry for each CPT method in the project's order. ICP and
  // NGI give "ICP/NGI" and, once filled, "ICP-05 over ± 1.5 D; NGI-05 around the tip".
  std::string joined, phrases;
  for (const base::Json& item : detail::table(capacity, "methods")) {
    if (!item.is_string() || !model::is_cpt_method(item.get_ref<const std::string&>())) continue;
    const std::string& method = item.get_ref<const std::string&>();
    if (!joined.empty()) {
      joined += '/';
      phrases += "; ";
    }
    joined += method;
    // Phrases are found by exact name, so a new CPT method needs its own row in usage to have its
    // averaging described. The {0} inside a phrase stays as it is until quantity_note fills the
    // whole template.
    for (const auto& [name, phrase] : usage)
      if (name == method) phrases += phrase;
  }
  if (joined.empty()) return std::nullopt;
  // The field as the capacity step labels it, and its "None" choice.
  const std::string tmpl = model::field("capacity.tip_average").label + " is None: with " + joined +
                           " qc is taken at the toe alone, while the methods' authors average it "
                           "about the toe (" +
                           phrases + "). Choose \u00b1 {0} D to average it.";
  // The value is a plain number because the D is written in the template; it is a multiple of the
  // diameter and must not be converted as a length. The closing sentence uses {0} as well, so the
  // value is needed even when only UWA or NGI is selected.
  return quantity_note(tmpl, {{1.5, "number"}});
}

std::optional<QuantityNote> manual_shaft_coverage(const base::Json& p) {
  const base::Json& t = detail::block(p, "transfer");
  const base::Json& curves = detail::table(t, "shaft_curves");
  // The empty test also guards front() and back() below, which need at least one curve.
  if (!model::spells(detail::text(t, "shaft_source"), model::CurveSource::manual) || curves.empty())
    return std::nullopt;

  const double embedded = model::embedded_depth(p);
  // The first and last rows are taken as the shallowest and deepest curves, so the table must be
  // in order of depth. Gaps up to SAME_PLACE at either end count as covered.
  const double top = detail::number(curves.front(), "depth");
  const double bottom = detail::number(curves.back(), "depth");
  std::vector<std::string> phrases;
  std::vector<Quantity> values;
  if (top > SAME_PLACE) {
    // Placeholders are numbered by the values already collected, so the text and the list agree
    // whichever phrases apply. Curves from 2 to 15 m on 20 m of embedded pile give {0}, {1} and
    // {2} for 2, 15 and 20. If the first curve is at 0, the second phrase uses {0} and {1} for 15
    // and 20.
    phrases.push_back("the curve at {" + std::to_string(values.size()) +
                      "} is used from ground level");
    values.push_back({top, "depth"});
  }
  if (bottom < embedded - SAME_PLACE) {
    // k is read before the two values are pushed, because it must be the index of the first of
    // them.
    const std::size_t k = values.size();
    phrases.push_back("the curve at {" + std::to_string(k) + "} is extended to the pile tip at {" +
                      std::to_string(k + 1) + "}");
    values.push_back({bottom, "depth"});
    values.push_back({embedded, "depth"});
  }
  if (phrases.empty()) return std::nullopt;
  std::string tmpl = "Manual shaft t-z curves do not cover the whole embedded pile: ";
  for (std::size_t i = 0; i < phrases.size(); ++i) {
    if (i > 0) tmpl += "; ";
    tmpl += phrases[i];
  }
  tmpl += '.';
  return quantity_note(tmpl, values);
}

}  // namespace tarvex::engine
