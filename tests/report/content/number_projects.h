#pragma once
// The projects whose reports the tests of printed numbers and narrow tables
// read, each analysed once per program: the three examples, the driven pile
// with 100 load cases, in US units, and with two and three pile sections
// (a two-row and a three-row wide input table); and what every report of
// them must show of its numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "report/builder.h"
#include "report/precision.h"
#include "support/many_loads.h"

namespace tarvex::report::testing {

using base::Json;

struct NumberProject {
  std::string name;  // also a file name
  Json project;
};

inline Json with_sections(Json project, const std::vector<double>& lengths) {
  const Json first = project.at("sections").at(0);
  project["sections"] = Json::array();
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    Json s = first;
    s["id"] = "s" + std::to_string(i + 1);
    s["name"] = "Section " + std::to_string(i + 1);
    s["length"] = lengths[i];
    s["diameter"] = 0.6 - 0.05 * double(i);
    project["sections"].push_back(std::move(s));
  }
  return project;
}

inline const std::vector<NumberProject>& number_projects() {
  static const std::vector<NumberProject> projects = [] {
    std::vector<NumberProject> out;
    for (const char* name : {"driven", "drilled", "downdrag"})
      out.push_back({name, model::example_project(name)});
    Json many = model::example_project("driven");
    many["loads"] = tarvex::testing::many_loads(many.at("loads"), 100);
    out.push_back({"driven-100-cases", std::move(many)});
    Json us = model::example_project("drilled");
    us["options"]["units"] = "US";
    out.push_back({"drilled-us", std::move(us)});
    out.push_back({"two-sections", with_sections(model::example_project("driven"), {8, 12})});
    out.push_back({"three-sections", with_sections(model::example_project("driven"), {8, 8, 4})});
    return out;
  }();
  return projects;
}

// The project with its result.
inline ReportInput input_with_result(const NumberProject& p) {
  static std::map<std::string, engine::Result> results;
  auto found = results.find(p.name);
  if (found == results.end()) found = results.emplace(p.name, engine::analyze(p.project)).first;
  ReportInput in;
  in.project = p.project;
  in.result = found->second.shared();
  return in;
}

inline Document number_document(const NumberProject& p, bool preview = false) {
  const ReportInput in = input_with_result(p);
  return build_document(in, in.project.value("report", Json::object()),
                        {.preview = preview, .cancel = {}});
}

// A table written whole as its columns: label, values, unit.
inline bool columns_table(const Table& t) {
  return !t.headers.empty() && t.headers.back() == "Unit";
}

// A table of a report, with its section's title; named values as the
// table they are shown as.
struct ReportTable {
  std::string section;
  Table table;
  bool named = false;
};

inline std::vector<ReportTable> tables_of(const Document& report) {
  std::vector<ReportTable> out;
  for (const Section& s : report)
    for (const Block& b : s.blocks) {
      if (const auto* t = std::get_if<Table>(&b)) out.push_back({s.title, *t});
      if (const auto* v = std::get_if<KeyValues>(&b)) out.push_back({s.title, as_table(*v), true});
    }
  return out;
}

// Every numeric cell of the report in reading order, the project's
// information aside (it stays text).
inline std::vector<const Num*> numbers_of(const Document& report) {
  std::vector<const Num*> out;
  for (const Section& s : report)
    for (const Block& b : s.blocks) {
      if (const auto* t = std::get_if<Table>(&b))
        for (const Row& row : t->rows)
          for (const Cell& c : row)
            if (const auto* n = std::get_if<Num>(&c)) out.push_back(n);
      if (const auto* v = std::get_if<KeyValues>(&b))
        for (const auto& row : v->rows)
          if (const auto* n = std::get_if<Num>(&row.second)) out.push_back(n);
    }
  return out;
}

// A number printed with exponent.
inline bool has_exponent(const std::string& text) {
  return text.find_first_of("eE") != std::string::npos &&
         text.find_first_of("0123456789") != std::string::npos &&
         text.find_first_not_of("0123456789.,-+eE") == std::string::npos;
}

// What the report shows of its numbers: each numeric column of a table
// with one number of decimals (a table written as its columns, and named
// values: each row), never an exponent, each text its number to within half
// a unit of its last decimal.
inline void expect_printed_numbers(const Document& report) {
  for (const auto& [section, table, named] : tables_of(report)) {
    SCOPED_TRACE(section + " / " + table.title);
    const bool by_row = named || columns_table(table);
    std::map<std::size_t, int> decimals;  // per column (or row)
    for (std::size_t r = 0; r < table.rows.size(); ++r)
      for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
        const auto* n = std::get_if<Num>(&table.rows[r][c]);
        if (!n) continue;
        EXPECT_FALSE(has_exponent(n->text)) << n->text;
        const std::optional<int> d = shown_decimals(*n);
        ASSERT_TRUE(d) << n->text;
        const auto [at, added] = decimals.emplace(by_row ? r : c, *d);
        EXPECT_EQ(at->second, *d) << "row " << r << " column " << c << ": " << n->text;
        double shown = 0;
        ASSERT_TRUE(base::parse_double(n->text, shown)) << n->text;
        EXPECT_LE(std::fabs(shown - n->value()), 0.5 * std::pow(10.0, -*d) * (1 + 1e-9))
            << n->text << " for " << n->value();
      }
  }
}

}  // namespace tarvex::report::testing
