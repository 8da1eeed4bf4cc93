// The PDF report as a whole: the measured loop, counted through its test
// seam; the contents numbers written in place; the documents' pictures; and
// the finished file read back with poppler (pdfinfo, pdffonts, pdftotext,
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
#include "report/pdf.h"
#include "report/pdf_repair.h"
#include "report/plan.h"
#include "report/snapshot.h"
#include "report/style.h"
#include "report/worker/sample.h"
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
  const Plan plan = _plan(sample.report);
  const std::vector<ContentsEntry> entries = _toc_entries(plan.sections);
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

// Counts the layouts and measurements of one export through the seam.
class LoopCount {
 public:
  explicit LoopCount(std::function<void(int layout, QTextDocument&)> on_layout = {},
                     std::function<void(BreakSet&)> on_measure = {}) {
    pdf_loop_watch().laid_out = [this, on_layout](QTextDocument& doc, const HtmlOptions& options,
                                                  int) {
      layouts.push_back(options);
      if (on_layout) on_layout(int(layouts.size()), doc);
      last_pages = _page_numbers(_headings(doc), entries);
    };
    pdf_loop_watch().measured = [this, on_measure](BreakSet& found) {
      ++measurements;
      if (on_measure) on_measure(found);
    };
  }
  ~LoopCount() { pdf_loop_watch() = {}; }
  LoopCount(const LoopCount&) = delete;
  LoopCount& operator=(const LoopCount&) = delete;

  std::vector<HtmlOptions> layouts;
  int measurements = 0;
  std::vector<ContentsEntry> entries;
  std::optional<std::vector<long long>> last_pages;  // measured on the last layout
};

Report short_report() {
  return {{"section-1", "Model", {Paragraph{"A short section."}}},
          {"section-2",
           "Results",
           {Paragraph{"Another."},
            Table{"Capacity", {"Method", "Q (kN)"}, {{std::string("A"), Num{1.5, "1.5"}}}}}}};
}

// Everything of a laid-out document that printing reads: each block's text,
// place and break policy, and each table's header rows and last-row paddings.
std::vector<std::string> geometry(const QTextDocument& doc) {
  std::vector<std::string> out;
  const QAbstractTextDocumentLayout* layout = doc.documentLayout();
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QRectF r = layout->blockBoundingRect(b);
    std::ostringstream line;
    line << b.text().toStdString() << " @" << r.x() << "," << r.y() << " " << r.width() << "x"
         << r.height() << " break " << int(b.blockFormat().pageBreakPolicy()) << " lines "
         << (b.layout() ? b.layout()->lineCount() : 0);
    if (QTextTable* table = QTextCursor(b).currentTable();
        table && b == table->cellAt(0, 0).firstCursorPosition().block()) {
      line << " table header " << table->format().headerRowCount() << " paddings";
      for (int c = 0; c < table->columns(); ++c) {
        line << " "
             << table->cellAt(table->rows() - 1, c).format().toTableCellFormat().bottomPadding();
      }
    }
    out.push_back(line.str());
  }
  out.push_back("pages " + std::to_string(doc.pageCount()));
  return out;
}

TEST(PdfLayouts, BreaksAddedInPlaceGiveTheLayoutOfTheirHtml) {
  tarvex::testing::qt_app();
  const Snapshot sample = read_snapshot(SAMPLE);
  // What the blocks before a break can be: an empty paragraph, a rule, a
  // table, empty preformatted text, a figure.
  const std::string png = report::testing::png(200, 100);
  const Report edges = {
      {"section-1", "Empty paragraph last", {Paragraph{"text"}, Paragraph{""}}},
      {"section-2", "Figure first", {Image{"A", png}, Paragraph{""}, Image{"B", png}}},
      {"section-3", "Empty preformatted", {Preformatted{""}, Image{"C", png}}},
      {"section-4",
       "Sub-headings",
       {SubHeading{"x"}, Paragraph{""}, SubHeading{"y"}, Table{"T", {"a"}, {{std::string("1")}}},
        SubHeading{"z"}}},
      {"section-5", "Last", {Paragraph{"t"}}},
  };
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const auto writer = _pdf_writer(&buffer);
  const PdfLayouts sample_layouts(sample.report, sample.title, *writer);
  const PdfLayouts edge_layouts(edges, "Edges", *writer);
  struct Case {
    const char* name;
    const PdfLayouts* layouts;
    BreakSet applied, breaks;
  };
  const Case cases[] = {
      {"sections, sub-sections and figures",
       &sample_layouts,
       {},
       {"2", "3.3", "4.9", "fig:2", "fig:4"}},
      {"more on top of some",
       &sample_layouts,
       {"3.3", "fig:2"},
       {"1", "2.2", "3.3", "3.10", "fig:2", "fig:3"}},
      {"keys that match nothing", &sample_layouts, {}, {"9", "4.99", "fig:9", "never"}},
      {"the first figure, the first section", &sample_layouts, {}, {"fig:1", "1"}},
      {"after an empty paragraph", &edge_layouts, {}, {"2", "fig:2", "4.2"}},
      {"after a rule", &edge_layouts, {}, {"fig:1", "4.1"}},
      {"after empty preformatted text", &edge_layouts, {}, {"fig:3"}},
      {"after a table and a figure", &edge_layouts, {}, {"3", "4.3"}},
      {"everything",
       &edge_layouts,
       {},
       {"1", "2", "3", "4", "5", "fig:1", "fig:2", "fig:3", "4.1", "4.2", "4.3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PdfLayouts& layouts = *c.layouts;
    std::unique_ptr<QTextDocument> doc = layouts.lay_out(c.applied);
    const QTextDocument* first = doc.get();
    layouts.lay_out_again(doc, c.applied, c.breaks);
    EXPECT_EQ(doc.get(), first);  // changed in place
    const auto in_place = geometry(*doc), fresh = geometry(*layouts.lay_out(c.breaks));
    EXPECT_EQ(in_place.size(), fresh.size());
    for (std::size_t i = 0; i < std::min(in_place.size(), fresh.size()); ++i) {
      if (in_place[i] != fresh[i]) {
        ADD_FAILURE() << "block " << i << ":\n  in place: " << in_place[i]
                      << "\n  fresh:    " << fresh[i];
        break;
      }
    }
  }
  // A withdrawn key needs the document made afresh.
  std::unique_ptr<QTextDocument> doc = sample_layouts.lay_out({"2", "3.3"});
  const QTextDocument* first = doc.get();
  sample_layouts.lay_out_again(doc, {"2", "3.3"}, {"3.3", "4"});
  EXPECT_NE(doc.get(), first);
  EXPECT_EQ(geometry(*doc), geometry(*sample_layouts.lay_out({"3.3", "4"})));
}

TEST(PdfLoop, AFirstLayoutThatNeedsNoBreakIsPrintedAsItIs) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  const Report report = short_report();
  LoopCount count;
  count.entries = _toc_entries(_plan(report).sections);
  export_pdf(report, dir / "r.pdf", "Short");
  ASSERT_EQ(count.layouts.size(), 1u);
  EXPECT_EQ(count.measurements, 1);
  EXPECT_TRUE(count.layouts[0].break_before.empty());
  // The numbers went into the laid-out contents table: page 3 for all.
  const auto pages = page_texts(dir / "r.pdf");
  for (const char* label : {"1. Model", "2. Results", "2.1 Capacity"})
    EXPECT_EQ(contents_number(pages, label), 3) << label;
}

TEST(PdfLoop, BreaksThatNeverSettleStopAfterEightPassesAndOneFinalLayout) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  int fresh = 0;
  // Every measurement finds a key never seen before.
  LoopCount count({}, [&](BreakSet& found) { found.insert("never-" + std::to_string(++fresh)); });
  export_pdf(short_report(), dir / "r.pdf", "Short");
  ASSERT_EQ(count.layouts.size(), 10u);  // the first, 8 passes, the final one
  EXPECT_EQ(count.measurements, 9);      // the final layout is not measured
  EXPECT_TRUE(count.layouts[0].break_before.empty());
  for (std::size_t i = 1; i < count.layouts.size(); ++i)
    EXPECT_EQ(count.layouts[i].break_before.size(), std::min<std::size_t>(i, 9)) << i;
  EXPECT_GT(fs::file_size(dir / "r.pdf"), 0u);
}

// Empties the first cell of the contents table, so that it cannot be found.
void spoil_contents(QTextDocument& doc) {
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
      QTextCursor cursor = table->cellAt(0, 0).firstCursorPosition();
      cursor.setPosition(table->cellAt(0, 0).lastCursorPosition().position(),
                         QTextCursor::KeepAnchor);
      cursor.insertText("spoilt");
      return;
    }
  }
}

TEST(PdfLoop, AContentsTableNotFoundIsRebuiltWithTheMeasuredNumbers) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  const Report report = short_report();
  std::optional<std::vector<long long>> measured;
  LoopCount count([&](int layout, QTextDocument& doc) {
    if (layout != 1) return;
    measured = _page_numbers(_headings(doc), _toc_entries(_plan(report).sections));
    spoil_contents(doc);
  });
  count.entries = _toc_entries(_plan(report).sections);
  export_pdf(report, dir / "r.pdf", "Short");
  ASSERT_EQ(count.layouts.size(), 2u);
  EXPECT_EQ(count.measurements, 1);  // the rebuild is not measured again
  ASSERT_TRUE(measured);
  EXPECT_EQ(count.layouts[1].page_numbers, *measured);
  EXPECT_EQ(count.last_pages, measured);  // and the headings stay on them
  const auto pages = page_texts(dir / "r.pdf");
  EXPECT_EQ(contents_number(pages, "2.1 Capacity"), 3);
}

TEST(PdfLoop, AHeadingNotFoundLeavesTheContentsWithoutNumbers) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  // The last heading of the layout is renamed, so its entry finds none.
  LoopCount count([](int, QTextDocument& doc) {
    QTextBlock last;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
      if (b.blockFormat().headingLevel() == 3) last = b;
    QTextCursor cursor(last);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText("2.1 Renamed");
  });
  export_pdf(short_report(), dir / "r.pdf", "Short");
  EXPECT_EQ(count.layouts.size(), 1u);  // table found, nothing written, no rebuild
  const auto pages = page_texts(dir / "r.pdf");
  ASSERT_GE(pages.size(), 2u);
  for (const char* label : {"1. Model", "2. Results", "2.1 Capacity"})
    EXPECT_EQ(contents_number(pages, label), 0) << label;
}

// ---------------------------------------------------------------------------

TEST(IsiDaftarIsi, NumbersGoIntoTheContentsTableInPlace) {
  tarvex::testing::qt_app();
  const std::vector<ContentsEntry> entries = {{1, "1. Model"}, {2, "1.1 Piles"}, {1, "2. Soil"}};
  const std::string rows =
      "<tr><td>1.  Model</td><td></td></tr><tr><td>1.1 Piles</td><td></td>"
      "</tr><tr><td>2. Soil</td><td></td></tr>";
  const std::string contents = "<table>" + rows + "</table>";
  using Pages = std::optional<std::vector<long long>>;
  struct Case {
    const char* name;
    std::string html;
    std::vector<ContentsEntry> entries;
    Pages pages;
    bool found;
    std::vector<std::string> numbers;  // the second cells afterwards; empty: unchanged
  };
  const Case cases[] = {
      {"every row",
       "<p>x</p>" + contents,
       entries,
       std::vector<long long>{3, 4, 7},
       true,
       {"3", "4", "7"}},
      {"a 0 leaves its cell empty",
       contents,
       entries,
       std::vector<long long>{3, 0, 7},
       true,
       {"3", "", "7"}},
      {"no pages: found, nothing written", contents, entries, std::nullopt, true, {"", "", ""}},
      {"no entries: nothing to do", contents, {}, std::vector<long long>{}, true, {"", "", ""}},
      {"first label differs",
       "<table><tr><td>Model</td><td></td></tr><tr><td>b</td><td></td></tr>"
       "<tr><td>c</td><td></td></tr></table>",
       entries,
       std::vector<long long>{3, 4, 7},
       false,
       {"", "", ""}},
      {"row count differs",
       "<table>" + rows + "<tr><td>x</td><td></td></tr></table>",
       entries,
       std::vector<long long>{3, 4, 7},
       false,
       {"", "", "", ""}},
      {"the first two-column table of the right size wins",
       "<table><tr><td>a</td></tr></table>" + contents + contents,
       entries,
       std::vector<long long>{3, 4, 7},
       true,
       {"3", "4", "7"}},
      {"a table inside another is not looked at",
       "<table><tr><td>" + contents + "</td></tr></table>",
       entries,
       std::vector<long long>{3, 4, 7},
       false,
       {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument doc;
    doc.setHtml(QString::fromStdString(c.html));
    const QString before = doc.toPlainText();
    EXPECT_EQ(_isi_daftar_isi(doc, c.entries, c.pages), c.found);
    // The second cells of the first table of the document's right shape.
    std::vector<std::string> seconds;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      QTextCursor at(b);
      QTextTable* table = at.currentTable();
      if (!table || table->columns() != 2 || !seconds.empty()) continue;
      for (int r = 0; r < table->rows(); ++r)
        seconds.push_back(table->cellAt(r, 1).firstCursorPosition().block().text().toStdString());
      break;
    }
    EXPECT_EQ(seconds, c.numbers);
    if (!c.found) {
      EXPECT_EQ(doc.toPlainText(), before);
    }
  }
}

// ---------------------------------------------------------------------------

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
  const std::string saved_logo = _LOGO_PATH();
  const Report report = {
      {"section-1",
       "Figures",
       {Image{"One", report::testing::png(300, 200)}, Image{"Empty", std::string()},
        Image{"None", std::nullopt}, Paragraph{"text"}, Image{"Two", report::testing::png(40, 80)},
        Image{"Not a picture", std::string("GIF89a")}, Image{"Huge", png_claiming(40000, 40000)}}}};
  ASSERT_TRUE(QImage::fromData(QByteArray::fromStdString(png_claiming(40000, 40000))).isNull());
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const auto writer = _pdf_writer(&buffer);
  for (const bool logo : {false, true}) {
    SCOPED_TRACE(logo ? "with a logo" : "without a logo file");
    _LOGO_PATH() = logo ? saved_logo : (dir / "missing.png").native();
    ASSERT_EQ(fs::exists(_LOGO_PATH()), logo);
    const PdfLayouts layouts(report, "T", *writer);
    const auto doc = layouts.new_doc();
    EXPECT_EQ(doc->documentMargin(), 0);
    EXPECT_EQ(doc->pageSize(), QSizeF(writer->width(), writer->height()));
    EXPECT_EQ(doc->documentLayout()->paintDevice(), writer.get());
    auto image = [&](const char* name) {
      return doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    };
    EXPECT_EQ(image("report-image:1").size(), QSize(300, 200));
    EXPECT_EQ(image("report-image:2").size(), QSize(40, 80));
    // Pictures Qt cannot decode stand in blank, in the figure box's proportions.
    EXPECT_EQ(image("report-image:3").size(), QSize(100, 68));
    EXPECT_EQ(image("report-image:4").size(), QSize(100, 68));
    EXPECT_TRUE(image("report-image:5").isNull());
    EXPECT_EQ(image("report-logo:0").isNull(), !logo);
  }
  _LOGO_PATH() = saved_logo;
  // The export goes on past them: every caption is printed.
  export_pdf(report, dir / "r.pdf", "T");
  std::string text;
  for (const std::string& page : page_texts(dir / "r.pdf")) text += page;
  for (const char* caption :
       {"Figure 1. One", "Figure 2. Two", "Figure 3. Not a picture", "Figure 4. Huge"})
    EXPECT_NE(text.find(caption), std::string::npos) << caption;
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
    _export_pdf(short_report(), (dir / "gone" / "r.pdf").native(), "T");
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
