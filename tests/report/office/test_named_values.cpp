// Named values are a block of their own in the document, and every writer
// shows them as the two-column table of their headers: the HTML, the Word
// document and the workbook come out as they would for that table.
#include <gtest/gtest.h>

#include <filesystem>

#include "report/docx.h"
#include "report/html.h"
#include "report/office/package.h"
#include "report/xlsx.h"
#include "support/files.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;

// The same content twice: as named values and as the table they show.
struct Pair {
  Document named;
  Document tabled;
};

Pair pair() {
  const KeyValues values{"Solver",
                         "Parameter",
                         "Value",
                         {{"Number of pile increments", Num{100.0, "100"}},
                          {"Convergence tolerance (relative force)", Num{1e-05, "1e-05"}},
                          {"Name", std::string("12")}}};
  const Section project{"project", "Project", {KeyValues{"Project", "Field", "Input", {{"Name", std::string("Pier 4")}}}}};
  Pair p;
  p.named = {project, {"section-1", "Settings", {Paragraph{"x"}, values}}};
  const Section project_table{
      "project", "Project", {Table{"Project", {"Field", "Input"}, {{std::string("Name"), std::string("Pier 4")}}}}};
  p.tabled = {project_table, {"section-1", "Settings", {Paragraph{"x"}, as_table(values)}}};
  return p;
}

TEST(NamedValues, AsTheirTableInHtml) {
  const Pair p = pair();
  const std::string html = build_report_html(p.named, "T");
  EXPECT_EQ(html, build_report_html(p.tabled, "T"));
  EXPECT_NE(html.find("Pier 4"), std::string::npos);  // the cover's row
  EXPECT_NE(html.find("1.1 Solver"), std::string::npos);  // a sub-section of its own
}

TEST(NamedValues, AsTheirTableInWord) {
  const Pair p = pair();
  const auto named = testing::unzip(docx_package(p.named, "T"));
  const auto tabled = testing::unzip(docx_package(p.tabled, "T"));
  EXPECT_EQ(named.at("word/document.xml"), tabled.at("word/document.xml"));
}

TEST(NamedValues, AsTheirTableInTheWorkbook) {
  const Pair p = pair();
  tarvex::testing::ScratchFolder scratch;
  EXPECT_EQ(write_xlsx(p.named, (scratch / "named.xlsx").native(), "T"), 2);
  EXPECT_EQ(write_xlsx(p.tabled, (scratch / "tabled.xlsx").native(), "T"), 2);
  const auto named = testing::unzip(tarvex::testing::read_bytes(scratch / "named.xlsx"));
  const auto tabled = testing::unzip(tarvex::testing::read_bytes(scratch / "tabled.xlsx"));
  for (const auto& [part, bytes] : tabled) {
    if (part == "docProps/core.xml") continue;  // its time stamp
    EXPECT_EQ(named.at(part), bytes) << part;
  }
}

}  // namespace
}  // namespace tarvex::report
