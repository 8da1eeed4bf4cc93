#include "model/input_use.h"

#include <initializer_list>

#include "model/choices.h"
#include "model/soil_use.h"
#include "model/vocabulary.h"

namespace tarvex::model::field_use {

namespace {

using base::Json;

// A choice of a block as the engine reads it: the stored text, else the
// field's default.
std::string setting(const Json& p, std::string_view block, std::string_view key) {
  return base::text_or(base::child(p, block), key,
                       default_text(std::string(block) + "." + std::string(key)));
}

bool switched_on(const Json& p, std::string_view block, std::string_view key) {
  return base::flag(base::child(p, block), key);
}

std::string while_off(std::string_view block, std::string_view key) {
  return "while " + std::string(block) + "." + std::string(key) + " is false";
}

// The settings the rules below ask about, read once.
struct Settings {
  explicit Settings(const Json& p)
      : project(p),
        mode(setting(p, "options", "mode")),
        response(!spells(mode, AnalysisMode::capacity)),
        capacity(!spells(mode, AnalysisMode::settlement)),
        aligned(switched_on(p, "solver", "align_boundaries")),
        in_mode("while options.mode is " + mode) {}

  // Whether a capacity run (capacity or combined mode) reads the method
  // inputs of one of names: a method of that name is listed, or it is the
  // reference that the combined mode's load transfer reads.
  bool method_read(std::initializer_list<std::string_view> names) const {
    const Json& c = base::child(project, "capacity");
    const Json& methods = base::child(c, "methods");
    const std::string reference = base::text_or(c, "reference");
    for (std::string_view name : names) {
      if (response && reference == name) return true;
      if (!methods.is_array()) continue;
      for (const Json& m : methods)
        if (m.is_string() && m.get_ref<const std::string&>() == name) return true;
    }
    return false;
  }

  const Json& project;
  std::string mode;
  bool response;  // the load-settlement part runs
  bool capacity;  // the capacity part runs
  bool aligned;   // solver.align_boundaries: table depths become pile nodes
  std::string in_mode;
};

// The load-settlement tables and blocks, read only when that part runs.
std::optional<std::string> response_input(const Settings& s, std::string_view top,
                                          std::string_view key) {
  const Json& p = s.project;
  if (top == "settlement" || top == "modifiers") {
    const std::string_view option = top == "settlement" ? "downdrag" : "modifiers";
    if (!switched_on(p, "options", option)) return while_off("options", option);
    // Without the settlement part only their depths count, as nodes of the
    // capacity rows when the boundaries are aligned.
    if (!s.response && !(s.aligned && (key.empty() || key == "depth"))) return s.in_mode;
    return std::nullopt;
  }
  if (top == "load_test") {
    // Every mode carries the readings into the result once they are on.
    if (!switched_on(p, "options", "load_test")) return while_off("options", "load_test");
    return std::nullopt;
  }
  const bool whole = top == "transfer" || top == "loads" || top == "output_depths" ||
                     top == "output_movements" || top == "output_curve_offset";
  if (!s.response && (whole || (top == "loading" && key == "control") ||
                      (top == "solver" && (key == "max_iterations" || key == "tolerance")) ||
                      (top == "options" && (key == "downdrag" || key == "modifiers") &&
                       !s.aligned)))
    return s.in_mode;
  if (top == "loads" && (key == "load" || key == "tip_movement")) {
    const std::string control = setting(p, "loading", "control");
    if ((key == "load") != spells(control, LoadControl::head_load)) return "while loading.control is " + control;
  }
  if (top == "transfer" && (key == "shaft_curves" || key == "tip_points")) {
    const std::string source = key == "shaft_curves" ? "shaft_source" : "tip_source";
    const std::string held = setting(p, "transfer", source);
    if (!spells(held, CurveSource::manual)) return "while transfer." + source + " is " + held;
  }
  return std::nullopt;
}

// The capacity settings and the section inputs that a mode, the design basis
// or the methods leave unread.
std::optional<std::string> capacity_input(const Settings& s, std::string_view top,
                                          std::string_view key) {
  const Json& p = s.project;
  if (top == "capacity") {
    const std::string design = setting(p, "capacity", "design");
    const bool factors = key == "design" || key == "safety_factor" || key == "phi_shaft" ||
                         key == "phi_tip" || key == "print_every";
    if (!s.capacity && factors) return s.in_mode;
    if ((key == "safety_factor" && !spells(design, DesignBasis::asd)) ||
        ((key == "phi_shaft" || key == "phi_tip") && !spells(design, DesignBasis::lrfd)))
      return "while capacity.design is " + design;
    if (key == "uplift_factor") {
      const std::string direction = setting(p, "loading", "direction");
      if (!spells(direction, LoadDirection::uplift)) return "while loading.direction is " + direction;
    }
    // Settlement mode reads the reference method's resistances, and with
    // them settings of its own: only the capacity modes are judged here.
    if (s.capacity && key == "usace_dc" && !s.method_read({"USACE"}))
      return std::string("while capacity.methods lists no USACE");
    if (s.capacity && key == "clay_toe" && !s.method_read({"ICP", "UWA", "Fugro"}))
      return std::string("while capacity.methods lists none of ICP, UWA and Fugro");
    return std::nullopt;
  }
  if (top != "sections") return std::nullopt;
  if ((key == "modulus" || key == "modulus_bottom") && !s.response &&
      !s.method_read({"Revised Lambda"}))
    return s.in_mode + " and capacity.methods lists no Revised Lambda";
  if (key == "unit_weight" && !switched_on(p, "capacity", "include_weight"))
    return while_off("capacity", "include_weight");
  if (key == "nordlund_type" && s.capacity && !s.method_read({"FHWA", "USACE"}))
    return std::string("while capacity.methods lists neither FHWA nor USACE");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> input_unused(const Json& p, std::string_view top,
                                        std::string_view key) {
  if (!p.is_object()) return std::nullopt;
  const Settings s(p);
  if (top == "cpt" && !switched_on(p, "options", "cpt")) return while_off("options", "cpt");
  if (top == "water" && key == "depth" && !switched_on(p, "water", "enabled"))
    return while_off("water", "enabled");
  if (std::optional<std::string> why = response_input(s, top, key)) return why;
  return capacity_input(s, top, key);
}

std::optional<std::string> material_unused(const Json& p, std::size_t row,
                                           std::string_view key) {
  if (!p.is_object()) return std::nullopt;
  const Json& rows = base::child(p, "materials");
  if (!rows.is_array() || row >= rows.size() || !rows[row].is_object()) return std::nullopt;
  for (const auto& [name, clause] : soil_unused_clauses(rows[row], p))
    if (name == key) return clause;
  return std::nullopt;
}

}  // namespace tarvex::model::field_use
