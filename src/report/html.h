#pragma once
// The HTML report: one document with a cover page, a "Table of Contents",
// numbered sections with numbered sub-section headings, paragraphs,
// preformatted text, striped data tables and numbered figures. The same
// markup serves the HTML file export, the Report Builder preview, the main
// window's report HTML and the PDF writer, which lays it out in a
// QTextDocument, so it keeps to Qt's rich-text subset:
// - a figure and its caption sit in one cell of a one-row table (a row moves
//   to the next page whole; a div is split between image and caption);
// - blocks holding images have line height 1 (a proportional line height
//   leaves blank space under the image);
// - every image states its width, and its height when the PNG header gives it.
// The PDF writer relies on more: only section titles are h2 and only
// sub-section titles h3, each heading's text equals its contents label, the
// contents is a two-column table before every data table, captions begin
// "Figure N.", data-table headers sit in a thead, and without embedding the
// images are "report-image:N" and the logo "report-logo:0".
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/document_source.h"
#include "report/plan.h"
#include "report/document.h"

namespace tarvex::report {

struct HtmlOptions {
  // Width limit of figures; the logo box is round(0.42 w) by round(0.26 w).
  int image_width = 760;
  // true: pictures as base64 data URIs; false: by resource name.
  bool embed_images = true;
  // false: no logo on the cover.
  bool logo = true;
  // Page numbers of the contents, parallel to its entries; 0 leaves a cell empty.
  std::vector<long long> page_numbers;
  // false: neither cover nor contents.
  bool cover = true;
  // Height limit of figures; 0 means round(0.68 image_width).
  int image_height = 0;
  // Page-break keys: a section number ("2"), a sub-section number ("2.3") or
  // "fig:" and a figure number ("fig:4"); the break goes right before that
  // heading or figure. Keys that match nothing change nothing.
  std::set<std::string, std::less<>> break_before;
  // Each contents line links to its heading's anchor. The PDF writer turns
  // it off: its links are the file's own, and Qt would draw these as links.
  bool contents_links = true;
  // false: the pieces of data tables carry their table and no markup (the
  // PDF writer sets tables itself). build_report_html always writes them.
  bool table_markup = true;
};

// The whole document: "<html><head><meta charset=\"utf-8\"><title>" + the
// escaped title + "</title><style>" + CSS() + ... + "</body></html>".
// Every text from the report is HTML-escaped. Fails, returning nothing, on a
// logo file that exists but cannot be read and on a cut-off PNG header.
std::string build_report_html(const Document& report, std::string_view title,
                              const HtmlOptions& options = {});

// The same document of source, written as it is made: out gets it in
// pieces. Two passes: the plan (cover and contents), then the body.
void write_report_html(DocumentSource& source, const HtmlOptions& options,
                       const std::function<void(std::string_view)>& out);

// The cover rows whose value is not the title, in their order.
std::vector<std::pair<std::string, std::string>> cover_meta(
    const std::vector<std::pair<std::string, std::string>>& cover, std::string_view title);

struct ContentsEntry {
  int level;             // 1: a section, 2: a sub-section
  std::string label;     // "N. title" or "N.M sub-title"
  std::string key = {};  // the heading's number, "N" or "N.M"
};

// The anchor of the heading numbered key ("3", "3.2"): "section-3",
// "section-3.2". The headings carry it as their id, and the PDF names its
// destinations so.
std::string heading_anchor(std::string_view key);

// The contents entries of a plan's sections: each section, then every one
// of its sub-sections.
std::vector<ContentsEntry> toc_entries(const std::vector<PlannedSection>& plan);

// One piece of the report's body: the cover, the contents, a section heading
// with its rule, a sub-section heading, a paragraph, a preformatted text, a
// data table or a figure. The document is the pieces in order, each forced
// break before or after one (PAGE_BREAK) between them.
struct HtmlPiece {
  enum class Kind { cover, contents, section, subsection, paragraph, preformatted, table, figure };
  Kind kind;
  std::string html;
  // The piece's break key: the section or sub-section number, or "fig:N".
  std::string key;
  // Headings: the label the contents lists ("N. title", "N.M title").
  std::string label;
  // Data tables: the table itself (named values: the table they are shown
  // as), held with the piece.
  std::shared_ptr<const Table> table;
  // Figures: the PNG picture, for writers that lay the piece out themselves.
  std::string picture;
  // The cover and the contents end their page.
  bool break_after = false;
  // Data tables: the markup of the title a page that continues the table
  // repeats (continued_title of the heading it stands under).
  std::string continued = {};
  // Figures: the picture's drawing (Image::drawing), when it has one.
  std::string drawing = {};
};

// The pieces of the body, made as a pass of the document goes: each
// document piece gives the pieces it shows (a section's heading; a
// paragraph, text, table or figure with the sub-section heading it opens),
// numbered as the plan numbers them; a "project" section's blocks and blocks
// of other kinds give none. No piece has a forced break.
class HtmlPieceMaker {
 public:
  explicit HtmlPieceMaker(const HtmlOptions& options);
  std::vector<HtmlPiece> take(DocumentPiece piece);
  // The plan of what was taken so far.
  const Plan& plan() const { return planner_.plan(); }

 private:
  HtmlOptions options_;
  Planner planner_;
  int figure_ = 0;  // figures count across the whole body
};

// What stands before the body, from the whole plan: the cover, which ends its
// page, and the contents (when there is a section), which ends its page too.
std::vector<HtmlPiece> front_pieces(const Plan& plan, std::string_view title,
                                    const HtmlOptions& options = {});

// The pieces of build_report_html, without any forced break but the ends of the
// cover and the contents (break_after).
std::vector<HtmlPiece> report_pieces(const Document& report, std::string_view title,
                                     const HtmlOptions& options = {});

// One data table's markup (a table of class data, its header row in a thead).
std::string table_html(const Table& table);

// The contents piece's markup for entries and page numbers (0: none shown),
// each label a link to its heading's anchor when links is true.
std::string contents_html(const std::vector<ContentsEntry>& entries,
                          const std::vector<long long>& page_numbers, bool links);

// The head of every document: the character set, the title and the stylesheet.
std::string html_head(std::string_view title);

// One img element for png drawn inside max_w by max_h (fit), from source;
// no height attribute when the PNG header gives no size.
std::string img_tag(std::string_view source, std::string_view png, double max_w, double max_h);
// The same for a figure's image, sized by its picture_size.
std::string img_tag(std::string_view source, const Image& image, double max_w, double max_h);

}  // namespace tarvex::report
