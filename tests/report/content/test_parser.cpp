// The report body parser: HTML in, report sections out, over the cases the
// producers write and the ones they must never trip over.
#include <gtest/gtest.h>

#include "base/base64.h"
#include "report/content/content_fixture.h"
#include "report/parser.h"

namespace tarvex::report {
namespace {

using testing::parse;

std::string texts(const Row& row) {
  std::string out;
  for (const Cell& c : row) {
    if (!out.empty()) out += "|";
    out += std::holds_alternative<Num>(c) ? "#" + cell_text(c) : cell_text(c);
  }
  return out;
}

// One line per block: "key/title: kind ..." with numeric cells marked "#".
std::string listing(const Document& report) {
  std::string out;
  for (const Section& s : report)
    for (const Block& b : s.blocks) {
      out += s.key + "/" + s.title + ": ";
      if (const auto* p = std::get_if<Paragraph>(&b)) out += "p[" + p->text + "]";
      if (const auto* p = std::get_if<Preformatted>(&b)) out += "pre[" + p->text + "]";
      if (const auto* i = std::get_if<Image>(&b))
        out += "img[" + i->caption + "," + i->png.value_or("") + "]";
      if (const auto* t = std::get_if<Table>(&b)) {
        out += "table[" + t->title + "; ";
        for (const auto& h : t->headers) out += h + ",";
        for (const auto& r : t->rows) out += "; " + texts(r);
        out += "]";
      }
      out += "\n";
    }
  return out;
}

TEST(ReportParser, Cases) {
  const std::string png = base::base64_encode("PNGDATA");
  struct Case {
    std::string name;
    std::string html;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"status note opens the first section; the project stays text",
       "<h1>Tarvex</h1><p>Intro</p><p><b>Input data only. No capacity.</b></p>"
       "<h3>Project</h3><table><thead><tr><th>Field</th><th>Input</th></tr></thead>"
       "<tr><td>Number</td><td>001</td></tr></table>",
       "section-0/Analysis status: p[Input data only. No capacity.]\n"
       "project/Project: table[Project; Field,Input,; Number|001]\n"},
      {"numbers except in name columns",
       "<h3>Soil Layers</h3><table><tr><th>Layer</th><th>Thickness (m)</th><th>Material</th></tr>"
       "<tr><td>1</td><td>2.5</td><td>3</td></tr></table>",
       "section-0/Soil Layers: table[Soil Layers; Layer,Thickness (m),Material,; #1|#2.5|3]\n"},
      {"the Name row's value stays text",
       "<h3>S</h3><table><tr><th>Parameter</th><th>Value</th></tr>"
       "<tr><td>Name</td><td>123</td></tr><tr><td>Phi</td><td>30</td></tr></table>",
       "section-0/S: table[S; Parameter,Value,; Name|123; Phi|#30]\n"},
      {"a th in a data row stays text; a row ending in th is the header row",
       "<h3>T</h3><table><tr><th>A</th><th>B</th></tr><tr><td>1</td><th>2</th></tr>"
       "<tr><td>5</td><td>6</td></tr></table>",
       "section-0/T: table[T; 1,2,; #5|#6]\n"},
      {"an empty row after the header empties the headers",
       "<h3>T</h3><table><tr><th>A</th></tr><tr></tr></table>", "section-0/T: table[T; ]\n"},
      {"no header row: no headers and empty rows",
       "<h3>T</h3><table><tr><td>1</td><td>2</td></tr></table>", "section-0/T: table[T; ; ]\n"},
      {"six columns: two blocks, each saying which part it is",
       "<h3>W</h3><table><tr><th>a</th><th>b</th><th>c</th><th>d</th><th>e</th><th>f</th></tr>"
       "<tr><td>x</td><td>1</td><td>2</td><td>3</td><td>4</td><td>5</td></tr></table>",
       "section-0/W: table[W (part 1 of 2); a,b,c,d,e,; x|#1|#2|#3|#4]\n"
       "section-0/W: table[W (part 2 of 2); a,f,; x|#5]\n"},
      {"continued titles open sections; equal titles share one",
       "<h3>Soil Layers</h3><table><tr><th>A</th></tr></table>"
       "<h3>Soil Layers \u00b7 continued</h3><table><tr><th>B</th></tr></table>"
       "<h3>Soil Layers \u00b7 continued</h3><table><tr><th>C</th></tr></table>",
       "section-0/Soil Layers: table[Soil Layers; A,]\n"
       "section-1/Soil Layers \u00b7 continued: table[Soil Layers \u00b7 continued; B,]\n"
       "section-1/Soil Layers \u00b7 continued: table[Soil Layers \u00b7 continued; C,]\n"},
      {"an h2 opens its section at once; list items are paragraphs",
       "<h2>Computed results</h2><p>Units</p><p>Facts</p><ul><li>W1</li><li>W2</li></ul>",
       "section-0/Computed results: p[]\nsection-0/Computed results: p[Units]\n"
       "section-0/Computed results: p[Facts]\nsection-0/Computed results: p[W1]\n"
       "section-0/Computed results: p[W2]\n"},
      {"paragraphs after an h3 join the section before; first ones are dropped",
       "<h3>Appendix</h3><p>dropped</p><h3>A</h3><table><tr><th>x</th></tr></table>"
       "<h3>Other</h3><p>joins A</p><pre>\n  {\n  }\n</pre><pre>  \n </pre>",
       "section-0/A: table[A; x,]\nsection-0/A: p[joins A]\nsection-0/A: pre[  {\n  }]\n"},
      {"a line break adds nothing; entities resolve; nbsp trims",
       "<h3>A</h3><table><tr><th>x</th></tr></table><p>one<br>two &amp; &lt;3&gt;</p>"
       "<h3>B</h3><table><tr><th>h</th></tr><tr><td>&nbsp;7&nbsp;</td></tr></table>",
       "section-0/A: table[A; x,]\nsection-0/A: p[onetwo & <3>]\n"
       "section-1/B: table[B; h,; #7]\n"},
      {"PNG images; other sources ignored; before any heading the title is empty",
       "<img src='data:image/png;base64," + png +
           "'><img src='pic.png'>"
           "<img src='data:image/jpeg;base64," +
           png + "'><h3> Fig </h3><img src=\"data:image/png;base64," + png + "\" width='620'>",
       "section-0/: img[,PNGDATA]\nsection-1/Fig: img[Fig,PNGDATA]\n"},
      {"the Project heading keys every table after it, even twice",
       "<h3>Project</h3><table><tr><th>a</th></tr></table><h3>X</h3><table><tr><th>b</th></tr></"
       "table>"
       "<h3>Project</h3><table><tr><th>c</th></tr></table>",
       "project/Project: table[Project; a,]\nsection-1/X: table[X; b,]\nproject/Project: "
       "table[Project; c,]\n"},
      {"style text, h1 and b give nothing of their own",
       "<html><head><style>h3 {x:y}</style></head><body><h1>T</h1><h3>S</h3>"
       "<table><tr><th>h</th></tr></table><p>a <b>bold</b> word</p></body></html>",
       "section-0/S: table[S; h,]\nsection-0/S: p[a bold word]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(listing(parse(c.html)), c.expected);
  }
}

TEST(ReportParser, ShortRowsAndBadPicturesFail) {
  EXPECT_THROW(parse("<h3>T</h3><table><tr><th>a</th><th>b</th></tr><tr><td>1</td></tr></table>"),
               LookupError);
  // Cells beyond the headers are dropped.
  EXPECT_EQ(
      listing(parse("<h3>T</h3><table><tr><th>a</th></tr><tr><td>1</td><td>2</td></tr></table>")),
      "section-0/T: table[T; a,; #1]\n");
  EXPECT_THROW(parse("<img src='data:image/png;base64,QUJD\u00e9'>"), ValueError);
  EXPECT_THROW(parse("<img src='data:image/png;base64,QUJDR'>"), ValueError);
  EXPECT_THROW(parse("<img src='data:image/png;base64,QUJDRA'>"), ValueError);
}

TEST(ReportParser, LenientBase64SkipsOutsideTheAlphabetAndStopsAtPadding) {
  EXPECT_EQ(lenient_base64("QU JD\nRA=="), "ABCD");
  EXPECT_EQ(lenient_base64("QUJDRA==ignored"), "ABCD");
  EXPECT_EQ(lenient_base64("QUI="), "AB");
  EXPECT_EQ(lenient_base64(""), "");
  EXPECT_THROW(lenient_base64("QUI"), ValueError);
}

}  // namespace
}  // namespace tarvex::report
