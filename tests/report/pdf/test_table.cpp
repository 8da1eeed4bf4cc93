// The PDF writer's own table layout held against Qt's layout of the same
// HTML on the same paint device: every cell's text box, every row's place
// and the piece's height, for tables of one to five columns with numbers,
// words, wrapped texts, empty cells, characters from another face and a word
// wider than the page. Also what placing needs of a table, the footer's
// title, and the outline, destinations and links added to Qt's pages.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/cells.h"
#include "report/html.h"
#include "report/pdf.h"
#include "report/pdf_measure.h"
#include "report/pdf_navigation.h"
#include "base/files.h"
#include "report/pdf_table.h"
#include "report/style.h"
#include "support/files.h"
#include "support/process.h"
#include "support/qt_app.h"

namespace tarvex::report {
namespace {

Row row_of(std::initializer_list<const char*> cells) {
  Row row;
  for (const char* c : cells) {
    const auto n = number(c);
    row.push_back(n ? Cell(*n) : Cell(std::string(c)));
  }
  return row;
}

struct Writer {
  Writer() {
    tarvex::testing::qt_app();
    substitute_report_fonts();
    buffer.open(QIODevice::WriteOnly);
    writer = pdf_writer(&buffer);
  }
  QBuffer buffer;
  std::unique_ptr<QPdfWriter> writer;
};

TEST(PdfTableLayout, AgreesWithQtsLayoutOfTheSameHtml) {
  Writer w;
  const PdfLayouts layouts("T", *w.writer);
  const TableSetter setter(layouts);
  ASSERT_TRUE(setter.agrees_with_qt());

  const std::string long_text =
      "A note long enough to wrap over several lines of its column, since the other columns "
      "hold numbers that want their whole width and leave it the rest of the page only";
  struct Case {
    const char* what;
    Table table;
  };
  const std::vector<Case> cases = {
      {"numbers in five columns",
       {"T",
        {"Depth (m)", "Axial force (kN)", "Movement (mm)", "t (kPa)", "z (mm)"},
        {row_of({"0", "1912.8", "12.345", "-0.0012", "1.25e-05"}),
         row_of({"0.5", "1800", "11.9", "-4", "3"}), row_of({"1", "1688.6", "11.2", "7", "4"})}}},
      {"a name column and a parameter table",
       {"T",
        {"Parameter", "Value"},
        {row_of({"Total unit weight (kN/m\u00b3)", "20"}),
         row_of({"Lateral coefficient K\u2092", "0.5"}),
         row_of({"t-z law of this layer", "Automatic"}), row_of({"Name", "Dense sand"})}}},
      {"a text that wraps beside numbers",
       {"T",
        {"Case", "Load (kN)", "Note"},
        {row_of({"Case 1", "800", long_text.c_str()}), row_of({"Case 2", "1200", "short"})}}},
      {"empty and missing cells",
       {"T", {"A", "B", "C"}, {row_of({"", "1", ""}), row_of({"x"}), row_of({"", "", ""})}}},
      {"a header that wraps",
       {"T",
        {"Head movement at the pile head under the load (mm)", "Q", "R", "S", "T"},
        {row_of({"1", "2", "3", "4", "5"})}}},
      {"one column", {"T", {"Depth (m)"}, {row_of({"1"}), row_of({"2.5"})}}},
      {"a word wider than the page",
       {"T", {"File", "Rows"}, {row_of({std::string(160, 'x').c_str(), "3"})}}},
      {"no rows", {"T", {"Depth (m)", "Force (kN)"}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TableGeometry mine = setter.lay_out(c.table);
    const auto doc = layouts.lay_out(table_html(c.table));
    const QAbstractTextDocumentLayout& qt = *doc->documentLayout();
    QTextTable* table = nullptr;
    for (QTextFrame* frame : doc->rootFrame()->childFrames())
      if ((table = qobject_cast<QTextTable*>(frame))) break;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(std::size_t(table->rows()), mine.rows());
    ASSERT_EQ(std::size_t(table->columns()), mine.columns());
    EXPECT_NEAR(mine.height, qt.documentSize().height(), 0.02);
    // Cell text boxes: the cell less its paddings, half edges included.
    const double pad =
        (mine.column_edge[1] - mine.column_edge[0] -
         qt.blockBoundingRect(table->cellAt(0, 0).firstCursorPosition().block()).width());
    for (int r = 0; r < table->rows(); ++r) {
      for (int col = 0; col < table->columns(); ++col) {
        SCOPED_TRACE(::testing::Message() << "cell " << r << "," << col);
        const QRectF box =
            qt.blockBoundingRect(table->cellAt(r, col).firstCursorPosition().block());
        const std::size_t rr = std::size_t(r), cc = std::size_t(col);
        // A cell a short row lacks has no edges in Qt's table; the writer
        // draws it as an empty cell of its row.
        if (r > 0 && cc >= c.table.rows[rr - 1].size()) continue;
        EXPECT_NEAR(box.left(), mine.column_edge[cc] + pad / 2, 0.02);
        EXPECT_NEAR(box.right(), mine.column_edge[cc + 1] - pad / 2, 0.02);
        EXPECT_NEAR(box.top(), mine.row_edge[rr] + pad / 2, 0.02);
        const bool wrapped =
            std::binary_search(mine.wrapped.begin(), mine.wrapped.end(), rr * mine.columns() + cc);
        EXPECT_EQ(table->cellAt(r, col).firstCursorPosition().block().layout()->lineCount() > 1,
                  wrapped);
      }
    }
  }
}

TEST(PdfTableLayout, PlacingKeepsRowsUnderTheHeaderAndRepeatsIt) {
  Writer w;
  const PdfLayouts layouts("T", *w.writer);
  const TableSetter setter(layouts);
  Table t{"T", {"Depth (m)", "Force (kN)"}, {}};
  for (int r = 0; r < 8; ++r) t.rows.push_back(row_of({"1", "2"}));
  const TableGeometry g = setter.lay_out(t);
  const PieceMeasure m = TableSetter::measure(g);
  EXPECT_TRUE(m.whole);
  EXPECT_DOUBLE_EQ(m.header_from, 0);
  EXPECT_DOUBLE_EQ(m.header_to, g.row_edge[1]);
  // A page may end before the fourth body row at the earliest and before
  // the third from the end at the latest.
  ASSERT_EQ(m.cuts.size(), 3u);
  EXPECT_DOUBLE_EQ(m.cuts.front(), g.row_edge[1 + ROWS_AT_A_SPLIT]);
  EXPECT_DOUBLE_EQ(m.cuts.back(), g.row_edge[1 + 8 - ROWS_AT_A_SPLIT]);
  EXPECT_DOUBLE_EQ(m.height, g.height);
  // Five rows or fewer stay together.
  t.rows.resize(5);
  EXPECT_TRUE(TableSetter::measure(setter.lay_out(t)).cuts.empty());
}

// Cells of printable ASCII are painted from their bytes: the same text as
// the HTML shows, and nothing else taken that way.
TEST(PdfTableText, PrintableAsciiIsShownFromItsBytes) {
  struct Case {
    std::string raw;
    bool ascii;
    std::string shown;
  };
  const Case cases[] = {
      {"-12.5", true, "-12.5"},
      {"", true, ""},
      {"   ", true, ""},
      {"  lead and trail  ", true, "lead and trail"},
      {"a\t\tb\n\nc\r\fd", true, "a b c d"},
      {"Case 12 (kPa) ~!@#$%^&*_=|;:'\"<>?", true, "Case 12 (kPa) ~!@#$%^&*_=|;:'\"<>?"},
      {" caf\xc3\xa9\t 1 ", false, "caf\xc3\xa9 1"},
      {"x\vy", false, "x\vy"},
      {"\x7f", false, "\x7f"},
      {std::string("1\0" "2", 3), false, std::string("1\0" "2", 3)},
  };
  std::string out = "left over";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(shown_text(c.raw), QString::fromUtf8(c.shown.data(), qsizetype(c.shown.size())));
    ASSERT_EQ(ascii_shown_text(c.raw, out), c.ascii);
    if (c.ascii) {
      EXPECT_EQ(out, c.shown);
    }
  }
  const std::pair<Cell, std::string> cells[] = {
      {Num{1.5, " 1.50 "}, "1.50"}, {std::int64_t{-7}, "-7"},       {true, "True"},
      {std::string("a  b"), "a b"}, {std::monostate{}, ""},           {0.25, "0.25"},
  };
  for (const auto& [cell, shown] : cells) {
    ASSERT_TRUE(ascii_shown_cell_text(cell, out));
    EXPECT_EQ(out, shown);
    EXPECT_EQ(shown_cell_text(cell), QString::fromStdString(shown));
  }
  EXPECT_EQ(shown_cell_text(Cell(std::string(" \xce\xb1  \xce\xb2"))), QString::fromUtf8("\xce\xb1 \xce\xb2"));
  EXPECT_FALSE(ascii_shown_cell_text(Cell(std::string("\xce\xb1")), out));
}

void expect_same(const TableGeometry& a, const TableGeometry& b) {
  EXPECT_EQ(a.column_edge, b.column_edge);
  EXPECT_EQ(a.row_edge, b.row_edge);
  EXPECT_EQ(a.alignment, b.alignment);
  EXPECT_EQ(a.wrapped, b.wrapped);
  EXPECT_EQ(a.line_cuts, b.line_cuts);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.header_rows, b.header_rows);
}

// The geometry kept between measuring and painting comes back exactly, for
// tables of one-line rows, of rows that wrap here and there, with a row
// taller than a page, of a header alone and of no columns; one-line rows
// take one run whatever their number.
TEST(PdfTableLayout, APackedGeometryComesBackExactly) {
  Writer w;
  const PdfLayouts layouts("T", *w.writer);
  const TableSetter setter(layouts);
  Table even{"Even", {"Depth (m)", "Force (kN)", "Name"}, {}};
  for (int r = 0; r < 3000; ++r) even.rows.push_back(row_of({"1.25", "-20.5", "Case"}));
  Table uneven = even;
  uneven.rows.resize(40);
  for (int r = 3; r < 40; r += 7)
    uneven.rows[std::size_t(r)][2] = std::string(
        "a name long enough to wrap in its column, and again, and again, and again, and again, "
        "and again, and again, and again, and again, and again, and again, and again, and again, "
        "and again, and again, and again, and again, and again, and again, and again, and again");
  std::string note;
  for (int i = 0; i < 2500; ++i) note += "word" + std::to_string(i) + " ";
  const Table tall{"Tall", {"Name", "Note"}, {{std::string("n1"), note}, row_of({"n2", "x"})}};
  const Table header_only{"Header", {"Depth (m)"}, {}};
  const Table no_columns{"None", {}, {}};
  const Table* tables[] = {&even, &uneven, &tall, &header_only, &no_columns};
  for (const Table* t : tables) {
    SCOPED_TRACE(t->title);
    const TableGeometry g = setter.lay_out(*t);
    const std::optional<PackedGeometry> p = packed(g);
    ASSERT_TRUE(p.has_value());
    expect_same(unpacked(*p), g);
  }
  const TableGeometry g = setter.lay_out(even);
  ASSERT_TRUE(g.wrapped.empty());
  EXPECT_LE(packed(g)->row_runs.size(), 2u);  // the header, the body
  EXPECT_LT(packed(g)->bytes(), 1000u);
  EXPECT_FALSE(setter.lay_out(uneven).wrapped.empty());
  EXPECT_FALSE(setter.lay_out(tall).line_cuts.empty());
}

// Edges whose heights do not add back to them exactly are not packed.
TEST(PdfTableLayout, EdgesThatWouldMoveAreNotPacked) {
  TableGeometry g;
  g.column_edge = {0, 10};
  g.row_edge = {3.0, 1e16 + 2.0, 1e16 + 4.0};
  EXPECT_FALSE(packed(g).has_value());
  g.row_edge = {3.0, 5.0, 1e16 + 4.0};  // both heights add back exactly
  ASSERT_TRUE(packed(g).has_value());
  EXPECT_EQ(unpacked(*packed(g)).row_edge, g.row_edge);
}

// A row taller than a page is cut where the pages end; each of its lines is
// printed once, on one page.
TEST(PdfTableLayout, ARowTallerThanAPageShowsEachLineOnce) {
  Writer w;
  tarvex::testing::ScratchFolder dir;
  std::string note;
  for (int i = 0; i < 2500; ++i) note += "word" + std::to_string(i) + " ";
  const Document report = {
      {"section-1", "Notes", {Table{"Long note", {"Name", "Note"}, {{std::string("n1"), note}}}}}};
  const auto pdf = dir / "r.pdf";
  export_pdf(report, pdf, "T");
  const std::string text = tarvex::testing::run_process({"pdftotext", pdf.native(), "-"}).output;
  std::map<std::string, int> seen;
  std::istringstream words(text);
  for (std::string word; words >> word;) ++seen[word];
  for (int i = 0; i < 2500; ++i) {
    const std::string word = "word" + std::to_string(i);
    ASSERT_EQ(seen[word], 1) << word;
  }
  EXPECT_EQ(seen["n1"], 1);
  EXPECT_GE(std::count(text.begin(), text.end(), '\f'), 4);
}

TEST(PdfFooter, TheTitleGivesWayToThePageNumber) {
  Writer w;
  QFont font(QString::fromUtf8(FONT.data(), qsizetype(FONT.size())));
  font.setPointSizeF(7.5);
  const QFontMetricsF metrics(QFont(font, w.writer.get()), w.writer.get());
  const double width = w.writer->width();
  const std::string rest = page_footer("", "TX-001", 1234, 1300);
  EXPECT_EQ(footer_title(metrics, "Pier 9", rest, width), "Pier 9");
  const std::string long_title(400, 'W');
  const QString cut = footer_title(metrics, long_title, rest, width);
  EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(cut + QString::fromStdString(rest)), width);
  EXPECT_GT(cut.size(), 20);

  // A long name of words is cut after a word, never inside one, and no
  // separator stands before the "…".
  std::string words = "Wharf";
  for (int i = 1; words.size() < 400; ++i)
    words += (i % 5 == 0 ? " \u2014 " : " ") + std::string("extension") + std::to_string(i);
  const QString cut_words = footer_title(metrics, words, rest, width);
  ASSERT_TRUE(cut_words.endsWith(QChar(0x2026))) << cut_words.toStdString();
  const QString head = cut_words.chopped(1);
  EXPECT_TRUE(QString::fromStdString(words).startsWith(head + " ")) << head.toStdString();
  EXPECT_TRUE(head.back().isLetterOrNumber()) << head.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(cut_words + QString::fromStdString(rest)), width);
  EXPECT_GT(cut_words.size(), 40);
}

// Three pages from Qt's PDF writer.
QByteArray three_pages() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    const auto writer = pdf_writer(&buffer);
    QPainter painter(writer.get());
    for (int p = 0; p < 3; ++p) {
      if (p > 0) writer->newPage();
      painter.drawText(QPointF(100, 100), QString("page %1").arg(p + 1));
    }
  }
  return bytes;
}

// A file at path holding bytes, open for reading and writing.
base::FileDescriptor holding(const std::string& path, const QByteArray& bytes) {
  base::FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd) base::write_all(fd.get(), std::string_view(bytes.constData(), std::size_t(bytes.size())));
  return fd;
}

bool maps_qpdf() {
  return tarvex::testing::read_bytes("/proc/self/maps").find("libqpdf") != std::string::npos;
}

TEST(PdfNavigation, OutlineDestinationsAndLinksAddedToQtsPages) {
  // qpdf comes in with its module only when a PDF is written.
  static const bool before = maps_qpdf();
  Writer w;
  tarvex::testing::ScratchFolder dir;
  Navigation nav;
  nav.outline = {{1, "1. Model", "section-1", 0, 45},
                 {1, "2. Results – é", "section-2", 1, 45},
                 {2, "2.1 Load cases (part 1 of 2)", "section-2.1", 1, 400},
                 {2, "2.2 Load cases (part 2 of 2)", "section-2.2", 2, 45}};
  nav.links = {{0, QRectF(45, 100, 500, 12), 0}, {0, QRectF(45, 112, 500, 12), 3}};
  const std::string path = (dir / "n.pdf").native();
  const QByteArray pages = three_pages();
  {
    const base::FileDescriptor fd = holding(path, pages);
    ASSERT_TRUE(fd);
    add_navigation(fd.get(), nav);
  }

  const auto xml = tarvex::testing::run_process({"pdftohtml", "-xml", "-stdout", "-i", "-q", path});
  const std::string outline = xml.output.substr(xml.output.find("<outline>"));
  EXPECT_EQ(outline.substr(0, outline.find("</pdf2xml>")),
            "<outline>\n<item page=\"1\">1. Model</item>\n"
            "<item page=\"2\">2. Results – é</item>\n<outline>\n"
            "<item page=\"2\">2.1 Load cases (part 1 of 2)</item>\n"
            "<item page=\"3\">2.2 Load cases (part 2 of 2)</item>\n</outline>\n</outline>\n");
  const std::string destinations = tarvex::testing::run_process({"pdfinfo", "-dests", path}).output;
  for (const char* line : {"   1 [ XYZ null  797 null      ] \"section-1\"",
                           "   2 [ XYZ null  442 null      ] \"section-2.1\"",
                           "   3 [ XYZ null  797 null      ] \"section-2.2\""})
    EXPECT_NE(destinations.find(line), std::string::npos) << line << "\n" << destinations;
  const std::string bytes = tarvex::testing::read_bytes(path);
  // Appended: Qt's bytes stay as they were.
  EXPECT_EQ(bytes.substr(0, std::size_t(pages.size())), pages.toStdString());
  EXPECT_NE(bytes.find("/PageMode /UseOutlines"), std::string::npos);
  std::size_t links = 0;
  for (std::size_t at = bytes.find("/Subtype /Link"); at != std::string::npos;
       at = bytes.find("/Subtype /Link", at + 1))
    ++links;
  EXPECT_EQ(links, 2u);
  // The sections open closed over their sub-sections.
  EXPECT_NE(bytes.find("/Count -2"), std::string::npos);
  if (!before) {
    EXPECT_TRUE(maps_qpdf());
  }
}

TEST(PdfNavigation, TheProgramDoesNotLinkQpdf) {
  const auto needed = tarvex::testing::run_process({"ldd", TARVEX_CLI}).output;
  EXPECT_EQ(needed.find("libqpdf"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("libgnutls"), std::string::npos) << needed;
}

TEST(PdfNavigation, NotAPdf) {
  tarvex::testing::ScratchFolder dir;
  const std::string path = (dir / "n.pdf").native();
  const base::FileDescriptor fd = holding(path, QByteArray("not a PDF"));
  ASSERT_TRUE(fd);
  try {
    add_navigation(fd.get(), {{{1, "1. Model", "section-1", 0, 45}}, {}, {}});
    ADD_FAILURE() << "no failure";
  } catch (const InputError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("The PDF could not be written: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(tarvex::testing::read_bytes(path), "not a PDF");
}

}  // namespace
}  // namespace tarvex::report
