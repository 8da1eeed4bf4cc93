#include "report/input_part.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/errors.h"
#include "base/numtext.h"
#include "engine/analysis/preview.h"
#include "engine/checks/checks.h"
#include "model/drafts.h"
#include "model/messages.h"
#include "model/project.h"
#include "model/soil_use.h"
#include "model/step_titles.h"
#include "model/units.h"
#include "model/validation_materials.h"
#include "model/vocabulary.h"
#include "report/cells.h"
#include "results/html.h"
#include "results/transfer_laws.h"

namespace tarvex::report {

namespace {

using results::html_escape;

constexpr std::string_view DOT = "\u00b7";  // middle dot of titles

// The record of a key of the named-value tables: a soil field, a
// layer-bottom field, or a setting of the capacity, transfer and solver
// blocks (their keys differ).
const model::FieldRecord* named_record(std::string_view key) {
  for (std::string_view block : {"materials", "capacity", "transfer", "solver"})
    if (const model::FieldRecord* r =
            model::find_field(std::string(block) + "." + std::string(key)))
      return r;
  return nullptr;
}

const Json& need(const Json& object, std::string_view key) {
  if (!object.is_object()) throw TypeError("A report input is not a block of fields.");
  const auto it = object.find(std::string(key));
  if (it == object.end()) throw LookupError(std::string(key));
  return *it;
}

// A document text or a number's display text: numbers as the reports show them,
// texts stay as they are.
std::string shown_value(const Json& v) {
  if (v.is_boolean()) return v.get<bool>() ? "Yes" : "No";
  if (v.is_number_integer()) return model::display_number(double(v.get<std::int64_t>()));
  if (v.is_number_unsigned()) return model::display_number(static_cast<double>(v.get<std::uint64_t>()));
  if (v.is_number_float()) return model::display_number(v.get<double>());
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  return base::write_export_line(v);
}

// The formatted number of a document value ("formatted" in the body).
std::string formatted(const Json& v) {
  if (v.is_number() && !v.is_boolean()) return shown_value(v);
  if (v.is_string()) return v.get<std::string>();
  throw TypeError("A report quantity is not a number.");
}

std::string cell_text(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "Yes" : "No";
  if (v.is_null()) return {};
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
  if (v.is_number_float()) return base::shortest(v.get<double>());
  return base::write_export_line(v);
}

// "notes" -> "Notes", "job_number" -> "Job Number".
std::string title_words(std::string_view key) {
  std::string out(key);
  bool start = true;
  for (char& c : out) {
    if (c == '_') c = ' ';
    const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    if (letter) c = static_cast<char>(start ? std::toupper(c) : std::tolower(c));
    start = !letter;
  }
  return out;
}

// "tip_limit" -> "Tip limit".
std::string own_words(std::string_view key) {
  std::string out(key);
  for (std::size_t i = 0; i < out.size(); ++i) {
    char& c = out[i];
    if (c == '_') c = ' ';
    c = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(c))
                                 : std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

bool choice(const Json& choices, std::string_view key, bool fallback) {
  if (!choices.is_object()) return fallback;
  const auto it = choices.find(std::string(key));
  return it == choices.end() ? fallback : base::truthy(*it);
}

std::string unit_suffix(std::string_view system, std::string_view quantity) {
  return "(" + model::u(system, quantity) + ")";
}

std::string text_of(const Json& object, std::string_view key) {
  return cell_text(need(object, key));
}

std::string join_texts(const Json& list, std::string_view separator) {
  std::string out;
  if (!list.is_array()) return cell_text(list);
  for (const Json& item : list) {
    if (!out.empty()) out += separator;
    out += cell_text(item);
  }
  return out;
}

bool contains(const Json& list, std::string_view item) {
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(),
                     [&](const Json& v) { return v.is_string() && v.get<std::string>() == item; });
}

const Json& rows_of(const Json& draft, std::string_view key) {
  static const Json empty = Json::array();
  const auto it = draft.find(std::string(key));
  return it == draft.end() || !it->is_array() ? empty : *it;
}

// The rows of "Load transfer": the sources and the model settings the
// analysis reads, then the laws of the result (or, before a run, those the
// project will use). A drilled shaft reads no model setting: its curves are
// Reese & O'Neill's whatever the clay and sand models say.
std::vector<NamedValue> transfer_rows(const Json& stored, const Json& draft, const Json* result,
                                      std::string_view system) {
  const Json& transfer = need(draft, "transfer");
  const bool drilled = text_of(need(draft, "options"), "installation") == "Drilled shaft";
  const bool automatic = transfer.value("shaft_source", Json("")) == Json("Automatic") ||
                         transfer.value("tip_source", Json("")) == Json("Automatic");
  const bool usace = transfer.value("method", Json("")) == Json("USACE");
  std::vector<std::string> skip;
  if (drilled || !automatic) skip = {"method", "clay_model", "sand_model"};
  else if (usace) skip = {"clay_model", "sand_model"};
  std::vector<NamedValue> rows = named_values(transfer, skip, system);
  if (const auto laws = results::transfer_laws(stored, result)) {
    std::string shaft;
    for (const std::string& law : laws->shaft) shaft += (shaft.empty() ? "" : ", ") + law;
    if (!shaft.empty()) rows.emplace_back("Shaft t-z law", Json(shaft));
    if (!laws->tip.empty()) rows.emplace_back("Tip Q-w law", Json(laws->tip));
  }
  return rows;
}

}  // namespace

std::string table(std::string_view title, const std::vector<std::string>& headers,
                  const std::vector<std::vector<Json>>& rows) {
  const auto groups = report::column_groups(headers.size());
  std::string out;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // Each part says which it is, as the result tables' parts do: a reader
    // (and a sheet name) tells three parts apart, not two alike continued.
    out += "<h3>" + html_escape(report::part_title(title, g + 1, groups.size()));
    out += "</h3><table border='1' cellspacing='0' cellpadding='5' width='100%'><thead><tr>";
    for (std::size_t c : groups[g]) out += "<th>" + html_escape(headers[c]) + "</th>";
    out += "</tr></thead>";
    for (const auto& row : rows) {
      out += "<tr>";
      for (std::size_t c : groups[g])
        out += "<td>" + html_escape(c < row.size() ? cell_text(row[c]) : std::string()) + "</td>";
      out += "</tr>";
    }
    out += "</table>";
  }
  return out;
}

std::vector<NamedValue> named_values(const Json& data, const std::vector<std::string>& skip,
                                     std::string_view system) {
  std::vector<NamedValue> rows;
  if (!data.is_object()) return rows;
  for (const auto& [key, value] : data.items()) {
    if (key == "id" || key == "color") continue;
    if (std::find(model::UNREAD_SOIL_KEYS.begin(), model::UNREAD_SOIL_KEYS.end(), key) !=
        model::UNREAD_SOIL_KEYS.end())
      continue;
    if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
    if (value.is_array() || value.is_object()) continue;
    const model::FieldRecord* record = named_record(key);
    std::string label = record != nullptr ? record->reported_label() : std::string();
    if (label.empty()) label = own_words(key);
    if (record != nullptr && !record->unit.empty())
      label += " (" + model::u(system, record->unit) + ")";
    Json shown = value;
    if (value.is_boolean()) shown = value.get<bool>() ? "Yes" : "No";
    else if (value.is_number()) shown = shown_value(value);
    rows.emplace_back(std::move(label), std::move(shown));
  }
  return rows;
}

std::string input_tables_html(const Json& stored, const Json& draft, std::string_view system,
                              const TableFn& render, bool preview) {
  const model::EffectiveSteps steps = model::effective_steps(stored);
  const Json& options = need(draft, "options");
  const bool elevations = base::truthy(options.value("use_elevation", Json(false)));
  const std::string depth_header =
      std::string(elevations ? "Elevation" : "Depth") + " " + unit_suffix(system, "length");
  const std::string movement = unit_suffix(system, "movement");
  const std::string stress = unit_suffix(system, "stress");
  const std::string force = unit_suffix(system, "force");
  const std::string modulus = unit_suffix(system, "modulus");

  std::string out;
  auto add = [&](std::string_view title, const std::vector<std::string>& headers,
                 std::vector<std::vector<Json>> rows) {
    for (auto& row : rows)
      for (Json& cell : row)
        if (cell.is_number() && !cell.is_boolean()) cell = shown_value(cell);
    if (preview && rows.size() > 30) {
      const std::size_t count = rows.size();
      rows.resize(30);
      out += render(title, headers, rows);
      out += "<p>Preview: first 30 of " + std::to_string(count) +
             " rows. Export includes all rows.</p>";
    } else if (!rows.empty()) {
      out += render(title, headers, rows);
    }
  };
  auto column = [](const Json& list, std::initializer_list<std::string_view> keys) {
    std::vector<std::vector<Json>> rows;
    for (const Json& entry : list) {
      std::vector<Json> row;
      for (std::string_view k : keys) row.push_back(need(entry, k));
      rows.push_back(std::move(row));
    }
    return rows;
  };

  if (steps["loads"]) {
    std::vector<std::vector<Json>> rows;
    std::size_t n = 0;
    for (const Json& entry : rows_of(draft, "output_movements"))
      rows.push_back({Json("Tip step " + std::to_string(++n)), need(entry, "movement")});
    add("Tip-movement profiles (input)", {"Profile", "Tip movement " + movement}, std::move(rows));
  }
  if (steps["output"])
    add("Output depths of t-z curves", {depth_header},
        column(rows_of(draft, "output_depths"), {"depth"}));
  if (steps["settlement"])
    add("Soil movement", {depth_header, "Soil movement " + movement},
        column(rows_of(draft, "settlement"), {"depth", "movement"}));
  if (steps["modifiers"]) {
    std::vector<std::vector<Json>> rows;
    for (const Json& m : rows_of(draft, "modifiers"))
      rows.push_back({need(m, "depth"), need(m, "shaft"), need(m, "tip"), need(m, "movement"),
                      m.contains("tip_movement") ? m["tip_movement"] : need(m, "movement")});
    add("Load-transfer modification factors",
        {depth_header, "t-multiplier", "Q-multiplier", "z-multiplier", "w-multiplier"},
        std::move(rows));
  }
  if (steps["transfer"]) {
    const Json& transfer = need(draft, "transfer");
    if (transfer.value("shaft_source", Json("")) == Json("Manual")) {
      const std::string word = elevations ? "El." : "depth";
      for (const Json& curve : rows_of(transfer, "shaft_curves"))
        add("Manual t-z curve " + std::string(DOT) + " " + text_of(curve, "name") + " " +
                std::string(DOT) + " " + word + " " + formatted(need(curve, "depth")) + " " +
                model::u(system, "length"),
            {"Movement z " + movement, "Unit friction t " + stress},
            column(rows_of(curve, "points"), {"movement", "resistance"}));
    }
    if (transfer.value("tip_source", Json("")) == Json("Manual"))
      add("Manual tip Q-w curve", {"Tip movement w " + movement, "Tip force Q " + force},
          column(rows_of(transfer, "tip_points"), {"movement", "resistance"}));
  }
  if (steps["load_test"])
    add("Load test data", {"Load " + force, "Settlement " + movement},
        column(rows_of(draft, "load_test"), {"load", "movement"}));
  if (base::truthy(options.value("cpt", Json(false))))
    add("CPT readings", {depth_header, "qc " + modulus, "fs " + stress, "u\u2082 " + stress},
        column(rows_of(draft, "cpt"), {"depth", "qc", "fs", "u2"}));
  return out;
}

std::string report_body_html(const ReportInput& input, const Json* selection, bool preview) {
  const Json& stored = input.project;
  const Json& choices = selection ? *selection : stored.value("report", Json::object());
  const Json draft = model::convert(stored, text_of(need(stored, "options"), "units"));
  const std::string system = text_of(need(draft, "options"), "units");
  const Json& options = need(draft, "options");
  const bool result = input.result != nullptr;

  std::string out =
      "<html><head><style>"
      "\n        body {font-family:'Segoe UI';font-size:9pt;color:#25333e;}"
      "\n        h1 {font-size:20pt;color:#145c88;margin-bottom:6px;}"
      "\n        h2 {font-size:13pt;color:#145c88;margin-top:24px;}"
      "\n        h3 {font-size:10pt;margin-top:16px;margin-bottom:6px;}"
      "\n        table {border-collapse:collapse;border-color:#b5c3cc;}"
      "\n        th {background-color:#e8eff4;font-weight:600;text-align:left;}"
      "\n        td {vertical-align:top;} p {margin:6px 0;} pre {white-space:pre-wrap;}"
      "\n        </style></head><body><h1>Tarvex</h1>";
  out += "<p>Axial pile " + std::string(result ? "analysis" : "input") + " report " +
         std::string(DOT) + " " + html_escape(system) + "</p>";
  if (!result)
    out +=
        "<p><b>Input data only. No capacity or settlement has been calculated for the current "
        "input.</b></p>";

  auto write_table = [&](std::string_view title, const std::vector<std::string>& headers,
                         const std::vector<std::vector<Json>>& rows) {
    out += table(title, headers, rows);
  };
  auto named_table = [&](std::string_view title, std::vector<std::string> headers,
                         const std::vector<NamedValue>& values) {
    std::vector<std::vector<Json>> rows;
    for (const auto& [label, value] : values) rows.push_back({Json(label), value});
    write_table(title, headers, rows);
  };

  if (choice(choices, "inputs", false)) {
    // Project information: entries with a value, in the record's order.
    std::vector<std::vector<Json>> info_rows;
    for (const auto& [key, value] : need(draft, "info").items()) {
      if (!base::truthy(value)) continue;
      info_rows.push_back({Json(key == "engineer" ? std::string("Designer") : title_words(key)),
                           Json(cell_text(value))});
    }
    write_table("Project", {"Field", "Input"}, info_rows);

    const model::EffectiveSteps steps = model::effective_steps(stored);
    const Json& capacity = need(draft, "capacity");
    const Json& loading = need(draft, "loading");

    const std::string mode = text_of(options, "mode");
    const auto entry = std::find_if(model::MODES.begin(), model::MODES.end(),
                                    [&](const auto& m) { return m.key == mode; });
    if (entry == model::MODES.end()) throw LookupError(mode);
    std::vector<std::vector<Json>> settings{{Json("Analysis"), Json(std::string(entry->label))},
                                            {Json("Installation"), need(options, "installation")}};
    if (steps["capacity"]) {
      settings.push_back({Json("Methods"), Json(join_texts(need(capacity, "methods"), ", "))});
      settings.push_back({Json("Transfer basis"), need(capacity, "reference")});
      settings.push_back({Json("Design basis"), need(capacity, "design")});
    }
    write_table("Analysis settings", {"Setting", "Value"}, settings);

    if (steps["loads"]) {
      const std::string control = text_of(loading, "control");
      const bool head = control == "Head load";
      const std::string key = head ? "load" : "tip_movement";
      std::vector<std::vector<Json>> rows;
      for (const Json& row : need(draft, "loads"))
        rows.push_back({need(row, "name"), Json(formatted(need(row, key)))});
      write_table("Load Cases",
                  {"Name", control + " (" + model::u(system, head ? "force" : "movement") + ")"},
                  rows);
      out += "<p>" + html_escape(control) + " " + std::string(DOT) + " " +
             html_escape(text_of(loading, "direction")) + "</p>";
    } else {
      out += "<p>" + html_escape(text_of(loading, "direction")) + "</p>";
    }

    if (choice(choices, "soil_parameters", true)) {
      const std::vector<std::string> headers{"Parameter (" + system + ")", "Value"};
      for (const Json& m : need(draft, "materials")) {
        std::vector<std::string> skip;
        for (const auto& [key, reason] : model::field_use::soil_unused(m, draft))
          skip.push_back(key);
        const std::string name = text_of(m, "name");
        named_table("Soil parameters " + std::string(DOT) + " " + name, headers,
                    named_values(m, skip, system));
        if (base::truthy(m.value("gradient", Json(false))))
          named_table(name + " " + std::string(DOT) + " Layer bottom", headers,
                      named_values(need(m, "bottom"), skip, system));
      }
    }

    if (choice(choices, "method_settings", true)) {
      const Json& methods = need(capacity, "methods");
      const std::string design = text_of(capacity, "design");
      std::vector<std::string> leave_out;
      if (design != "ASD") leave_out.push_back("safety_factor");
      if (design != "LRFD") leave_out.insert(leave_out.end(), {"phi_shaft", "phi_tip"});
      if (text_of(loading, "direction") != "Uplift") leave_out.push_back("uplift_factor");
      if (!contains(methods, "USACE")) leave_out.push_back("usace_dc");
      const bool cpt_clay =
          methods.is_array() && std::any_of(methods.begin(), methods.end(), [](const Json& m) {
            return m.is_string() && model::field_use::CPT_CLAY.contains(m.get<std::string>());
          });
      if (!cpt_clay) leave_out.push_back("clay_toe");
      const bool other_than_user =
          methods.is_array() && std::any_of(methods.begin(), methods.end(), [](const Json& m) {
            return !(m.is_string() && m.get<std::string>() == "User defined");
          });
      if (!other_than_user) leave_out.push_back("tip_average");

      Json remaining = Json::object();
      for (const auto& [key, value] : capacity.items()) {
        if (std::find(leave_out.begin(), leave_out.end(), key) != leave_out.end()) continue;
        if (!steps["capacity"] && key != "uplift_factor") continue;
        remaining[key] = value;
      }
      const auto capacity_rows = named_values(remaining, {}, system);
      if (!capacity_rows.empty())
        named_table("Capacity settings", {"Parameter", "Value"}, capacity_rows);
      if (steps["transfer"])
        named_table("Load transfer", {"Parameter", "Value"},
                    transfer_rows(stored, draft, input.result.get(), system));
      named_table("Solver", {"Parameter", "Value"},
                  named_values(need(draft, "solver"), {}, system));
    }

    out += input_tables_html(stored, draft, system, TableFn(table), preview);

    const model::Findings findings = engine::analysis_issues(stored);
    if (!findings.empty()) {
      std::vector<std::vector<Json>> rows;
      for (const auto& f : findings) rows.push_back({Json(model::step_title(f.step)), Json(f.message)});
      write_table("Input check", {"Step", "Message"}, rows);
    }

    if (choice(choices, "stored_input", false)) {
      if (preview) out += "<p>Input appendix included in export.</p>";
      else
        out +=
            "<h3>Complete stored input (canonical units)</h3><p>m, kN, kPa; modulus and CPT qc in "
            "MPa. Includes inactive input retained for later use.</p><pre style='font-size:8pt'>" +
            html_escape(base::write_project_text(stored)) + "</pre>";
    }
  }

  if (choice(choices, "geometry", false)) {
    const std::string length = model::u(system, "length");
    const std::string diameter = model::u(system, "diameter");
    const std::string area = model::u(system, "area");
    const std::string modulus = model::u(system, "modulus");
    const Json& sections = need(draft, "sections");
    const Json& stored_sections = need(stored, "sections");
    auto or_main = [](const Json& s, std::string_view other, std::string_view main) {
      const auto it = s.find(std::string(other));
      return formatted(it != s.end() && base::truthy(*it) ? *it : need(s, main));
    };

    std::vector<std::vector<Json>> geometry;
    std::vector<std::vector<Json>> properties;
    for (std::size_t i = 0; i < sections.size(); ++i) {
      const Json& s = sections[i];
      const engine::SectionOutline effective = engine::section_outline(stored_sections.at(i));
      geometry.push_back({need(s, "name"), need(s, "shape"), Json(formatted(need(s, "length"))),
                          Json(formatted(need(s, "diameter"))),
                          Json(or_main(s, "diameter_bottom", "diameter")),
                          Json(formatted(need(s, "width"))), Json(formatted(need(s, "wall"))),
                          Json(model::display_number(model::shown(effective.perimeter, system, "length"))),
                          Json(model::display_number(model::shown(effective.base, system, "area"))),
                          s.value("nordlund_type", model::default_of("sections.nordlund_type"))});
      properties.push_back(
          {need(s, "name"), s.value("material", model::default_of("sections.material")),
           Json(formatted(need(s, "modulus"))), Json(or_main(s, "modulus_bottom", "modulus")),
           Json(formatted(need(s, "unit_weight"))), Json(formatted(need(s, "area"))),
           Json(formatted(need(s, "perimeter"))), Json(formatted(need(s, "base_area")))});
    }
    write_table("Pile geometry",
                {"Section", "Shape", "Length (" + length + ")",
                 "Diameter / depth (" + diameter + ")", "Bottom diameter (" + diameter + ")",
                 "Width (" + diameter + ")", "Wall (" + diameter + ")",
                 "Perimeter (" + length + ")", "Bearing area (" + area + ")", "Nordlund type"},
                geometry);
    write_table(
        "Pile properties",
        {"Section", "Material", "E (" + modulus + ")", "E at bottom (" + modulus + ")",
         "Unit weight (" + model::u(system, "unit_weight") + ")", "Input area (" + area + ")",
         "Input perimeter (" + length + ")", "Input bearing area (" + area + ")"},
        properties);
    out +=
        "<p>For circular, pipe and rectangular sections, area and perimeter are calculated from "
        "dimensions. Input bearing area 0 uses the section default.</p>";

    const model::ElevationSetting level = model::elevation(stored);
    const Json& pile = need(draft, "pile");
    const Json& water = need(draft, "water");
    std::vector<std::vector<Json>> settings{
        {Json("Free length (" + length + ")"), Json(formatted(need(pile, "free_length")))},
        {Json("Batter from vertical (degrees)"), Json(formatted(need(pile, "batter")))},
        {Json("Tip condition"), need(pile, "tip")},
        {Json("Water table"), Json(base::truthy(need(water, "enabled")) ? "Yes" : "No")}};
    if (level.use) {
      const double water_depth = base::number_or(need(need(stored, "water"), "depth"), 0.0);
      settings.push_back(
          {Json("Water table elevation (" + length + ")"),
           Json(model::display_number(model::shown(level.surface - water_depth, system, "length")))});
      settings.push_back({Json("Soil surface elevation (" + length + ")"),
                          Json(model::display_number(model::shown(level.surface, system, "length")))});
    } else {
      settings.push_back(
          {Json("Water depth (" + length + ")"), Json(formatted(need(water, "depth")))});
    }
    write_table("Pile / water settings", {"Setting", "Value"}, settings);

    std::vector<std::vector<Json>> layers;
    const Json& materials = need(draft, "materials");
    std::int64_t position = 0;
    for (const Json& layer : need(draft, "layers")) {
      const Json& id = need(layer, "material_id");
      std::string name = "Unassigned";
      for (const Json& m : materials)
        if (m.contains("id") && base::value_equals(m["id"], id)) {
          name = text_of(m, "name");
          break;
        }
      layers.push_back({Json(++position), Json(formatted(need(layer, "thickness"))), Json(name)});
    }
    write_table("Soil Layers", {"Layer", "Thickness (" + length + ")", "Material"}, layers);
  }

  if (result) {
    const model::ElevationSetting level = model::elevation(stored);
    out += results::result_html(*input.result, system, &choices,
                                level.use ? std::optional<double>(level.surface) : std::nullopt,
                                preview ? std::optional<std::size_t>(30) : std::nullopt);
  }
  const bool any_figure = choice(choices, "model2d", false) || choice(choices, "model3d", false) ||
                          choice(choices, "charts", false);
  if (any_figure && input.figures) out += input.figures(choices);
  out += "</body></html>";
  return out;
}

}  // namespace tarvex::report
