#include "report/builder.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include "model/units.h"
#include "report/cells.h"
#include "report/input_part.h"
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
      {"Load\u2013settlement", category("settlement"), {}},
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
    if (figure.png) out.titled(figure.title, Image{figure.title, figure.png});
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

// The blocks of one result table: in a preview a note when it has more than
// PREVIEW_ROWS rows, then one table block per column group, all with the
// table's heading. fields: the columns kept (all when empty). Names stay
// text; every other cell that reads as a number is a numeric cell.
std::vector<Block> result_table_blocks(const ResultTable& table,
                                       const std::set<std::string, std::less<>>& fields,
                                       const std::string& system, bool preview) {
  std::optional<ResultTable> filtered;
  if (!fields.empty()) {
    results::Columns columns;
    for (const auto& c : table.columns)
      if (fields.contains(c.key)) columns.push_back(c);
    filtered = table.with_columns(std::move(columns));
  }
  const ResultTable& t = filtered ? *filtered : table;
  // A preview formats only the rows it keeps.
  results::TableCells cells = t.cells(system, preview ? PREVIEW_ROWS : t.row_count());
  std::vector<Block> blocks;
  if (preview && t.row_count() > PREVIEW_ROWS)
    blocks.push_back(Paragraph{"Preview: first " + std::to_string(PREVIEW_ROWS) + " of " +
                               std::to_string(t.row_count()) + " rows. Export includes all rows."});
  std::vector<bool> names;
  for (const auto& c : t.columns)
    names.push_back(std::find(std::begin(NAME_KEYS), std::end(NAME_KEYS), c.key) !=
                    std::end(NAME_KEYS));
  std::vector<Row> converted;
  converted.reserve(cells.rows.size());
  for (auto& shown : cells.rows) {
    Row row;
    row.reserve(shown.size());
    for (std::size_t c = 0; c < shown.size(); ++c) {
      std::string& text = shown[c];
      std::optional<Num> n;
      if (!(c < names.size() && names[c])) n = number(text);
      row.push_back(n ? Cell(std::move(*n)) : Cell(std::move(text)));
    }
    converted.push_back(std::move(row));
  }
  const auto panels = column_groups(cells.headers.size());
  const std::string heading = t.heading(system);
  for (std::size_t p = 0; p < panels.size(); ++p) {
    Table block{part_title(heading, p + 1, panels.size()), {}, {}};
    for (std::size_t c : panels[p]) block.headers.push_back(cells.headers[c]);
    block.rows.reserve(converted.size());
    for (const auto& row : converted) {
      Row cut;
      cut.reserve(panels[p].size());
      for (std::size_t c : panels[p]) cut.push_back(row[c]);
      block.rows.push_back(std::move(cut));
    }
    blocks.push_back(std::move(block));
  }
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
    for (Block& b : result_table_blocks(kept[place.table], place.group ? place.group->fields : all,
                                        c.system, options.preview))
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
    out.section(kept[place.table].heading(c.system));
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
  // Table rows of the PDF (Word holds about as many); a part starts with its
  // heading and header rows; a contents line for each part; a page for
  // each figure and the cover.
  constexpr std::uint64_t ROWS_PER_PAGE = 40;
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
                                          [&](const results::Column& c) {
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
