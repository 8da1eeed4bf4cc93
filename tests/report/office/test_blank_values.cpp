// A report of a project with blank soil coefficients, read back from every
// format as a reader gets it (the PDF with poppler, Word and Excel as zipped
// XML, the HTML with gumbo): a blank K₀ and Nq show the value the analysis
// used with the rule it came from, a typed K₀ shows as typed. A picture of
// the page goes to build/artifacts/report-blank-values.png.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "model/examples.h"
#include "model/project.h"
#include "report/builder.h"
#include "report/office/workbook.h"
#include "report/snapshot.h"
#include "report/worker/html_check.h"
#include "support/files.h"
#include "support/process.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;
using base::Json;

const std::string K0 = "Lateral coefficient K\u2080";
const std::string NQ = "API Nq";
const std::string BLANK_K0 = "0.8 (blank: API default)";
// φ = 36°: δ = 31°, Nq = 40 + 10 · 1/5 from the API table.
const std::string BLANK_NQ = "42 (blank: API table by \u03b4 = \u03c6 \u2212 5\u00b0)";

// The driven example with a loose sand of typed K₀ between the clay and the
// dense sand, whose K₀ and Nq are blank; API alone.
Json blank_project() {
  Json p = model::example_project("driven");
  Json& dense = p["materials"][1];
  dense["k0"] = 0.0;
  dense["nq"] = 0.0;
  Json loose = dense;
  loose["id"] = model::identifier();
  loose["name"] = "Loose sand";
  loose["k0"] = 0.45;
  loose["nq"] = 20.0;
  const Json dense_id = dense["id"];
  p["materials"].push_back(loose);
  p["layers"] = Json::array({p["layers"][0],
                             {{"thickness", 6.0}, {"material_id", loose["id"]}},
                             {{"thickness", 11.0}, {"material_id", dense_id}}});
  p["capacity"]["methods"] = Json::array({"API"});
  return p;
}

std::string run_text(const std::vector<std::string>& argv) {
  const auto run = tarvex::testing::run_process(argv, {.captured = 1});
  EXPECT_EQ(run.exit_code, 0) << argv.front();
  return run.output;
}

// The value beside label in each material's table, in the order of the
// tables, from rows read as (label, value) pairs.
using Pairs = std::vector<std::pair<std::string, std::string>>;
std::vector<std::string> values_of(const Pairs& rows, const std::string& label) {
  std::vector<std::string> out;
  for (const auto& [l, v] : rows)
    if (l == label) out.push_back(v);
  return out;
}

void expect_rows(const Pairs& rows, const char* format) {
  SCOPED_TRACE(format);
  EXPECT_EQ(values_of(rows, K0), (std::vector<std::string>{BLANK_K0, "0.45"}));
  EXPECT_EQ(values_of(rows, NQ), (std::vector<std::string>{BLANK_NQ, "20"}));
}

// Rows of the HTML tables: the texts of the first two cells of each row.
void html_rows(const GumboNode* node, Pairs& out) {
  if (node->type != GUMBO_NODE_ELEMENT) return;
  const GumboVector& children = node->v.element.children;
  if (node->v.element.tag == GUMBO_TAG_TR) {
    std::vector<std::string> cells;
    for (unsigned i = 0; i < children.length; ++i) {
      const auto* c = static_cast<const GumboNode*>(children.data[i]);
      if (c->type == GUMBO_NODE_ELEMENT && c->v.element.tag == GUMBO_TAG_TD)
        cells.push_back(testing::text_of(c));
    }
    if (cells.size() >= 2) out.emplace_back(cells[0], cells[1]);
    return;
  }
  for (unsigned i = 0; i < children.length; ++i)
    html_rows(static_cast<const GumboNode*>(children.data[i]), out);
}

TEST(ReportBlankValues, EveryFormatShowsTheValueUsedAndItsRule) {
  ReportInput in;
  in.project = blank_project();
  const Document report =
      build_document(in, in.project.at("report"), {.preview = false, .cancel = {}});
  tarvex::testing::ScratchFolder scratch;
  const fs::path snapshot = scratch / "snapshot.json";
  std::ofstream(snapshot, std::ios::binary) << snapshot_text(report, report_title(in.project));
  for (const std::string ext : {"pdf", "docx", "xlsx", "html"}) {
    const auto run = tarvex::testing::run_process(
        {TARVEX_CLI, "--report-worker", snapshot.native(), (scratch / ("r." + ext)).native(), ext},
        {.captured = 2});
    ASSERT_EQ(run.exit_code, 0) << ext << ": " << run.output;
  }

  // PDF: label and value on one line, the value after two blanks or more.
  const std::string pdf = run_text({"pdftotext", "-layout", (scratch / "r.pdf").native(), "-"});
  Pairs pdf_rows;
  std::istringstream lines(pdf);
  for (std::string line; std::getline(lines, line);)
    for (const std::string& label : {K0, NQ})
      if (line.starts_with(label)) {
        const std::size_t value = line.find_first_not_of(' ', label.size());
        if (value != std::string::npos) pdf_rows.emplace_back(label, line.substr(value));
      }
  expect_rows(pdf_rows, "pdf");

  // Word: the cells of each table row.
  const testing::Package docx =
      testing::read_package(tarvex::testing::read_bytes(scratch / "r.docx"));
  Pairs word_rows;
  for (const testing::Element* row : docx["word/document.xml"].all("w:tr")) {
    const auto cells = row->all("w:tc");
    if (cells.size() >= 2)
      word_rows.emplace_back(testing::word_text(*cells[0]).toStdString(),
                             testing::word_text(*cells[1]).toStdString());
  }
  expect_rows(word_rows, "docx");

  // Excel: a blank's cell is text, a typed one a number.
  const testing::Workbook book(tarvex::testing::read_bytes(scratch / "r.xlsx"));
  Pairs sheet_rows;
  for (const testing::Sheet& sheet : book.sheets())
    for (int r = 1; r < 200; ++r) {
      const QString label = book.value(sheet, "A" + QString::number(r));
      if (!label.startsWith("s:")) continue;
      const QString value = book.value(sheet, "B" + QString::number(r));
      sheet_rows.emplace_back(label.mid(2).toStdString(), value.mid(2).toStdString());
      if (label.mid(2).toStdString() == K0) {
        EXPECT_EQ(value.left(2), value.mid(2) == "0.45" ? "n:" : "s:") << value.toStdString();
      }
    }
  expect_rows(sheet_rows, "xlsx");

  // HTML as a browser reads it.
  const testing::ReadBack html(tarvex::testing::read_bytes(scratch / "r.html"));
  Pairs html_pairs;
  html_rows(html.output->root, html_pairs);
  expect_rows(html_pairs, "html");

  // The page of the dense sand's table, for a person to look at.
  int page = 0, at = 1;
  std::istringstream sheets(pdf);
  for (std::string sheet; std::getline(sheets, sheet, '\f'); ++at)
    if (at > 2 && sheet.find(BLANK_K0) != std::string::npos) {
      page = at;
      break;
    }
  ASSERT_GT(page, 0);
  const fs::path artifacts = fs::path(TARVEX_BINARY_DIR) / "artifacts";
  fs::create_directories(artifacts);
  const auto picture = tarvex::testing::run_process(
      {"pdftoppm", "-png", "-r", "80", "-singlefile", "-f", std::to_string(page), "-l",
       std::to_string(page), (scratch / "r.pdf").native(),
       (artifacts / "report-blank-values").native()},
      {.captured = 2});
  EXPECT_EQ(picture.exit_code, 0) << picture.output;
}

}  // namespace
}  // namespace tarvex::report
