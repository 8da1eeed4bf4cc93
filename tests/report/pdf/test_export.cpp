// The PDF report as a whole: placing pieces on pages, a piece's break
// points, the documents' pictures, and the finished file read back with
// poppler (pdfinfo, pdffonts, pdftotext,
// pdfimages), as the report worker writes it. Leaves
// build/artifacts/report-pdf-p1.png to -p3.png for a person to look at.
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/report_worker.h"
#include "base/files.h"
#include "base/unicode_space.h"
#include "report/html.h"
#include "report/pdf.h"
#include "report/plan.h"
#include "report/snapshot.h"
#include "report/style.h"
#include "report/worker/sample.h"
#include "results/html.h"
#include "support/files.h"
#include "support/process.h"
#include "support/qt_app.h"
#include "support/user_env.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;
using tarvex::testing::read_bytes;
using tarvex::testing::ScratchFolder;
using tarvex::testing::write_bytes;

const std::string SAMPLE = std::string(TARVEX_TEST_DATA) + "/report/sample.json";

using Outcome = tarvex::testing::ProcessOutcome;

// Runs a program and collects its standard output; env entries are set in
// the child ("" unsets).
Outcome run_program(const std::vector<std::string>& argv,
                    const std::map<std::string, std::string>& env = {}) {
  return tarvex::testing::run_process(argv, {.captured = 1, .close_captured = false, .env = env});
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The text of each page (pdftotext -layout), from page 1.
std::vector<std::string> page_texts(const fs::path& pdf) {
  const Outcome info = run_program({"pdfinfo", pdf.native()});
  std::smatch m;
  const std::regex pages_re(R"(Pages:\s+(\d+))");
  if (!std::regex_search(info.output, m, pages_re)) return {};
  std::vector<std::string> pages;
  for (int p = 1; p <= std::stoi(m[1]); ++p) {
    pages.push_back(run_program({"pdftotext", "-layout", "-f", std::to_string(p), "-l",
                                 std::to_string(p), pdf.native(), "-"})
                        .output);
  }
  return pages;
}

// Pages (from 1) on which a line, white space collapsed, equals text.
std::vector<int> pages_with_line(const std::vector<std::string>& pages, const std::string& text) {
  std::vector<int> out;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (const std::string& line : lines_of(pages[p])) {
      if (base::collapse_space(line) == text) {
        out.push_back(int(p) + 1);
        break;
      }
    }
  }
  return out;
}

// The page number the contents shows for label, or 0.
int contents_number(const std::vector<std::string>& pages, const std::string& label) {
  const std::regex row(R"(^\s*(\S.*?)\s{2,}(\d+)\s*$)");
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (const std::string& line : lines_of(pages[p])) {
      std::smatch m;
      if (std::regex_match(line, m, row) && base::collapse_space(m[1].str()) == label)
        return std::stoi(m[2]);
    }
  }
  return 0;
}

TEST(PdfReport, TheWorkersPdfReadBackWithPoppler) {
  tarvex::testing::ScratchUserEnvironment env;
  ScratchFolder dir;
  const fs::path pdf = dir / "report.pdf";
  // A display platform named and no display: the worker must not need one.
  const Outcome worker = run_program({TARVEX_CLI, "--report-worker", SAMPLE, pdf.native(), "pdf"},
                                     {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}});
  ASSERT_EQ(worker.exit_code, 0);
  const Snapshot sample = read_snapshot(SAMPLE);

  const std::string info = run_program({"pdfinfo", pdf.native()}).output;
  EXPECT_TRUE(
      std::regex_search(info, std::regex(R"(Page size:\s+595(\.\d+)? x 842(\.\d+)? pts \(A4\))")))
      << info;
  EXPECT_NE(info.find("Title:           " + sample.title + "\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         Tarvex\n"), std::string::npos) << info;

  const std::string fonts = run_program({"pdffonts", pdf.native()}).output;
  EXPECT_TRUE(std::regex_search(
      fonts, std::regex(R"((^|\n)Inter-Regular +CID TrueType +Identity-H +yes )")))
      << fonts;

  const std::vector<std::string> pages = page_texts(pdf);
  ASSERT_GE(pages.size(), 3u);
  // Every contents entry shows the page that holds its heading.
  const Plan plan = plan_of(sample.report);
  const std::vector<ContentsEntry> entries = toc_entries(plan.sections);
  ASSERT_FALSE(entries.empty());
  for (const ContentsEntry& entry : entries) {
    SCOPED_TRACE(entry.label);
    const int number = contents_number(pages, entry.label);
    ASSERT_GE(number, 3);
    const std::vector<int> found = pages_with_line(pages, entry.label);
    EXPECT_TRUE(std::find(found.begin(), found.end(), number) != found.end())
        << "heading on pages " << ::testing::PrintToString(found);
  }
  // Every figure's caption is on its picture's page (the pictures in order,
  // after the cover's logo).
  std::vector<int> picture_pages;
  for (const std::string& line :
       lines_of(run_program({"pdfimages", "-list", pdf.native()}).output)) {
    std::smatch m;
    if (std::regex_match(line, m, std::regex(R"(^\s*(\d+)\s+\d+\s+image\s.*)")) && m[1] != "1")
      picture_pages.push_back(std::stoi(m[1]));
  }
  ASSERT_EQ(picture_pages.size(), 4u);  // the undecodable picture is a blank one
  for (std::size_t k = 0; k < picture_pages.size(); ++k) {
    const std::string prefix = "Figure " + std::to_string(k + 1) + ".";
    int caption_page = 0;
    for (std::size_t p = 0; p < pages.size(); ++p)
      if (pages[p].find(prefix) != std::string::npos) caption_page = int(p) + 1;
    EXPECT_EQ(caption_page, picture_pages[k]) << prefix;
  }

  // Pages 1 to 3 for a person: cover, contents, first section.
  const std::string artifacts = std::string(TARVEX_BINARY_DIR) + "/artifacts";
  fs::create_directories(artifacts);
  for (int p = 1; p <= 3; ++p) {
    const std::string page = std::to_string(p);
    EXPECT_EQ(run_program({"pdftoppm", "-png", "-r", "80", "-f", page, "-l", page, "-singlefile",
                           pdf.native(), artifacts + "/report-pdf-p" + page})
                  .exit_code,
              0);
    EXPECT_GT(fs::file_size(artifacts + "/report-pdf-p" + page + ".png"), 0u);
  }
}

// ---------------------------------------------------------------------------

Document short_report() {
  return {{"section-1", "Model", {Paragraph{"A short section."}}},
          {"section-2",
           "Results",
           {Paragraph{"Another."},
            Table{"Capacity", {"Method", "Q (kN)"}, {{std::string("A"), Num{1.5, "1.5"}}}}}}};
}

// Placing on pages of 100 units. A piece is (height, cuts, header band,
// heading, break after).
PieceMeasure piece(double height, std::vector<double> cuts = {}) {
  PieceMeasure m;
  m.height = height;
  m.cuts = std::move(cuts);
  return m;
}
PieceMeasure heading(double height) {
  PieceMeasure m = piece(height);
  m.heading = true;
  return m;
}
PieceMeasure table(double height, double header, std::vector<double> cuts) {
  PieceMeasure m = piece(height, std::move(cuts));
  m.header_from = 0;
  m.header_to = header;
  return m;
}
// A table whose continuation pages repeat a title of that height.
PieceMeasure titled(PieceMeasure m, double title) {
  m.continued = title;
  return m;
}
PieceMeasure breaking(PieceMeasure m) {
  m.break_after = true;
  return m;
}
PieceMeasure blank(double height) {
  PieceMeasure m = piece(height);
  m.blank = true;
  return m;
}

PieceMeasure whole(PieceMeasure m) {
  m.whole = true;
  return m;
}

std::string slices_of(const Pagination& p) {
  std::ostringstream out;
  for (const PieceSlice& s : p.slices)
    if (s.title) out << s.piece << "@" << s.page << ":" << s.y << " title ";
    else out << s.piece << "@" << s.page << ":" << s.y << "[" << s.from << "," << s.to << ") ";
  return out.str();
}

TEST(PdfPagination, PiecesFollowTheRulesOfAPrintedReport) {
  struct Case {
    const char* what;
    std::vector<PieceMeasure> pieces;
    std::string slices;
    int pages;
  };
  const std::vector<Case> cases = {
      {"pieces that fit follow each other", {piece(30), piece(40)}, "0@0:0[0,30) 1@0:30[0,40) ", 1},
      {"a piece without break points moves whole (a figure and its caption)",
       {piece(70), piece(40)},
       "0@0:0[0,70) 1@1:0[0,40) ",
       2},
      {"a paragraph ends the page at its last line that fits",
       {piece(70), piece(50, {10, 20, 30, 40})},
       "0@0:0[0,70) 1@0:70[0,30) 1@1:0[30,50) ",
       2},
      {"a heading at the foot goes with what it introduces",
       {piece(80), heading(10), piece(40)},
       "0@0:0[0,80) 1@1:0[0,10) 2@1:10[0,40) ",
       2},
      {"a run of headings moves together",
       {piece(70), heading(10), heading(10), piece(40, {15, 30})},
       "0@0:0[0,70) 1@1:0[0,10) 2@1:10[0,10) 3@1:20[0,40) ",
       2},
      {"a heading stays when the first two lines of its content fit under it",
       {piece(70), heading(10), piece(40, {8, 15, 30})},
       "0@0:0[0,70) 1@0:70[0,10) 2@0:80[0,15) 2@1:0[15,40) ",
       2},
      {"a heading never stays with only one line of its content",
       {piece(70), heading(10), piece(40, {15, 30})},
       "0@0:0[0,70) 1@1:0[0,10) 2@1:10[0,40) ",
       2},
      {"a heading goes with what follows a blank piece, not with the blank alone",
       {piece(80), heading(10), blank(5), piece(10)},
       "0@0:0[0,80) 1@1:0[0,10) 2@1:10[0,5) 3@1:15[0,10) ",
       2},
      {"a heading keeps a table after a blank piece",
       {piece(60), heading(10), blank(5), whole(table(40, 10, {20, 30}))},
       "0@0:0[0,60) 1@1:0[0,10) 2@1:10[0,5) 3@1:15[0,40) ",
       2},
      {"a continued table repeats its header rows",
       {piece(50), table(120, 10, {20, 40, 60, 80, 100})},
       "0@0:0[0,50) 1@0:50[0,40) 1@1:0[0,10) 1@1:10[40,120) ",
       2},
      {"and its title, marked continued, above them",
       {piece(50), titled(table(120, 10, {20, 40, 60, 80, 100}), 8)},
       "0@0:0[0,50) 1@0:50[0,40) 1@1:0 title 1@1:8[0,10) 1@1:18[40,120) ",
       2},
      {"a title and header rows of half a page or more are not repeated",
       {piece(50), titled(table(120, 10, {20, 40, 60, 80, 100}), 40)},
       "0@0:0[0,50) 1@0:50[0,40) 1@1:0[40,120) ",
       2},
      {"a table whose header and first row do not fit starts the next page",
       {piece(85), table(60, 10, {20, 40})},
       "0@0:0[0,85) 1@1:0[0,60) ",
       2},
      {"the cover's break starts the next page, and leaves no page empty at the end",
       {breaking(piece(30)), breaking(piece(100)), piece(10), breaking(piece(5))},
       "0@0:0[0,30) 1@1:0[0,100) 2@2:0[0,10) 3@2:10[0,5) ",
       3},
      {"a table that fits on a page is not split: it starts the next",
       {piece(80), whole(table(50, 10, {20, 30, 40}))},
       "0@0:0[0,80) 1@1:0[0,50) ",
       2},
      {"a heading goes with a table that then fits whole",
       {piece(70), heading(10), whole(table(40, 10, {20, 30}))},
       "0@0:0[0,70) 1@1:0[0,10) 2@1:10[0,40) ",
       2},
      {"a table too long for a page goes on from the foot of this one",
       {piece(50), whole(table(150, 10, {40, 60, 80, 100, 120}))},
       "0@0:0[0,50) 1@0:50[0,40) 1@1:0[0,10) 1@1:10[40,120) 1@2:0[0,10) 1@2:10[120,150) ",
       3},
      {"heading and table too tall for a page together: the table is split, not moved away",
       {piece(60), heading(10), whole(table(95, 10, {40, 60, 80}))},
       "0@0:0[0,60) 1@1:0[0,10) 2@1:10[0,80) 2@2:0[0,10) 2@2:10[80,95) ",
       3},
      {"a piece taller than a page without break points is cut where pages end",
       {piece(250)},
       "0@0:0[0,100) 0@1:0[100,200) 0@2:0[200,250) ",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Pagination p = paginate_pieces(c.pieces, 100);
    EXPECT_EQ(slices_of(p), c.slices);
    EXPECT_EQ(p.pages, c.pages);
    // Nothing reaches past a page's foot.
    for (const PieceSlice& s : p.slices) EXPECT_LE(s.y + s.to - s.from, 100.0);
  }
}

// The writer holds no piece it has placed: each is placed when added,
// except a heading, which waits (with the headings and blank pieces after
// it) for what it introduces, or for the end.
TEST(PdfPagination, APieceIsPlacedAsSoonAsItsPlaceIsKnown) {
  std::vector<std::string> placed;
  PagePlacer placer(100, [&](std::size_t i, int first_page, const std::vector<PieceSlice>& s) {
    placed.push_back(std::to_string(i) + "@" + std::to_string(first_page) + "/" +
                     std::to_string(s.size()));
  });
  placer.add(piece(80));
  EXPECT_EQ(placed, std::vector<std::string>{"0@0/1"});
  placer.add(heading(10));
  placer.add(blank(5));
  placer.add(heading(10));
  EXPECT_EQ(placer.waiting(), 3u);
  EXPECT_EQ(placed.size(), 1u);
  // What they introduce moves them all to the next page, and is placed too.
  placer.add(piece(40, {15, 30}));
  EXPECT_EQ(placer.waiting(), 0u);
  EXPECT_EQ(placed, (std::vector<std::string>{"0@0/1", "1@1/1", "2@1/1", "3@1/1", "4@1/1"}));
  // A table of three pages is placed at once: three slices and the header
  // repeated twice, from the next page (its first rows do not fit here).
  placer.add(whole(table(250, 10, {40, 80, 120, 160, 200})));
  EXPECT_EQ(placed.back(), "5@2/5");
  placer.add(heading(10));
  EXPECT_EQ(placed.size(), 6u);
  placer.finish();
  EXPECT_EQ(placer.waiting(), 0u);
  EXPECT_EQ(placed.back(), "6@5/1");
  EXPECT_EQ(placer.pages(), 6);
}

// A table's continued title is laid out only for a table that goes on to
// another page, once, and placed as a title of that height.
TEST(PdfPagination, AContinuedTitleIsAskedForOnlyWhenTheTableContinues) {
  struct Case {
    const char* what;
    std::vector<PieceMeasure> pieces;
    bool asked_for;
    std::string slices;
  };
  int asked = 0;
  auto asking = [&](PieceMeasure m) {
    m.continued_height = [&asked] {
      ++asked;
      return 8.0;
    };
    return m;
  };
  const std::vector<Case> cases = {
      {"a table that fits", {piece(20), asking(table(60, 10, {20, 40}))}, false,
       "0@0:0[0,20) 1@0:20[0,60) "},
      {"a table moved whole to the next page",
       {piece(80), asking(whole(table(50, 10, {20, 30, 40})))}, false, "0@0:0[0,80) 1@1:0[0,50) "},
      {"a table over three pages",
       {piece(50), asking(table(220, 10, {20, 40, 60, 80, 100, 120, 140, 160, 180, 200}))}, true,
       "0@0:0[0,50) 1@0:50[0,40) 1@1:0 title 1@1:8[0,10) 1@1:18[40,120) 1@2:0 title "
       "1@2:8[0,10) 1@2:18[120,200) 1@3:0 title 1@3:8[0,10) 1@3:18[200,220) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    asked = 0;
    const Pagination p = paginate_pieces(c.pieces, 100);
    EXPECT_EQ(slices_of(p), c.slices);
    EXPECT_EQ(asked > 0, c.asked_for);
  }
}

// Break points come from the layout: between lines, between rows, never
// between a table's header and its first row; the header band is the
// header row.
TEST(PdfPagination, APiecesBreakPointsAndHeaderBand) {
  tarvex::testing::qt_app();
  substitute_report_fonts();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const auto writer = pdf_writer(&buffer);
  Table rows{"T", {"Depth", "Force"}, {}};
  for (int r = 0; r < 5; ++r)
    rows.rows.push_back({Num{double(r), std::to_string(r)}, std::string("x")});
  const Document report = {{"section-1", "S", {rows}}};
  const PdfLayouts layouts("T", *writer);
  const std::vector<HtmlPiece> pieces = report_pieces(report, "T", layouts.options());
  const auto table_piece = std::find_if(pieces.begin(), pieces.end(), [](const HtmlPiece& p) {
    return p.kind == HtmlPiece::Kind::table;
  });
  ASSERT_NE(table_piece, pieces.end());
  // The writer sets data tables itself; Qt-laid-out tables (the contents)
  // are measured so.
  EXPECT_EQ(table_piece->html, "");
  ASSERT_NE(table_piece->table, nullptr);
  const auto doc = layouts.lay_out(table_html(*table_piece->table));
  const PieceMeasure m = measure_piece(*doc);
  // Five body rows: breaks before rows 2 to 5 (row 1 stays with the header).
  ASSERT_EQ(m.cuts.size(), 4u);
  EXPECT_GT(m.header_to, m.header_from);
  EXPECT_LT(m.header_to, m.cuts.front());
  EXPECT_LT(m.cuts.back(), m.height);
  // Rows of one line each: equal steps.
  for (std::size_t i = 1; i < m.cuts.size(); ++i)
    EXPECT_NEAR(m.cuts[i] - m.cuts[i - 1], m.cuts[1] - m.cuts[0], 0.01);
  // The document is laid out without pages, one printable width wide.
  EXPECT_EQ(doc->textWidth(), writer->width());
  EXPECT_EQ(doc->pageCount(), 1);
}

// ---------------------------------------------------------------------------
// ---------------------------------------------------------------------------

// What a reader copies from the PDF is what the page shows: no character of
// the report's text is drawn as a glyph without its character, and none is
// painted twice where a page cuts a piece. Each text occurs in the PDF's
// text as often as in the HTML report's.
TEST(PdfReport, TheTextLayerHoldsEveryCharacterThePageShows) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  Document report = {{"project",
                    "Project",
                    {Table{"Project",
                           {"Parameter", "Value"},
                           {{std::string("Project Number"), std::string("TX-001")}}}}},
                   {"section-1",
                    "Loads (SI)",
                    {Paragraph{"Settlement -5.2 mm; Capacity + Settlement; A + B -> C --> D."},
                     Preformatted{"{\n  \"limit\": \"q <= 5, q >= 1, a != b, a == b, a -> b\",\n"
                                  "  \"movement\": -5.2\n}"}}},
                   {"section-2", "Results", {}}};
  Table cells{"Movements", {"Case", "Movement (mm)"}, {}};
  // Long enough to run over pages: the rows a page cuts are painted once.
  for (int r = 0; r < 150; ++r)
    cells.rows.push_back({std::string("TX-") + std::to_string(100 + r),
                          Num{-5.2 - r, "-" + std::to_string(5 + r) + ".2"}});
  report[2].blocks.push_back(cells);
  const fs::path pdf = dir / "r.pdf";
  export_pdf(report, pdf, "Wharf extension");
  const std::string html = build_report_html(report, "Wharf extension");
  const std::string text = run_program({"pdftotext", pdf.native(), "-"}).output;
  auto count = [](const std::string& in, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++n;
    return n;
  };
  const std::string body = html.substr(html.find("<body>"));
  // The project number is on the cover and in the footer of every later page.
  const std::size_t pages = page_texts(pdf).size();
  EXPECT_EQ(count(text, "TX-001"), count(body, "TX-001") + pages - 1);
  for (const std::string shown : {"-5.2", "(SI)", "A + B", "Capacity + Settlement", "->",
                                  "-->", "<=", ">=", "!=", "==", "-154.2", "TX-249", "-77.2"}) {
    SCOPED_TRACE(shown);
    const std::string escaped = results::html_escape(shown);
    ASSERT_GT(count(body, escaped), 0u);
    EXPECT_EQ(count(text, shown), count(body, escaped)) << text.substr(0, 2000);
  }
}

// Every page after the cover ends with the title and its number; the
// contents' numbers are the footers'.
TEST(PdfReport, EveryPageAfterTheCoverCarriesItsNumber) {
  tarvex::testing::ScratchUserEnvironment env;
  ScratchFolder dir;
  const fs::path pdf = dir / "report.pdf";
  ASSERT_EQ(run_program({TARVEX_CLI, "--report-worker", SAMPLE, pdf.native(), "pdf"}).exit_code, 0);
  const Snapshot sample = read_snapshot(SAMPLE);
  const std::vector<std::string> pages = page_texts(pdf);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(pages[0].find("Page 1"), std::string::npos) << pages[0];
  for (std::size_t p = 1; p < pages.size(); ++p) {
    SCOPED_TRACE(p + 1);
    const std::vector<std::string> lines = lines_of(pages[p]);
    std::string last;
    for (const std::string& line : lines)
      if (!base::collapse_space(line).empty()) last = base::collapse_space(line);
    EXPECT_EQ(last, base::collapse_space(page_footer(sample.title, plan_of(sample.report).number,
                                                     int(p) + 1, int(pages.size()))));
  }
  EXPECT_EQ(page_footer("Pier 9", "", 12, 40), "Pier 9  |  Page 12 of 40");
  EXPECT_EQ(page_footer("Pier 9", "TX-001", 12, 40), "Pier 9 \u00b7 TX-001  |  Page 12 of 40");
  const Plan plan = plan_of(sample.report);
  for (const ContentsEntry& entry : toc_entries(plan.sections)) {
    SCOPED_TRACE(entry.label);
    const int number = contents_number(pages, entry.label);
    ASSERT_GE(number, 3);
    EXPECT_NE(pages[std::size_t(number) - 1].find("Page " + std::to_string(number)),
              std::string::npos);
  }
}

// Nothing of the report reaches into a page's bottom margin (16 mm of an A4
// page of 842 points): the footer alone stands there.
TEST(PdfReport, NothingButTheFooterInTheBottomMargin) {
  tarvex::testing::ScratchUserEnvironment env;
  ScratchFolder dir;
  const fs::path pdf = dir / "report.pdf";
  ASSERT_EQ(run_program({TARVEX_CLI, "--report-worker", SAMPLE, pdf.native(), "pdf"}).exit_code, 0);
  const std::string boxes = run_program({"pdftotext", "-bbox", pdf.native(), "-"}).output;
  const double margin_top = 842.0 - 16.0 * 72.0 / 25.4;
  const std::regex word(
      R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re");
  int words = 0, in_margin = 0;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
       it != std::sregex_iterator(); ++it) {
    ++words;
    const double top = std::stod((*it)[1]), bottom = std::stod((*it)[2]);
    if (bottom <= margin_top + 0.5) continue;
    ++in_margin;
    // Below the printable area: a footer word, 5 mm under it.
    EXPECT_GT(top, margin_top + 10) << (*it)[3];
  }
  EXPECT_GT(words, 500);
  EXPECT_GT(in_margin, 0);  // the footers
}

// A PNG whose header claims width by height pixels: a real small PNG with
// its IHDR size changed and its checksum made again.
std::string png_claiming(std::uint32_t width, std::uint32_t height) {
  std::string png = report::testing::png(8, 8);
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + std::size_t(i)] = char((v >> (24 - 8 * i)) & 0xFF);
  };
  put(16, width);
  put(20, height);
  std::uint32_t crc = 0xFFFFFFFF;  // CRC-32 of the chunk type and data, bytes 12 to 28
  for (std::size_t i = 12; i < 29; ++i) {
    crc ^= std::uint8_t(png[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  put(29, ~crc);
  return png;
}

TEST(PdfLayouts, PicturesAreNumberedOverTheBlocksThatHoldData) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  const std::string saved_logo = LOGO_PATH();
  const Document report = {
      {"section-1",
       "Figures",
       {Image{"One", report::testing::png(300, 200)}, Image{"Empty", std::string()},
        Image{"None", std::nullopt}, Paragraph{"text"}, Image{"Two", report::testing::png(40, 80)},
        Image{"Not a picture", std::string("GIF89a")}, Image{"Huge", png_claiming(40000, 40000)}}}};
  ASSERT_TRUE(QImage::fromData(QByteArray::fromStdString(png_claiming(40000, 40000))).isNull());
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const auto writer = pdf_writer(&buffer);
  for (const bool logo : {false, true}) {
    SCOPED_TRACE(logo ? "with a logo" : "without a logo file");
    LOGO_PATH() = logo ? saved_logo : (dir / "missing.png").native();
    ASSERT_EQ(fs::exists(LOGO_PATH()), logo);
    const PdfLayouts layouts("T", *writer);
    const auto doc = layouts.new_doc();
    EXPECT_EQ(doc->documentMargin(), 0);
    EXPECT_EQ(doc->textWidth(), writer->width());
    EXPECT_EQ(doc->documentLayout()->paintDevice(), writer.get());
    EXPECT_EQ(doc->resource(QTextDocument::ImageResource, QUrl("report-logo:0")).value<QImage>().isNull(),
              !logo);
    // Each figure's piece carries its picture under its own number.
    std::vector<QSize> sizes;
    for (const HtmlPiece& piece : report_pieces(report, "T", layouts.options())) {
      if (piece.kind != HtmlPiece::Kind::figure) continue;
      const auto laid_out = layouts.lay_out(piece);
      const QString name = QString::fromStdString("report-image:" + piece.key.substr(4));
      sizes.push_back(laid_out->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().size());
    }
    // Pictures Qt cannot decode stand in blank, in the figure box's proportions.
    EXPECT_EQ(sizes, (std::vector<QSize>{QSize(300, 200), QSize(40, 80), QSize(100, 68),
                                         QSize(100, 68)}));
  }
  LOGO_PATH() = saved_logo;
}

TEST(PdfReport, DefaultTitleAndCreator) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  export_pdf(short_report(), dir / "r.pdf");
  const std::string info = run_program({"pdfinfo", (dir / "r.pdf").native()}).output;
  EXPECT_NE(info.find("Title:           Tarvex Report\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         Tarvex\n"), std::string::npos) << info;
}

TEST(PdfReport, AFolderThatVanishedBeforeTheWriterRan) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  try {
    write_pdf(short_report(), (dir / "gone" / "r.pdf").native(), "T");
    FAIL() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.what(), "Output folder does not exist:\n" + (dir / "gone").native());
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>());
}

TEST(PdfWorker, ATemporaryFileLeftBehindIsLogged) {
  tarvex::testing::qt_app();
  tarvex::testing::ScratchUserEnvironment env;
  ScratchFolder dir;
  tarvex::testing::SeamGuard seams;
  static int temporary_fd;
  temporary_fd = -1;
  base::system_calls().open = [](const char* path, int flags, mode_t mode) {
    const int fd = base::real_system_calls().open(path, flags, mode);
    if ((flags & O_TRUNC) &&
        std::string_view(path).find(".tarvex-report-") != std::string_view::npos)
      temporary_fd = fd;
    return fd;
  };
  base::system_calls().write = [](int fd, const void* buf, size_t n) -> ssize_t {
    if (fd == temporary_fd) {
      errno = ENOSPC;
      return -1;
    }
    return base::real_system_calls().write(fd, buf, n);
  };
  base::system_calls().close = [](int fd) {
    if (fd == temporary_fd) temporary_fd = -1;  // the number may come back for another file
    return base::real_system_calls().close(fd);
  };
  base::system_calls().unlink = [](const char*) {
    errno = EROFS;
    return -1;
  };
  const fs::path snapshot = dir / "s.json";
  write_bytes(snapshot, read_bytes(SAMPLE));
  const int saved = ::dup(2);
  const int quiet = ::open("/dev/null", O_WRONLY);
  ::dup2(quiet, 2);
  const int code = app::report_worker::run({snapshot.native(), (dir / "r.pdf").native(), "pdf"});
  ::dup2(saved, 2);
  ::close(saved);
  ::close(quiet);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(read_bytes(snapshot.native() + ".err"),
            "There is not enough free space on the disk to write the report. Free some space and "
            "try again.");
  const std::string log = read_bytes(env.data_folder() / "logs" / "tarvex.log");
  const std::regex warning(
      R"(  WARNING tarvex\.report_worker: The temporary report file .*/\.tarvex-report-\w{8}\.pdf could not be removed: Read-only file system\n)");
  EXPECT_TRUE(std::regex_search(log, warning)) << log;
  EXPECT_NE(log.find("  ERROR   tarvex.report_worker: Report export failed\n"), std::string::npos)
      << log;
  EXPECT_LT(log.find("WARNING"), log.find("ERROR"));
}

}  // namespace
}  // namespace tarvex::report
