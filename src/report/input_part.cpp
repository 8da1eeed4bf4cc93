#include "report/input_part.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/errors.h"
#include "base/numtext.h"
#include "base/unicode_space.h"
#include "engine/analysis/blank_values.h"
#include "engine/analysis/preview.h"
#include "engine/checks/checks.h"
#include "model/choices.h"
#include "model/drafts.h"
#include "model/messages.h"
#include "model/project.h"
#include "model/section_inputs.h"
#include "model/soil_use.h"
#include "model/step_titles.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "report/cells.h"
#include "report/precision.h"
#include "results/transfer_laws.h"

namespace tarvex::report {

using base::Json;

namespace {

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
  if (!object.is_object()) throw WrongTypeError("A report input is not a block of fields.");
  const auto it = object.find(std::string(key));
  if (it == object.end()) throw NotFoundError(std::string(key));
  return *it;
}

// A quantity of the draft as a table or a named value holds it: a number
// stays a number (printed by the table's column), a text stays a text.
const Json& quantity(const Json& v) {
  if ((v.is_number() && !v.is_boolean()) || v.is_string()) return v;
  throw WrongTypeError("A report quantity is not a number.");
}

// A quantity inside a text (a title): a number as the window shows it.
std::string shown_number(const Json& v) {
  const Json& q = quantity(v);
  return q.is_string() ? q.get<std::string>() : model::display_number(q.get<double>());
}

std::string json_text(const Json& v) {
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

std::string text_of(const Json& object, std::string_view key) {
  return json_text(need(object, key));
}

std::string join_texts(const Json& list, std::string_view separator) {
  std::string out;
  if (!list.is_array()) return json_text(list);
  for (const Json& item : list) {
    if (!out.empty()) out += separator;
    out += json_text(item);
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
  const bool drilled = model::spells(text_of(need(draft, "options"), "installation"),
                                     model::Installation::drilled_shaft);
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

// A cell's text as the report shows it: trimmed, LF line ends.
std::string input_cell_text(const Json& value) {
  return with_lf_line_ends(base::trim_space(json_text(value)));
}

// A shown text as a cell: a numeric cell when it reads as a number and the
// column holds quantities, else the text.
Cell cell_of(std::string text, bool may_be_number) {
  if (may_be_number)
    if (std::optional<Num> n = number(text)) return std::move(*n);
  return text;
}

// A column of an input table: its label, the unit of its numbers ("" for
// none) and, when given, the decimals its numbers print with.
struct InputColumn {
  std::string label;
  std::string unit = {};
  std::optional<int> decimals = {};

  std::string header() const { return unit.empty() ? label : label + " (" + unit + ")"; }
  NumberRule rule() const {
    NumberRule r = INPUT_RULE;
    r.decimals = decimals;
    return r;
  }
};

// The cells of an input table, row by row: texts trimmed (those that read as
// numbers numeric cells, except in the project's information and in columns
// of names), numbers with one number of decimals per column. Rows shorter
// than the columns get empty cells.
std::vector<Row> input_cells(const std::string& title, const std::vector<InputColumn>& columns,
                             const std::vector<std::vector<Json>>& rows) {
  std::vector<std::string> headers;
  for (const InputColumn& column : columns)
    headers.push_back(input_cell_text(Json(column.header())));
  std::vector<Row> cells(rows.size());
  for (Row& row : cells) row.reserve(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::vector<double> values;
    for (const std::vector<Json>& row : rows)
      if (c < row.size() && row[c].is_number() && !row[c].is_boolean())
        values.push_back(row[c].get<double>());
    std::vector<Num> numbers = number_cells(std::move(values), {}, columns[c].rule());
    std::size_t next = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      Row& row = cells[r];
      // The project's information stays text, and so do columns of names.
      const bool names = title == "Project" || name_column(headers, c, row);
      const Json* value = c < rows[r].size() ? &rows[r][c] : nullptr;
      if (value && value->is_number() && !value->is_boolean()) {
        Num& n = numbers[next++];
        row.push_back(names ? Cell(std::move(n.text)) : Cell(std::move(n)));
      } else {
        row.push_back(cell_of(value ? input_cell_text(*value) : std::string(), !names));
      }
    }
  }
  return cells;
}

// An input table. One too wide for a page (more columns than a column group
// holds) is cut into column groups of the first column and four more, each
// a table of its own titled "(part k of n)"; but with one or two rows it is
// turned into a key-value table instead, whole: a row per column after the
// first, its label, its value in each row and its unit, under the first
// column's label, the first cell of each row and "Unit". Only the first
// `shown` rows are written (a preview); the decimals count every row.
void write_table(DocumentOutput& out, const std::string& title,
                 const std::vector<InputColumn>& columns,
                 const std::vector<std::vector<Json>>& rows, std::size_t shown = std::size_t(-1)) {
  std::vector<Row> cells = input_cells(title, columns, rows);
  cells.resize(std::min(cells.size(), shown));
  const auto groups = column_groups(columns.size());
  if (groups.size() > 1 && !cells.empty() && rows.size() <= TURNED_ROWS) {
    Table values{title, {input_cell_text(Json(columns[0].label))}, {}};
    for (const Row& row : cells) values.headers.push_back(cell_text(row[0]));
    values.headers.push_back("Unit");
    for (std::size_t c = 1; c < columns.size(); ++c) {
      Row row{input_cell_text(Json(columns[c].label))};
      for (const Row& source : cells) row.push_back(source[c]);
      row.push_back(input_cell_text(Json(columns[c].unit)));
      values.rows.push_back(std::move(row));
    }
    out.titled(title, std::move(values));
    return;
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    Table part{part_title(title, g + 1, groups.size()), {}, {}};
    for (std::size_t c : groups[g])
      part.headers.push_back(input_cell_text(Json(columns[c].header())));
    part.rows.reserve(cells.size());
    for (const Row& row : cells) {
      Row cut;
      cut.reserve(groups[g].size());
      for (std::size_t c : groups[g]) cut.push_back(row[c]);
      part.rows.push_back(std::move(cut));
    }
    const std::string heading = part.title;
    out.titled(heading, std::move(part));
  }
}

// Named values: each number by itself as entered, a "Name" row's value and
// the project's information as text.
void write_named_values(DocumentOutput& out, const std::string& title,
                        const std::string& label_header, const std::string& value_header,
                        const std::vector<NamedValue>& rows) {
  KeyValues values{
      title, input_cell_text(Json(label_header)), input_cell_text(Json(value_header)), {}};
  values.rows.reserve(rows.size());
  for (const auto& [label, value] : rows) {
    std::string shown_label = input_cell_text(Json(label));
    const bool quantity = title != "Project" &&
                          !name_column({values.label_header, values.value_header}, 1,
                                       Row{shown_label});
    Cell cell;
    if (value.is_number() && !value.is_boolean()) {
      Num n = number_cell(value.get<double>());
      cell = quantity ? Cell(std::move(n)) : Cell(std::move(n.text));
    } else {
      cell = cell_of(input_cell_text(value), quantity);
    }
    values.rows.emplace_back(std::move(shown_label), std::move(cell));
  }
  out.titled(title, std::move(values));
}

// A preformatted text joins the open section, as a paragraph does.
void write_preformatted(DocumentOutput& out, std::string text) {
  if (!out.open_title() || base::trim_space(text).empty()) return;
  const auto first = text.find_first_not_of("\r\n");
  const auto last = text.find_last_not_of("\r\n");
  out.block(Preformatted{text.substr(first, last - first + 1)});
}

void write_analysis_settings(const ReportContext& c, DocumentOutput& out) {
  const Json& options = need(c.draft, "options");
  const Json& capacity = need(c.draft, "capacity");
  const std::string mode = text_of(options, "mode");
  const auto entry = std::find_if(model::MODES.begin(), model::MODES.end(),
                                  [&](const auto& m) { return m.key == mode; });
  if (entry == model::MODES.end()) throw NotFoundError(mode);
  std::vector<NamedValue> settings{{"Analysis", Json(std::string(entry->label))},
                                   {"Installation", need(options, "installation")}};
  if (c.steps["capacity"]) {
    settings.emplace_back("Methods", Json(join_texts(need(capacity, "methods"), ", ")));
    settings.emplace_back("Transfer basis", need(capacity, "reference"));
    settings.emplace_back("Design basis", need(capacity, "design"));
  }
  write_named_values(out, "Analysis settings", "Setting", "Value", settings);
}

// The load cases when the loads step is in effect, then the loading in
// words. The tables of rows are titled with their names in the project's
// vocabulary, as the result tables of the same rows are.
void write_loading(const ReportContext& c, DocumentOutput& out) {
  const Json& loading = need(c.draft, "loading");
  if (!c.steps["loads"]) {
    out.paragraph(text_of(loading, "direction"));
    return;
  }
  const std::string control = text_of(loading, "control");
  const bool head = model::spells(control, model::LoadControl::head_load);
  const std::string key = head ? "load" : "tip_movement";
  std::vector<std::vector<Json>> rows;
  for (const Json& row : need(c.draft, "loads"))
    rows.push_back({need(row, "name"), quantity(need(row, key))});
  write_table(out, model::field("loads").reported_label(),
              {{model::field("loads.name").reported_label()},
               {control, model::unit_label(c.system, head ? "force" : "movement")}},
              rows);
  out.paragraph(control + " " + std::string(DOT) + " " + text_of(loading, "direction"));
}

std::string report_number(double x) { return number_cell(x).text; }

// A material as its table shows it: each blank coefficient the analysis
// fills by a rule as the value it used and the rule.
Json with_blank_values(const Json& m, const engine::BlankValues& blanks, std::string_view system) {
  Json shown = m;
  // A field the row lacks is blank as well; it joins the end of the table.
  for (const engine::BlankValue& b : blanks)
    shown[b.key] = engine::blank_text(blanks, b.key, system, report_number);
  return shown;
}

// One table per material, and one of its layer bottom when it varies
// through the layer; without the keys the analysis does not read for it.
void write_soil_parameters(const ReportContext& c, DocumentOutput& out) {
  const std::string label_header = "Parameter (" + c.system + ")";
  const std::vector<engine::BlankValues> blanks = engine::blank_values(c.stored);
  const Json& materials = need(c.draft, "materials");
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const Json& m = materials[i];
    std::vector<std::string> skip;
    for (const auto& [key, reason] : model::field_use::soil_unused(m, c.draft)) skip.push_back(key);
    const std::string name = text_of(m, "name");
    const Json shown = i < blanks.size() ? with_blank_values(m, blanks[i], c.system) : m;
    write_named_values(out, "Soil parameters " + std::string(DOT) + " " + name, label_header,
                       "Value", named_values(shown, skip, c.system));
    if (base::truthy(m.value("gradient", Json(false))))
      write_named_values(out, name + " " + std::string(DOT) + " Layer bottom", label_header, "Value",
                         named_values(need(m, "bottom"), skip, c.system));
  }
}

// The capacity settings the design basis, the direction and the methods
// make matter; the load transfer when its step is in effect; the solver.
void write_method_settings(const ReportContext& c, DocumentOutput& out) {
  const Json& capacity = need(c.draft, "capacity");
  const Json& loading = need(c.draft, "loading");
  const Json& methods = need(capacity, "methods");
  const std::string design = text_of(capacity, "design");
  std::vector<std::string> leave_out;
  if (!model::spells(design, model::DesignBasis::asd)) leave_out.push_back("safety_factor");
  if (!model::spells(design, model::DesignBasis::lrfd))
    leave_out.insert(leave_out.end(), {"phi_shaft", "phi_tip"});
  if (!model::spells(text_of(loading, "direction"), model::LoadDirection::uplift))
    leave_out.push_back("uplift_factor");
  if (!contains(methods, "USACE")) leave_out.push_back("usace_dc");
  const bool cpt_clay =
      methods.is_array() && std::any_of(methods.begin(), methods.end(), [](const Json& m) {
        return m.is_string() && model::field_use::CPT_CLAY.contains(m.get<std::string>());
      });
  if (!cpt_clay) leave_out.push_back("clay_toe");
  const bool other_than_user =
      methods.is_array() && std::any_of(methods.begin(), methods.end(), [](const Json& m) {
        return !model::spells(m, model::Method::user_defined);
      });
  if (!other_than_user) leave_out.push_back("tip_average");

  Json remaining = Json::object();
  for (const auto& [key, value] : capacity.items()) {
    if (std::find(leave_out.begin(), leave_out.end(), key) != leave_out.end()) continue;
    if (!c.steps["capacity"] && key != "uplift_factor") continue;
    remaining[key] = value;
  }
  const auto capacity_rows = named_values(remaining, {}, c.system);
  if (!capacity_rows.empty())
    write_named_values(out, "Capacity settings", "Parameter", "Value", capacity_rows);
  if (c.steps["transfer"])
    write_named_values(out, "Load transfer", "Parameter", "Value",
                       transfer_rows(c.stored, c.draft, c.result, c.system));
  write_named_values(out, "Solver", "Parameter", "Value",
                     named_values(need(c.draft, "solver"), {}, c.system));
}

// The tabulated inputs of the steps in effect (the CPT readings: when the
// project uses a sounding), each only when it has rows; a preview cuts a
// long one to PREVIEW_ROWS rows and says so.
void write_tabulated_inputs(const ReportContext& c, DocumentOutput& out) {
  const Json& draft = c.draft;
  const std::string_view system = c.system;
  const Json& options = need(draft, "options");
  const bool elevations = base::truthy(options.value("use_elevation", Json(false)));
  const InputColumn depth{elevations ? "Elevation" : "Depth", model::unit_label(system, "length")};
  const std::string movement = model::unit_label(system, "movement");
  const std::string stress = model::unit_label(system, "stress");
  const std::string force = model::unit_label(system, "force");
  const std::string modulus = model::unit_label(system, "modulus");

  auto add = [&](const std::string& title, const std::vector<InputColumn>& columns,
                 std::vector<std::vector<Json>> rows) {
    if (rows.empty()) return;
    const std::size_t count = rows.size();
    const std::size_t shown = c.preview ? std::min(count, PREVIEW_ROWS) : count;
    write_table(out, title, columns, rows, shown);
    if (shown < count)
      out.paragraph("Preview: first " + std::to_string(PREVIEW_ROWS) + " of " +
                    std::to_string(count) + " rows. Export includes all rows.");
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

  if (c.steps["loads"]) {
    std::vector<std::vector<Json>> rows;
    std::size_t n = 0;
    for (const Json& entry : rows_of(draft, "output_movements"))
      rows.push_back({Json("Tip step " + std::to_string(++n)), need(entry, "movement")});
    add("Tip-movement profiles (input)", {{"Profile"}, {"Tip movement", movement}},
        std::move(rows));
  }
  if (c.steps["output"])
    add("Output depths of t-z curves", {depth}, column(rows_of(draft, "output_depths"), {"depth"}));
  if (c.steps["settlement"])
    add("Soil movement", {depth, {"Soil movement", movement}},
        column(rows_of(draft, "settlement"), {"depth", "movement"}));
  if (c.steps["modifiers"]) {
    std::vector<std::vector<Json>> rows;
    for (const Json& m : rows_of(draft, "modifiers"))
      rows.push_back({need(m, "depth"), need(m, "shaft"), need(m, "tip"), need(m, "movement"),
                      m.contains("tip_movement") ? m["tip_movement"] : need(m, "movement")});
    add("Load-transfer modification factors",
        {depth, {"t-multiplier"}, {"Q-multiplier"}, {"z-multiplier"}, {"w-multiplier"}},
        std::move(rows));
  }
  if (c.steps["transfer"]) {
    const Json& transfer = need(draft, "transfer");
    if (transfer.value("shaft_source", Json("")) == Json("Manual")) {
      const std::string word = elevations ? "El." : "depth";
      for (const Json& curve : rows_of(transfer, "shaft_curves"))
        add("Manual t-z curve " + std::string(DOT) + " " + text_of(curve, "name") + " " +
                std::string(DOT) + " " + word + " " + shown_number(need(curve, "depth")) + " " +
                model::unit_label(system, "length"),
            {{"Movement z", movement}, {"Unit friction t", stress}},
            column(rows_of(curve, "points"), {"movement", "resistance"}));
    }
    if (transfer.value("tip_source", Json("")) == Json("Manual"))
      add("Manual tip Q-w curve", {{"Tip movement w", movement}, {"Tip force Q", force}},
          column(rows_of(transfer, "tip_points"), {"movement", "resistance"}));
  }
  if (c.steps["load_test"])
    add("Load test data", {{"Load", force}, {"Settlement", movement}},
        column(rows_of(draft, "load_test"), {"load", "movement"}));
  if (base::truthy(options.value("cpt", Json(false))))
    add("CPT readings", {depth, {"qc", modulus}, {"fs", stress}, {"u\u2082", stress}},
        column(rows_of(draft, "cpt"), {"depth", "qc", "fs", "u2"}));
}

// The findings that stop the analysis, with the title of their step.
void write_input_check(const ReportContext& c, DocumentOutput& out) {
  const model::Findings findings = engine::analysis_issues(c.stored);
  if (findings.empty()) return;
  std::vector<std::vector<Json>> rows;
  for (const auto& f : findings) rows.push_back({Json(model::step_title(f.step)), Json(f.message)});
  write_table(out, "Input check", {{"Step"}, {"Message"}}, rows);
}

// The stored project as JSON; a preview only says the export has it. It
// belongs to the section before it.
void write_stored_input(const ReportContext& c, DocumentOutput& out) {
  if (c.preview) {
    out.paragraph("Input appendix included in export.");
    return;
  }
  out.paragraph(
      "m, kN, kPa; modulus and CPT qc in MPa. Includes inactive input retained for later use.");
  write_preformatted(out, with_lf_line_ends(base::write_project_text(c.stored)));
}

// "Pile geometry" and "Pile properties", one row per section: the display
// values of the draft beside the effective perimeter and bearing area of
// the stored section at the same place.
void write_pile_sections(const ReportContext& c, DocumentOutput& out) {
  const std::string_view system = c.system;
  const std::string length = model::unit_label(system, "length");
  const std::string diameter = model::unit_label(system, "diameter");
  const std::string area = model::unit_label(system, "area");
  const std::string modulus = model::unit_label(system, "modulus");
  const Json& sections = need(c.draft, "sections");
  const Json& stored_sections = need(c.stored, "sections");
  auto or_main = [](const Json& s, std::string_view other, std::string_view main) {
    const auto it = s.find(std::string(other));
    return quantity(it != s.end() && base::truthy(*it) ? *it : need(s, main));
  };

  std::vector<std::vector<Json>> geometry;
  std::vector<std::vector<Json>> properties;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Json& s = sections[i];
    const engine::SectionOutline effective = engine::section_outline(stored_sections.at(i));
    // A value the shape does not read is a gap, as the section editor leaves it out.
    const std::string shape = base::text_or(s, "shape");
    const auto applied = [&](const char* key, const Json& value) {
      return model::section_key_applies(shape, key) ? value : Json("");
    };
    geometry.push_back({need(s, "name"), need(s, "shape"), quantity(need(s, "length")),
                        applied("diameter", quantity(need(s, "diameter"))),
                        applied("diameter_bottom", or_main(s, "diameter_bottom", "diameter")),
                        applied("width", quantity(need(s, "width"))),
                        applied("wall", quantity(need(s, "wall"))),
                        Json(model::shown(effective.perimeter, system, "length")),
                        Json(model::shown(effective.base, system, "area")),
                        s.value("nordlund_type", model::default_of("sections.nordlund_type"))});
    properties.push_back({need(s, "name"),
                          s.value("material", model::default_of("sections.material")),
                          quantity(need(s, "modulus")), or_main(s, "modulus_bottom", "modulus"),
                          quantity(need(s, "unit_weight")), applied("area", quantity(need(s, "area"))),
                          applied("perimeter", quantity(need(s, "perimeter"))),
                          applied("base_area", quantity(need(s, "base_area")))});
  }
  write_table(out, "Pile geometry",
              {{"Section"},
               {"Shape"},
               {"Length", length},
               {"Diameter / depth", diameter},
               {"Bottom diameter", diameter},
               {"Width", diameter},
               {"Wall", diameter},
               {"Perimeter", length},
               {"Bearing area", area},
               {"Nordlund type"}},
              geometry);
  write_table(out, "Pile properties",
              {{"Section"},
               {"Material"},
               {"E", modulus},
               {"E at bottom", modulus},
               {"Unit weight", model::unit_label(system, "unit_weight")},
               {"Input area", area},
               {"Input perimeter", length},
               {"Input bearing area", area}},
              properties);
  out.paragraph(
      "For circular, pipe and rectangular sections, area and perimeter are calculated from "
      "dimensions. Input bearing area 0 uses the section default.");
}

// The free length, batter and tip, and the water table as a depth, or as an
// elevation beside the soil surface's when the project uses elevations.
void write_pile_and_water(const ReportContext& c, DocumentOutput& out) {
  const std::string length = model::unit_label(c.system, "length");
  const model::ElevationSetting level = model::elevation(c.stored);
  const Json& pile = need(c.draft, "pile");
  const Json& water = need(c.draft, "water");
  std::vector<NamedValue> settings{
      {"Free length (" + length + ")", quantity(need(pile, "free_length"))},
      {"Batter from vertical (degrees)", quantity(need(pile, "batter"))},
      {"Tip condition", need(pile, "tip")},
      {"Water table", Json(base::truthy(need(water, "enabled")) ? "Yes" : "No")}};
  if (level.use) {
    const double water_depth = base::number_or(need(need(c.stored, "water"), "depth"), 0.0);
    settings.emplace_back("Water table elevation (" + length + ")",
                          Json(model::shown(level.surface - water_depth, c.system, "length")));
    settings.emplace_back("Soil surface elevation (" + length + ")",
                          Json(model::shown(level.surface, c.system, "length")));
  } else {
    settings.emplace_back("Water depth (" + length + ")", quantity(need(water, "depth")));
  }
  write_named_values(out, "Pile / water settings", "Setting", "Value", settings);
}

// The layers from the top, each with its material's name ("Unassigned"
// when none has its id).
void write_soil_layers(const ReportContext& c, DocumentOutput& out) {
  std::vector<std::vector<Json>> layers;
  const Json& materials = need(c.draft, "materials");
  std::int64_t position = 0;
  for (const Json& layer : need(c.draft, "layers")) {
    const Json& id = need(layer, "material_id");
    std::string name = "Unassigned";
    for (const Json& m : materials)
      if (m.contains("id") && base::value_equals(m["id"], id)) {
        name = text_of(m, "name");
        break;
      }
    layers.push_back({Json(++position), quantity(need(layer, "thickness")), Json(name)});
  }
  // Thicknesses with the two decimals of the window's layer table.
  write_table(out, model::field("layers").reported_label(),
              {{"Layer"}, {"Thickness", model::unit_label(c.system, "length"), 2}, {"Material"}}, layers);
}

}  // namespace

ReportContext::ReportContext(const Json& stored_project, const Json* current_result,
                             const Json& report_choices, bool preview_only)
    : stored(stored_project),
      result(current_result),
      choices(report_choices),
      preview(preview_only),
      draft(model::convert(stored, text_of(need(stored, "options"), "units"))),
      system(model::display_system(draft)),
      steps(model::effective_steps(stored)) {}

bool chosen(const Json& choices, std::string_view key, bool fallback) {
  if (!choices.is_object()) return fallback;
  const auto it = choices.find(std::string(key));
  return it == choices.end() ? fallback : base::truthy(*it);
}

void write_analysis_status(DocumentOutput& out) {
  out.section("Analysis status");
  out.paragraph(
      "Input data only. No capacity or settlement has been calculated for the current input.");
}

void write_project_information(const ReportContext& c, DocumentOutput& out) {
  std::vector<NamedValue> rows;
  for (const auto& [key, value] : need(c.draft, "info").items()) {
    if (!base::truthy(value)) continue;
    // A key without a record (a later version's) is named by its words.
    const model::FieldRecord* record = model::find_field("info." + key);
    rows.emplace_back(record != nullptr ? record->reported_label() : title_words(key),
                      Json(json_text(value)));
  }
  write_named_values(out, "Project", "Field", "Input", rows);
}

void write_input_settings(const ReportContext& c, DocumentOutput& out) {
  write_analysis_settings(c, out);
  write_loading(c, out);
  if (chosen(c.choices, "soil_parameters", true)) write_soil_parameters(c, out);
  if (chosen(c.choices, "method_settings", true)) write_method_settings(c, out);
  write_tabulated_inputs(c, out);
  write_input_check(c, out);
  if (chosen(c.choices, "stored_input", false)) write_stored_input(c, out);
}

void write_geometry(const ReportContext& c, DocumentOutput& out) {
  write_pile_sections(c, out);
  write_pile_and_water(c, out);
  write_soil_layers(c, out);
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
      label += " (" + model::unit_label(system, record->unit) + ")";
    Json shown = value;
    if (value.is_boolean()) shown = value.get<bool>() ? "Yes" : "No";
    rows.emplace_back(std::move(label), std::move(shown));
  }
  return rows;
}

}  // namespace tarvex::report
