#include "engine/profile/options.h"

#include <limits>

namespace tarvex::engine {

namespace {

using base::child;
using base::flag;
using base::number_or;
using base::text_or;

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

AnalysisMode mode_of(std::string_view t) {
  if (t == "capacity") return AnalysisMode::capacity;
  if (t == "settlement") return AnalysisMode::settlement;
  return AnalysisMode::combined;
}

TipCondition tip_of(std::string_view t) {
  if (t == "Open \u00b7 plugged") return TipCondition::open_plugged;
  if (t == "Open \u00b7 unplugged") return TipCondition::open_unplugged;
  if (t == "Open \u00b7 automatic plug") return TipCondition::open_automatic;
  return TipCondition::closed;
}

LoadDirection direction_of(std::string_view t) {
  if (t == "Uplift") return LoadDirection::uplift;
  if (t == "Signed") return LoadDirection::signed_;
  return LoadDirection::compression;
}

DesignBasis design_of(std::string_view t) {
  if (t == "ASD") return DesignBasis::asd;
  if (t == "LRFD") return DesignBasis::lrfd;
  return DesignBasis::nominal;
}

CapacityOptions read_capacity(const base::Json& c) {
  CapacityOptions o;
  const base::Json& methods = child(c, "methods");
  if (methods.is_array())
    for (const base::Json& m : methods)
      if (m.is_string()) o.methods.push_back(method_of(m.get_ref<const std::string&>()));
  o.reference = method_of(text_or(c, "reference", "API"));
  o.increment = number_or(c, "increment", 0.0);
  o.shaft_start = number_or(c, "shaft_start", 0.0);
  o.tip_average = number_or(c, "tip_average", 0.0);
  o.design = design_of(text_or(c, "design", "Nominal"));
  o.safety_factor = number_or(c, "safety_factor", 2.5);
  o.uplift_factor = number_or(c, "uplift_factor", 0.8);
  o.phi_shaft = number_or(c, "phi_shaft", 0.55);
  o.phi_tip = number_or(c, "phi_tip", 0.5);
  o.include_weight = flag(c, "include_weight");
  o.usace_dc = text_or(c, "usace_dc", "Diameter") == "3500 psf"
                   ? UsaceCriticalDepth::stress_3500_psf
                   : UsaceCriticalDepth::diameter;
  o.drained_clay_toe = text_or(c, "clay_toe") == "Drained";
  o.print_every = number_or(c, "print_every", 1.0);
  return o;
}

TransferOptions read_transfer(const base::Json& p) {
  const base::Json& t = child(p, "transfer");
  TransferOptions o;
  o.drilled = text_or(child(p, "options"), "installation", "Driven pile") == "Drilled shaft";
  o.usace = text_or(t, "method", "Soil models") == "USACE" && !o.drilled;
  o.shaft_manual = text_or(t, "shaft_source", "Automatic") == "Manual";
  o.tip_manual = text_or(t, "tip_source", "Automatic") == "Manual";
  o.clay_model = text_or(t, "clay_model", "API");
  o.sand_model = text_or(t, "sand_model", "API");
  o.shaft_curves = read_shaft_tables(child(t, "shaft_curves"));
  o.tip_points = read_curve_rows(child(t, "tip_points"));
  return o;
}

}  // namespace

std::string_view load_control_name(LoadControl control) {
  return control == LoadControl::head_load ? "Head load" : "Tip movement";
}

std::vector<CurveRow> read_curve_rows(const base::Json& rows) {
  std::vector<CurveRow> out;
  if (!rows.is_array()) return out;
  out.reserve(rows.size());
  for (const base::Json& row : rows)
    out.push_back({number_or(row, "movement", NONE), number_or(row, "resistance", NONE)});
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
  o.mode = mode_of(text_or(options, "mode", "combined"));
  o.units = text_or(options, "units", "SI");
  o.water_enabled = flag(water, "enabled");
  o.water_depth = number_or(water, "depth", 0.0);
  o.cpt = flag(options, "cpt");
  o.modifiers = flag(options, "modifiers");
  o.downdrag = flag(options, "downdrag");
  o.tip = tip_of(text_or(child(p, "pile"), "tip", "Closed end"));
  o.capacity = read_capacity(child(p, "capacity"));
  o.solver.increments = number_or(solver, "increments", 100.0);
  o.solver.align_boundaries = flag(solver, "align_boundaries");
  o.solver.max_iterations = number_or(solver, "max_iterations", 0.0);
  o.solver.tolerance = number_or(solver, "tolerance", 0.0);
  o.loading.direction = direction_of(text_or(loading, "direction", "Compression"));
  o.loading.control = text_or(loading, "control") == "Head load" ? LoadControl::head_load
                                                                 : LoadControl::tip_movement;
  o.transfer = read_transfer(p);
  return o;
}

}  // namespace tarvex::engine
