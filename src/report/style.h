#pragma once
// The one look of every report document: the palette, the font, the PDF page
// margin, the cover logo, the stylesheet of the HTML report (which the PDF
// lays out too), the forced page break, the tuning of the PDF pagination
// passes, the characters XML cannot carry and the name written into document
// properties. Fixed for the life of the process.
//
// Colors are six upper-case hexadecimal digits without "#": the stylesheet
// and the HTML writer put "#" in front, the Word and spreadsheet writers use
// the bare digits.
#include <string>
#include <string_view>

#include "base/version.h"

namespace tarvex::report {

inline constexpr std::string_view INK = "24313A";         // body text, cover values
inline constexpr std::string_view BRAND = "1F4E79";       // headings, cover and contents titles
inline constexpr std::string_view BRAND_SOFT = "334E62";  // sub-headings
inline constexpr std::string_view MUTED = "5F6D78";    // lead paragraphs, cover notes, page numbers
inline constexpr std::string_view RULE = "9FB3C2";     // the rule under section headings
inline constexpr std::string_view HEAD_BG = "D9E6F2";  // data-table header cells
inline constexpr std::string_view STRIPE = "F4F7F9";  // alternate data rows (not in the stylesheet)
inline constexpr std::string_view CELL_EDGE = "B5C1CA";  // data-table cell borders
inline constexpr std::string_view FONT = "Segoe UI";     // body and first-level headings

// The body text's line height, in percent of a line's own height: the
// stylesheet's, which the PDF's own table writer keeps too.
inline constexpr int BODY_LINE_HEIGHT_PERCENT = 135;

// Margin on all four sides of the A4 PDF page, in millimetres.
inline constexpr double PAGE_MARGIN_MM = 16.0;

// The cover logo: brand/logo.png in the resource folder. The writers test
// that the file exists each time they run and leave the logo out when it
// does not. Tests point it elsewhere.
std::string& LOGO_PATH();

// The report stylesheet, composed once from the palette (see style.cpp).
const std::string& CSS();

// The paragraph that forces a page break before itself: no margins, one
// no-break space at 1 pt. The layout engine honours page-break-before only
// with "always".
inline constexpr std::string_view PAGE_BREAK =
    "<p style='page-break-before:always;margin:0;font-size:1pt'>&nbsp;</p>";

// Share of the page height that counts as its foot for orphaned section headings.
inline constexpr double ORPHAN_BAND = 0.12;
// Layout units by which the repeated-table-header pass looks past a page foot.
inline constexpr double REPEATED_HEADER_BAND = 48.0;

// The characters XML 1.0 cannot carry: U+0000-U+0008, U+000E-U+001F, U+FFFE,
// U+FFFF and the surrogates U+D800-U+DFFF. Tab, line feed and carriage return
// are allowed; vertical tab and form feed (U+000B, U+000C) are not matched
// either, because the text cleaner turns them into line feeds first.
struct XmlIllegal {
  constexpr bool operator()(char32_t c) const {
    return c <= 0x08 || (c >= 0x0E && c <= 0x1F) || c == 0xFFFE || c == 0xFFFF ||
           (c >= 0xD800 && c <= 0xDFFF);
  }
};
inline constexpr XmlIllegal XML_ILLEGAL{};

// The title of a report whose caller gives none.
inline constexpr std::string_view DEFAULT_TITLE = "Tarvex Report";

// The creator or author written into the properties of report documents.
inline constexpr std::string_view __app_name__ = PRODUCT_NAME;

// Maps the Windows faces the reports name onto the faces installed here
// ("Segoe UI" to Inter, then DejaVu Sans; "Consolas" and "Courier New" to
// JetBrains Mono, then DejaVu Sans Mono), so report text laid out by Qt does
// not fall to fontconfig's guess. Every process that lays out report HTML
// calls it first; calling it again changes nothing. Needs Qt Gui.
void substitute_report_fonts();

}  // namespace tarvex::report
