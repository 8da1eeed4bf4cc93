// The PDF page set-up and the heading measurements, on small documents whose
// positions the tests read back from the layout.
#include <QBuffer>
#include <QPageLayout>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/pdf_measure.h"
#include "support/qt_app.h"
#include "synthetic.h"

namespace tarvex::report {
namespace {

using testing::Synthetic;

// One layout unit in Qt's fixed-point positions.
constexpr double TICK = 1.0 / 64;

// A plan whose sections are numbered "1" to count as text. Those numbers are what a BreakSet
// names, so an expected {"2"} below means the second section of this plan.
std::vector<PlannedSection> sections(int count) {
  std::vector<PlannedSection> plan;
  for (int i = 1; i <= count; ++i) plan.push_back({"section", std::to_string(i), "S", {}});
  return plan;
}

TEST(PdfWriter, A4PortraitSixteenMillimeterMarginsAt150Dpi) {
  tarvex::testing::qt_app();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const auto writer = pdf_writer(&buffer);
  const QPageLayout layout = writer->pageLayout();
  EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
  EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
  EXPECT_EQ(layout.units(), QPageLayout::Millimeter);
  EXPECT_EQ(layout.margins(), QMarginsF(16, 16, 16, 16));
  EXPECT_EQ(writer->resolution(), 150);
  // The margins come off both sides of the A4 sheet: 210 - 2 * 16 = 178 mm wide and 297 - 2 * 16 =
  // 265 mm high.
  const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
  EXPECT_DOUBLE_EQ(printable.width(), 178);
  EXPECT_DOUBLE_EQ(printable.height(), 265);
  // The printable area in writer pixels, which sizes every report page: Qt
  // rounds the page (1240 by 1754) and each margin (94) to whole pixels.
  EXPECT_EQ(writer->width(), 1052);
  EXPECT_EQ(writer->height(), 1566);
}

// What one heading should measure as. NAN equals nothing, itself included, so the test asks isnan
// before it compares top; cases use it where the position hangs on font heights rather than on a
// placed value.
struct Expected {
  int level;
  long long page;
  std::string text;
  double top;  // NAN: not checked
};

// The synthetic pages are 1000 units high and numbered from 1, so a heading whose line starts at
// 2500 is on page 3. Only headings of levels 2 and 3 are measured.
TEST(Headings, LevelsPagesAndTexts) {
  tarvex::testing::qt_app();
  struct Case {
    const char* name;
    std::function<void(Synthetic&)> build;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {"only levels 2 and 3, in document order",
       [](Synthetic& s) {
         // The level 1 title and the level 4 heading below must leave no entry: three headings are
         // expected of the five built.
         s.heading(1, "Title");
         s.heading(2, "1. Section");
         s.paragraph("text");
         s.heading(3, "1.1 Sub");
         s.heading(4, "Minor");
         s.heading(2, "2. Next");
       },
       {{2, 1, "1. Section", NAN}, {3, 1, "1.1 Sub", NAN}, {2, 1, "2. Next", NAN}}},
      {"white space collapsed",
       [](Synthetic& s) { s.heading(2, QString::fromUtf8("  2.\u00A0Pile \u2028 sections\t")); },
       {{2, 1, "2. Pile sections", NAN}}},
      {"first line exactly on a page boundary belongs to the later page",
       [](Synthetic& s) {
         s.paragraph("text");
         const QTextBlock h = s.heading(2, "1. Section");
         // Page 1 covers 0 up to but not including 1000, so a line starting at exactly 1000 is the
         // first of page 2.
         s.place(h, 1000);
       },
       {{2, 2, "1. Section", 1000}}},
      {"last line that fits stays on its page",
       [](Synthetic& s) {
         s.paragraph("text");
         const QTextBlock h = s.heading(2, "1. Section");
         // The heading's lower edge falls on 1000 exactly. It still fits, so the layout leaves it
         // on page 1; the test below pushes it half a line further and it moves.
         s.place(h, 1000 - s.rect(h).height());
       },
       {{2, 1, "1. Section", NAN}}},
      {"heading inside a table cell",
       [](Synthetic& s) {
         // A new cell already holds one empty block, and insertBlock adds the heading after it.
         // The heading is therefore neither in the document's top-level flow nor first in its
         // cell, and must still be found.
         QTextTable* table = s.table(1, 2, 0);
         QTextCursor cursor = table->cellAt(0, 1).lastCursorPosition();
         QTextBlockFormat format;
         format.setHeadingLevel(3);
         cursor.insertBlock(format);
         cursor.insertText("2.1 In a cell");
       },
       {{3, 1, "2.1 In a cell", NAN}}},
      {"page 3",
       [](Synthetic& s) { s.place(s.heading(3, "3.1 Deep"), 2500); },
       {{3, 3, "3.1 Deep", 2500}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh document for each case, so that no placed position or heading carries over to the
    // next.
    Synthetic s;
    c.build(s);
    const auto headings = heading_blocks(s.doc());
    // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(headings.size(), c.expected.size());
    for (std::size_t i = 0; i < headings.size(); ++i) {
      EXPECT_EQ(headings[i].level, c.expected[i].level) << i;
      EXPECT_EQ(headings[i].page, c.expected[i].page) << i;
      EXPECT_EQ(headings[i].text, c.expected[i].text) << i;
      if (!std::isnan(c.expected[i].top)) {
        EXPECT_EQ(headings[i].top, c.expected[i].top) << i;
      }
    }
  }
}

TEST(Headings, ALinePushedOntoTheNextPageCountsThere) {
  tarvex::testing::qt_app();
  Synthetic s;
  s.paragraph("text");
  const QTextBlock h = s.heading(2, "1. Section");
  // Half the heading's line below the foot of page 1: the layout moves the
  // line, not the block's rectangle.
  s.place(h, 1000 - s.rect(h).height() / 2);
  // These two checks prove the set-up: the block still begins on page 1 while its line has gone to
  // page 2. Without that gap the test could not tell a measurement of the line from one of the
  // block.
  ASSERT_LT(s.top(h), 1000);
  ASSERT_GE(s.line_top(h), 1000);
  const auto headings = heading_blocks(s.doc());
  ASSERT_EQ(headings.size(), 1u);
  EXPECT_EQ(headings[0].top, s.line_top(h));
  EXPECT_EQ(headings[0].page, 2);
}

TEST(Headings, NoneWithoutAPageHeight) {
  tarvex::testing::qt_app();
  Synthetic s;
  s.heading(2, "1. Section");
  // A height of zero, then the default QSizeF, whose sides are -1: with neither is there a page to
  // number, so no heading is reported at all.
  s.doc().setPageSize(QSizeF(600, 0));
  EXPECT_TRUE(heading_blocks(s.doc()).empty());
  s.doc().setPageSize(QSizeF());
  EXPECT_TRUE(heading_blocks(s.doc()).empty());
}

// Works on plain values, so it needs no Qt application. An entry of level n matches a heading of
// level n + 1 with the same text, and each search starts after the previous match. One entry
// without a heading makes the whole result nullopt.
TEST(PageNumbers, EntriesTakeTheirHeadingsInOneForwardScan) {
  using Headings = std::vector<MeasuredHeading>;
  using Entries = std::vector<ContentsEntry>;
  using Pages = std::optional<std::vector<long long>>;
  // Two headings share the text "3.1 Layer", on pages 7 and 8, so that the duplicate cases can
  // tell which one an entry took.
  const Headings report = {{2, 0, 3, "1. Model"},  {2, 0, 3, "2. Piles"},
                           {3, 0, 4, "2.1 Steel"}, {3, 0, 5, "2.2 Concrete"},
                           {2, 0, 6, "3. Soil"},   {3, 0, 7, "3.1 Layer"},
                           {3, 0, 8, "3.1 Layer"}, {2, 0, 9, "4. Figures"}};
  struct Case {
    const char* name;
    Headings headings;
    Entries entries;
    Pages pages;
  };
  // In the out-of-order case "3. Soil" matches the fifth heading, so the search for "2. Piles"
  // starts at the sixth and never sees the second. An empty list of entries gives an empty list of
  // pages, which is a result and differs from nullopt.
  const Case cases[] = {
      {"every entry",
       report,
       {{1, "1. Model"},
        {1, "2. Piles"},
        {2, "2.1 Steel"},
        {2, "2.2 Concrete"},
        {1, "3. Soil"},
        {2, "3.1 Layer"},
        {2, "3.1 Layer"},
        {1, "4. Figures"}},
       std::vector<long long>{3, 3, 4, 5, 6, 7, 8, 9}},
      {"label with line breaks and runs of blanks",
       {{2, 0, 3, "1. Pile sections"}},
       {{1, "1.\n  Pile\u00A0 sections "}},
       std::vector<long long>{3}},
      {"sub-sections left out of the contents are passed over",
       report,
       {{1, "1. Model"}, {1, "2. Piles"}, {1, "3. Soil"}, {1, "4. Figures"}},
       std::vector<long long>{3, 3, 6, 9}},
      {"duplicate labels take successive headings",
       report,
       {{2, "3.1 Layer"}, {2, "3.1 Layer"}},
       std::vector<long long>{7, 8}},
      {"a third duplicate finds none",
       report,
       {{2, "3.1 Layer"}, {2, "3.1 Layer"}, {2, "3.1 Layer"}},
       std::nullopt},
      {"the last entry missing gives none, not a shorter list",
       report,
       {{1, "1. Model"}, {1, "5. Notes"}},
       std::nullopt},
      {"an entry before the previous match is not found",
       report,
       {{1, "3. Soil"}, {1, "2. Piles"}},
       std::nullopt},
      {"level must match: a section entry never takes a sub-section heading",
       {{3, 0, 4, "2.1 Steel"}},
       {{1, "2.1 Steel"}},
       std::nullopt},
      {"no entries", report, {}, std::vector<long long>{}},
      {"no headings", {}, {{1, "1. Model"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(heading_page_numbers(c.headings, c.entries), c.pages);
  }
}

// A section heading is reported when its first line starts more than 0.88 of the page height down
// its own page, here beyond 880 of 1000.
TEST(OrphanSections, SectionHeadingsInTheFootBand) {
  tarvex::testing::qt_app();
  struct Case {
    const char* name;
    int sections;   // in the plan
    double second;  // where the second section heading's first line goes
    double first;   // and the first's
    BreakSet expected;
  };
  // Positions count from the top of their own page: 1890 is 890 down page 2 and in the band, while
  // 1000 is 0 down page 2 and not. With the first heading at 950 and the second at 1400, only the
  // first lies in a band, and it is exempt. A plan of 3 against 2 headings cannot be paired, so
  // 950 goes unreported.
  const Case cases[] = {
      {"exactly at 0.88 H: not in the band", 2, 880, 100, {}},
      {"one step lower: in the band", 2, 880 + TICK, 100, {"2"}},
      {"high on its page", 2, 400, 100, {}},
      {"in the band of page 2", 2, 1890, 100, {"2"}},
      {"top of page 2", 2, 1000, 100, {}},
      {"the first section is never reported", 2, 1400, 950, {}},
      {"count mismatch: nothing, even in the band", 3, 950, 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Synthetic s;
    const QTextBlock first = s.heading(2, "1. First");
    s.place(first, c.first);
    s.paragraph("text");
    // Were this level 3 heading counted, the document would have three sections against a plan of
    // two, and the cases that expect {"2"} would fail.
    s.heading(3, "1.1 A sub-section low on the page is no section");
    const QTextBlock second = s.heading(2, "2. Second");
    s.place(second, c.second);
    s.paragraph("text");
    // The layout may move a line that does not fit its page, so the case holds only if both lines
    // start where they were put. The comparison can be exact because these values are whole
    // multiples of a layout unit.
    ASSERT_EQ(s.line_top(first), c.first);
    ASSERT_EQ(s.line_top(second), c.second);
    EXPECT_EQ(orphan_sections(s.doc(), heading_blocks(s.doc()), sections(c.sections)), c.expected);
  }
}

TEST(OrphanSections, ASubSectionInTheBandIsNotReported) {
  tarvex::testing::qt_app();
  Synthetic s;
  s.heading(2, "1. First");
  s.heading(2, "2. Second");
  // At 950 a section heading would be reported. The plan's two sections match the two level 2
  // headings, so the empty result comes from the level and not from a count mismatch.
  s.place(s.heading(3, "2.1 Low"), 950);
  EXPECT_EQ(orphan_sections(s.doc(), heading_blocks(s.doc()), sections(2)), BreakSet());
}

TEST(OrphanSections, NothingWithoutAPageHeight) {
  tarvex::testing::qt_app();
  Synthetic s;
  s.heading(2, "1. First");
  s.place(s.heading(2, "2. Second"), 950);
  // Measured while the page still has a height, then used again after it is taken away. The first
  // check shows that this same list yields "2", so the later empty set is due to the missing
  // height and not to an empty list of headings.
  const auto headings = heading_blocks(s.doc());
  ASSERT_EQ(orphan_sections(s.doc(), headings, sections(2)), BreakSet{"2"});
  s.doc().setPageSize(QSizeF(600, 0));
  EXPECT_EQ(orphan_sections(s.doc(), headings, sections(2)), BreakSet());
}

}  // namespace
}  // namespace tarvex::report
