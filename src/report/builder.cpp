#include "report/builder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string_view>

#include "model/units.h"
#include "model/vocabulary.h"
#include "report/cells.h"
#include "report/parser.h"
#include "results/builder.h"

namespace tarvex::report {

namespace {

using results::ResultTable;

constexpr std::array<std::string_view, 9> RESULT_PART_KEYS{
    "capacity",           "settlement", "profiles", "transfer", "sweep_profiles",
    "generated_transfer", "model2d",    "model3d",  "charts"};

// A chart group: its section title, which tables it takes, which columns.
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

bool flag_or(const Json& choices, const std::string& key, bool fallback) {
  if (!choices.is_object()) return fallback;
  const auto it = choices.find(key);
  return it == choices.end() ? fallback : base::truthy(*it);
}

Document parsed(const std::string& html) {
  report::ReportParser parser;
  parser.feed(html);
  return std::move(parser.report);
}

bool is_model(const Section& s) { return s.title == "Model 2D" || s.title == "Model 3D"; }

}  // namespace

std::pair<Document, std::string> build_report(const ReportInput& input, const Json* selection,
                                            bool preview, const std::function<bool()>& cancel) {
  auto stop = [&] {
    if (cancel && cancel()) throw ReportCancelled();
  };
  const Json& project = input.project;
  const Json choices = selection ? *selection : project.value("report", Json::object());
  Json body_choices = choices.is_object() ? choices : Json::object();
  for (std::string_view key : RESULT_PART_KEYS) body_choices[std::string(key)] = false;

  Document report;
  Document status;
  for (Section& s : parsed(report_body_html(input, &body_choices, preview))) {
    (s.title == "Computed results" ? status : report).push_back(std::move(s));
  }
  stop();

  Document figures = parsed(input.figures ? input.figures(choices) : std::string());
  stop();

  // Model figures behind the cover (or first when there is none).
  auto cover = std::find_if(report.begin(), report.end(),
                            [](const Section& s) { return s.key == "project"; });
  auto at = cover == report.end() ? report.begin() : std::next(cover);
  std::vector<Section> models;
  for (const Section& s : figures)
    if (is_model(s)) models.push_back(s);
  report.insert(at, models.begin(), models.end());

  const Json& info = project.value("info", Json::object());
  const std::string name = info.is_object() ? base::text_or(info, "name") : std::string();
  const std::string title = name.empty() ? "Axial Pile Analysis" : name;

  if (input.result) {
    for (Section& s : status) report.push_back(std::move(s));

    const model::ElevationSetting level = model::elevation(project);
    const std::string system = model::display_system(project);
    std::vector<ResultTable> kept;
    for (ResultTable& t : results::result_tables(
             input.result, level.use ? std::optional<double>(level.surface) : std::nullopt))
      if (flag_or(choices, t.category, false) && flag_or(choices, "table:" + t.key, true))
        kept.push_back(std::move(t));
    std::size_t left_out = 0;
    if (preview && kept.size() > static_cast<std::size_t>(report::PREVIEW_TABLES)) {
      left_out = kept.size() - report::PREVIEW_TABLES;
      kept.erase(kept.begin() + report::PREVIEW_TABLES, kept.end());
    }

    auto blocks_for = [&](const ResultTable& table,
                          const std::set<std::string, std::less<>>& fields) {
      stop();
      std::optional<ResultTable> filtered;
      if (!fields.empty()) {
        results::Columns columns;
        for (const auto& c : table.columns)
          if (fields.contains(c.key)) columns.push_back(c);
        filtered = table.with_columns(std::move(columns));
      }
      const ResultTable& t = filtered ? *filtered : table;
      // A preview formats only the rows it keeps.
      results::TableCells cells = t.cells(system, preview ? 30 : t.row_count());
      std::vector<Block> blocks;
      const std::size_t rows = cells.rows.size();
      if (preview && t.row_count() > 30)
        blocks.push_back(report::Paragraph{"Preview: first 30 of " + std::to_string(t.row_count()) +
                                           " rows. Export includes all rows."});
      std::vector<bool> names;
      for (const auto& c : t.columns)
        names.push_back(std::find(std::begin(report::NAME_KEYS), std::end(report::NAME_KEYS),
                                  c.key) != std::end(report::NAME_KEYS));
      std::vector<report::Row> converted;
      converted.reserve(rows);
      for (std::size_t r = 0; r < rows; ++r) {
        report::Row row;
        for (std::size_t c = 0; c < cells.rows[r].size(); ++c) {
          std::string& text = cells.rows[r][c];
          std::optional<report::Num> n;
          if (!(c < names.size() && names[c])) n = report::number(text);
          row.push_back(n ? report::Cell(std::move(*n)) : report::Cell(std::move(text)));
        }
        converted.push_back(std::move(row));
      }
      const auto panels = report::column_groups(cells.headers.size());
      const std::string heading = t.heading(system);
      for (std::size_t p = 0; p < panels.size(); ++p) {
        const auto& panel = panels[p];
        report::Table block{report::part_title(heading, p + 1, panels.size()), {}, {}};
        for (std::size_t c : panel) block.headers.push_back(cells.headers[c]);
        for (const auto& row : converted) {
          report::Row cut;
          for (std::size_t c : panel) cut.push_back(row[c]);
          block.rows.push_back(std::move(cut));
        }
        blocks.push_back(std::move(block));
      }
      return blocks;
    };

    std::vector<bool> placed(kept.size(), false);
    for (const Group& group : groups()) {
      std::vector<Block> blocks;
      for (const Section& s : figures)
        if (!is_model(s) && s.title == group.title) {
          blocks = s.blocks;
          break;
        }
      for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!group.takes(kept[i])) continue;
        for (Block& b : blocks_for(kept[i], group.fields)) blocks.push_back(std::move(b));
        placed[i] = true;
      }
      if (!blocks.empty())
        report.push_back(Section{"", std::string(group.title), std::move(blocks)});
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
      if (!placed[i])
        report.push_back(Section{"", kept[i].heading(system), blocks_for(kept[i], {})});
    if (left_out > 0)
      report.push_back(Section{
          "",
          "More result tables",
          {report::Paragraph{"Preview: the first " + std::to_string(report::PREVIEW_TABLES) +
                             " result tables. " + std::to_string(left_out) +
                             " more are included in the export."}}});
  }

  for (std::size_t i = 0; i < report.size(); ++i)
    if (report[i].key != "project") report[i].key = "section-" + std::to_string(i);
  return {std::move(report), title};
}

}  // namespace tarvex::report
