// The HTML report writer: cover, contents, body, tables, figures, breaks,
// escaping and the figure limits of each caller; and the sample read back.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/base64.h"
#include "html_check.h"
#include "report/html.h"
#include "report/snapshot.h"
#include "report/style.h"
#include "sample.h"
#include "support/files.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;
using tarvex::testing::ScratchFolder;
using tarvex::testing::write_bytes;

// A std::string, so that the expected texts can be joined with + and the tests can use its size.
const std::string BREAK(PAGE_BREAK);

// Points the logo elsewhere for the life of the guard.
class LogoAt {
 public:
  // LOGO_PATH() gives a reference to one shared path, so the assignment changes what later calls
  // of the writer read. Guards may be nested: each saves the path it found and puts that back,
  // innermost first.
  explicit LogoAt(const fs::path& path) : saved_(LOGO_PATH()) { LOGO_PATH() = path.native(); }
  ~LogoAt() { LOGO_PATH() = saved_; }

 private:
  std::string saved_;
};

// Runs each test without a logo unless it sets its own: the guard names a file that is not in the
// scratch folder, and the writer then leaves the logo out. dir_ must stay declared before
// no_logo_, whose initialiser uses it.
class HtmlWriter : public ::testing::Test {
 protected:
  ScratchFolder dir_;
  LogoAt no_logo_{dir_ / "no-logo.png"};
};

// The markup between the body tags, both of which must be present. The 6 is the length of
// "<body>".
std::string body(const std::string& html) {
  const std::size_t start = html.find("<body>") + 6;
  return html.substr(start, html.rfind("</body>") - start);
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Every section gets the same id, "section-0", yet the tests expect anchors such as section-1 and
// section-2. The anchors therefore come from the section's number in the report and not from this
// id.
Section section(const std::string& title, std::vector<Block> blocks) {
  return {"section-0", title, std::move(blocks)};
}

// The section whose rows go to the cover. It takes no number, so the section after it is still
// section 1.
Section html_project(std::vector<Row> rows) {
  return {"project", "Project", {Table{"Project", {"Parameter", "Value"}, std::move(rows)}}};
}

// The cover is kept in two parts because the logo's tag, when there is one, stands between them.
const std::string COVER_START =
    "<div class='cover'><p class='cover-pad'>&nbsp;<br/>&nbsp;<br/>&nbsp;</p>";
// Has the title "T" built in, so a test that compares with it must pass that title to
// build_report_html.
const std::string COVER_TITLE =
    "<hr width='55%'/><div class='cover-kicker'>AXIALLY LOADED PILE ANALYSIS</div>"
    "<div class='cover-title'>T</div><div class='cover-sub'>ANALYSIS REPORT</div>";

// With no sections there is no contents table, only the cover and the break after it. Without the
// cover nothing is left in the body.
TEST_F(HtmlWriter, EmptyReportIsTheCoverAndOneBreak) {
  EXPECT_EQ(build_report_html({}, "T"),
            "<html><head><meta charset=\"utf-8\"><title>T</title><style>" + CSS() +
                "</style></head><body>" + COVER_START + COVER_TITLE + "</div>" + BREAK +
                "</body></html>");
  HtmlOptions no_cover;
  no_cover.cover = false;
  EXPECT_EQ(body(build_report_html({}, "T", no_cover)), "");
}

// Served without a character set in its headers, the document still reads as
// UTF-8; the title is the report's, escaped.
TEST_F(HtmlWriter, HeadDeclaresTheCharacterSetAndTheTitle) {
  const std::string html = build_report_html({}, "Pile <A> & \u2014 \u00B3");
  const std::string head = html.substr(0, html.find("<style>"));
  EXPECT_EQ(head,
            "<html><head><meta charset=\"utf-8\"><title>Pile &lt;A&gt; &amp; \u2014 \u00B3"
            "</title>");
}

// The logo is scaled to fit its box and keeps its proportions. At the default width the box is 319
// wide, so 4000 by 90 becomes 319 by 90 * 319 / 4000 = 7.2, written as 7.
TEST_F(HtmlWriter, LogoInItsBoxEmbeddedOrByName) {
  const std::string wide = testing::png(4000, 90);
  write_bytes(dir_ / "logo.png", wide);
  LogoAt logo(dir_ / "logo.png");
  const std::string logo_tag =
      "<img width='319' height='7' src='data:image/png;base64," + base::base64_encode(wide) + "'/>";
  EXPECT_EQ(body(build_report_html({}, "T")),
            COVER_START + logo_tag + COVER_TITLE + "</div>" + BREAK);

  // With an image width of 1000 the logo may be 420 wide, and 90 * 420 / 4000 = 9.45 gives 9. Not
  // embedded, the picture is referred to by a name in place of its data.
  HtmlOptions pdf;
  pdf.image_width = 1000;
  pdf.image_height = 680;
  pdf.embed_images = false;
  EXPECT_NE(
      build_report_html({}, "T", pdf).find("<img width='420' height='9' src='report-logo:0'/>"),
      std::string::npos);
  HtmlOptions without;
  without.logo = false;
  EXPECT_EQ(build_report_html({}, "T", without).find("<img"), std::string::npos);
}

TEST_F(HtmlWriter, ALogoThatCannotBeReadFailsTheCall) {
  // A missing logo is simply left out, as the fixture relies on, so the path has to exist and
  // still be unreadable for the call to fail.
  fs::create_directory(dir_ / "logo.png");  // exists, but is no file
  LogoAt logo(dir_ / "logo.png");
  EXPECT_THROW(build_report_html({}, "T"), SystemError);
}

// Which project rows reach the cover: a row whose value equals the title or is the dash is left
// out, and the Notes row moves below the table wherever it stood, its name matched in either case.
// With no other row left, the table and the space above it go as well.
TEST_F(HtmlWriter, CoverRowsNotesAndTheTitle) {
  using S = std::string;
  struct Case {
    const char* name;
    Document report;
    std::string after_title;  // cover content between the sub-title and the cover's end
  };
  const Case cases[] = {
      {"no project section", {section("A", {Paragraph{""}})}, ""},
      {"every row equals the title",
       {html_project({{S("Title"), S("T")}, {S("Again"), S("T")}})},
       ""},
      {"rows, then the notes",
       {html_project({{S("Title"), S("T")},
                      {S("Engineer"), S("A & B")},
                      {S("Notes"), S("Check <scour>")},
                      {S("Date"), S("\u2014")},
                      {S("Pile"), S("P1")}})},
       "<p class='cover-pad'>&nbsp;</p><table class='meta' align='center' cellspacing='0' "
       "cellpadding='0'><tr><td class='meta-k'>Engineer</td><td class='meta-v'>A &amp; "
       "B</td></tr><tr><td class='meta-k'>Pile</td><td class='meta-v'>P1</td></tr></table>"
       "<p class='cover-note'><b>Notes.</b> Check &lt;scour&gt;</p>"},
      {"notes alone",
       {html_project({{S("notes"), S("n")}})},
       "<p class='cover-note'><b>Notes.</b> n</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string html = body(build_report_html(c.report, "T"));
    // Only the start of the body is compared, as contents and sections may follow. The closing div
    // and the break belong to the expected text, so anything extra on the cover still fails.
    const std::string cover = COVER_START + COVER_TITLE + c.after_title + "</div>" + BREAK;
    EXPECT_EQ(html.substr(0, cover.size()), cover);
  }
}

TEST_F(HtmlWriter, ContentsWithPageNumbers) {
  // The table's title differs from its section's, which makes it sub-section 1.1. The contents
  // thus have three lines: 1, 1.1 and 2.
  const Document report = {section("A", {Paragraph{""}, Table{"Sub", {"X"}, {}}}),
                         section("B", {Paragraph{""}})};
  // Cuts out the contents from their title up to the first h2 of the body, so the break that
  // follows the table is part of the result.
  const auto contents = [&](std::vector<long long> pages) {
    HtmlOptions options;
    options.page_numbers = std::move(pages);
    const std::string html = body(build_report_html(report, "T", options));
    const std::size_t start = html.find("<div class='toc-title'>");
    return html.substr(start, html.find("<h2") - start);
  };
  // Each line links to its heading's anchor.
  auto expected = [](const char* p1, const char* p2, const char* p3) {
    // The std::string around p1 is what makes the + signs join text; two plain character pointers
    // cannot be added.
    return "<div class='toc-title'>Table of Contents</div><hr/><table class='toc' width='100%' "
           "cellspacing='0' cellpadding='0'><tr><td class='toc-1'><a href='#section-1'>1. "
           "A</a></td><td class='toc-p'>" +
           std::string(p1) +
           "</td></tr><tr><td class='toc-2' style='padding-left:18px'><a href='#section-1.1'>1.1 Sub</a></td><td "
           "class='toc-p'>" +
           p2 +
           "</td></tr><tr><td class='toc-1'><a href='#section-2'>2. B</a></td><td class='toc-p'>" +
           p3 + "</td></tr></table>" + BREAK;
  };
  EXPECT_EQ(contents({}), expected("", "", ""));
  // Page numbers are matched to the lines by position, sections and sub-sections in one sequence:
  // 3 is for section 1, 4 for 1.1 and 7 for section 2.
  EXPECT_EQ(contents({3, 4, 7}), expected("3", "4", "7"));
  EXPECT_EQ(contents({3}), expected("3", "", ""));        // shorter: the rest empty
  EXPECT_EQ(contents({0, 4, 0}), expected("", "4", ""));  // 0 stands for none
  // A number beyond the last line is ignored.
  EXPECT_EQ(contents({3, 4, 7, 9}), expected("3", "4", "7"));
  // Without links (the PDF's contents) the lines are the labels alone.
  HtmlOptions plain;
  // Only the links go; the headings keep their ids, as the last two checks show.
  plain.contents_links = false;
  const std::string unlinked = body(build_report_html(report, "T", plain));
  EXPECT_NE(unlinked.find("<td class='toc-2' style='padding-left:18px'>1.1 Sub</td>"), std::string::npos);
  EXPECT_EQ(unlinked.find("<a "), std::string::npos);
  // The anchors are the headings' ids.
  EXPECT_NE(unlinked.find("<h2 id='section-2'>2. B</h2>"), std::string::npos);
  EXPECT_NE(unlinked.find("<h3 id='section-1.1'>1.1 Sub</h3>"), std::string::npos);
}

// The contents go with the cover, so the page numbers given here leave no trace. The project
// section is not shown in the body either, and A is numbered 1.
TEST_F(HtmlWriter, WithoutCoverTheBodyStartsAtSectionOne) {
  HtmlOptions options;
  options.cover = false;
  options.page_numbers = {2, 3};
  const std::string html = body(build_report_html(
      {html_project({{std::string("Pile"), std::string("P1")}}), section("A", {Paragraph{"x"}})},
      "T", options));
  EXPECT_EQ(html, "<h2 id='section-1'>1. A</h2><hr/><p class='lead'>x</p>");
}

// However many sub-sections a section has (the profiles of 100 load cases),
// the contents lists each.
TEST_F(HtmlWriter, ContentsListEverySubSection) {
  // One sub-section, a crowded section and a very long one, to show that no count shortens the
  // list.
  for (int subs : {1, 15, 300}) {
    Section s = section("Many", {Paragraph{""}});
    for (int i = 1; i <= subs; ++i) s.blocks.push_back(SubHeading{"S" + std::to_string(i)});
    const Document report = {s, section("Next", {SubHeading{"Last"}})};
    const Plan plan = plan_of(report);
    // Level and label are joined into one string so that a single comparison checks both, and the
    // order too. The fifteenth sub-section gives "2 1.15 S15".
    std::vector<std::string> labels;
    for (const ContentsEntry& e : toc_entries(plan.sections))
      labels.push_back(std::to_string(e.level) + " " + e.label);
    std::vector<std::string> expected = {"1 1. Many"};
    for (int i = 1; i <= subs; ++i)
      expected.push_back("2 1." + std::to_string(i) + " S" + std::to_string(i));
    // The section after the long one checks that the sub-section count starts again at 1.
    expected.push_back("1 2. Next");
    expected.push_back("2 2.1 Last");
    EXPECT_EQ(labels, expected) << subs;
    // The headings are numbered in the body, each linked from the contents.
    const std::string html = build_report_html(report, "T");
    // Looks at the last sub-section only: for 300 it is "1.300 S300", which is reached only if
    // none before it was skipped in the count.
    EXPECT_NE(html.find("<h3 id='section-1." + std::to_string(subs) + "'>1." +
                        std::to_string(subs) + " S" + std::to_string(subs) + "</h3>"),
              std::string::npos);
    EXPECT_NE(html.find("<a href='#section-1." + std::to_string(subs) + "'>"), std::string::npos);
  }
}

// One block of each kind in a single section, compared as a whole so that order and gaps count.
// Sub-headings and titled tables share one counter, hence Notes is 1.1 and Other 1.2. The unknown
// block leaves nothing behind, while the empty paragraph still writes an empty p.
TEST_F(HtmlWriter, BlocksAsMarkup) {
  const Document report = {section(
      "Inputs",
      {Paragraph{"a < b & 'c' \"d\""}, Preformatted{"x\n  y <z>"}, SubHeading{"Notes"},
       Table{"Inputs", {"A"}, {{Num{1.0, "1"}}}},  // titled like its section: no sub-section
       Table{"Other", {"A"}, {{Num{2.0, "2"}}}}, OtherBlock{"note", base::Json::array({"x"})},
       Paragraph{""}})};
  HtmlOptions options;
  options.cover = false;
  // Runs on into the first body row, so that the cell can follow directly. Both tables have the
  // same header and shape and can share it.
  const std::string table_head =
      "<table class='data' cellspacing='0' cellpadding='4' style='font-size:8.2pt' "
      "width='100%'><thead><tr><th>A</th></tr></thead><tbody><tr style='background:#FFFFFF'>";
  EXPECT_EQ(body(build_report_html(report, "T", options)),
            "<h2 id='section-1'>1. Inputs</h2><hr/>"
            "<p class='lead'>a &lt; b &amp; &#x27;c&#x27; &quot;d&quot;</p>"
            "<pre style=\"font-family:Consolas,'Courier New',monospace;font-size:7pt;"
            "line-height:1.2;color:#24313A;margin:2px 0 8px 0;white-space:pre-wrap\">"
            "x\n  y &lt;z&gt;</pre>"
            "<h3 id='section-1.1'>1.1 Notes</h3>" +
                table_head + "<td align='center'>1</td></tr></tbody></table>" +
                "<h3 id='section-1.2'>1.2 Other</h3>" + table_head +
                "<td align='center'>2</td></tr></tbody></table>"
                "<p class='lead'></p>");
}

// The font shrinks as a table grows. The sizes stand on both sides of each limit: 8 columns give
// 6.8pt however few the rows, and at 7 columns the step lies between 30 and 31 rows.
TEST_F(HtmlWriter, TableFontSizeStripesAndCells) {
  auto table_of = [](int columns, int rows) {
    Table t{"", {}, {}};
    for (int c = 0; c < columns; ++c) t.headers.push_back("H" + std::to_string(c));
    t.rows.assign(rows, Row(columns, Cell{Num{1.0, "1"}}));
    return t;
  };
  const struct {
    int columns, rows;
    const char* size;
  } sizes[] = {
      {8, 1, "6.8pt"}, {8, 40, "6.8pt"}, {7, 31, "7.6pt"}, {7, 30, "8.2pt"}, {1, 0, "8.2pt"}};
  for (const auto& c : sizes) {
    const std::string html = build_report_html({section("S", {table_of(c.columns, c.rows)})}, "T");
    EXPECT_NE(html.find(std::string("style='font-size:") + c.size + "'"), std::string::npos)
        << c.columns << " x " << c.rows;
  }

  // Each row has its own edge: a cell beyond the headers is dropped, an empty cell still writes
  // its td, a short row is not filled up, and a bool and a plain double are written as True and
  // 2.5. The number 12.0 shows its own text, "12,0".
  const Table cells{"",
                    {"Name", "Value"},
                    {{std::string("a"), Num{12.0, "12,0"}, std::string("dropped")},
                     {Cell{}, Num{3.0, "3"}},
                     {std::string("c")},
                     {true, 2.5}}};
  const std::string html = build_report_html({section("S", {cells})}, "T");
  // The rows take the two backgrounds in turn, starting with white. The Name column is aligned
  // left for the empty cell and the bool as well.
  EXPECT_NE(html.find("<tbody><tr style='background:#FFFFFF'><td align='left'>a</td>"
                      "<td align='center'>12,0</td></tr>"
                      "<tr style='background:#F4F7F9'><td align='left'></td>"
                      "<td align='center'>3</td></tr>"
                      "<tr style='background:#FFFFFF'><td align='left'>c</td></tr>"
                      "<tr style='background:#F4F7F9'><td align='left'>True</td>"
                      "<td align='center'>2.5</td></tr></tbody>"),
            std::string::npos);
  EXPECT_EQ(html.find("dropped"), std::string::npos);
}

// Figures without data, empty or absent, write nothing and use up no number, so Capacity is Figure
// 1 although it comes second. The count runs on from one section to the next.
TEST_F(HtmlWriter, FiguresAreNumberedAcrossTheBody) {
  const std::string capacity = testing::png(2000, 1000);
  const Document report = {
      section("One", {Image{"Empty", std::string()}, Image{"Capacity <kN>", capacity}}),
      section("Two", {Image{"None", std::nullopt}, Image{"Unreadable", std::string("GIF89a")},
                      Image{"Small", testing::png(400, 300)}})};
  HtmlOptions options;
  options.cover = false;
  const std::string html = body(build_report_html(report, "T", options));
  const std::string open =
      "<table class='figure' cellspacing='0' cellpadding='0' width='100%'><tr><td align='center' "
      "style='line-height:1'>";
  // Capacity is halved in shape, 2000 by 1000, so 760 wide gives 380 high. The unreadable picture
  // has no size to scale and gets the full width with no height. The small one already fits and is
  // not enlarged.
  EXPECT_EQ(html, "<h2 id='section-1'>1. One</h2><hr/>" + open +
                      "<img width='760' height='380' src='data:image/png;base64," +
                      base::base64_encode(capacity) +
                      "'/><div class='figcap'>Figure 1. Capacity &lt;kN&gt;</div></td></tr></table>"
                      "<h2 id='section-2'>2. Two</h2><hr/>" +
                      open + "<img width='760' src='data:image/png;base64," +
                      base::base64_encode("GIF89a") +
                      "'/><div class='figcap'>Figure 2. Unreadable</div></td></tr></table>" + open +
                      "<img width='400' height='300' src='data:image/png;base64," +
                      base::base64_encode(testing::png(400, 300)) +
                      "'/><div class='figcap'>Figure 3. Small</div></td></tr></table>");
  // The number in the name is the figure's number, not the block's position: the small picture is
  // the fifth image block but report-image:3.
  options.embed_images = false;
  const std::string named = build_report_html(report, "T", options);
  EXPECT_NE(named.find("src='report-image:1'"), std::string::npos);
  EXPECT_NE(named.find("src='report-image:3'"), std::string::npos);
  EXPECT_EQ(named.find("base64"), std::string::npos);
}

// A PNG of n pixels per pixel of its picture is sized as that picture: it
// prints n times as sharp at the same size. A ratio beyond the PNG keeps at
// least a pixel.
TEST_F(HtmlWriter, ADenserPictureKeepsItsSize) {
  // The ratio divides the PNG's size before the limits apply: 2700 by 1860 at 3 is 900 by 620. At
  // 760 wide that would be 523.6 high, over the 517 allowed, so the height decides and the width
  // is 900 * 517 / 620 = 750.5, written as 750. At 16 a picture of 4 pixels would be a quarter of
  // a pixel wide, and 1 is used.
  const struct {
    int ratio, png_w, png_h;
    const char* tag;
  } cases[] = {
      {1, 900, 620, "<img width='750' height='517' src='report-image:1'/>"},
      {3, 2700, 1860, "<img width='750' height='517' src='report-image:1'/>"},
      {2, 400, 300, "<img width='200' height='150' src='report-image:1'/>"},
      {16, 4, 4, "<img width='1' height='1' src='report-image:1'/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    const Document report = {
        section("F", {Image{"f", testing::png(c.png_w, c.png_h), c.ratio, std::string()}})};
    HtmlOptions options;
    options.embed_images = false;
    EXPECT_NE(build_report_html(report, "T", options).find(c.tag), std::string::npos);
  }
}

TEST_F(HtmlWriter, FigureAndLogoLimitsOfEachCaller) {
  // Shapes so extreme that each meets just one limit: the wide picture shows the greatest width
  // and the tall one the greatest height.
  const std::string wide = testing::png(10000, 100), tall = testing::png(100, 10000);
  write_bytes(dir_ / "wide.png", wide);
  write_bytes(dir_ / "tall.png", tall);
  const Document report = {section("F", {Image{"w", wide}, Image{"t", tall}})};
  struct Case {
    const char* caller;
    int image_width, image_height;
    int max_w, max_h, logo_w, logo_h;
  };
  // With an image height of 0 the expected height is 68% of the width: 760 * 0.68 = 516.8, so 517.
  // The logo's box is 42% by 26% of the width: 319.2 and 197.6 give 319 and 198.
  const Case cases[] = {
      {"HTML file", 760, 0, 760, 517, 319, 198},
      {"window report", 620, 0, 620, 422, 260, 161},
      {"smallest preview", 160, 0, 160, 109, 67, 42},
      {"PDF", 1000, 680, 1000, 680, 420, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    HtmlOptions options;
    options.image_width = c.image_width;
    options.image_height = c.image_height;
    options.embed_images = false;
    const std::string html = build_report_html(report, "T", options);
    // Only the wide picture can match here, as the tall one comes out a few pixels wide. The
    // height is looked for together with the name of figure 2 for the same reason.
    EXPECT_NE(html.find("<img width='" + std::to_string(c.max_w) + "'"), std::string::npos);
    EXPECT_NE(html.find("height='" + std::to_string(c.max_h) + "' src='report-image:2'"),
              std::string::npos);
    {
      // The block ends this guard before the next one starts. The report is empty, so the logo is
      // the only picture in the text.
      LogoAt logo(dir_ / "wide.png");
      EXPECT_NE(
          build_report_html({}, "T", options).find("<img width='" + std::to_string(c.logo_w) + "'"),
          std::string::npos);
    }
    {
      // The name follows the height in the tag, so the search ties the height to the logo.
      LogoAt logo(dir_ / "tall.png");
      EXPECT_NE(build_report_html({}, "T", options)
                    .find("height='" + std::to_string(c.logo_h) + "' src='report-logo:0'"),
                std::string::npos);
    }
  }
}

// A key is a section number, a sub-section number, or "fig:" and a figure number. Figures count
// across sections, so fig:4 is the third picture of section Three.
TEST_F(HtmlWriter, BreaksGoRightBeforeTheirHeadingOrFigure) {
  const std::string small = testing::png(40, 30);
  const Document report = {
      section("One", {Paragraph{""}}),
      section("Two", {Paragraph{""}, Table{"a", {"X"}, {}}, SubHeading{"b"}, Table{"c", {"X"}, {}},
                      Image{"f1", small}}),
      section("Three", {Image{"f2", small}, Image{"f3", small}, Image{"f4", small}})};
  HtmlOptions options;
  options.cover = false;
  options.embed_images = false;
  const std::string plain = body(build_report_html(report, "T", options));
  EXPECT_EQ(count(plain, BREAK), 0u);
  // The first four keys exist in the report. The others are a section, a sub-section and a figure
  // beyond the last, a prefix with no number, and an empty key.
  options.break_before = {"2", "2.2", "2.3", "fig:4", "9", "2.9", "fig:9", "fig:", ""};
  const std::string broken = body(build_report_html(report, "T", options));
  EXPECT_EQ(count(broken, BREAK), 4u);  // keys that match nothing change nothing
  for (const std::string& before :
       {std::string("<h2 id='section-2'>2. Two</h2>"),
        std::string("<h3 id='section-2.2'>2.2 b</h3>"),
        std::string("<h3 id='section-2.3'>2.3 c</h3>"), std::string("<table class='figure'")}) {
    // Every figure opens with the same markup, so the search for the fourth starts after the name
    // of the third. The headings are unique and are found from the start.
    const std::size_t at = before.rfind("<table", 0) == 0
                               ? broken.find(before, broken.find("report-image:3"))
                               : broken.find(before);
    ASSERT_NE(at, std::string::npos) << before;
    // The text just before the place must be the break itself. Together with the count of four
    // this leaves no break anywhere else.
    EXPECT_EQ(broken.substr(at - BREAK.size(), BREAK.size()), BREAK) << before;
  }
}

// Puts markup characters into each text a report can bring: title, project row, section, table
// title, header, cell and caption.
TEST_F(HtmlWriter, EscapesEveryTextFromTheReport) {
  const Document report = {
      html_project({{std::string("A<b>"), std::string("\"q\" & 'r'")}}),
      section("S<1> & \"2\"", {Table{"T<'x'>", {"H&<"}, {{std::string("<td>")}}},
                               Image{"C\"<&>", testing::png(4, 4)}})};
  const std::string html = body(build_report_html(report, "Title <&> \"'"));
  // None of these occurs in the writer's own markup for this report: its td tags carry attributes,
  // and its one plain <b> comes with a Notes row, which the project here must therefore not have.
  for (const char* raw : {"<b>", "<1>", "<'x'>", "<td>", "H&<", "C\"<"})
    EXPECT_EQ(html.find(raw), std::string::npos) << raw;
  for (const char* escaped :
       {"<div class='cover-title'>Title &lt;&amp;&gt; &quot;&#x27;</div>",
        "<td class='meta-k'>A&lt;b&gt;</td><td class='meta-v'>&quot;q&quot; &amp; &#x27;r&#x27;",
        "<h2 id='section-1'>1. S&lt;1&gt; &amp; &quot;2&quot;</h2>",
        "<h3 id='section-1.1'>1.1 T&lt;&#x27;x&#x27;&gt;</h3>", "<th>H&amp;&lt;</th>",
        "<td align='left'>&lt;td&gt;</td>", "Figure 1. C&quot;&lt;&amp;&gt;</div>",
        "<td class='toc-1'><a href='#section-1'>1. S&lt;1&gt; &amp; &quot;2&quot;</a></td>"})
    EXPECT_NE(html.find(escaped), std::string::npos) << escaped;
}

// Uses no fixture, so the logo path is the usual one and the cover has its logo. Gumbo decodes the
// entities, so the texts read back are compared with the plain labels.
TEST(HtmlReadBack, EveryElementClosedHeadingsMatchTheContents) {
  const Snapshot sample = read_snapshot(std::string(TARVEX_TEST_DATA) + "/report/sample.json");
  const std::string html = build_report_html(sample.report, sample.title);
  testing::ReadBack back(html);
  EXPECT_EQ(back.unclosed, std::vector<std::string>());

  const Plan plan = plan_of(sample.report);
  const std::vector<ContentsEntry> entries = toc_entries(plan.sections);
  std::vector<std::string> sections, subs;
  // The conditional yields one of the two vectors itself, and push_back adds to that one.
  for (const ContentsEntry& e : entries) (e.level == 1 ? sections : subs).push_back(e.label);
  EXPECT_EQ(back.h2, sections);
  // Every sub-section heading is in the body and in the contents, also
  // those of a crowded section.
  std::vector<std::string> all_subs;
  // Makes sure the sample still has a section with at least 15 sub-sections; without one the
  // checks on a crowded section would prove nothing.
  std::size_t most = 0;
  for (const PlannedSection& s : plan.sections) {
    most = std::max(most, s.subs.size());
    for (const auto& [position, sub] : s.subs) all_subs.push_back(sub.number + " " + sub.title);
  }
  EXPECT_EQ(back.h3, all_subs);
  EXPECT_EQ(subs, all_subs);
  EXPECT_GE(most, 15u);
  ASSERT_EQ(back.contents.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Exactly two cells a row, the second empty because no page numbers were given.
    EXPECT_EQ(back.contents[i], (std::vector<std::string>{entries[i].label, ""}));
  }

  // The logo, then one image per figure with data, each with the size fit gives.
  std::vector<std::string> pictures;
  // The same choice as for the figures: absent and empty pictures are passed over, an unreadable
  // one is kept. sample_report() has four such pictures, which makes five images with the logo.
  for (const Section& s : sample.report)
    for (const Block& b : s.blocks)
      if (const auto* image = std::get_if<Image>(&b); image && image->png && !image->png->empty())
        pictures.push_back(*image->png);
  ASSERT_EQ(back.images.size(), pictures.size() + 1);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const GumboNode* img = back.images[i + 1];
    // 760 by 517 are the figure limits under the default options, and must change with them. A
    // height of 0 stands for a picture whose size cannot be read, and then the tag has no height
    // at all.
    const auto [w, h] = fit(pictures[i], 760, 517);
    EXPECT_EQ(testing::attribute(img, "width"), std::to_string(w));
    if (h != 0) {
      EXPECT_EQ(testing::attribute(img, "height"), std::to_string(h));
    } else {
      EXPECT_FALSE(testing::has_attribute(img, "height"));
    }
    EXPECT_EQ(testing::attribute(img, "src"),
              "data:image/png;base64," + base::base64_encode(pictures[i]));
  }
  EXPECT_TRUE(testing::has_attribute(back.images[0], "height"));  // the committed logo
}

}  // namespace
}  // namespace tarvex::report
