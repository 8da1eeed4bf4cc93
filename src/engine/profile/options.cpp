#include "engine/profile/options.h"

#include <limits>

#include "model/vocabulary.h"

namespace tarvex::engine {

namespace {

using base::child;
using base::flag;
using base::number_or;
using model::number_field;
using model::text_field;

constexpr double MISSING_POINT = std::numeric_limits<double>::quiet_NaN();

using model::choice_of;
using model::spells;

// A text outside the field's list reads as fallback.
template <class E>
E read_choice(const std::string& text, E fallback) {
  return choice_of<E>(text).value_or(fallback);
}

CapacityOptions read_capacity(const base::Json& c) {
  CapacityOptions o;
  const base::Json& methods = child(c, "methods");
  if (methods.is_array())
    for (const base::Json& m : methods)
      if (m.is_string()) o.methods.push_back(method_of(m.get_ref<const std::string&>()));
  o.reference = method_of(text_field(c, "capacity.reference"));
  o.increment = number_field(c, "capacity.increment");
  o.shaft_start = number_field(c, "capacity.shaft_start");
  o.tip_average = number_field(c, "capacity.tip_average");
  o.design = read_choice(text_field(c, "capacity.design"), DesignBasis::nominal);
  o.safety_factor = number_field(c, "capacity.safety_factor");
  o.uplift_factor = number_field(c, "capacity.uplift_factor");
  o.phi_shaft = number_field(c, "capacity.phi_shaft");
  o.phi_tip = number_field(c, "capacity.phi_tip");
  o.include_weight = flag(c, "include_weight");
  o.usace_dc = read_choice(text_field(c, "capacity.usace_dc"), UsaceCriticalDepth::diameter);
  o.drained_clay_toe = spells(text_field(c, "capacity.clay_toe"), model::ClayToe::drained);
  o.print_every = number_field(c, "capacity.print_every");
  return o;
}

TransferOptions read_transfer(const base::Json& p) {
  const base::Json& t = child(p, "transfer");
  TransferOptions o;
  o.drilled = spells(text_field(child(p, "options"), "options.installation"),
                     model::Installation::drilled_shaft);
  o.usace = spells(text_field(t, "transfer.method"), model::TransferMethod::usace) && !o.drilled;
  o.shaft_manual = spells(text_field(t, "transfer.shaft_source"), model::CurveSource::manual);
  o.tip_manual = spells(text_field(t, "transfer.tip_source"), model::CurveSource::manual);
  o.clay_model = text_field(t, "transfer.clay_model");
  o.sand_model = text_field(t, "transfer.sand_model");
  o.shaft_curves = read_shaft_tables(child(t, "shaft_curves"));
  o.tip_points = read_curve_rows(child(t, "tip_points"));
  return o;
}

}  // namespace

std::string_view load_control_name(LoadControl control) {
  return model::spelling(control);
}

std::vector<CurveRow> read_curve_rows(const base::Json& rows) {
  std::vector<CurveRow> out;
  if (!rows.is_array()) return out;
  out.reserve(rows.size());
  for (const base::Json& row : rows)
    out.push_back(
        {number_or(row, "movement", MISSING_POINT), number_or(row, "resistance", MISSING_POINT)});
  return out;
}

std::vector<ShaftTable> read_shaft_tables(const base::Json& tables) {
  std::vector<ShaftTable> out;
  if (!tables.is_array()) return out;
  out.reserve(tables.size());
  for (const base::Json& table : tables)
    out.push_back({number_or(table, "depth", 0.0), read_curve_rows(child(table, "points"))});
  return out;
}

ProjectOptions read_options(const base::Json& p) {
  const base::Json& options = child(p, "options");
  const base::Json& water = child(p, "water");
  const base::Json& solver = child(p, "solver");
  const base::Json& loading = child(p, "loading");
  ProjectOptions o;
  o.mode = read_choice(text_field(options, "options.mode"), AnalysisMode::combined);
  o.units = text_field(options, "options.units");
  o.water_enabled = flag(water, "enabled");
  o.water_depth = number_field(water, "water.depth");
  o.cpt = flag(options, "cpt");
  o.modifiers = flag(options, "modifiers");
  o.downdrag = flag(options, "downdrag");
  o.tip = read_choice(text_field(child(p, "pile"), "pile.tip"), TipCondition::closed);
  o.capacity = read_capacity(child(p, "capacity"));
  o.solver.increments = number_field(solver, "solver.increments");
  o.solver.align_boundaries = flag(solver, "align_boundaries");
  o.solver.max_iterations = number_field(solver, "solver.max_iterations");
  o.solver.tolerance = number_field(solver, "solver.tolerance");
  o.loading.direction =
      read_choice(text_field(loading, "loading.direction"), LoadDirection::compression);
  o.loading.control =
      read_choice(text_field(loading, "loading.control"), LoadControl::tip_movement);
  o.transfer = read_transfer(p);
  return o;
}

}  // namespace tarvex::engine
