#include "report/builder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>

#include "base/tolerances.h"
#include "model/units.h"
#include "model/vocabulary.h"
#include "report/cells.h"
#include "report/input_part.h"
#include "report/precision.h"
#include "results/builder.h"
#include "results/display.h"

namespace tarvex::report {

namespace {

using base::Json;
using results::ResultTable;

// A chart's section: its title, which result tables it takes, which of
// their columns (all when none are named).
struct Group {
  std::string_view title;
  std::function<bool(const ResultTable&)> takes;
  std::set<std::string, std::less<>> fields;
};

const std::vector<Group>& groups() {
  auto category = [](std::string_view c) {
    return [c](const ResultTable& t) { return t.category == c; };
  };
  auto prefix = [](std::string_view p) {
    return [p](const ResultTable& t) { return t.key.starts_with(p); };
  };
  auto none = [](const ResultTable&) { return false; };
  static const std::vector<Group> table{
      {"Capacity", category("capacity"), {}},
      {"Combined capacity", none, {}},
      {"Unit shaft resistance", none, {}},
      {model::LOAD_SETTLEMENT, category("settlement"), {}},
      {"Axial force", prefix("nodes-"), {"force", "depth", "distance"}},
      {"Pile movement", prefix("nodes-"), {"movement", "depth", "distance"}},
      {"Shaft elements", prefix("elements-"), {}},
      {"Shaft t-z", prefix("tz-"), {}},
      {"Tip Q-w", [](const ResultTable& t) { return t.key == "qw"; }, {}},
      {"Layer t-z", prefix("auto-tz-"), {}},
  };
  return table;
}

bool is_model(const Section& s) { return s.title == "Model 2D" || s.title == "Model 3D"; }

// The figures as sections: a picture heads a section of its figure's
// title, and a figure's notes join the section before them (or go when
// there is none).
Document figure_sections(const std::vector<Figure>& figures) {
  DocumentCollector collected;
  DocumentOutput out(collected);
  for (const Figure& figure : figures) {
    if (figure.png)
      out.titled(figure.title,
                 Image{figure.title, figure.png, figure.pixel_ratio, figure.drawing});
    for (const std::string& note : figure.notes) out.paragraph(note);
  }
  return std::move(collected.document);
}

void write_sections(const Document& sections, DocumentOutput& out) {
  for (const Section& s : sections) {
    out.section(s.title);
    for (const Block& b : s.blocks) out.block(b);
  }
}

// "Computed results": the display units, the run's provenance when chosen,
// and the run's warnings in display units.
void write_computed_results(const ReportContext& c, std::optional<double> surface,
                            DocumentOutput& out) {
  out.section("Computed results");
  out.block(Paragraph{});
  out.paragraph("Report display units: " + c.system);
  if (chosen(c.choices, "diagnostics", false))
    for (const auto& [label, value] : results::metadata_rows(*c.result))
      out.paragraph(label + ": " + results::metadata_text(value));
  const auto warnings = c.result->find(engine::keys::WARNINGS);
  if (warnings != c.result->end() && warnings->is_array() && !warnings->empty())
    for (const std::string& note : results::shown_warnings(*c.result, c.system, surface))
      out.paragraph(note);
}

// The head-load search's relative force tolerance of the analysed project.
double solver_tolerance(const Json& project) {
  const Json& solver = project.value("solver", Json::object());
  return solver.is_object() ? base::number_or(solver.value("tolerance", Json()), 0.0) : 0.0;
}

// Below this a result prints as 0 (stored units): a balance or control
// error in force within the head-load search's tolerance of its row
// (tolerance x max(1 kN, |head load|)); any other number within
// base::SAME_VALUE of the largest magnitude of its column (at least 1).
class ResultNoise {
 public:
  ResultNoise(const ResultTable& table, std::size_t column, double solver_tolerance)
      : table_(table), tolerance_(solver_tolerance) {
    const std::string& key = table.columns[column].key;
    error_ = key == engine::keys::BALANCE_ERROR || key == engine::keys::CONTROL_ERROR;
    double largest = 1.0;
    for (const Json& row : table.rows()) {
      const auto value = row.find(key);
      if (value == row.end()) continue;
      if (value->is_number()) largest = std::max(largest, std::fabs(value->get<double>()));
      if (value->is_array())
        for (const Json& item : *value)
          if (item.is_number()) largest = std::max(largest, std::fabs(item.get<double>()));
    }
    plain_ = base::SAME_VALUE * largest;
  }

  // In the stored unit of a cell of unit kind unit in row r.
  double at(std::size_t r, std::string_view unit) const {
    if (!error_ || unit != "force") return plain_;
    const Json& row = table_.rows().at(r);
    const auto head = row.find(engine::keys::HEAD_LOAD);
    const double load = head != row.end() && head->is_number() ? head->get<double>() : 0.0;
    return tolerance_ * std::max(1.0, std::fabs(load));
  }

 private:
  const ResultTable& table_;
  double tolerance_;
  bool error_ = false;
  double plain_ = 0;
};

// One column of a result table as report cells, the first `rows` of its
// rows: texts and "—" for a missing value as the table writes them, numbers in
// the display units with one number of decimals for the whole column
// (every row counts, also those a preview leaves out), a list as its
// numbers joined. The header carries the unit, a control column's too.
struct ReportColumn {
  std::string header;  // the label, then " (" unit ")" when it has a unit
  std::string label;
  std::string unit;  // the display unit's label, "" for none
  std::vector<Cell> cells;
};

ReportColumn report_column(const ResultTable& t, std::size_t c, const std::string& header,
                           const std::string& system, double solver_tolerance, std::size_t rows) {
  const results::ResultColumn& column = t.columns[c];
  const bool name =
      std::find(std::begin(NAME_KEYS), std::end(NAME_KEYS), column.key) != std::end(NAME_KEYS);
  const ResultNoise noise(t, c, solver_tolerance);
  const std::string point = results::decimal_point();
  const std::string separator = point == "," ? "; " : ", ";

  ReportColumn out{header, header, {}, std::vector<Cell>(rows)};
  if (!column.unit.empty() && column.unit != "control") {
    out.unit = model::unit_label(system, column.unit);
    const std::string suffix = " (" + out.unit + ")";
    if (out.label.ends_with(suffix)) out.label.resize(out.label.size() - suffix.size());
  }
  std::vector<double> values, floors;
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // of each row's numbers in values
  std::vector<std::string> units;                          // the unit kinds met, in order
  std::vector<bool> listed(t.row_count(), false);
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    const Json& row = t.rows().at(r);
    const auto found = row.find(column.key);
    const std::size_t first = values.size();
    if (found != row.end() && (found->is_number() || (found->is_array() && !found->empty()))) {
      const std::string unit = t.unit_of(r, c);
      if (std::find(units.begin(), units.end(), unit) == units.end()) units.push_back(unit);
      const double to_shown = unit.empty() ? 1.0 : model::factor(system, unit);
      auto add = [&](const Json& item) {
        if (!item.is_number())
          throw WrongTypeError("Expected a number in a result table, not " +
                          std::string(item.type_name()) + ".");
        values.push_back(t.shown_number(c, item.get<double>(), unit, system));
        floors.push_back(noise.at(r, unit) * std::fabs(to_shown));
      };
      if (found->is_array()) {
        listed[r] = true;
        for (const Json& item : *found) add(item);
      } else {
        add(*found);
      }
    } else if (r < rows) {
      out.cells[r] = t.cell(r, c, system, point);  // a text, or "—" for none
    }
    spans.emplace_back(first, values.size());
  }
  const std::string rule_unit = units.empty() ? column.unit : units.front();
  std::vector<Num> numbers = number_cells(
      std::move(values), floors, result_rule(system, rule_unit == "control" ? "" : rule_unit));
  for (std::size_t r = 0; r < rows; ++r) {
    const auto [first, last] = spans[r];
    if (first == last) continue;
    if (listed[r] && last - first > 1) {
      std::string joined;
      for (std::size_t i = first; i < last; ++i)
        joined += (i == first ? "" : separator) + numbers[i].text;
      out.cells[r] = std::move(joined);
    } else if (name) {
      out.cells[r] = std::move(numbers[first].text);
    } else {
      out.cells[r] = std::move(numbers[first]);
    }
  }
  if (column.unit == "control" && !units.empty()) {
    for (const std::string& unit : units)
      out.unit += (out.unit.empty() ? "" : " / ") + model::unit_label(system, unit);
    out.header += " (" + out.unit + ")";
  }
  return out;
}

// A result table's heading, its place's depth (or elevation) printed as a
// length column of the results prints it: "t-z · depth 13.123 ft", not
// 13.12336.
std::string result_heading(const ResultTable& t, const std::string& system) {
  return t.heading(system, [&](double x) {
    return number_cells({x}, {}, result_rule(system, "length")).front().text;
  });
}

// A table of one or two rows too wide for a page, whole and turned: a row
// per column after the first, its label, its value in each row and its unit,
// under the first column's header, the first cell of each row and "Unit".
// Cut into column groups, each of its rows would stand alone in a part.
Table turned_table(const std::string& heading, const std::vector<ReportColumn>& columns) {
  Table turned{heading, {columns[0].header}, {}};
  for (const Cell& name : columns[0].cells) turned.headers.push_back(cell_text(name));
  turned.headers.push_back("Unit");
  for (std::size_t c = 1; c < columns.size(); ++c) {
    Row row{columns[c].label};
    for (const Cell& value : columns[c].cells) row.push_back(value);
    row.push_back(columns[c].unit);
    turned.rows.push_back(std::move(row));
  }
  return turned;
}

// The blocks of one result table: in a preview a note when it has more than
// PREVIEW_ROWS rows, then one table block per column group, all with the
// table's heading; a table of one or two rows too wide for one group is
// turned instead. fields: the columns kept (all when empty).
std::vector<Block> result_table_blocks(const ResultTable& table,
                                       const std::set<std::string, std::less<>>& fields,
                                       const ReportContext& context) {
  std::optional<ResultTable> filtered;
  if (!fields.empty()) {
    results::Columns columns;
    for (const auto& c : table.columns)
      if (fields.contains(c.key)) columns.push_back(c);
    filtered = table.with_columns(std::move(columns));
  }
  const ResultTable& t = filtered ? *filtered : table;
  const bool preview = context.preview;
  const std::size_t rows = preview ? std::min(t.row_count(), PREVIEW_ROWS) : t.row_count();
  std::vector<Block> blocks;
  if (preview && t.row_count() > PREVIEW_ROWS)
    blocks.push_back(Paragraph{"Preview: first " + std::to_string(PREVIEW_ROWS) + " of " +
                               std::to_string(t.row_count()) + " rows. Export includes all rows."});
  const std::vector<std::string> headers = t.headers(context.system);
  const double tolerance = solver_tolerance(context.stored);
  std::vector<ReportColumn> columns;
  columns.reserve(headers.size());
  for (std::size_t c = 0; c < headers.size(); ++c)
    columns.push_back(report_column(t, c, headers[c], context.system, tolerance, rows));

  const auto panels = column_groups(columns.size());
  const std::string heading = result_heading(t, context.system);
  const bool turned = panels.size() > 1 && rows >= 1 && rows <= TURNED_ROWS;
  if (turned) blocks.push_back(turned_table(heading, columns));
  for (std::size_t p = 0; !turned && p < panels.size(); ++p) {
    Table block{part_title(heading, p + 1, panels.size()), {}, {}};
    for (std::size_t c : panels[p]) block.headers.push_back(columns[c].header);
    block.rows.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
      Row cut;
      cut.reserve(panels[p].size());
      for (std::size_t c : panels[p]) cut.push_back(columns[c].cells[r]);
      block.rows.push_back(std::move(cut));
    }
    blocks.push_back(std::move(block));
  }
  if (!t.note.empty()) blocks.push_back(Paragraph{t.note});
  return blocks;
}

// The chosen result tables: their category on, their own choice not off.
std::vector<ResultTable> chosen_tables(const Json& choices,
                                       const std::shared_ptr<const Json>& result,
                                       std::optional<double> surface) {
  std::vector<ResultTable> kept;
  // The tables share the record; they copy none of it.
  for (ResultTable& t : results::result_tables(result, surface))
    if (chosen(choices, t.category, false) && chosen(choices, "table:" + t.key, true))
      kept.push_back(std::move(t));
  return kept;
}

// Where a table goes: under a chart's section, with its columns, or in a
// section of its own (no group).
struct Placement {
  std::size_t table;
  const Group* group;
};

// Every place of the tables, in report order: under each chart that takes
// a table (the pile profiles go under two), then the others.
std::vector<Placement> placements(const std::vector<ResultTable>& tables) {
  std::vector<Placement> out;
  std::vector<bool> placed(tables.size(), false);
  for (const Group& group : groups())
    for (std::size_t i = 0; i < tables.size(); ++i)
      if (group.takes(tables[i])) {
        out.push_back({i, &group});
        placed[i] = true;
      }
  for (std::size_t i = 0; i < tables.size(); ++i)
    if (!placed[i]) out.push_back({i, nullptr});
  return out;
}

// The chosen result tables, each chart's section with its picture and its
// tables, the other tables in sections of their own, and in a preview the
// count of those left out.
void write_result_tables(const ReportContext& c, const std::shared_ptr<const Json>& result,
                         std::optional<double> surface, const Document& figures,
                         const BuildOptions& options, DocumentOutput& out) {
  std::vector<ResultTable> kept = chosen_tables(c.choices, result, surface);
  std::size_t left_out = 0;
  if (options.preview && kept.size() > std::size_t(PREVIEW_TABLES)) {
    left_out = kept.size() - PREVIEW_TABLES;
    kept.erase(kept.begin() + PREVIEW_TABLES, kept.end());
  }
  const std::vector<Placement> places = placements(kept);

  auto write_blocks = [&](const Placement& place) {
    static const std::set<std::string, std::less<>> all;
    out.check_cancel();
    for (Block& b :
         result_table_blocks(kept[place.table], place.group ? place.group->fields : all, c))
      out.block(std::move(b));
  };
  for (const Group& group : groups()) {
    const auto chart = std::find_if(figures.begin(), figures.end(), [&](const Section& s) {
      return !is_model(s) && s.title == group.title;
    });
    const bool any_table = std::any_of(places.begin(), places.end(),
                                       [&](const Placement& p) { return p.group == &group; });
    if (chart == figures.end() && !any_table) continue;
    out.section(std::string(group.title));
    if (chart != figures.end())
      for (const Block& b : chart->blocks) out.block(b);
    for (const Placement& place : places)
      if (place.group == &group) write_blocks(place);
  }
  for (const Placement& place : places) {
    if (place.group) continue;
    out.section(result_heading(kept[place.table], c.system));
    write_blocks(place);
  }
  if (left_out > 0) {
    out.section("More result tables");
    out.paragraph("Preview: the first " + std::to_string(PREVIEW_TABLES) + " result tables. " +
                  std::to_string(left_out) + " more are included in the export.");
  }
}

}  // namespace

std::string report_title(const Json& project) {
  const Json& info = project.value("info", Json::object());
  const std::string name = info.is_object() ? base::text_or(info, "name") : std::string();
  return name.empty() ? "Axial Pile Analysis" : name;
}

void build_document(const ReportInput& input, const Json& choices, const BuildOptions& options,
                    DocumentSink& sink) {
  DocumentOutput out(sink, options.cancel);
  const ReportContext context(input.project, input.result.get(), choices, options.preview);
  const Document figures = figure_sections(input.figures);
  Document models;
  for (const Section& s : figures)
    if (is_model(s)) models.push_back(s);

  // The models stand right behind the project's section, or first.
  if (chosen(choices, "inputs", false)) {
    if (!input.result) write_analysis_status(out);
    write_project_information(context, out);
    write_sections(models, out);
    write_input_settings(context, out);
  } else {
    write_sections(models, out);
    if (!input.result) write_analysis_status(out);
  }
  if (chosen(choices, "geometry", false)) write_geometry(context, out);
  out.check_cancel();
  if (!input.result) return;

  const model::ElevationSetting level = model::elevation(input.project);
  const std::optional<double> surface =
      level.use ? std::optional<double>(level.surface) : std::nullopt;
  write_computed_results(context, surface, out);
  write_result_tables(context, input.result, surface, figures, options, out);
}

std::uint64_t ReportSize::pages() const {
  // Table rows of a PDF page (Word's hold about twice as many); a part
  // starts with its heading and header rows; a contents line for each part;
  // a page for each figure and the cover.
  constexpr std::uint64_t ROWS_PER_PAGE = 33;
  constexpr std::uint64_t ROWS_PER_PART = 4;
  constexpr std::uint64_t CONTENTS_LINES_PER_PAGE = 40;
  return 1 + figures + (input_rows + table_rows + ROWS_PER_PART * table_parts) / ROWS_PER_PAGE +
         table_parts / CONTENTS_LINES_PER_PAGE;
}

ReportSize report_size(const Json& project, const std::shared_ptr<const Json>& result,
                       const Json& choices) {
  ReportSize size;
  // Every list of the project's input, the report's own choices aside.
  const auto count_rows = [&size](const Json& value, const auto& self) -> void {
    if (value.is_array()) size.input_rows += value.size();
    if (value.is_array() || value.is_object())
      for (const Json& item : value) self(item, self);
  };
  if (chosen(choices, "inputs", false) && project.is_object())
    for (const auto& [key, value] : project.items())
      if (key != "report") count_rows(value, count_rows);
  for (const char* key : {"model2d", "model3d"}) size.figures += chosen(choices, key, false);
  if (!result) return size;
  if (chosen(choices, "charts", false)) size.figures += groups().size();

  const model::ElevationSetting level = model::elevation(project);
  const std::optional<double> surface =
      level.use ? std::optional<double>(level.surface) : std::nullopt;
  const std::vector<ResultTable> tables = chosen_tables(choices, result, surface);
  for (const Placement& place : placements(tables)) {
    const ResultTable& table = tables[place.table];
    std::size_t columns = table.columns.size();
    if (place.group && !place.group->fields.empty())
      columns = std::size_t(std::count_if(table.columns.begin(), table.columns.end(),
                                          [&](const results::ResultColumn& c) {
                                            return place.group->fields.contains(c.key);
                                          }));
    const std::uint64_t parts = column_groups(columns).size();
    const std::uint64_t rows = parts * table.row_count();
    size.table_parts += parts;
    size.table_rows += rows;
    if (table.category == "profiles") size.profile_rows += rows;
    if (table.category == "sweep_profiles") size.sweep_rows += rows;
  }
  return size;
}

Document build_document(const ReportInput& input, const Json& choices,
                        const BuildOptions& options) {
  DocumentCollector collected;
  build_document(input, choices, options, collected);
  return std::move(collected.document);
}

}  // namespace tarvex::report
