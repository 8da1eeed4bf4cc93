#pragma once
// The PDF page set-up, and measurements of a report laid out as one
// paginated document: where each section and sub-section heading landed,
// which page each contents entry is on, and which section headings sit in
// the foot band of their page. The PDF writer itself places separately laid
// out pieces (pdf.h) and takes from here the page set-up and the matching of
// contents entries to the pages of their headings (heading_page_numbers).
//
// Document units: the PDF writer sizes each document page to the writer's
// printable area in writer pixels at 150 per inch, with no document margin,
// so one unit is 1/150 inch on paper and pages follow each other without a
// gap: page n (from 1) spans [(n - 1) H, n H), H the page height. A document
// without a page height is not paginated: every measurement is then empty.
//
// Nothing here writes into a document or keeps state.
#include <QPdfWriter>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "report/html.h"
#include "report/plan.h"

class QIODevice;
class QPaintDevice;
class QTextBlock;
class QTextDocument;

namespace tarvex::report {

// Forced-break keys: a section number ("3"), a sub-section number ("4.2") or
// "fig:" and a figure number ("fig:5"), as the HTML report takes them.
using BreakSet = std::set<std::string, std::less<>>;

// A new PDF writer on device: A4 portrait, PAGE_MARGIN_MM on all four sides,
// 150 dots per inch. Its printable area is 178 by 265 mm.
std::unique_ptr<QPdfWriter> pdf_writer(QIODevice* device);

// The height of the document's page size; 0 or less when it has none.
double page_height(const QTextDocument& doc);

// The 0-based page of a vertical position: floor(y / height).
long long page_index(double y, double height);

// Where a block's first line of text lands: the top of its rectangle in the
// document layout, plus the offset of its first line when it has one (the
// layout may push a line that does not fit onto the next page, leaving the
// rectangle behind).
double first_line_top(const QTextDocument& doc, const QTextBlock& block);

// A block's text with its white space collapsed (base::collapse_space).
std::string collapsed_text(const QTextBlock& block);

// How many document units Qt's text layout gives one pixel of the HTML
// (margins, paddings, image sizes) on a document whose layout paints on
// device: the device's resolution over the screen's, 150/96 for the PDF
// writer offscreen; 1 without a device.
double units_per_pixel(const QPaintDevice* device);

struct MeasuredHeading {
  int level;         // 2: a section heading, 3: a sub-section heading
  double top;        // first_line_top, in document units
  long long page;    // from 1
  std::string text;  // collapsed_text
};

// Every block with heading level 2 or 3, in document order (blocks inside
// tables and frames included). Empty without a page height.
std::vector<MeasuredHeading> heading_blocks(const QTextDocument& doc);

// A heading as the contents name it: its contents level (1 a section, 2 a
// sub-section, 0 for what is no heading) and its text, white space collapsed.
struct HeadingName {
  int level = 0;
  std::string text;
};

// The heading each contents entry names, in entry order: each entry takes
// the next heading, after the one the previous entry took, of the entry's
// level whose text is the entry's label collapsed. Headings without an entry
// are passed over. Nothing when some entry finds no heading: no page numbers
// and no links are better than wrong ones.
std::optional<std::vector<std::size_t>> named_headings(const std::vector<HeadingName>& headings,
                                                       const std::vector<ContentsEntry>& entries);

// The page of each contents entry's heading (named_headings), in entry order.
std::optional<std::vector<long long>> heading_page_numbers(
    const std::vector<MeasuredHeading>& headings, const std::vector<ContentsEntry>& entries);

// The numbers of the sections, from the second on, whose heading's first line
// lies strictly below (1 - ORPHAN_BAND) of the page height on its page.
// Empty without a page height, or when the level-2 headings cannot be paired
// with the sections of plan (their counts differ).
BreakSet orphan_sections(const QTextDocument& doc, const std::vector<MeasuredHeading>& headings,
                         const std::vector<PlannedSection>& plan);

}  // namespace tarvex::report
