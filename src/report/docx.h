#pragma once
// The Word report: the report structure written as a WordprocessingML
// package (.docx) that Word and LibreOffice open as a styled document. A4
// portrait with 1.9 cm margins (1.8 cm at the foot); a running header and a
// footer "<title> · <number>  |  Page N of M" on every page; a cover from the "project"
// tables (logo, kicker, title, subtitle, the project rows, notes); a contents
// page of one line per heading, linked to it, whose page number is a
// reference to the heading's bookmark that the opening program fills in
// (the settings ask it to update fields); then the numbered body, starting
// on a page of its own: "N. Title" headings
// (Heading 1), "N.M Title" sub-headings (Heading 2), muted paragraphs,
// Consolas preformatted text, shaded tables whose header row repeats on every
// page, and numbered, captioned figures at 100 pixels per centimetre, shrunk
// into 17.1 by 11.5 cm. Paged as the PDF is: headings keep with what follows,
// a figure with its caption, and a table splits only where ROWS_AT_A_SPLIT
// rows stand on either side.
//
// Every text is cleaned first (xml_safe), so nothing the report holds can
// make the file unreadable. Each XML part is written with QXmlStreamWriter
// and zipped with libzip; the document part is written as it is zipped, a
// piece of the body at a time (the document is read twice: to plan the
// contents and the pictures, then to write), so the package never stands
// whole in memory.
//
// Word keeps font sizes in whole half-points: sizes between are rounded to
// the nearest (data cells of 6.8, 7.6 and 8.2 pt are written 7, 7.5 and 8).
#include <filesystem>
#include <string>
#include <string_view>

#include "report/document.h"
#include "report/document_source.h"
#include "report/style.h"
#include "report/zip_package.h"

namespace tarvex::report {

// The Word report of source written over target through atomic_output:
// target ends as the complete document or as it was.
void export_docx(DocumentSource& source, const std::filesystem::path& target);
// The same of a held document.
void export_docx(const Document& report, const std::filesystem::path& target,
                 std::string_view title = DEFAULT_TITLE);

// The writer export_docx wraps: writes path itself (created or truncated),
// flushed to the disk; base::SystemCallError when it cannot be written.
void write_docx(DocumentSource& source, const std::string& path);
void write_docx(const Document& report, const std::string& path,
                std::string_view title = DEFAULT_TITLE);

// The bytes of the .docx package write_docx writes, made in memory. Fails
// with InputError on a picture whose PNG header is cut off, or a logo file
// that cannot be read.
std::string docx_package(const Document& report, std::string_view title = DEFAULT_TITLE);

// The parts of the Word package of source, its document part made as it is
// zipped: handed on in pieces of about piece_bytes (one table row more at
// most), so that its memory stays bounded whatever the size of its tables.
// Exposed for the tests, which compare the pieces of several sizes.
inline constexpr std::size_t DOCX_PIECE_BYTES = std::size_t(1) << 16;
std::vector<PackagePart> docx_parts(DocumentSource& source,
                                    std::size_t piece_bytes = DOCX_PIECE_BYTES);

// The Word look, exposed for the tests: the picture box of the body's
// figures (centimetres), the logo width and the text width between the
// margins (twips, 1/1440 inch).
inline constexpr double DOCX_FIGURE_MAX_WIDTH_CM = 17.1;
inline constexpr double DOCX_FIGURE_MAX_HEIGHT_CM = 11.5;
inline constexpr double DOCX_LOGO_WIDTH_CM = 7.4;
inline constexpr int DOCX_PAGE_WIDTH_TWIPS = 11906;   // A4
inline constexpr int DOCX_PAGE_HEIGHT_TWIPS = 16838;  // A4
inline constexpr int DOCX_SIDE_MARGIN_TWIPS = 1077;   // 1.9 cm: top, left, right
inline constexpr int DOCX_FOOT_MARGIN_TWIPS = 1020;   // 1.8 cm
inline constexpr int DOCX_TEXT_WIDTH_TWIPS = DOCX_PAGE_WIDTH_TWIPS - 2 * DOCX_SIDE_MARGIN_TWIPS;

}  // namespace tarvex::report
