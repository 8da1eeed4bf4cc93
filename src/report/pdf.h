#pragma once
// The PDF report: the report's HTML (html.h) cut into its pieces (cover,
// contents, headings, paragraphs, preformatted texts, tables, figures), each
// laid out once, one page width wide and not paginated; the writer then
// places the pieces on A4 pages itself and paints each page from them, with a
// footer on every page after the cover. Data tables, nearly all of a long
// report, are laid out and painted by the writer (pdf_table.h) in Qt's look;
// every other piece by Qt's text engine, in a document of its own. Laying
// the whole report out as one paginated document, and again for every
// repair, cost time that grew faster than the pages.
//
// Placing (paginate_pieces): pieces follow each other down the page. A piece
// that does not fit ends the page at its last break point that fits: a line
// of a paragraph or preformatted text, a row of a table; a table continued
// on a new page has its title, with "(continued)", and its header rows
// painted again above the rest. So:
// - a heading, or a run of headings, starts a new page unless what it
//   introduces can begin under it on the same page: a table whole when it
//   fits on a page, else its first rows; the first two lines of a text;
// - a table that fits on a page is not split: it starts the next page
//   (with its heading); a longer one is split only where at least
//   ROWS_AT_A_SPLIT rows stand on either side;
// - a figure and its caption are one piece without break points;
// - only the cover and the contents force a new page, never onto an empty one.
// The contents' page numbers are the pages their headings were placed on,
// the numbers the footers print.
//
// The document is read twice (a DocumentSource): the first pass lays each
// piece out to measure it and places it on the pages (PagePlacer), keeping
// only where the headings landed and the count of pages (and, up to a fixed
// budget, the layouts of Qt's pieces); then the cover and the contents are
// made from the plan; the second pass makes, measures and places the pieces
// again and paints each on its pages as it is placed, and Qt writes the
// pages to a file as they are painted. So memory holds that budget, the few
// pieces waiting to be placed and a little for each heading, however many
// pages the report has.
//
// The finished file carries an outline of every numbered heading, a named
// destination for each ("section-3", "section-3.2") and links from the
// contents lines (pdf_navigation.h).
//
// Qt's text layout needs the writer as its paint device: without it the
// layout takes the screen's 96 dpi and the printer prints document units 1:1
// at 150 dpi (9 pt text comes out at about 5.8 pt). With it, points are
// points and document units stay 1/150 inch, but the HTML's pixel lengths
// and image sizes are scaled by 150/96: the figure box of 1000 by 680 units
// is asked of the HTML as its pixel equivalent (640 by 435).
//
// Report text is laid out without shaping (QFont::PreferNoShaping): the
// report fonts' contextual alternates and ligatures ("-" before a digit,
// "->", "<=") give glyphs the PDF cannot map back to their characters, and
// copied or extracted text would lose them.
//
// Needs a Qt Gui application object (offscreen will do) on the calling
// thread, for fonts, images and the PDF writer.
#include <QPdfWriter>
#include <QTextDocument>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QFontMetricsF>
#include <QImage>

#include "report/document_source.h"
#include "report/html.h"
#include "report/pdf_measure.h"
#include "report/plan.h"
#include "report/document.h"
#include "report/style.h"

namespace tarvex::report {

// The PDF report of source written over target through atomic_output:
// target ends as the complete PDF or as it was.
void export_pdf(DocumentSource& source, const std::filesystem::path& target);
// The same of a held document.
void export_pdf(const Document& report, const std::filesystem::path& target,
                std::string_view title = DEFAULT_TITLE);

// The writer export_pdf wraps: writes path itself. Qt writes the pages into
// path, its navigation is appended (add_navigation), and every write and the
// flush are checked (the PDF writer reports no write error of its own). The document's title is the source's,
// its creator "Tarvex". Fails:
// - before anything is made, with the path-too-long error, or with
//   "Output folder does not exist:\n" and the folder when path's folder is
//   missing;
// - with base::SystemCallError when path cannot be opened or written;
// - with "The PDF could not be written. Check that the disk has free space
//   and the folder is writable." when path is missing or empty afterwards;
// - with whatever the HTML writer raises.
//
// A report of more than one run of pages (PDF_PAGE_RUN, pdf_navigation.h)
// is painted by several writers at once, each into a file of its own in
// path's folder that has no name and goes when it is closed; the outline
// module joins them into path with the navigation. Without the module, and
// with join false, one writer paints every page into path.
void write_pdf(DocumentSource& source, const std::string& path);
void write_pdf(DocumentSource& source, const std::string& path, bool join);
void write_pdf(const Document& report, const std::string& path,
               std::string_view title = DEFAULT_TITLE);

// A little inside a page's slice of a piece: the layout paints every line
// and table row that touches its clip rectangle, and a row painted outside
// the page's clip would still put its text into the PDF.
inline constexpr double CLIP_INSET = 0.5;

// The layouts of one report's pieces on one PDF writer. The logo is
// decoded once, here, and each figure when its piece is laid out; a picture
// Qt cannot decode, or will not (over its allocation limit), is a blank one
// and the report goes on without it. Borrows writer.
class PdfLayouts {
 public:
  PdfLayouts(std::string_view title, QPdfWriter& writer);

  // A new, empty document: document margin 0, the writer as paint device,
  // text width the writer's printable width in its pixels (no pages), undo
  // off, report text without shaping, and the logo as the image resource
  // "report-logo:0" when the logo file exists.
  std::unique_ptr<QTextDocument> new_doc() const;

  // new_doc holding one piece's markup under the report's head, laid out.
  std::unique_ptr<QTextDocument> lay_out(std::string_view piece_html) const;
  // The same for a piece; a figure's picture is its image resource
  // ("report-image:N", N its figure number), painted from the figure's
  // drawing when it has one that can be read (pdf_figure.h).
  std::unique_ptr<QTextDocument> lay_out(const HtmlPiece& piece) const;

  // The HTML options of every piece.
  const HtmlOptions& options() const { return options_; }

 private:
  std::string title_;
  QPdfWriter& writer_;
  HtmlOptions options_;
  std::optional<QImage> logo_;
};

// What placing needs of one laid-out piece, in document units.
struct PieceMeasure {
  double height = 0;
  // Where a page may end inside the piece, ascending, inside (0, height).
  std::vector<double> cuts;
  // The band painted again at the top of a page the piece continues on (a
  // table's header rows); none when header_to <= header_from.
  double header_from = 0, header_to = 0;
  // The height of the title painted above that band ("… (continued)"), 0
  // for none; or, when given, asked for it the first time the piece goes on
  // to another page (most tables never do, and their titles are never laid
  // out).
  double continued = 0;
  std::function<double()> continued_height = {};
  // A heading: kept on the page of what follows it.
  bool heading = false;
  // Shows nothing (an empty paragraph): a heading is kept with what follows
  // such pieces, not with them alone.
  bool blank = false;
  // The next piece starts a new page.
  bool break_after = false;
  // Moves to the next page whole rather than being split, when it fits on
  // one (a table).
  bool whole = false;
  // Where a page may end when no break point fits on a whole page (between
  // the lines of a table row taller than a page), ascending.
  std::vector<double> line_cuts;
};

// A piece's break points and header band, read from its layout: between the
// lines of its paragraphs and between the rows of its tables, never between
// a table's header rows and its first body row.
PieceMeasure measure_piece(const QTextDocument& doc);

// One stretch [from, to) of a piece painted at height y of a page (from 0);
// or, as title, the piece's "(continued)" title with its top at y.
struct PieceSlice {
  std::size_t piece;
  int page;
  double y, from, to;
  bool title = false;
};

struct Pagination {
  std::vector<PieceSlice> slices;  // in piece order, pages ascending
  std::vector<int> first_page;     // per piece
  int pages = 0;
};

// Places pieces on pages of page_height units (see above) as they come, so
// that a writer need hold none it has placed: a piece is placed as soon as
// what decides its place is known. A heading waits for what it introduces
// (the headings and blank pieces after it and the first piece that is
// neither); any other piece is placed when added.
class PagePlacer {
 public:
  // Piece number (from 0, in the order added), the page it was placed on
  // and its slices, pages ascending.
  using Placed =
      std::function<void(std::size_t piece, int first_page, const std::vector<PieceSlice>& slices)>;

  PagePlacer(double page_height, Placed placed);

  void add(PieceMeasure piece);
  // Places the pieces that wait.
  void finish();

  // The pages of what is placed (1 before anything is).
  int pages() const { return page_ + 1; }
  // Pieces added and not yet placed.
  std::size_t waiting() const { return waiting_.size(); }

 private:
  bool settled() const;
  void place_first();

  double height_;
  Placed placed_;
  std::deque<PieceMeasure> waiting_;
  std::size_t next_ = 0;  // the number of waiting_.front()
  bool finishing_ = false;
  int page_ = 0;
  double y_ = 0;
  bool break_pending_ = false;
  // The last placed piece that is not blank: a heading, and its page.
  bool last_heading_ = false;
  int last_page_ = 0;
  std::vector<PieceSlice> slices_;
};

// Places the pieces on pages of page_height units (a PagePlacer).
Pagination paginate_pieces(const std::vector<PieceMeasure>& pieces, double page_height);

// The footer's title as painted in width units with metrics before rest
// (the project number and "Page N of M", page_footer): whole when the footer
// fits, else cut after a word with "…" so that rest always shows (inside
// its first word when that alone is too long).
QString footer_title(const QFontMetricsF& metrics, std::string_view title, std::string_view rest,
                     double width);

}  // namespace tarvex::report
