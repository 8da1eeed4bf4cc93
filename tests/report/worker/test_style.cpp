// The report look: stylesheet, palette, logo location, XML-illegal characters
// and the font faces that stand in for the Windows ones.
#include <QFont>
#include <QImage>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/resource_folder.h"
#include "report/style.h"

namespace tarvex::report {
namespace {

// The stylesheet's rules as (selector, declarations) in their order.
std::vector<std::pair<std::string, std::string>> rules(const std::string& css) {
  // Splits a flat sheet only: a block nested in another, such as a media query, would be cut at
  // its inner closing brace. A comment in the sheet would become part of the next selector and so
  // fail the comparison with the expected rules.
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = css.find('{', at);
    if (open == std::string::npos) break;
    const std::size_t close = css.find('}', open);
    std::string selector = css.substr(at, open - at);
    // Every rule after the first begins just behind the previous closing brace, so its raw
    // selector carries the line break between the two. Only spaces and line feeds at the ends go;
    // the space inside "table.data td" stays.
    while (!selector.empty() && (selector.back() == ' ' || selector.back() == '\n'))
      selector.pop_back();
    while (!selector.empty() && (selector.front() == ' ' || selector.front() == '\n'))
      selector.erase(0, 1);
    // Both braces are left out. For "p{margin:0}", open is 1 and close is 10, so the 8 characters
    // from index 2 give "margin:0". The declarations are not trimmed, so a space added after a
    // brace shows up as a difference.
    out.emplace_back(selector, css.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  return out;
}

// The vectors are compared element by element, so moving a rule fails as much as changing one.
// Order matters in CSS because, between selectors of equal weight, the later rule wins.
TEST(Stylesheet, RulesInOrderWithTheirDeclarations) {
  const auto found = rules(CSS());
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"body", "font-family:'Segoe UI',sans-serif;font-size:9pt;color:#24313A;line-height:1.35;"},
      {"h1", "font-family:'Segoe UI',sans-serif;"},
      {"h2", "font-size:12.5pt;color:#1F4E79;margin:20px 0 1px 0;page-break-after:avoid;"},
      {"hr", "border:0;border-top:1px solid #9FB3C2;margin:0 0 8px 0;"},
      {"h3", "font-size:9.5pt;color:#334E62;margin:13px 0 4px 0;page-break-after:avoid;"},
      {"p", "margin:4px 0 7px 0;"},
      {".lead", "color:#5F6D78;margin:0 0 8px 0;"},
      {".cover", "text-align:center;line-height:1;"},
      {".cover-pad", "font-size:11pt;line-height:1;margin:0;"},
      {".cover-kicker",
       "font-size:8.5pt;font-weight:600;color:#5F6D78;letter-spacing:2px;line-height:1.4;"
       "margin:22px 0 0 0;"},
      {".cover-title",
       "font-size:25pt;font-weight:600;color:#1F4E79;line-height:1.25;margin:10px 0 6px 0;"},
      {".cover-sub",
       "font-size:10pt;font-weight:600;color:#5F6D78;letter-spacing:1.5px;line-height:1.4;"},
      {".cover-note",
       "font-size:8.5pt;color:#5F6D78;line-height:1.45;text-align:center;margin:26px 40px 0 "
       "40px;"},
      {"table.meta", "border-collapse:collapse;"},
      {"table.meta td", "border:0;padding:4px 12px;font-size:9.5pt;line-height:1.35;"},
      {"td.meta-k", "color:#5F6D78;text-align:right;"},
      {"td.meta-v", "color:#24313A;font-weight:600;text-align:left;"},
      {".toc-title", "font-size:14pt;font-weight:600;color:#1F4E79;margin:0 0 2px 0;"},
      {"table.toc", "border-collapse:collapse;"},
      {"table.toc td", "border:0;padding:3px 0;font-size:9.5pt;"},
      {"td.toc-1", "font-weight:600;color:#1F4E79;"},
      {"td.toc-2", "color:#24313A;padding-left:18px;"},
      {"td.toc-p", "text-align:right;color:#5F6D78;width:44px;"},
      {"td.toc-1 a", "color:#1F4E79;text-decoration:none;"},
      {"td.toc-2 a", "color:#24313A;text-decoration:none;"},
      {"table.data", "border-collapse:collapse;margin:4px 0 10px 0;"},
      {"table.data th",
       "background:#D9E6F2;color:#1F3648;font-weight:600;border:1px solid #8FA5B5;"
       "text-align:center;"},
      {"table.data td", "border:1px solid #B5C1CA;vertical-align:top;"},
      {"table.figure", "border-collapse:collapse;margin:8px 0 4px 0;width:100%;"},
      {"table.figure td", "border:0;padding:0;line-height:1;text-align:center;"},
      {".figcap",
       "text-align:center;font-size:8pt;font-style:italic;color:#52616D;line-height:1.3;"
       "margin:5px 0 12px 0;"},
  };
  EXPECT_EQ(found, expected);
  // Compares addresses, not text: both calls must return a reference to the same string.
  EXPECT_EQ(&CSS(), &CSS());  // composed once
}

// Lists the selectors that set the brand colour as text colour, in sheet order, so a heading that
// gains or loses it is noticed by name. The semicolon in the search text means the declaration
// must be terminated.
TEST(Stylesheet, BrandHeadingsAndNoStripe) {
  std::vector<std::string> brand;
  for (const auto& [selector, declarations] : rules(CSS()))
    if (declarations.find("color:#1F4E79;") != std::string::npos) brand.push_back(selector);
  EXPECT_EQ(brand, (std::vector<std::string>{"h2", ".cover-title", ".toc-title", "td.toc-1",
                                             "td.toc-1 a"}));
  // The colour is looked for through the constant and as literal digits, so the second check keeps
  // its meaning if STRIPE is given another value.
  EXPECT_EQ(CSS().find(STRIPE), std::string::npos);
  EXPECT_EQ(CSS().find("F4F7F9"), std::string::npos);
}

// The constants hold bare digits, so code that puts one into CSS has to add the # itself.
TEST(Palette, SixUpperCaseDigitsWithoutHash) {
  for (std::string_view paint_color :
       {INK, BRAND, BRAND_SOFT, MUTED, RULE, HEAD_BG, STRIPE, CELL_EDGE}) {
    // A wrong length ends the test at once, while a wrong character is reported and the loop goes
    // on.
    ASSERT_EQ(paint_color.size(), 6u) << paint_color;
    for (char c : paint_color)
      EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << paint_color;
  }
  EXPECT_EQ(STRIPE, "F4F7F9");
  EXPECT_EQ(__app_name__, "Tarvex");
}

TEST(Logo, TheCommittedPictureInTheResourceFolder) {
  EXPECT_EQ(LOGO_PATH(), base::resource_folder() + "/brand/logo.png");
  EXPECT_TRUE(std::filesystem::path(LOGO_PATH()).is_absolute());
  // A QImage is null when its file is absent or cannot be decoded, so this checks the picture
  // itself and not just its path.
  EXPECT_FALSE(QImage(QString::fromStdString(LOGO_PATH())).isNull());
}

// The whole markup is fixed here: the break comes before the paragraph, whose tiny font and zero
// margin keep it from pushing down what follows on the new page.
TEST(Break, ParagraphBreakingBeforeItself) {
  EXPECT_EQ(PAGE_BREAK, "<p style='page-break-before:always;margin:0;font-size:1pt'>&nbsp;</p>");
}

TEST(XmlIllegal, ControlsNonCharactersAndSurrogates) {
  // The values sit on both sides of each boundary, such as 0xD7FF and 0xE000 around the
  // surrogates, so a range that is off by one fails. 0x000B and 0x000C count as legal here
  // although XML 1.0 forbids them, which is why they have to be replaced beforehand.
  const struct {
    char32_t c;
    bool illegal;
  } cases[] = {
      {0x0000, true},  {0x0001, true},  {0x0008, true},  {0x0009, false},  // tab
      {0x000A, false},                                                     // line feed
      {0x000B, false}, {0x000C, false},  // turned into line feeds first
      {0x000D, false},                   // carriage return
      {0x000E, true},  {0x001F, true},  {0x0020, false}, {0x007F, false},  {0xD7FF, false},
      {0xD800, true},  {0xDBFF, true},  {0xDC00, true},  {0xDFFF, true},   {0xE000, false},
      {0xFFFD, false}, {0xFFFE, true},  {0xFFFF, true},  {0x10000, false}, {0x10FFFF, false},
  };
  for (const auto& c : cases) EXPECT_EQ(XML_ILLEGAL(c.c), c.illegal) << std::hex << unsigned(c.c);
}

TEST(Fonts, WindowsFacesStandForInstalledOnes) {
  // Qt keeps substitutions in one table for the whole process, so the calls here stay in effect
  // for later tests in the same run.
  substitute_report_fonts();
  substitute_report_fonts();  // a second call adds nothing
  // Qt keeps family names in lower case.
  EXPECT_EQ(QFont::substitutes("Segoe UI"), (QStringList{"inter", "dejavu sans"}));
  // The lists are compared in order, and the order is the preference: the second family is there
  // for when the first is not available.
  EXPECT_EQ(QFont::substitutes("Consolas"), (QStringList{"jetbrains mono", "dejavu sans mono"}));
  EXPECT_EQ(QFont::substitutes("Courier New"), (QStringList{"jetbrains mono", "dejavu sans mono"}));
}

}  // namespace
}  // namespace tarvex::report
