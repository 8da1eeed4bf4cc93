#pragma once
// Shared pieces of the report content tests: the examples, an analysed
// driven pile (analysed once per program), and what a document's sections
// hold.
#include <string>
#include <vector>

#include "engine/analysis/analysis.h"
#include "model/examples.h"
#include "report/builder.h"

namespace tarvex::report::testing {

using base::Json;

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

// The document for choices (the project's own when null).
inline Document document_of(const ReportInput& in, const Json* choices = nullptr,
                            bool preview = false) {
  return build_document(in, choices ? *choices : in.project.value("report", Json::object()),
                        {.preview = preview, .cancel = {}});
}

inline std::vector<std::string> titles_of(const Document& report) {
  std::vector<std::string> titles;
  for (const auto& s : report) titles.push_back(s.title);
  return titles;
}

inline bool has_title(const Document& report, const std::string& title) {
  for (const auto& s : report)
    if (s.title == title) return true;
  return false;
}

inline const Section* section_titled(const Document& report, const std::string& title) {
  for (const auto& s : report)
    if (s.title == title) return &s;
  return nullptr;
}

// The first table or named values of the section titled title, as a table.
inline std::optional<Table> first_table(const Document& report, const std::string& title) {
  const Section* s = section_titled(report, title);
  if (!s) return std::nullopt;
  for (const auto& b : s->blocks) {
    if (const auto* t = std::get_if<Table>(&b)) return *t;
    if (const auto* v = std::get_if<KeyValues>(&b)) return as_table(*v);
  }
  return std::nullopt;
}

// Its rows as texts.
inline std::vector<std::vector<std::string>> rows_of(const Document& report,
                                                     const std::string& title) {
  std::vector<std::vector<std::string>> out;
  if (const auto t = first_table(report, title))
    for (const auto& row : t->rows) {
      out.emplace_back();
      for (const auto& c : row) out.back().push_back(cell_text(c));
    }
  return out;
}

inline std::vector<std::string> headers_of(const Document& report, const std::string& title) {
  const auto t = first_table(report, title);
  return t ? t->headers : std::vector<std::string>{};
}

// The texts of the paragraphs of the section titled title.
inline std::vector<std::string> paragraphs_of(const Document& report, const std::string& title) {
  std::vector<std::string> out;
  if (const Section* s = section_titled(report, title))
    for (const auto& b : s->blocks)
      if (const auto* p = std::get_if<Paragraph>(&b)) out.push_back(p->text);
  return out;
}

}  // namespace tarvex::report::testing
