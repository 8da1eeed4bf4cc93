// A report of many pages is painted by several PDF writers at once and
// their parts joined: the joined file must be the one-writer file in all a
// reader sees (each page's drawing, its text, the outline, the contents
// links), be the same bytes every time, and a report of one run of pages
// must stay the one-writer file itself. Each writer embeds its own subset
// of the fonts, numbering glyphs as it first uses them, so a page's drawing
// is compared with its glyph numbers and font names left out; its text
// shows that the glyphs are the same characters.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/document_source.h"
#include "report/pdf.h"
#include "report/pdf_navigation.h"
#include "support/files.h"
#include "support/process.h"
#include "support/qt_app.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;
using tarvex::testing::read_bytes;
using tarvex::testing::ScratchFolder;

Table numbered_table(const std::string& title, int rows) {
  Table t{title, {"Depth (m)", "Force (kN)", "Note"}, {}};
  for (int r = 0; r < rows; ++r)
    t.rows.push_back(
        {std::to_string(r) + ".5", std::to_string(1000 + r), "row " + std::to_string(r)});
  return t;
}

// sections of a paragraph and a table each; the first table is long enough
// to run over pages 16 and 32, where the runs of pages change writers.
Document report_of(int sections, int first_rows) {
  Document report;
  for (int s = 1; s <= sections; ++s) {
    Section section{"section-" + std::to_string(s), "Part " + std::to_string(s), {}};
    section.blocks.push_back(Paragraph{"What part " + std::to_string(s) + " shows."});
    section.blocks.push_back(numbered_table("Table " + std::to_string(s), s == 1 ? first_rows : 30));
    report.push_back(std::move(section));
  }
  return report;
}

// What a page draws, as Qt's writer wrote it, without what depends on the
// writer rather than the page: glyph numbers and font names, and the
// graphics state Qt sets only when it differs from what the writer's last
// page left (colours, line styles, saved states). The paths, rectangles,
// transformations, text positions and sizes stay.
std::string drawing_of(const std::string& content) {
  static const std::regex state(
      R"((^|\n)([^\n]*( SCN| scn| d| gs| cs| CS)|q|Q|Q q|q q)(?=\n))");
  static const std::regex glyph(R"(<[0-9A-F]{4}> Tj)"), font(R"(/F\d+ )");
  std::string drawing = std::regex_replace(content, state, "");
  drawing = std::regex_replace(drawing, glyph, "<g> Tj");
  return std::regex_replace(drawing, font, "/F ");
}

// Everything a reader sees of a PDF, read with qpdf: per page its media box
// and its drawing (the page's content streams decoded), the outline's
// titles with their pages, and the links' rectangles with the page each
// leads to. Fails the test when qpdf finds anything wrong.
struct Seen {
  std::vector<std::string> pages;
  std::vector<std::string> outline;
  std::vector<std::string> links;
};

Seen seen_in(const fs::path& path) {
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  pdf.setAttemptRecovery(false);
  pdf.processFile(path.c_str());
  Seen seen;
  const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
  std::map<QPDFObjGen, std::size_t> page_number;
  for (std::size_t i = 0; i < pages.size(); ++i) page_number[pages[i].getObjGen()] = i + 1;
  QPDFObjectHandle named = pdf.getRoot().getKey("/Names").getKey("/Dests").getKey("/Names");
  std::map<std::string, std::string> destination_of;
  for (int i = 0; named.isArray() && i + 1 < named.getArrayNItems(); i += 2) {
    QPDFObjectHandle place = named.getArrayItem(i + 1);
    destination_of[named.getArrayItem(i).getUTF8Value()] =
        "page " + std::to_string(page_number[place.getArrayItem(0).getObjGen()]) + " top " +
        place.getArrayItem(3).unparse();
  }
  for (QPDFObjectHandle page : pages) {
    std::string drawn = page.getKey("/MediaBox").unparse() + "\n";
    QPDFObjectHandle contents = page.getKey("/Contents");
    std::vector<QPDFObjectHandle> streams =
        contents.isArray() ? contents.getArrayAsVector() : std::vector<QPDFObjectHandle>{contents};
    for (QPDFObjectHandle stream : streams) {
      const auto data = stream.getStreamData(qpdf_dl_generalized);
      drawn.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    seen.pages.push_back(drawing_of(drawn));
    QPDFObjectHandle annotations = page.getKey("/Annots");
    for (int i = 0; annotations.isArray() && i < annotations.getArrayNItems(); ++i) {
      QPDFObjectHandle link = annotations.getArrayItem(i);
      seen.links.push_back("page " + std::to_string(seen.pages.size()) + " " +
                           link.getKey("/Rect").unparse() + " -> " +
                           destination_of[link.getKey("/Dest").getUTF8Value()]);
    }
  }
  auto walk = [&](QPDFObjectHandle item, int depth, auto& self) -> void {
    for (; item.isDictionary(); item = item.getKey("/Next")) {
      seen.outline.push_back(std::string(std::size_t(depth), ' ') +
                             item.getKey("/Title").getUTF8Value() + " -> " +
                             destination_of[item.getKey("/Dest").getUTF8Value()]);
      self(item.getKey("/First"), depth + 1, self);
    }
  };
  walk(pdf.getRoot().getKey("/Outlines").getKey("/First"), 0, walk);
  EXPECT_FALSE(pdf.anyWarnings()) << path;
  return seen;
}

// The file's bytes, its creation time (the clock's second) left out.
std::string timeless(std::string bytes) {
  return std::regex_replace(bytes, std::regex(R"(/CreationDate \(D:[0-9Z+'-]+\))"), "");
}

std::vector<std::string> texts_of_pages(const fs::path& pdf, int pages) {
  std::vector<std::string> texts;
  for (int p = 1; p <= pages; ++p)
    texts.push_back(tarvex::testing::run_process({"pdftotext", "-layout", "-f", std::to_string(p),
                                                  "-l", std::to_string(p), pdf.native(), "-"},
                                                 {.captured = 1})
                        .output);
  return texts;
}

TEST(JoinedPdf, ShowsWhatOneWriterShowsAndIsTheSameEveryTime) {
  tarvex::testing::qt_app();
  ASSERT_TRUE(pages_can_be_joined()) << "the outline module is built with the tests";
  ScratchFolder dir;
  const Document report = report_of(40, 1500);
  HeldDocument source(report, "Joined");
  write_pdf(source, (dir / "one.pdf").native(), false);
  write_pdf(source, (dir / "joined.pdf").native(), true);
  write_pdf(source, (dir / "again.pdf").native(), true);

  const Seen one = seen_in(dir / "one.pdf");
  const Seen joined = seen_in(dir / "joined.pdf");
  // Enough pages for every writer, runs more than writers, and the long
  // table across run boundaries.
  ASSERT_GT(one.pages.size(), std::size_t(PDF_MOST_WRITERS + 1) * PDF_PAGE_RUN);
  ASSERT_EQ(joined.pages.size(), one.pages.size());
  for (std::size_t p = 0; p < one.pages.size(); ++p) {
    const std::string& a = joined.pages[p];
    const std::string& b = one.pages[p];
    const std::size_t at = std::size_t(
        std::mismatch(a.begin(), a.begin() + std::ptrdiff_t(std::min(a.size(), b.size())), b.begin())
            .first -
        a.begin());
    ASSERT_EQ(a, b) << "page " << p + 1 << " from " << at << ": joined \"" << a.substr(at, 120)
                    << "\" one writer \"" << b.substr(at, 120) << "\"";
  }
  ASSERT_FALSE(one.outline.empty());
  EXPECT_EQ(joined.outline, one.outline);
  ASSERT_FALSE(one.links.empty());
  EXPECT_EQ(joined.links, one.links);
  // The text a reader copies, page by page, and the long table's rows on
  // both sides of the first run's last page.
  const std::vector<std::string> texts = texts_of_pages(dir / "joined.pdf", int(one.pages.size()));
  EXPECT_EQ(texts, texts_of_pages(dir / "one.pdf", int(one.pages.size())));
  const auto page_of = [&](const std::string& cell) {
    for (std::size_t p = 0; p < texts.size(); ++p)
      if (texts[p].find(cell) != std::string::npos) return int(p) + 1;
    return 0;
  };
  int before = 0, after = 0;
  for (int r = 0; r < 1500; ++r) {
    const int page = page_of("row " + std::to_string(r) + "\n");
    if (page == PDF_PAGE_RUN) before = std::max(before, r);
    if (page == PDF_PAGE_RUN + 1 && after == 0) after = r;
  }
  EXPECT_GT(before, 0);
  EXPECT_EQ(after, before + 1) << "the table goes on where the next writer's pages start";

  EXPECT_EQ(timeless(read_bytes(dir / "again.pdf")), timeless(read_bytes(dir / "joined.pdf")));
  EXPECT_NE(timeless(read_bytes(dir / "joined.pdf")), timeless(read_bytes(dir / "one.pdf")));
  // The writers' parts have no names: nothing is left beside the reports.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"again.pdf", "joined.pdf", "one.pdf"}));
}

// A report of one run of pages or fewer has one writer: the one-writer
// file, with the navigation added to it.
TEST(JoinedPdf, AReportShorterThanARunIsTheOneWriterFile) {
  tarvex::testing::qt_app();
  ScratchFolder dir;
  const Document report = report_of(4, 60);
  HeldDocument source(report, "Short");
  write_pdf(source, (dir / "one.pdf").native(), false);
  write_pdf(source, (dir / "joined.pdf").native(), true);
  const Seen one = seen_in(dir / "one.pdf");
  ASSERT_GT(one.pages.size(), std::size_t(2));
  ASSERT_LE(one.pages.size(), std::size_t(PDF_PAGE_RUN));
  EXPECT_FALSE(one.outline.empty());
  EXPECT_EQ(timeless(read_bytes(dir / "joined.pdf")), timeless(read_bytes(dir / "one.pdf")));
}

// The split of pages among writers depends on the page counts alone: the
// front has a writer of its own, the body's runs go to the others in turn,
// and every writer has a page.
TEST(JoinedPdf, RunsOfPagesGoToTheWritersInTurn) {
  struct Case {
    int pages, front, writers;
  };
  for (const Case c : {Case{1, 1, 1}, Case{16, 2, 1}, Case{17, 0, 2}, Case{17, 2, 2},
                       Case{18, 2, 2}, Case{19, 2, 3}, Case{49, 0, 4}, Case{66, 2, 5},
                       Case{40, 40, 1}, Case{13058, 30, 5}}) {
    const PageSplit split = pdf_page_split(c.pages, c.front);
    EXPECT_EQ(split.writers, c.writers) << c.pages << " pages, " << c.front << " before the body";
    // Walking its pages, each writer comes to every page that is its own
    // and no other; together they cover the file once.
    std::vector<int> owner(std::size_t(split.pages), -1);
    for (int k = 0; k < split.writers; ++k) {
      int walked = 0;
      for (int page = split.next_page(-1, k); page < split.pages; page = split.next_page(page, k)) {
        ASSERT_EQ(split.writer(page), k) << page;
        ASSERT_EQ(owner[std::size_t(page)], -1) << page;
        owner[std::size_t(page)] = k;
        ++walked;
      }
      EXPECT_GT(walked, 0) << c.pages << " pages, " << c.front << " before the body, writer " << k;
    }
    EXPECT_EQ(std::count(owner.begin(), owner.end(), -1), 0);
  }
  const PageSplit split = pdf_page_split(200, 30);
  for (const int page : {0, 29}) EXPECT_EQ(split.writer(page), 0);
  EXPECT_EQ(split.writer(30), 1);
  EXPECT_EQ(split.writer(45), 1);
  EXPECT_EQ(split.writer(46), 2);
  EXPECT_EQ(split.writer(78), 4);
  EXPECT_EQ(split.writer(94), 1);
  EXPECT_EQ(split.next_page(29, 0), 200);  // the front's writer has nothing after it
  EXPECT_EQ(split.next_page(45, 1), 94);
  const PageSplit plain = pdf_page_split(200, 0);
  EXPECT_EQ(plain.writer(16), 1);
  EXPECT_EQ(plain.writer(64), 0);
}

}  // namespace
}  // namespace tarvex::report
