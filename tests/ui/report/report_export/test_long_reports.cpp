// Reports a reader has to find their way through, exported from the window
// as a user exports them and read back with poppler: the analysed driven
// example with every chart, the same pile with 100 load cases (about 1,300
// pages), one with a 131-character project name, and a report of many short
// tables meeting page feet. Every numbered heading is in the outline at its
// page, every contents line links to that page, every page after the cover
// shows "Page N of M", no table that fits on a page is split, a table cut into
// column groups says which part each is, and the workbook's sheet names are
// unique and at most 31 units. Leaves build/artifacts/report-long-*.png.
#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "base/unicode_space.h"
#include "engine/analysis/analysis.h"
#include "export_fixture.h"
#include "model/examples.h"
#include "report/html.h"
#include "report/office/workbook.h"
#include "report/pdf.h"
#include "report/plan.h"
#include "support/many_loads.h"
#include "support/process.h"
#include "report/builder.h"
#include "report/export_memory.h"
#include "report/low_memory.h"
#include "ui/window/main_window/main_window.h"
#include "ui/window/report/report_figures.h"
#include "window_export_fixture.h"

namespace tarvex::ui {
namespace {

namespace fs = std::filesystem;
using base::Json;
using tarvex::testing::read_bytes;
using tarvex::testing::run_process;

using LongReports = tarvex::testing::WindowExportTest;

std::string xml_text(std::string text) {
  static const std::vector<std::pair<std::string, std::string>> entities = {
      {"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
      {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities)
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + plain.size()))
      text.replace(at, entity.size(), plain);
  return text;
}

struct OutlineItem {
  int depth;  // 1: top level
  int page;
  std::string title;
};

// The outline and the links of a PDF as poppler's pdftohtml reads them.
struct Navigation {
  std::vector<OutlineItem> outline;
  // (text of a line holding a link, the page it leads to), from pages..last.
  std::vector<std::pair<std::string, int>> links;
};

Navigation navigation_of(const fs::path& pdf, int first, int last) {
  const auto xml = run_process({"pdftohtml", "-xml", "-stdout", "-i", "-q", "-f",
                                std::to_string(first), "-l", std::to_string(last), pdf.native()});
  Navigation out;
  int depth = 0;
  static const std::regex item(R"re(^<item page="(\d+)">(.*)</item>$)re");
  static const std::regex link(R"re(^<text [^>]*><a href="[^"#]*#(\d+)">(.*)</a></text>$)re");
  static const std::regex tags("<[^>]+>");
  std::istringstream lines(xml.output);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (line == "<outline>") ++depth;
    else if (line == "</outline>") --depth;
    else if (std::regex_match(line, m, item))
      out.outline.push_back({depth, std::stoi(m[1]), xml_text(m[2])});
    else if (std::regex_match(line, m, link))
      out.links.emplace_back(xml_text(std::regex_replace(m[2].str(), tags, "")), std::stoi(m[1]));
  }
  return out;
}

// The text of every page, from page 1.
std::vector<std::string> page_texts(const fs::path& pdf) {
  const std::string text = run_process({"pdftotext", "-layout", pdf.native(), "-"}).output;
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
    pages.push_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  return pages;
}

std::string last_line(const std::string& page) {
  std::istringstream lines(page);
  std::string last;
  for (std::string line; std::getline(lines, line);)
    if (line.find_first_not_of(" \t") != std::string::npos) last = line;
  return base::collapse_space(last);
}

// Every numbered heading in body order, as the HTML writer numbers them.
std::vector<std::pair<int, std::string>> numbered_headings(const report::Document& report) {
  std::vector<std::pair<int, std::string>> out;
  for (const report::PlannedSection& s : report::plan_of(report).sections) {
    out.emplace_back(1, s.number + ". " + s.title);
    for (const auto& [position, sub] : s.subs) out.emplace_back(2, sub.number + " " + sub.title);
  }
  return out;
}

// What the issue's reader meets in one exported report.
void check_navigation(const fs::path& pdf, const report::Document& report, std::size_t pages) {
  const std::vector<std::pair<int, std::string>> headings = numbered_headings(report);
  const std::vector<report::ContentsEntry> entries =
      report::toc_entries(report::plan_of(report).sections);
  // The contents stands between the cover and the first section.
  Navigation nav = navigation_of(pdf, 2, int(pages));
  ASSERT_EQ(nav.outline.size(), headings.size());
  std::map<std::string, int> page_of;
  for (std::size_t i = 0; i < headings.size(); ++i) {
    SCOPED_TRACE(headings[i].second);
    EXPECT_EQ(nav.outline[i].title, headings[i].second);
    EXPECT_EQ(nav.outline[i].depth, headings[i].first);
    page_of[headings[i].second] = nav.outline[i].page;
  }
  const std::vector<std::string> texts = page_texts(pdf);
  ASSERT_EQ(texts.size(), pages);
  // The outline's page is where the heading is printed.
  for (const auto& [title, page] : page_of) {
    ASSERT_GE(page, 1);
    ASSERT_LE(std::size_t(page), pages);
    EXPECT_NE(base::collapse_space(texts[std::size_t(page) - 1]).find(base::collapse_space(title)),
              std::string::npos)
        << title << " on page " << page;
  }
  // Each contents line links, label and number alike, to its heading's page.
  std::map<std::string, std::set<int>> linked;
  for (const auto& [text, page] : nav.links) linked[base::collapse_space(text)].insert(page);
  for (const report::ContentsEntry& entry : entries) {
    SCOPED_TRACE(entry.label);
    const auto found = linked.find(base::collapse_space(entry.label));
    ASSERT_NE(found, linked.end());
    EXPECT_EQ(found->second, std::set<int>{page_of.at(entry.label)});
    EXPECT_TRUE(linked.count(std::to_string(page_of.at(entry.label))));
  }
  // "Page N of M" on every page after the cover, at its foot.
  EXPECT_EQ(texts[0].find("Page 1"), std::string::npos);
  for (std::size_t p = 1; p < pages; ++p) {
    const std::string foot = last_line(texts[p]);
    const std::string number = "Page " + std::to_string(p + 1) + " of " + std::to_string(pages);
    EXPECT_EQ(foot.substr(foot.size() - std::min(foot.size(), number.size())), number)
        << "page " << p + 1 << ": " << foot;
  }
  // A table cut into column groups says which part each is, and no two
  // headings of one section read the same.
  std::map<std::string, std::set<std::string>> titles;
  // (section, title, parts) -> the part numbers met, in order.
  std::map<std::tuple<std::string, std::string, int>, std::vector<int>> parts;
  std::string section;
  static const std::regex part(R"(^\d+\.\d+ (.*) \(part (\d+) of (\d+)\)$)");
  for (const auto& [level, label] : headings) {
    if (level == 1) {
      section = label;
      continue;
    }
    const std::string title = label.substr(label.find(' ') + 1);
    EXPECT_TRUE(titles[section].insert(title).second) << section << ": " << title;
    std::smatch m;
    if (std::regex_match(label, m, part))
      parts[{section, m[1].str(), std::stoi(m[3])}].push_back(std::stoi(m[2]));
  }
  // Every part of a cut table is there, numbered 1 to n in body order.
  EXPECT_FALSE(parts.empty());
  for (const auto& [table, numbers] : parts) {
    std::vector<int> whole(std::size_t(std::get<2>(table)));
    std::iota(whole.begin(), whole.end(), 1);
    EXPECT_EQ(numbers, whole) << std::get<0>(table) << ": " << std::get<1>(table);
  }
}

std::size_t page_count(const fs::path& pdf) {
  const std::string info = run_process({"pdfinfo", pdf.native()}).output;
  std::smatch m;
  static const std::regex pages(R"(Pages:\s+(\d+))");
  return std::regex_search(info, m, pages) ? std::stoul(m[1]) : 0;
}

void check_sheet_names(const fs::path& xlsx) {
  const report::testing::Workbook book(read_bytes(xlsx));
  std::set<QString> seen;
  for (const auto& sheet : book.sheets()) {
    EXPECT_LE(sheet.name.size(), 31) << sheet.name.toStdString();
    EXPECT_TRUE(seen.insert(sheet.name.toLower()).second) << sheet.name.toStdString();
  }
  EXPECT_GE(seen.size(), 10u);
}

void keep_picture(const fs::path& pdf, int page, const std::string& name) {
  const fs::path artifacts = fs::path(TARVEX_BINARY_DIR) / "artifacts";
  fs::create_directories(artifacts);
  const auto made = run_process(
      {"pdftoppm", "-png", "-r", "60", "-f", std::to_string(page), "-l", std::to_string(page),
       "-singlefile", pdf.native(), (artifacts / ("report-long-" + name)).native()},
      {.captured = 2});
  EXPECT_EQ(made.exit_code, 0) << made.output;
}

TEST_F(LongReports, ReadersFindTheirWayAndEveryPageShowsItsNumber) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    std::size_t least_pages;
  };
  const std::string long_name =
      "Pier 12 north abutment, driven steel pipe pile, static axial capacity and load-settlement "
      "check for the widened approaches (rev. C)";
  ASSERT_EQ(long_name.size(), 131u);
  const std::vector<Case> cases = {
      {"the driven example", [](Json&) {}, 40},
      {"100 load cases",
       [](Json& p) { p["loads"] = tarvex::testing::many_loads(p.at("loads"), 100); }, 1000},
      {"a 131-character project name", [&](Json& p) { p["info"]["name"] = long_name; }, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json project = model::example_project("driven");
    c.change(project);
    MainWindow w(project);
    w.set_analysis_result(engine::analyze(w.project()).shared());
    Json choices = w.project().at("report");
    for (const char* key : {"model2d", "model3d", "charts"}) choices[key] = true;
    const report::Document document = report::build_document(
        {w.project(), w.current_results(),
         report_figures(w.project(), w.current_results(), choices, w.report_figure_cache())},
        choices);
    const fs::path pdf = scratch / "report.pdf", xlsx = scratch / "report.xlsx";
    ASSERT_TRUE(w.export_report(QString::fromStdString(pdf.native()), &choices));
    ASSERT_TRUE(w.export_report(QString::fromStdString(xlsx.native()), &choices));
    const std::size_t pages = page_count(pdf);
    EXPECT_GE(pages, c.least_pages);
    // The count an export is admitted by, before anything is built: within
    // a factor of two.
    const std::uint64_t estimated =
        report::report_size(w.project(), w.current_results(), choices).pages();
    EXPECT_LE(pages, 2 * estimated) << estimated;
    EXPECT_LE(estimated, 2 * pages) << pages;
    check_navigation(pdf, document, pages);
    check_sheet_names(xlsx);
    if (std::string(c.what) == "100 load cases") keep_picture(pdf, 2, "contents");
    if (std::string(c.what) == "a 131-character project name") {
      keep_picture(pdf, 3, "long-name");
      // The footer keeps within the page: nothing is printed past its edges.
      const std::string boxes =
          run_process({"pdftotext", "-bbox", "-f", "2", "-l", "4", pdf.native(), "-"}).output;
      static const std::regex word(R"re(<word xMin="([-\d.]+)" yMin="[-\d.]+" xMax="([-\d.]+)")re");
      int words = 0;
      for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
           it != std::sregex_iterator(); ++it, ++words) {
        EXPECT_GE(std::stod((*it)[1]), 0.0);
        EXPECT_LE(std::stod((*it)[2]), 595.0);
      }
      EXPECT_GT(words, 100);
      EXPECT_NE(page_texts(pdf)[2].find("\u2026"), std::string::npos);
    }
  }
}

// The rows of every sheet of a workbook, and its sheets.
std::pair<std::uint64_t, std::uint64_t> workbook_extent(const fs::path& xlsx) {
  const report::testing::Workbook book(read_bytes(xlsx));
  std::uint64_t rows = 0;
  for (const auto& sheet : book.sheets()) rows += sheet.xml.all("row").size();
  return {rows, book.sheets().size()};
}

// The size named when an export is refused, against the file the export
// makes, in each format's own measure: within half as much again either way.
// Word's pages are LibreOffice's (on the smaller reports: it takes minutes
// over a thousand pages).
TEST_F(LongReports, TheSizeARefusalNamesIsThatOfTheFile) {
  struct Case {
    const char* what;
    const char* example;
    int loads;  // 0: the example's own
    bool word;
  };
  const std::vector<Case> cases = {
      {"the driven example", "driven", 0, true},
      {"the drilled example", "drilled", 0, true},
      {"10 load cases", "driven", 10, true},
      {"100 load cases", "driven", 100, false},
  };
  const bool office = run_process({"sh", "-c", "command -v soffice"}).exit_code == 0;
  auto within = [](double real, double estimated) {
    return real <= 1.5 * estimated && estimated <= 1.5 * real;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json project = model::example_project(c.example);
    if (c.loads > 0) project["loads"] = tarvex::testing::many_loads(project.at("loads"), c.loads);
    MainWindow w(project);
    w.set_analysis_result(engine::analyze(w.project()).shared());
    Json choices = w.project().at("report");
    const report::ReportSize size =
        report::report_size(w.project(), w.current_results(), choices);
    std::map<std::string, fs::path> files;
    for (const char* ext : {"pdf", "docx", "xlsx", "html"}) {
      files[ext] = scratch / (std::string("sized.") + ext);
      ASSERT_TRUE(w.export_report(QString::fromStdString(files[ext].native()), &choices)) << ext;
    }
    const double pdf_pages = double(page_count(files["pdf"]));
    EXPECT_TRUE(within(pdf_pages, double(size.pages()))) << pdf_pages << " " << size.pages();
    const auto [rows, sheets] = workbook_extent(files["xlsx"]);
    EXPECT_TRUE(within(double(rows), double(report::workbook_rows(size))))
        << rows << " " << report::workbook_rows(size);
    EXPECT_TRUE(within(double(sheets), double(report::workbook_sheets(size))))
        << sheets << " " << report::workbook_sheets(size);
    const double html = double(fs::file_size(files["html"]));
    EXPECT_TRUE(within(html, double(report::html_bytes(size))))
        << html << " " << report::html_bytes(size);
    if (c.word && office) {
      const auto converted =
          run_process({"soffice", "--headless", "--convert-to", "pdf", "--outdir",
                       (scratch / "word").native(), files["docx"].native()},
                      {.captured = 2, .env = {{"HOME", scratch.path().native()}}});
      const fs::path as_pdf = scratch / "word" / "sized.pdf";
      ASSERT_TRUE(fs::exists(as_pdf)) << converted.output;
      const double word_pages = double(page_count(as_pdf));
      EXPECT_TRUE(within(word_pages, double(report::word_pages(size))))
          << word_pages << " " << report::word_pages(size);
      // Word lays more rows on a page than the PDF: its own count is named.
      EXPECT_LT(word_pages, pdf_pages);
    }
  }
}

// Every refusal names the size of the file in its format's measure and what
// to leave out, whether it comes before anything is made or after memory ran
// out on the way.
TEST(ReportRefusals, NameTheSizeAndWhatToLeaveOut) {
  report::ReportSize size;
  size.figures = 11;
  size.table_parts = 4170;
  size.table_rows = 411630;
  size.profile_rows = 402000;
  const std::string profiles =
      "Leave out the depth profiles (the report option profiles) or use fewer load cases.";
  const std::vector<std::pair<std::string, std::string>> extents = {
      {"pdf", report::report_extent_text(size, "pdf")},
      {"docx", report::report_extent_text(size, "docx")},
      {"xlsx", report::report_extent_text(size, "xlsx")},
      {"html", report::report_extent_text(size, "html")},
  };
  // Each format's own measure: Word's pages hold more rows than the PDF's.
  const std::regex pages(R"(^([0-9,]+) pages$)");
  std::smatch pdf, word;
  ASSERT_TRUE(std::regex_match(extents[0].second, pdf, pages)) << extents[0].second;
  ASSERT_TRUE(std::regex_match(extents[1].second, word, pages)) << extents[1].second;
  auto number = [](std::string text) {
    std::erase(text, ',');
    return std::stoll(text);
  };
  EXPECT_EQ(number(pdf[1]), (long long)size.pages());
  EXPECT_LT(number(word[1]), number(pdf[1]));
  EXPECT_TRUE(std::regex_match(extents[2].second, std::regex(R"(^[0-9,]+ rows on [0-9,]+ sheets$)")))
      << extents[2].second;
  EXPECT_TRUE(std::regex_match(extents[3].second, std::regex(R"(^[0-9.]+ (MB|GB)$)")))
      << extents[3].second;
  for (const auto& [format, extent] : extents) {
    SCOPED_TRACE(format);
    const fs::path target = "/tmp/r." + format;
    EXPECT_EQ(report::oversized_report_text(size, format, 3ULL << 30, 800ULL << 20),
              "This report would need about 3.0 GB (" + extent +
                  "); the machine has 800 MB free. " + profiles);
    // Memory running out once admitted, in the program or in the worker.
    for (const std::exception_ptr& failure :
         {std::make_exception_ptr(std::bad_alloc()),
          std::make_exception_ptr(SystemError(std::string(report::NOT_ENOUGH_MEMORY), ENOMEM))}) {
      try {
        report::rethrow_export_failure(failure, size, target);
      } catch (const SystemError& e) {
        const std::string text = e.what();
        EXPECT_TRUE(text.starts_with("This report (about " + extent + ") needs more than the "))
            << text;
        EXPECT_TRUE(text.ends_with(" the machine had free. " + profiles)) << text;
        EXPECT_EQ(e.error_number(), ENOMEM);
      }
    }
    // Any other failure passes as it was.
    try {
      report::rethrow_export_failure(std::make_exception_ptr(SystemError("The disk is full.")), size,
                                     target);
    } catch (const SystemError& e) {
      EXPECT_STREQ(e.what(), "The disk is full.");
    }
  }
}

// Many short tables, each under a heading and after a paragraph of a
// different length, so that tables of two to seven rows meet page feet at
// every height; and one long table. Cells are unique words, found back on
// their pages.
TEST(LongReportTables, ATableThatFitsOnAPageIsNotSplit) {
  tarvex::testing::qt_app();
  tarvex::testing::ScratchFolder dir;
  report::Document report;
  std::vector<std::pair<std::string, std::vector<std::string>>> tables;  // heading, cells
  report::Section section{"section-1", "Short tables", {}};
  for (int k = 0; k < 80; ++k) {
    std::string filler;
    for (int w = 0; w < 5 + 9 * (k % 9); ++w) filler += "filler words ";
    section.blocks.push_back(report::Paragraph{filler});
    const int rows = 2 + k % 6;
    report::Table t{"Table " + std::to_string(k), {"Name", "Value (kN)"}, {}};
    std::vector<std::string> cells;
    for (int r = 0; r < rows; ++r) {
      const std::string name = "t" + std::to_string(k) + "r" + std::to_string(r);
      t.rows.push_back({name, report::Num{double(r), std::to_string(r)}});
      cells.push_back(name);
    }
    section.blocks.push_back(std::move(t));
    tables.emplace_back("1." + std::to_string(k + 1) + " Table " + std::to_string(k), cells);
  }
  report::Table long_table{"Long table", {"Name", "Value (kN)"}, {}};
  std::vector<std::string> long_cells;
  for (int r = 0; r < 90; ++r) {
    long_cells.push_back("long" + std::to_string(r));
    long_table.rows.push_back({long_cells.back(), report::Num{double(r), std::to_string(r)}});
  }
  section.blocks.push_back(std::move(long_table));
  report.push_back(std::move(section));
  const fs::path pdf = dir / "r.pdf";
  report::export_pdf(report, pdf, "Short tables");
  const std::vector<std::string> texts = page_texts(pdf);
  auto pages_with = [&](const std::string& word) {
    std::set<std::size_t> found;
    for (std::size_t p = 0; p < texts.size(); ++p) {
      std::istringstream words(texts[p]);
      for (std::string w; words >> w;)
        if (w == word) found.insert(p + 1);
    }
    return found;
  };
  int at_a_foot = 0;
  std::size_t previous_page = 0;
  for (const auto& [heading, cells] : tables) {
    SCOPED_TRACE(heading);
    std::set<std::size_t> pages;
    for (const std::string& cell : cells)
      for (std::size_t p : pages_with(cell)) pages.insert(p);
    ASSERT_EQ(pages.size(), 1u) << "split over " << ::testing::PrintToString(pages);
    // The heading stands on the table's page.
    std::size_t heading_page = 0;
    for (std::size_t p = 0; p < texts.size(); ++p) {
      std::istringstream lines(texts[p]);
      for (std::string line; std::getline(lines, line);)
        if (base::collapse_space(line) == heading) heading_page = p + 1;
    }
    EXPECT_EQ(heading_page, *pages.begin());
    at_a_foot += previous_page != 0 && *pages.begin() != previous_page;
    previous_page = *pages.begin();
  }
  EXPECT_GE(at_a_foot, 5);  // page feet were met
  // The long table goes on over pages, with at least three rows under its
  // header before the first page ends, and its header again above the rest.
  std::map<std::size_t, int> rows_on;
  for (const std::string& cell : long_cells) {
    const auto pages = pages_with(cell);
    ASSERT_EQ(pages.size(), 1u) << cell;
    ++rows_on[*pages.begin()];
  }
  ASSERT_GE(rows_on.size(), 2u);
  EXPECT_GE(rows_on.begin()->second, 3);
  for (const auto& [page, count] : rows_on)
    EXPECT_NE(texts[page - 1].find("Value (kN)"), std::string::npos) << page;
}

}  // namespace
}  // namespace tarvex::ui
