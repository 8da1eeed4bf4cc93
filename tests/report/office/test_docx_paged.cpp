// The Word report as a reader opens it: converted with LibreOffice headless
// and read back with poppler. The contents shows the page of every heading,
// no page is blank, every page after the cover carries the running header
// and "<title> · <number> | Page N of M" and the cover neither, no page
// ends with a heading, and a table of fewer than six rows is never split.
// Leaves build/artifacts/report-docx-paged-*.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "report/docx.h"
#include "report/office/libreoffice.h"
#include "support/files.h"
#include "support/process.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;
using tarvex::testing::run_process;

// Short tables and paragraphs of changing lengths, so that headings and
// tables meet page feet at many heights; each table's cells are unique words.
Document paged_report(std::map<std::string, std::vector<std::string>>& tables) {
  Document report{{"project",
                   "Project",
                   {Table{"Project",
                          {"Parameter", "Value"},
                          {{std::string("Project number"), std::string("TX-001")}}}}}};
  for (int k = 0; k < 24; ++k) {
    Section section{"section-" + std::to_string(k + 1), "Part " + std::to_string(k + 1), {}};
    std::string filler;
    for (int w = 0; w < 20 + 37 * (k % 7); ++w) filler += "filler words ";
    section.blocks.push_back(Paragraph{filler});
    Table t{"Table " + std::to_string(k), {"Name", "Value (kN)"}, {}};
    const int rows = 2 + k % 4;
    for (int r = 0; r < rows; ++r) {
      const std::string name = "t" + std::to_string(k) + "r" + std::to_string(r);
      t.rows.push_back({name, Num{double(r), std::to_string(r)}});
      tables[t.title].push_back(name);
    }
    section.blocks.push_back(t);
    report.push_back(section);
  }
  return report;
}

std::vector<std::string> pdf_pages(const fs::path& pdf) {
  const std::string text = run_process({"pdftotext", "-layout", pdf.native(), "-"}).output;
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', start)) {
    pages.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return pages;
}

std::vector<std::string> shown_lines(const std::string& page) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= page.size()) {
    std::size_t end = page.find('\n', start);
    if (end == std::string::npos) end = page.size();
    std::string line = page.substr(start, end - start);
    const auto first = line.find_first_not_of(' ');
    if (first != std::string::npos) out.push_back(line.substr(first));
    start = end + 1;
  }
  return out;
}

TEST(DocxPaged, ReadAsLibreOfficeLaysItOut) {
  if (!testing::libreoffice_installed()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  tarvex::testing::ScratchFolder dir;
  std::map<std::string, std::vector<std::string>> tables;
  const fs::path docx = dir / "paged.docx";
  write_docx(paged_report(tables), docx.native(), "Wharf 7");
  const testing::Converted converted = testing::convert_to_pdf({docx}, dir.path());
  const fs::path pdf = converted.pdfs.at(0);
  ASSERT_FALSE(pdf.empty()) << converted.output;
  const std::vector<std::string> pages = pdf_pages(pdf);
  ASSERT_GE(pages.size(), 6u);

  static const std::regex heading(R"(^\d+\. Part \d+$)");
  static const std::regex entry(R"(^(\d+\. Part \d+)\s+(\d+)$)");
  std::map<std::string, int> heading_page, listed_page;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const std::vector<std::string> lines = shown_lines(pages[p]);
    ASSERT_GE(lines.size(), 2u) << "a blank page";
    if (p > 0) {
      EXPECT_EQ(lines.back(), "Wharf 7 \u00b7 TX-001 | Page " + std::to_string(p + 1) + " of " +
                                  std::to_string(pages.size()));
      EXPECT_EQ(lines.front(), "TARVEX | AXIALLY LOADED PILE ANALYSIS");
    } else {
      // The cover carries neither the running header nor a page number.
      for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Page 1 of"), std::string::npos) << line;
        EXPECT_EQ(line.find("TARVEX"), std::string::npos) << line;
      }
    }
    for (const std::string& line : lines) {
      std::smatch m;
      if (std::regex_match(line, m, entry)) listed_page[m[1]] = std::stoi(m[2]);
      else if (std::regex_match(line, heading) && p > 1) heading_page[line] = int(p + 1);
    }
    // The last line above the footer is never a heading.
    if (p > 1 && lines.size() >= 2) {
      EXPECT_FALSE(std::regex_match(lines[lines.size() - 2], heading)) << lines[lines.size() - 2];
    }
    // A short table's rows all stand on one page.
    for (const auto& [title, cells] : tables) {
      int found = 0;
      for (const std::string& cell : cells)
        found += pages[p].find(cell + " ") != std::string::npos ? 1 : 0;
      EXPECT_TRUE(found == 0 || found == int(cells.size())) << title << ": " << found;
    }
  }
  EXPECT_EQ(heading_page.size(), 24u);
  EXPECT_EQ(listed_page, heading_page);

  const fs::path artifacts = fs::path(TARVEX_BINARY_DIR) / "artifacts";
  fs::create_directories(artifacts);
  for (int page : {2, 3})
    run_process({"pdftoppm", "-png", "-r", "50", "-f", std::to_string(page), "-l",
                 std::to_string(page), "-singlefile", pdf.native(),
                 (artifacts / ("report-docx-paged-" + std::to_string(page))).native()});
}

}  // namespace
}  // namespace tarvex::report
