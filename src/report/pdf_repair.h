#pragma once
// Pagination repair passes over a report laid out as one paginated document
// (see pdf_measure.h for document units and pages); the PDF writer places
// separately laid-out pieces instead (pdf.h) and keeps these rules there.
// Qt's text layout gets three things wrong that matter in a report:
// - it keeps no heading with what follows, so a heading can end a page while
//   its table, paragraph or figure starts the next (_judul_yatim);
// - it splits the single cell of a figure table when the image fits at the
//   foot of a page but the caption does not (_gambar_terbelah);
// - it repeats a table's header on every page the table's frame crosses, and
//   the frame's bottom margin and border reach a few units past the last row,
//   so a table ending at a page foot draws its header over the next page's
//   content (_kepala_hantu).
// The first two name forced breaks for the next layout; _pecah_kosong names
// forced breaks that left a page empty, to withdraw; _kepala_hantu changes
// table formats in place.
//
// Terms, for every pass:
// - heading: a block of heading level 2 or 3; its number is the "3" of
//   "3. Soil" or the "4.2" of "4.2 Curves", and a heading whose text does
//   not start so has none;
// - empty block: one whose text is only white space (the forced-break
//   paragraph, rules); content block: any other block that is no heading,
//   table cells, images and captions included;
// - image block: one holding an inline object (U+FFFC); caption: a block
//   starting "Figure N.";
// - a block's page: the page of its first line (first_line_top).
#include <optional>
#include <string>
#include <string_view>

#include "report/pdf_measure.h"

class QTextDocument;

namespace tarvex::report {

// The number a heading's text starts with: digits, then any ".digits"
// groups, then an optional point and white space ("3. Soil" gives "3", "4.2
// Curves" gives "4.2", "3.Soil" and "Soil" nothing). Leading white space is
// not skipped.
std::optional<std::string> heading_number(std::string_view text);

// The figure number N of a text starting "Figure N.", else nothing.
std::optional<std::string> caption_number(std::string_view text);

// Headings after which the page ends: for each run of headings closed by a
// content block on a later page than the run's last heading, the number of
// the first heading of the run on that last heading's page (a section
// heading directly followed by its first sub-section heading moves with it).
// No key when that heading has no number. Empty blocks neither join nor close
// a run; headings after the last content block give nothing.
BreakSet _judul_yatim(const QTextDocument& doc);

// Figures whose caption landed on a later page than their image: the number
// of the first heading, on the image's page, of the run of headings directly
// before the image; without one (or when it has no number), "fig:N". A
// heading or any other content between image and caption drops the figure.
BreakSet _gambar_terbelah(const QTextDocument& doc);

// Keys whose forced break left a page empty: a forced-break paragraph whose
// page is two or more pages after the page of the last content above it
// (content ending exactly on a page boundary counts on the page above). The
// key is the heading number of the next block, else "fig:N" when the next
// block is an image followed by its caption. Every forced break is tested,
// also the ones placed without a key.
BreakSet _pecah_kosong(const QTextDocument& doc);

// Makes Qt draw no repeated table header over content that is not the
// table's. Up to 8 rounds; each measures the tables (depth first, a nested
// table right after its container) whose frame ends less than _PITA_HANTU
// below the top of a page while their last row's content ends on an earlier
// page, then:
// - a table whose rows all lie on one page gets no header rows (its layout
//   does not change);
// - the first table spanning pages ends the round: every cell of its last row
//   gets its bottom padding (its own, else the table's cell padding) raised
//   by the distance to the next page boundary plus one unit, so the row
//   moves to the next page under the repeated header. The next round
//   measures again.
// The changes of a round are made together, so Qt lays the document out once
// per round. Tables without header rows, or of header rows only, are never
// changed. Nothing happens without a page height. Returns the rounds run
// (0 without a page height), for the benchmarks.
int _kepala_hantu(QTextDocument& doc);

// Puts back what _kepala_hantu changed in the tables that start at or after
// position from, so that it can judge them again after the content above
// them moved.
void undo_header_repairs(QTextDocument& doc, int from);

}  // namespace tarvex::report
