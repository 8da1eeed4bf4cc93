#pragma once
// What lets a reader find their way through a long PDF report: an outline
// (bookmarks) of every numbered heading, a named destination for each, and
// links from the contents lines to them. Qt's PDF writer has no interface
// for any of it, so they are added to the file it made, with qpdf, as the
// file is written out; its pages and everything on them stay as Qt wrote
// them.
#include <QRectF>
#include <cstddef>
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

struct Navigation {
  std::vector<OutlineEntry> outline;
  std::vector<ContentsLink> links;
};

// Writes the PDF in the file open on pdf (a whole file as Qt's PDF writer
// made it, read from its start; qpdf reads it as it needs it, not whole) to
// the open file fd, with navigation added: the outline (sections at the top,
// closed over their sub-sections), the named destinations, a link over each
// contents line, and the outline shown when the file opens. Progress goes to
// report_progress as "percent written". A read or write that fails raises
// base::SystemCallError with the system's error number; a PDF that qpdf
// cannot read raises ValueError "The PDF could not be written: " and qpdf's
// reason; memory running out, std::bad_alloc. Without the module the PDF is
// written as Qt made it, and the report log says why. Both stay open.
void write_with_navigation(int pdf, const Navigation& navigation, int fd);

}  // namespace tarvex::report
