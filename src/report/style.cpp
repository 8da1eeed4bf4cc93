#include "report/style.h"

#include <QFont>
#include <QStringList>
#include <initializer_list>

#include "base/resource_folder.h"
#include "report/qt_text.h"

namespace tarvex::report {

namespace {

std::string color(std::string_view hex) { return "#" + std::string(hex); }

// One rule: the selector, then each declaration ended by a semicolon.
std::string rule(std::string_view selector, std::initializer_list<std::string> declarations) {
  std::string text(selector);
  text += " {";
  for (const std::string& d : declarations) text += d + ";";
  text += "}\n";
  return text;
}

// A percentage as a CSS line-height factor: 135 -> "1.35".
std::string line_height(int percent) {
  std::string digits = std::to_string(percent % 100);
  if (digits.size() == 1) digits.insert(digits.begin(), '0');
  return "line-height:" + std::to_string(percent / 100) + "." + digits;
}

std::string compose_css() {
  const std::string font = "font-family:'" + std::string(FONT) + "',sans-serif";
  const std::string ink = color(INK), brand = color(BRAND), muted = color(MUTED);
  std::string css;
  css +=
      rule("body", {font, "font-size:9pt", "color:" + ink, line_height(BODY_LINE_HEIGHT_PERCENT)});
  css += rule("h1", {font});
  css += rule("h2", {"font-size:12.5pt", "color:" + brand, "margin:20px 0 1px 0",
                     "page-break-after:avoid"});
  css += rule("hr", {"border:0", "border-top:1px solid " + color(RULE), "margin:0 0 8px 0"});
  css += rule("h3", {"font-size:9.5pt", "color:" + color(BRAND_SOFT), "margin:13px 0 4px 0",
                     "page-break-after:avoid"});
  css += rule("p", {"margin:4px 0 7px 0"});
  css += rule(".lead", {"color:" + muted, "margin:0 0 8px 0"});
  // Line height 1 wherever a block holds an image: a proportional line height
  // leaves blank space under it.
  css += rule(".cover", {"text-align:center", "line-height:1"});
  css += rule(".cover-pad", {"font-size:11pt", "line-height:1", "margin:0"});
  css += rule(".cover-kicker", {"font-size:8.5pt", "font-weight:600", "color:" + muted,
                                "letter-spacing:2px", "line-height:1.4", "margin:22px 0 0 0"});
  css += rule(".cover-title", {"font-size:25pt", "font-weight:600", "color:" + brand,
                               "line-height:1.25", "margin:10px 0 6px 0"});
  css += rule(".cover-sub", {"font-size:10pt", "font-weight:600", "color:" + muted,
                             "letter-spacing:1.5px", "line-height:1.4"});
  css += rule(".cover-note", {"font-size:8.5pt", "color:" + muted, "line-height:1.45",
                              "text-align:center", "margin:26px 40px 0 40px"});
  css += rule("table.meta", {"border-collapse:collapse"});
  css += rule("table.meta td",
              {"border:0", "padding:4px 12px", "font-size:9.5pt", "line-height:1.35"});
  css += rule("td.meta-k", {"color:" + muted, "text-align:right"});
  css += rule("td.meta-v", {"color:" + ink, "font-weight:600", "text-align:left"});
  css += rule(".toc-title",
              {"font-size:14pt", "font-weight:600", "color:" + brand, "margin:0 0 2px 0"});
  css += rule("table.toc", {"border-collapse:collapse"});
  css += rule("table.toc td", {"border:0", "padding:3px 0", "font-size:9.5pt"});
  css += rule("td.toc-1", {"font-weight:600", "color:" + brand});
  css += rule("td.toc-2", {"color:" + ink, "padding-left:18px"});
  css += rule("td.toc-p", {"text-align:right", "color:" + muted, "width:44px"});
  // A contents line links to its heading and looks as it did unlinked.
  css += rule("td.toc-1 a", {"color:" + brand, "text-decoration:none"});
  css += rule("td.toc-2 a", {"color:" + ink, "text-decoration:none"});
  css += rule("table.data", {"border-collapse:collapse", "margin:4px 0 10px 0"});
  css += rule("table.data th", {"background:" + color(HEAD_BG), "color:#1F3648", "font-weight:600",
                                "border:1px solid #8FA5B5", "text-align:center"});
  css += rule("table.data td", {"border:1px solid " + color(CELL_EDGE), "vertical-align:top"});
  // A figure and its caption share one table row: the layout engine moves a
  // row to the next page whole, a block it would split.
  css += rule("table.figure", {"border-collapse:collapse", "margin:8px 0 4px 0", "width:100%"});
  css += rule("table.figure td", {"border:0", "padding:0", "line-height:1", "text-align:center"});
  css += rule(".figcap", {"text-align:center", "font-size:8pt", "font-style:italic",
                          "color:#52616D", "line-height:1.3", "margin:5px 0 12px 0"});
  return css;
}

}  // namespace

std::string& LOGO_PATH() {
  static std::string path = base::resource_folder() + "/brand/logo.png";
  return path;
}

const std::string& CSS() {
  static const std::string css = compose_css();
  return css;
}

void substitute_report_fonts() {
  QFont::insertSubstitutions(qs(FONT),
                             {"Inter", "DejaVu Sans"});
  for (const char* mono : {"Consolas", "Courier New"})
    QFont::insertSubstitutions(mono, {"JetBrains Mono", "DejaVu Sans Mono"});
}

}  // namespace tarvex::report
