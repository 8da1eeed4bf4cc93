#pragma once
// What lets a reader find their way through a long PDF report: an outline
// (bookmarks) of every numbered heading, a named destination for each, and
// links from the contents lines to them. Qt's PDF writer has no interface
// for any of it, so they are added to the file it made, with qpdf's reading;
// its pages and everything on them stay as Qt wrote them.
#include <QRectF>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::report {

// A heading of the outline.
struct OutlineEntry {
  int level = 1;      // 1: a section, 2: a sub-section (under the section before it)
  std::string title;  // as the heading reads: "3. Capacity", "3.2 API capacity profile"
  std::string name;   // its named destination, unique in the file (heading_anchor)
  int page = 0;       // from 0
  double top = 0;     // where the heading starts, in points from the page's top edge
};

// A stretch of a contents page that leads to an outline entry.
struct ContentsLink {
  int page = 0;       // from 0
  QRectF area;        // points from the page's top-left corner
  std::size_t entry;  // index into the outline
};

// A long report's pages are painted by several PDF writers at once, each
// into a part of its own: the front (the cover and the contents) by a writer
// of its own, so that one writer alone lays out a long contents and no other
// waits for it, then runs of PDF_PAGE_RUN pages of the body by the others in
// turn. A report of one run or less has one writer. The split depends on
// the counts of pages alone, never on the machine, so a report is the same
// file wherever it is written.
inline constexpr int PDF_PAGE_RUN = 16;
inline constexpr int PDF_MOST_WRITERS = 4;  // of the body
// The threads a long report's PDF runs beside its reader at most: the
// body's writers, the front's, and a measuring thread for each body writer.
inline constexpr int PDF_BUSY_THREADS = 2 * PDF_MOST_WRITERS + 1;
struct PageSplit {
  int pages = 1;  // of the whole file
  int front = 0;  // pages before the body: the first writer's, when there are any
  int writers = 1;
  // The writer of page (from 0); every writer has one page at least.
  int writer(int page) const;
  // The first page after page (-1 for the first) that writer paints;
  // pages or more when there is none.
  int next_page(int page, int writer) const;
};
// The split of a report of pages pages of which front come before the body.
PageSplit pdf_page_split(int pages, int front);

// What the navigation of a report's PDF holds: its outline, the links of
// its contents lines, and how its pages were split among writers.
struct Navigation {
  std::vector<OutlineEntry> outline;
  std::vector<ContentsLink> links;
  PageSplit split;
};

// Adds navigation to the PDF in the file open on pdf (a whole file as Qt's
// PDF writer made it, open for reading and writing; qpdf reads it as it
// needs it, not whole): an incremental update appended at its end holds the
// outline (sections at the top, closed over their sub-sections), the named
// destinations, a link over each contents line, and the outline shown when
// the file opens; the bytes before stay as they were. Nothing is added
// without outline entries. A read or write that fails raises
// base::SystemCallError with the system's error number; a PDF that qpdf
// cannot read raises InputError "The PDF could not be written: " and qpdf's
// reason; memory running out, std::bad_alloc. Without the module the file
// stays as Qt made it, and the report log says why. pdf stays open.
void add_navigation(int pdf, const Navigation& navigation);

// Whether parts can be joined (the module opens).
bool pages_can_be_joined();

// Writes into pdf (open for writing, empty) the one file of the parts (whole
// files as Qt's PDF writer made them, one per writer, in writer order),
// the pages put in order by navigation.split, with the
// navigation as add_navigation adds it and the first part's document
// information; the pages' contents are copied as they are, neither decoded
// nor compressed again, and the file's identifier is made from its
// contents. Fails as add_navigation does, and with InputError when the
// parts do not hold those pages.
void join_pages(const std::vector<int>& parts, int pdf, const Navigation& navigation);

// Why this program's PDF reports come without navigation, for the user
// beside "Exported": "The PDF report is written without its outline and
// links: libtarvex_pdf_outline.so could not be opened from <folder>." (and
// the loader's reason when it found the file); nothing when the module opens.
// The report worker is this same program, so it opens the same module.
std::optional<std::string> navigation_unavailable();

}  // namespace tarvex::report
