// The pagination repair passes, on small documents whose positions the tests
// read back from the layout: orphan headings, split figures, forced breaks
// that leave an empty page, and repeated table headers over foreign content.
#include <QBuffer>
#include <QTextTable>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/pdf_repair.h"
#include "report/style.h"
#include "support/qt_app.h"
#include "synthetic.h"

namespace tarvex::report {
namespace {

using testing::Synthetic;

TEST(HeadingNumber, DigitsDottedGroupsOptionalPointAndWhiteSpace) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"3. Soil", "3"},           {"4.2 Curves", "4.2"},
      {"4.2. Curves", "4.2"},     {"12.3.4 Deep", "12.3.4"},
      {"3.\u00A0Soil", "3"},  // a no-break space is white space
      {"3.Soil", std::nullopt},   {"3.", std::nullopt},
      {"3", std::nullopt},        {"Soil 3. x", std::nullopt},
      {" 3. Soil", std::nullopt},  // callers strip first
      {"3..1 x", std::nullopt},   {"", std::nullopt},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(heading_number(text), number) << text;
}

TEST(CaptionNumber, FigureNumberPoint) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"Figure 4. Capacity", "4"},         {"Figure 12.", "12"},
      {"Figure 4 Capacity", std::nullopt}, {"Figure .", std::nullopt},
      {"figure 4. x", std::nullopt},       {"Figures 4. x", std::nullopt},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(caption_number(text), number) << text;
}

// A case of a key pass: the document, then the keys expected.
struct KeyCase {
  const char* name;
  std::function<void(Synthetic&)> build;
  BreakSet expected;
};

void run(const KeyCase* begin, const KeyCase* end, BreakSet (*pass)(const QTextDocument&)) {
  tarvex::testing::qt_app();
  for (const KeyCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    Synthetic s;
    c->build(s);
    EXPECT_EQ(pass(s.doc()), c->expected);
  }
}

// Puts block at the top of page 2 (y = H) and checks that it went there.
void next_page(Synthetic& s, const QTextBlock& block) {
  s.place(block, s.H());
  ASSERT_EQ(s.line_top(block), s.H());
}

// Puts block at the foot of page 1 and checks that it still ends there.
void foot(Synthetic& s, const QTextBlock& block, double y = 940) {
  s.place(block, y);
  ASSERT_EQ(s.line_top(block), y);
  ASSERT_LT(s.bottom(block), s.H());
}

TEST(JudulYatim, HeadingsAfterWhichThePageEnds) {
  const KeyCase cases[] = {
      {"section and first sub-section at the foot: the section moves",
       [](Synthetic& s) {
         s.paragraph("text");
         foot(s, s.heading(2, "2. Piles"), 900);
         s.empty();  // the rule under a section heading keeps the run open
         s.heading(3, "2.1 Steel");
         next_page(s, s.paragraph("first paragraph"));
       },
       {"2"}},
      {"a sub-section alone at the foot",
       [](Synthetic& s) {
         s.heading(2, "2. Piles");
         s.paragraph("text");
         foot(s, s.heading(3, "2.3 Concrete"));
         next_page(s, s.paragraph("first paragraph"));
       },
       {"2.3"}},
      {"only the headings on the last heading's page count",
       [](Synthetic& s) {
         s.heading(2, "2. Piles");
         s.place(s.heading(3, "2.1 Steel"), 1900);
         s.place(s.paragraph("content"), 2000);
       },
       {"2.1"}},
      {"the first heading on that page has no number: no key",
       [](Synthetic& s) {
         s.paragraph("text");
         foot(s, s.heading(2, "Notes"), 900);
         s.heading(3, "2.1 Steel");
         next_page(s, s.paragraph("first paragraph"));
       },
       {}},
      {"content on the same page closes the run without a key",
       [](Synthetic& s) {
         foot(s, s.heading(2, "2. Piles"), 900);
         s.paragraph("short");
         next_page(s, s.paragraph("more"));
       },
       {}},
      {"headings at the end of the document",
       [](Synthetic& s) {
         s.paragraph("text");
         foot(s, s.heading(2, "9. Last"));
       },
       {}},
      {"a heading before a picture that starts the next page",
       [](Synthetic& s) {
         s.paragraph("text");
         foot(s, s.heading(3, "5.2 Capacity"));
         next_page(s, s.image(300));
       },
       {"5.2"}},
      {"a level-1 heading is content",
       [](Synthetic& s) {
         foot(s, s.heading(3, "5.2 Capacity"));
         next_page(s, s.heading(1, "Title"));
       },
       {"5.2"}},
  };
  run(std::begin(cases), std::end(cases), _judul_yatim);
}

TEST(GambarTerbelah, CaptionsPushedPastTheirPicture) {
  // The picture ends at the foot of page 1, the caption starts page 2.
  auto split = [](Synthetic& s, const QTextBlock& image) {
    s.place(image, 980 - s.rect(image).height());
    ASSERT_LT(s.bottom(image), s.H());
    next_page(s, s.caption(3));
  };
  const KeyCase cases[] = {
      {"no heading before the picture",
       [&](Synthetic& s) {
         s.paragraph("text");
         split(s, s.image(300));
       },
       {"fig:3"}},
      {"a heading directly before it on its page moves with it",
       [&](Synthetic& s) {
         s.paragraph("text");
         s.heading(2, "4. Figures");
         s.empty();
         s.heading(3, "4.1 Capacity");
         split(s, s.image(300));
       },
       {"4"}},
      {"a heading on an earlier page does not",
       [&](Synthetic& s) {
         s.heading(3, "4.1 Capacity");
         const QTextBlock image = s.image(300);
         s.place(image, 1980 - s.rect(image).height());
         ASSERT_EQ(page_index(s.line_top(image), s.H()), 1);
         s.place(s.caption(3), 2000);
       },
       {"fig:3"}},
      {"a heading without a number",
       [&](Synthetic& s) {
         s.heading(3, "Capacity");
         split(s, s.image(300));
       },
       {"fig:3"}},
      {"content between heading and picture breaks the run",
       [&](Synthetic& s) {
         s.heading(3, "4.1 Capacity");
         s.paragraph("text");
         split(s, s.image(300));
       },
       {"fig:3"}},
      {"caption on the picture's page",
       [](Synthetic& s) {
         s.image(300);
         s.caption(3);
       },
       {}},
      {"something other than the caption after the picture drops it",
       [](Synthetic& s) {
         const QTextBlock image = s.image(300);
         s.place(image, 900 - s.rect(image).height());
         s.paragraph("a note");
         next_page(s, s.caption(3));
       },
       {}},
      {"a heading between picture and caption drops it",
       [](Synthetic& s) {
         const QTextBlock image = s.image(300);
         s.place(image, 900 - s.rect(image).height());
         s.heading(3, "4.2 Other");
         next_page(s, s.caption(3));
       },
       {}},
      {"an empty block between picture and caption is passed over",
       [&](Synthetic& s) {
         const QTextBlock image = s.image(300);
         s.place(image, 900 - s.rect(image).height());
         s.empty();
         next_page(s, s.caption(3));
       },
       {"fig:3"}},
  };
  run(std::begin(cases), std::end(cases), _gambar_terbelah);
}

TEST(PecahKosong, ForcedBreaksThatLeaveAnEmptyPage) {
  // Content ending at bottom on page 1, then an empty block on page 2, so
  // that the forced break that follows starts page 3.
  auto empty_page_2 = [](Synthetic& s) { s.place(s.empty(), 1500); };
  const KeyCase cases[] = {
      {"content on the page before the break: no key",
       [](Synthetic& s) {
         s.paragraph("content");
         s.forced_break();
         s.heading(2, "2. Piles");
       },
       {}},
      {"a page between: the heading's number",
       [&](Synthetic& s) {
         s.paragraph("content");
         empty_page_2(s);
         s.forced_break();
         s.heading(2, "2. Piles");
       },
       {"2"}},
      {"any block with a heading number gives its number",
       [&](Synthetic& s) {
         s.paragraph("content");
         empty_page_2(s);
         s.forced_break();
         s.paragraph("4.2 Curves");
       },
       {"4.2"}},
      {"a picture and its caption give the figure",
       [&](Synthetic& s) {
         s.paragraph("content");
         empty_page_2(s);
         s.forced_break();
         s.image(200);
         s.caption(7);
       },
       {"fig:7"}},
      {"a picture without its caption: no key",
       [&](Synthetic& s) {
         s.paragraph("content");
         empty_page_2(s);
         s.forced_break();
         s.image(200);
         s.paragraph("not a caption");
       },
       {}},
      {"a paragraph without a number: no key",
       [&](Synthetic& s) {
         s.paragraph("content");
         empty_page_2(s);
         s.forced_break();
         s.paragraph("Notes");
       },
       {}},
      {"no content before the break: no key",
       [&](Synthetic& s) {
         empty_page_2(s);
         s.forced_break();
         s.heading(2, "2. Piles");
       },
       {}},
      {"content ending exactly on a page boundary counts on the page above",
       [&](Synthetic& s) {
         const QTextBlock content = s.paragraph("content");
         s.place(content, 1000 - s.rect(content).height());
         ASSERT_EQ(s.bottom(content), 1000);
         empty_page_2(s);
         s.forced_break();
         s.heading(2, "2. Piles");
       },
       {"2"}},
      {"content ending one unit into page 2: no key",
       [&](Synthetic& s) {
         const QTextBlock content = s.paragraph("content");
         s.place(content, 1001 - s.rect(content).height());
         ASSERT_EQ(s.bottom(content), 1001);
         empty_page_2(s);
         s.forced_break();
         s.heading(2, "2. Piles");
       },
       {}},
  };
  run(std::begin(cases), std::end(cases), _pecah_kosong);
}

TEST(KeyPasses, NothingWithoutAPageHeight) {
  tarvex::testing::qt_app();
  Synthetic s;
  s.paragraph("text");
  foot(s, s.heading(3, "5.2 Capacity"));
  next_page(s, s.image(300));
  s.caption(1);
  s.place(s.empty(), 2500);
  s.forced_break();
  s.heading(2, "6. More");
  ASSERT_FALSE(_judul_yatim(s.doc()).empty());
  ASSERT_FALSE(_pecah_kosong(s.doc()).empty());
  s.doc().setPageSize(QSizeF(600, 0));
  EXPECT_TRUE(_judul_yatim(s.doc()).empty());
  EXPECT_TRUE(_gambar_terbelah(s.doc()).empty());
  EXPECT_TRUE(_pecah_kosong(s.doc()).empty());
}

// ---------------------------------------------------------------------------

// A table's header row count and the bottom paddings of its last row.
struct TableState {
  int header_rows;
  std::vector<double> last_row_paddings;
  bool operator==(const TableState&) const = default;
};

TableState state_of(QTextTable* table) {
  TableState state{table->format().headerRowCount(), {}};
  for (int c = 0; c < table->columns(); ++c) {
    const QTextTableCellFormat format =
        table->cellAt(table->rows() - 1, c).format().toTableCellFormat();
    state.last_row_paddings.push_back(
        format.hasProperty(QTextFormat::TableCellBottomPadding) ? format.bottomPadding() : -1);
  }
  return state;
}

double frame_bottom(Synthetic& s, QTextTable* table) {
  return s.doc().documentLayout()->frameBoundingRect(table).bottom();
}

// The bottom of the content of the table's last row, as the pass reads it.
double rows_bottom(Synthetic& s, QTextTable* table) {
  double bottom = 0;
  for (int c = 0; c < table->columns(); ++c)
    bottom = std::max(bottom,
                      s.bottom(table->cellAt(table->rows() - 1, c).lastCursorPosition().block()));
  return bottom;
}

// Moves the table down so that its frame ends at y (through the block above).
void frame_ends_at(Synthetic& s, QTextTable* table, const QTextBlock& above, double y) {
  s.shift(above, y - frame_bottom(s, table));
  ASSERT_EQ(frame_bottom(s, table), y);
}

TEST(KepalaHantu, SinglePageTablesLoseTheirRepeatedHeader) {
  tarvex::testing::qt_app();
  struct Case {
    const char* name;
    int rows, header_rows;
    double frame_bottom;  // where the table's frame is made to end
    bool changed;
  };
  const Case cases[] = {
      {"frame 47.9 units into page 2: changed", 4, 1, 1000 + 47.90625, true},
      {"frame exactly 48 units into page 2: not examined", 4, 1, 1048, false},
      {"frame ending on page 1", 4, 1, 990, false},
      {"frame ending exactly on the boundary counts on page 2", 4, 1, 1000, true},
      {"no header rows", 4, 0, 1020, false},
      {"header rows only", 2, 2, 1020, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Synthetic s;
    const QTextBlock above = s.paragraph("text");
    QTextTable* table = s.table(c.rows, 2, c.header_rows, 60);
    frame_ends_at(s, table, above, c.frame_bottom);
    ASSERT_LT(rows_bottom(s, table), 1000);
    const TableState before = state_of(table);
    const double last_row_top = s.top(table->cellAt(c.rows - 1, 0).firstCursorPosition().block());
    EXPECT_EQ(_kepala_hantu(s.doc()), 1);  // rounds run
    TableState after = before;
    if (c.changed) after.header_rows = 0;
    EXPECT_EQ(state_of(table), after);
    EXPECT_EQ(s.top(table->cellAt(c.rows - 1, 0).firstCursorPosition().block()), last_row_top);
  }
}

TEST(KepalaHantu, EveryQualifyingTableNestedOnesIncluded) {
  tarvex::testing::qt_app();
  Synthetic s;
  // A: frame spilling past the foot of page 1.
  const QTextBlock above_a = s.paragraph("text");
  QTextTable* a = s.table(4, 2, 1, 60);
  frame_ends_at(s, a, above_a, 1020);
  // B: a table nested in a header-less table, spilling past page 2's foot.
  const QTextBlock above_b = s.paragraph("between");
  QTextTable* outer = s.table(1, 1, 0);
  QTextTableFormat format = a->format();
  QTextTable* b = outer->cellAt(0, 0).lastCursorPosition().insertTable(4, 2, format);
  frame_ends_at(s, b, above_b, 2020);
  ASSERT_LT(rows_bottom(s, a), 1000);
  ASSERT_LT(rows_bottom(s, b), 2000);

  EXPECT_EQ(_kepala_hantu(s.doc()), 1);  // rounds run
  EXPECT_EQ(a->format().headerRowCount(), 0);
  EXPECT_EQ(b->format().headerRowCount(), 0);
  EXPECT_EQ(outer->format().headerRowCount(), 0);
}

TEST(KepalaHantu, NothingWithoutAPageHeight) {
  tarvex::testing::qt_app();
  Synthetic s;
  const QTextBlock above = s.paragraph("text");
  QTextTable* table = s.table(4, 2, 1, 60);
  frame_ends_at(s, table, above, 1020);
  s.doc().setPageSize(QSizeF(600, 0));
  EXPECT_EQ(_kepala_hantu(s.doc()), 0);  // rounds run
  EXPECT_EQ(table->format().headerRowCount(), 1);
}

TEST(KepalaHantu, ALastRowAtThePageFootMovesUnderTheRepeatedHeader) {
  tarvex::testing::qt_app();
  // Without and with the PDF writer as paint device: paddings and margins
  // are HTML pixels, 150/96 document units each on the writer.
  for (const bool on_writer : {false, true}) {
    SCOPED_TRACE(on_writer ? "on the PDF writer" : "no paint device");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const auto writer = _pdf_writer(&buffer);
    Synthetic s;
    if (on_writer) s.doc().documentLayout()->setPaintDevice(writer.get());
    const double k = units_per_pixel(s.doc().documentLayout()->paintDevice());
    s.paragraph("text");
    const int rows = on_writer ? 45 : 70;
    QTextTable* table = s.table(rows, 3, 1, 20);
    ASSERT_EQ(page_index(frame_bottom(s, table), 1000), 1);  // from page 1 onto page 2
    // Column 1 of the last row has a bottom padding of its own.
    QTextTableCell own = table->cellAt(rows - 1, 1);
    QTextTableCellFormat own_format = own.format().toTableCellFormat();
    own_format.setBottomPadding(5);
    own.setFormat(own_format);
    // The row above the last grows until the last row's content ends 10
    // units above the foot of page 2; the frame's margin reaches past the
    // foot. (It grows by a second block: the layout ignores the top margin of
    // a cell's first block.)
    QTextCursor in_cell = table->cellAt(rows - 2, 0).lastCursorPosition();
    in_cell.insertBlock();
    in_cell.insertText("grown");
    const QTextBlock grow = in_cell.block();
    for (int i = 0; i < 3 && rows_bottom(s, table) != 1990; ++i)
      s.shift(grow, (1990 - rows_bottom(s, table)) / k);
    ASSERT_NEAR(rows_bottom(s, table), 1990, 0.5);
    ASSERT_GT(frame_bottom(s, table), 2000);
    ASSERT_LT(frame_bottom(s, table) - 2000, _PITA_HANTU);

    const double extra = (2000 - rows_bottom(s, table) + 1) / k;
    EXPECT_EQ(_kepala_hantu(s.doc()), 2);  // rounds run
    EXPECT_EQ(table->format().headerRowCount(), 1);
    const std::vector<double> paddings = state_of(table).last_row_paddings;
    ASSERT_EQ(paddings.size(), 3u);
    EXPECT_NEAR(paddings[0], 2 + extra, 1e-9);  // the table's cell padding, raised
    EXPECT_NEAR(paddings[1], 5 + extra, 1e-9);  // its own, raised
    EXPECT_NEAR(paddings[2], 2 + extra, 1e-9);
    // The last row now starts page 3, under the repeated header.
    const double moved = s.top(table->cellAt(rows - 1, 2).firstCursorPosition().block());
    EXPECT_GT(moved, 2000);
    EXPECT_LT(moved, 2100);
    EXPECT_LT(rows_bottom(s, table), 3000);
  }
}

}  // namespace
}  // namespace tarvex::report
