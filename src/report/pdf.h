#pragma once
// The PDF report: the report's HTML (html.h) laid out by Qt's text engine on
// A4 pages, its pagination repaired by measuring a finished layout and laying
// the HTML out again with forced breaks (pdf_measure.h, pdf_repair.h), the
// contents page numbers filled in, then printed on a PDF writer.
//
// The measured loop of one export:
// 1. lay out without forced breaks; the break set is what _orphan_sections,
//    _judul_yatim and _gambar_terbelah find in that layout;
// 2. up to 8 passes: stop when the break set is the one the current layout
//    was made with (a first layout that needs no break is printed as it is);
//    else lay out with the set, then drop the keys whose break left a page
//    empty (_pecah_kosong) and add what the measurements find anew. Keys
//    accumulate: only the empty-page pass withdraws one;
// 3. after 8 passes without agreement, lay out once more with the last set,
//    without measuring it;
// 4. measure the page of every contents entry and write the numbers into the
//    laid-out contents table in place; when that table cannot be found, or
//    writing moved a heading, lay out once more with the numbers in the HTML.
// Every layout repairs its table headers (_kepala_hantu) before anything is
// measured. One export lays the report out at most 11 times. A layout that
// only adds forced breaks to the one before is made in place, as the HTML
// would make it: Qt then lays out again only what follows the first new
// break, where a fresh document costs a whole layout (about 1.5 s for 2,000
// table rows).
//
// Qt's text layout needs the writer as its paint device: without it the
// layout takes the screen's 96 dpi and the printer prints document units 1:1
// at 150 dpi (9 pt text comes out at about 5.8 pt). With it, points are
// points and document units stay 1/150 inch, but the HTML's pixel lengths
// and image sizes are scaled by 150/96: the figure box of 1000 by 680 units
// is asked of the HTML as its pixel equivalent (640 by 435).
//
// Needs a Qt Gui application object (offscreen will do) on the calling
// thread, for fonts, images and the PDF writer.
#include <QPdfWriter>
#include <QTextDocument>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "report/html.h"
#include "report/pdf_measure.h"
#include "report/structure.h"
#include "report/style.h"

namespace tarvex::report {

// The PDF report written over target through atomic_output: target ends as
// the complete PDF or as it was.
void export_pdf(const Report& report, const std::filesystem::path& target,
                std::string_view title = DEFAULT_TITLE);

// The writer export_pdf wraps: writes path itself. The PDF is made in memory
// and then written with every write and the flush checked (the PDF writer
// reports no write error of its own). The document's title is title, its
// creator "Tarvex". Fails:
// - before anything is made, with the path-too-long error, or with
//   "Output folder does not exist:\n" and the folder when path's folder is
//   missing;
// - with base::SystemCallError when path cannot be opened or written;
// - with "The PDF could not be written. Check that the disk has free space
//   and the folder is writable." when path is missing or empty afterwards;
// - with whatever the HTML writer raises.
void _export_pdf(const Report& report, const std::string& path,
                 std::string_view title = DEFAULT_TITLE);

// The layouts of one report on one PDF writer. Every picture of the report
// (and the logo) is decoded once, here, and shared by all the documents; a
// picture Qt cannot decode, or will not (over its allocation limit), is a
// null image and the report goes on without it. Borrows report and writer.
class PdfLayouts {
 public:
  PdfLayouts(const Report& report, std::string_view title, QPdfWriter& writer);

  // A new, empty document: document margin 0, the writer as paint device,
  // page size the writer's printable area in its pixels, undo off, and the
  // pictures as image resources "report-image:N" (N counting, from 1, the
  // image blocks that hold data, in report order: the numbers of the HTML's
  // figures) and "report-logo:0" when the logo file exists.
  std::unique_ptr<QTextDocument> new_doc() const;

  // new_doc holding the report's HTML with the given forced breaks and
  // contents page numbers, its table headers repaired.
  std::unique_ptr<QTextDocument> lay_out(const BreakSet& breaks,
                                         const std::vector<long long>& page_numbers = {}) const;

  // Brings doc, laid out with the forced breaks applied, to breaks: in place
  // when breaks only adds to applied (a forced-break paragraph, the very one
  // the HTML would hold, goes before each new heading or figure, and Qt lays
  // the document out again from the first of them only), else as lay_out
  // does. Either way the header repair runs again.
  void lay_out_again(std::unique_ptr<QTextDocument>& doc, const BreakSet& applied,
                     const BreakSet& breaks) const;

  // The HTML options of every layout, without breaks and page numbers.
  const HtmlOptions& options() const { return options_; }

 private:
  // Inserts the forced breaks of keys into doc; false, with doc unchanged,
  // when some cannot be placed as the HTML would place them.
  bool add_breaks(QTextDocument& doc, const BreakSet& keys) const;

  const Report& report_;
  std::string title_;
  QPdfWriter& writer_;
  HtmlOptions options_;
  std::vector<QImage> figures_;  // figure N at N - 1
  std::optional<QImage> logo_;
};

// Writes pages into the contents table of a laid-out document, in place:
// the first table directly under the root frame with 2 columns, one row per
// entry and the first entry's label (white space collapsed) as its first
// cell's first block; each row whose page is known and not 0 gets it at the
// start of its second cell, in one edit. True when the numbers went in (or
// there were no entries), false when no such table exists (the document is
// then unchanged).
bool _isi_daftar_isi(QTextDocument& doc, const std::vector<ContentsEntry>& entries,
                     const std::optional<std::vector<long long>>& pages);

// A seam for tests of the measured loop; empty in the program.
struct PdfLoopWatch {
  // Called after every layout and its header repair, with the options the
  // HTML was made with (breaks and page numbers) and the rounds the header
  // repair ran.
  std::function<void(QTextDocument& doc, const HtmlOptions& options, int header_rounds)> laid_out;
  // Called with what the measurements of a layout found, before it joins the
  // break set; may change it.
  std::function<void(BreakSet& found)> measured;
};
PdfLoopWatch& pdf_loop_watch();

}  // namespace tarvex::report
