/*
 * Decides what a report can contain and which parts are switched on. report_choices lists the
 * offers from the project and result, report_selection lays their defaults under the project's
 * stored choices, and report_options_of reduces that selection to one true or false per offer. The
 * three are meant to run in this order, with the same list of choices handed to the last two. The
 * project and result are only read.
 */
#include "ui/report/report_choices.h"

#include <optional>
#include <set>
#include <tuple>

#include "model/units.h"
#include "model/vocabulary.h"
#include "results/builder.h"

namespace tarvex::ui {

using base::Json;

namespace {

// A missing key, a null and an empty container all count as nothing to show.
bool non_empty(const Json& result, const char* key) {
  const auto it = result.find(key);
  return it != result.end() && !it->is_null() && !it->empty();
}

}  // namespace

std::vector<ReportChoice> report_choices(const Json& project,
                                         const std::shared_ptr<const Json>& result) {
  std::vector<ReportChoice> out;
  std::vector<results::ResultTable> tables;
  std::set<std::string> categories;
  std::string system = "SI";
  // Without a result, tables and categories stay empty, and the tests on them further down drop
  // the dependent choices.
  if (result) {
    const model::ElevationSetting level = model::elevation(project);
    system = model::display_system(project);
    tables = results::result_tables(
        result, level.use ? std::optional<double>(level.surface) : std::nullopt);
    for (const auto& t : tables) categories.insert(t.category);
  }

  const char* sections = "Report Sections";
  for (const auto& [key, title, on, section] :
       {std::tuple{"inputs", "Project & settings", true, ""},
        std::tuple{"soil_parameters", "Soil parameters", true, "inputs"},
        std::tuple{"method_settings", "Method settings", true, "inputs"},
        std::tuple{"geometry", "Pile & soil geometry", true, ""},
        std::tuple{"capacity", "Capacity", true, ""},
        std::tuple{"settlement", model::LOAD_SETTLEMENT, true, ""},
        std::tuple{"profiles", "Depth profiles", true, ""},
        std::tuple{"transfer", "Transfer curves", true, ""},
        std::tuple{"sweep_profiles", "Tip-movement step profiles", false, ""},
        std::tuple{"generated_transfer", "Layer t-z curves", false, ""}}) {
    const std::string k = key;
    // Only these four depend on the tables. If every table has the category "capacity", then
    // "settlement", "profiles" and "transfer" are skipped, while "sweep_profiles" and
    // "generated_transfer" are offered regardless.
    const bool by_result =
        k == "capacity" || k == "settlement" || k == "profiles" || k == "transfer";
    if (by_result && !categories.contains(k)) continue;
    out.push_back({k, title, sections, on, section});
  }

  // On by default unless the project carries the "_blank" flag.
  out.push_back(
      {"model2d", "2D model overview", "Model Views", !base::flag(project, "_blank"), ""});
  out.push_back({"model3d", "3D model overview", "Model Views", false, ""});

  if (result) {
    // The third entry names the part of the result that a chart draws on, and several charts may
    // share one: a non-empty "cases" offers settlement, force and movement together. The "chart:"
    // prefix keeps the key "chart:capacity" apart from the section "capacity".
    for (const auto& [key, title, part, on] :
         {std::tuple{"capacity", "Capacity", "capacity", true},
          std::tuple{"settlement", model::LOAD_SETTLEMENT, "cases", true},
          std::tuple{"force", "Axial force", "cases", false},
          std::tuple{"movement", "Pile movement", "cases", false},
          std::tuple{"unit_shaft", "Unit shaft resistance", "capacity", false},
          std::tuple{"combined_capacity", "Combined capacity", "capacity", false},
          std::tuple{"auto_tz", "Layer t-z", "generated_shaft_curves", false},
          std::tuple{"tz", "Shaft t-z", "shaft_curves", false},
          std::tuple{"qw", "Tip Q-w", "tip_curve", false}})
      if (non_empty(*result, part))
        out.push_back({std::string("chart:") + key, title, "Result Charts", on, ""});
    // The table's category doubles as its section, which links a "capacity" table to the Capacity
    // section offered above.
    for (const auto& t : tables)
      out.push_back({"table:" + t.key, t.heading(system), "Result Tables", true, t.category});
  }

  out.push_back({"stored_input", "Input appendix", "Additional Data", false, "inputs"});
  out.push_back({"diagnostics", "Calculation details", "Additional Data", false, ""});
  return out;
}

Json report_selection(const Json& project, const std::shared_ptr<const Json>& result,
                      const std::vector<ReportChoice>& choices) {
  // Starts from a copy of the stored choices, so keys that are not offered now survive in the
  // selection. A project that is no object, or whose "report" is none, starts empty.
  Json selection = Json::object();
  if (project.is_object())
    if (const auto it = project.find("report"); it != project.end() && it->is_object())
      selection = *it;
  if (!selection.contains("stored_input")) selection["stored_input"] = false;
  for (const ReportChoice& c : choices)
    if (!selection.contains(c.key)) selection[c.key] = c.default_on;
  // Assigned without a contains test, unlike the defaults above, so a stored false does not
  // survive once there is a result.
  if (result) selection["charts"] = true;
  return selection;
}

Json report_options_of(const std::vector<ReportChoice>& choices, const Json& selection) {
  Json options = Json::object();
  // Walks the choices and not the selection, so stored keys without an offer, and "charts", which
  // report_choices never lists, do not reach the options.
  for (const ReportChoice& c : choices) {
    const auto it = selection.find(c.key);
    options[c.key] = it != selection.end() ? base::truthy(*it) : c.default_on;
  }
  return options;
}

}  // namespace tarvex::ui
