#pragma once
// Shared pieces of the report content tests: the examples, an analysed
// driven pile (analysed once per program), and the section titles a body
// parses into.
#include <string>
#include <vector>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "report/parser.h"
#include "report/input_part.h"

namespace tarvex::report::testing {

inline const engine::Result& driven_result() {
  static const engine::Result result = engine::analyze(model::example_project("driven"));
  return result;
}

inline ReportInput input_of(Json project, bool with_result = false) {
  ReportInput in;
  in.project = std::move(project);
  if (with_result) in.result = driven_result().shared();
  return in;
}

inline report::Document parse(const std::string& html) {
  report::ReportParser parser;
  parser.feed(html);
  return std::move(parser.report);
}

inline std::vector<std::string> titles_of(const report::Document& report) {
  std::vector<std::string> titles;
  for (const auto& s : report) titles.push_back(s.title);
  return titles;
}

inline bool has_title(const report::Document& report, const std::string& title) {
  for (const auto& s : report)
    if (s.title == title) return true;
  return false;
}

// The rows of the first table block of the section titled `title`, as texts.
inline std::vector<std::vector<std::string>> rows_of(const report::Document& report,
                                                     const std::string& title) {
  for (const auto& s : report) {
    if (s.title != title) continue;
    for (const auto& b : s.blocks)
      if (const auto* t = std::get_if<report::Table>(&b)) {
        std::vector<std::vector<std::string>> out;
        for (const auto& row : t->rows) {
          out.emplace_back();
          for (const auto& c : row) out.back().push_back(report::cell_text(c));
        }
        return out;
      }
  }
  return {};
}

inline std::vector<std::string> headers_of(const report::Document& report, const std::string& title) {
  for (const auto& s : report)
    if (s.title == title)
      for (const auto& b : s.blocks)
        if (const auto* t = std::get_if<report::Table>(&b)) return t->headers;
  return {};
}

}  // namespace tarvex::report::testing
