// The shared writer rules: the plan, column alignment and picture fitting.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/plan.h"
#include "sample.h"

namespace tarvex::report {
namespace {

using Cover = std::vector<std::pair<std::string, std::string>>;
// The em dash stands for "no value": a cover row that holds it is left out, and a table column
// counts it as a blank, neither number nor text.
const std::string DASH = "\u2014";

// Builds a section with the key "project" whose table comes after the blocks in "before", so a
// test can put other blocks ahead of it. Both arguments are taken by value and moved in.
Section project(std::vector<Row> rows, std::vector<Block> before = {}) {
  Section s{"project", "Project", std::move(before)};
  s.blocks.push_back(Table{"Project", {"Parameter", "Value"}, std::move(rows)});
  return s;
}

TEST(Plan, EmptyReport) {
  const Plan plan = plan_of({});
  EXPECT_TRUE(plan.cover.empty());
  EXPECT_EQ(plan.notes, "");
  EXPECT_TRUE(plan.sections.empty());
}

// A two-cell row becomes a cover row unless its value is blank, and a row labelled "Notes" in any
// letter case goes to the notes instead.
TEST(Plan, CoverRowsAndNotesFromTheProjectSection) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    Cover cover;
    std::string notes;
  };
  using S = std::string;
  // In the first case the null, dash and empty values drop out while "0" stays, since it is a
  // value. The label is compared untrimmed: " Notes" with its blank is an ordinary cover row.
  const Case cases[] = {
      {"rows of the Part's example",
       {{S("Project Title"), S("Pier 3")},
        {S("Engineer"), Cell{}},
        {S("Date"), DASH},
        {S("Company"), S("")},
        {S("Notes"), S("Check scour")},
        {S("Number"), S("0")}},
       {{"Project Title", "Pier 3"}, {"Number", "0"}},
       "Check scour"},
      {"NOTES in capitals is the notes row", {{S("NOTES"), S("Upper")}}, {}, "Upper"},
      {"a leading blank makes it a cover row",
       {{S(" Notes"), S("Kept")}},
       {{" Notes", "Kept"}},
       ""},
      {"an empty notes value leaves the notes",
       {{S("Notes"), S("First")}, {S("Notes"), S("")}},
       {},
       "First"},
      {"a later notes row replaces an earlier one",
       {{S("Notes"), S("First")}, {S("notes"), S("Second")}},
       {},
       "Second"},
      {"one cell is ignored, a third cell too",
       {{S("Alone")}, {S("Pile"), S("P1"), S("extra")}},
       {{"Pile", "P1"}},
       ""},
      {"a numeric cell gives its shown text",
       {{S("Length"), Num{12.0, "12,0"}}, {Num{1.0, "1"}, S("one")}},
       {{"Length", "12,0"}, {"1", "one"}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Plan plan = plan_of({project(c.rows)});
    EXPECT_EQ(plan.cover, c.cover);
    EXPECT_EQ(plan.notes, c.notes);
    // The project section feeds the cover and notes alone, so a report of nothing else has no
    // numbered sections.
    EXPECT_TRUE(plan.sections.empty());
  }
}

TEST(Plan, OnlyTablesOfTheProjectSectionAreRead) {
  const Plan plan = plan_of({project({{std::string("Pile"), std::string("P1")}},
                                     {Paragraph{"dropped"}, Image{"x", testing::png(4, 4)}})});
  EXPECT_EQ(plan.cover, (Cover{{"Pile", "P1"}}));
}

// Numbers are given after the project section is taken out. With it in the middle (A, project, B),
// B still gets "2", not "3", and the plan's index no longer matches the report's.
TEST(Plan, TheProjectSectionUsesUpNoNumber) {
  const Section a{"section-0", "A", {Paragraph{""}}};
  const Section b{"section-1", "B", {Paragraph{""}}};
  const Section p = project({});
  for (const Document& report : {Document{p, a, b}, Document{a, p, b}}) {
    const Plan plan = plan_of(report);
    ASSERT_EQ(plan.sections.size(), 2u);
    EXPECT_EQ(plan.sections[0].number, "1");
    EXPECT_EQ(plan.sections[0].title, "A");
    EXPECT_EQ(plan.sections[1].number, "2");
    EXPECT_EQ(plan.sections[1].key, "section-1");
  }
}

TEST(Plan, SubSectionsAreHeadingsAndTablesTitledApart) {
  // Section 4 of the example: [table "Capacity", image, table "API", h "Notes", table ""].
  Document report(3, Section{"section-x", "Filler", {Paragraph{""}}});
  // The keys of "subs" are block positions. Block 0 repeats the section's title and gets no
  // heading of its own, the image at 1 gets none either, "API" at 2 becomes 4.1, the "h" at 3
  // becomes 4.2, and the untitled table at 4 gets none.
  report.push_back({"section-9",
                    "Capacity",
                    {Table{"Capacity", {"A"}, {}}, Image{"Capacity", testing::png(4, 4)},
                     Table{"API", {"A"}, {}}, SubHeading{"Notes"}, Table{"", {"A"}, {}}}});
  report.push_back(
      {"section-10", "Next", {SubHeading{""}, Paragraph{"p"}, Table{"Other", {}, {}}}});
  const Plan plan = plan_of(report);
  // Fatal on failure, because the lines below index sections 3 and 4.
  ASSERT_EQ(plan.sections.size(), 5u);
  const PlannedSection& four = plan.sections[3];
  EXPECT_EQ(four.number, "4");
  ASSERT_EQ(four.subs.size(), 2u);
  EXPECT_EQ(four.subs.at(2).number, "4.1");
  EXPECT_EQ(four.subs.at(2).title, "API");
  EXPECT_EQ(four.subs.at(3).number, "4.2");
  EXPECT_EQ(four.subs.at(3).title, "Notes");
  // Numbering starts again in every section; an "h" counts even when empty.
  const PlannedSection& five = plan.sections[4];
  ASSERT_EQ(five.subs.size(), 2u);
  EXPECT_EQ(five.subs.at(0).number, "5.1");
  EXPECT_EQ(five.subs.at(0).title, "");
  EXPECT_EQ(five.subs.at(2).number, "5.2");
}

// The type of the cell decides, not its value: NaN and infinity count as numbers, while flags and
// digits held as text do not.
TEST(IsNumber, NumbersAreNumericCellsIntegersAndReals) {
  const struct {
    Cell cell;
    bool number;
  } cases[] = {
      {Num{1.0, "1"}, true},
      {std::int64_t{3}, true},
      {2.5, true},
      {std::numeric_limits<double>::quiet_NaN(), true},
      {std::numeric_limits<double>::infinity(), true},
      {true, false},
      {false, false},
      {std::string("12.5"), false},
      {Cell{}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_number(c.cell), c.number) << cell_text(c.cell);
}

TEST(Alignment, NumericColumnsCenteredUpToSevenRightFromEight) {
  using S = std::string;
  const Num n{1.0, "1"};
  struct Case {
    const char* name;
    std::vector<std::string> headers;
    std::vector<Row> rows;
    std::vector<std::string_view> alignment;
  };
  // Blank cells have no say. A column with at least one number and no text is numeric, and any
  // text makes it left, as does having no value at all. Numeric columns are centered up to seven
  // headers and set right from eight, counted on the headers and not on the cells of a row.
  const Case cases[] = {
      {"the Part's example",
       {"Depth", "Soil", "Qs"},
       {{n, S("Sand"), 1.0}, {n, S("Clay"), Cell{}}},
       {"center", "left", "center"}},
      {"eight columns",
       {"Depth", "Soil", "Qs", "D", "E", "F", "G", "H"},
       {{n, S("Sand"), 1.0, n, n, n, n, n}},
       {"right", "left", "right", "right", "right", "right", "right", "right"}},
      {"blanks only", {"A"}, {{Cell{}}, {S("")}, {S(DASH)}}, {"left"}},
      {"numbers and n/a", {"A"}, {{n}, {S("n/a")}}, {"left"}},
      {"a dash and one number", {"A"}, {{S(DASH)}, {n}}, {"center"}},
      {"no row reaches the column", {"A", "B"}, {{n}}, {"center", "left"}},
      {"flags", {"A"}, {{true}, {false}}, {"left"}},
      {"a short row is passed over", {"A", "B"}, {{n, n}, {n}}, {"center", "center"}},
      {"cells beyond the headers are ignored", {"A"}, {{n, S("text")}}, {"center"}},
      {"numbers spelt as text are text", {"A"}, {{S("12.5")}}, {"left"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(alignment_of(c.headers, c.rows), c.alignment);
  }
}

TEST(Fit, InsideTheBoxNeverEnlarged) {
  struct Case {
    int width, height;
    double max_w, max_h;
    std::pair<long long, long long> fitted;
  };
  // One scale serves both sides: the smallest of max_w / width, max_h / height and 1. For 900 x
  // 620 in 760 x 517 that is min(0.844, 0.834), so the height decides and the width is 750.5
  // rounded to 750. In a 1000 x 680 box both ratios exceed 1 and the size stays.
  const Case cases[] = {
      {2000, 1000, 760, 600, {760, 380}}, {400, 300, 760, 600, {400, 300}},
      {1, 5000, 760, 600, {1, 600}},      {5000, 1, 760, 600, {760, 1}},  // at least 1
      {900, 620, 760, 517, {750, 517}},   {900, 620, 1000, 680, {900, 620}},
      {1000, 10, 5, 600, {5, 1}},  // 0.05 rounds to 0, kept at 1
      {3, 2, 1.5, 100, {2, 1}},    // 3 x 0.5 = 1.5 rounds to even 2
      {5, 2, 2.5, 100, {2, 1}},    // 2.5 rounds to even 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(fit(testing::png(c.width, c.height), c.max_w, c.max_h), c.fitted);
  }
}

TEST(Fit, NoSizeGivesTheWidthAlone) {
  // Without a readable size the width is the box's, cut to a whole number (760.9 gives 760, not
  // 761), and a height of 0 says that it is unknown.
  EXPECT_EQ(fit("not a PNG", 760.9, 600), std::make_pair(760LL, 0LL));
  EXPECT_EQ(fit("", 620, 422), std::make_pair(620LL, 0LL));
  // In a PNG the width is the four bytes at offset 16, after the 8-byte signature and the length
  // and type of the first chunk. A width of zero counts as no size.
  const std::string zero_width = testing::png(4, 4).replace(16, 4, std::string(4, '\0'));
  EXPECT_EQ(fit(zero_width, 100, 100), std::make_pair(100LL, 0LL));
  // Bytes that begin with the PNG signature but end before the size are a damaged picture and
  // throw, unlike bytes that are no PNG at all.
  EXPECT_THROW(fit(std::string("\x89PNG\r\n\x1a\n", 8) + "short", 760, 600), InputError);
}

}  // namespace
}  // namespace tarvex::report
