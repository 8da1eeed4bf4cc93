#pragma once
// The plain interface between the PDF writer and the module that adds the
// outline, destinations and links with qpdf (pdf_outline.cpp). qpdf and the
// cryptography it links would add some 10 MB of mapped libraries to every
// process of the program; only the report worker writing a PDF opens the
// module. Both sides are built together: the interface is private to one
// build.
#include <stddef.h>

extern "C" {

struct TarvexOutlineEntry {
  int level;          // 1: a section, 2: a sub-section of the section before it
  const char* title;  // UTF-8
  const char* name;   // the named destination
  int page;           // from 0
  double top;         // points from the page's top edge
};

struct TarvexOutlineLink {
  int page;                         // from 0
  double left, top, right, bottom;  // points from the page's top-left corner
  size_t entry;                     // index into the entries
};

// Receives the output in pieces; returns 0 to go on, anything else to stop
// (the rest of the output is then dropped).
using TarvexOutlineSink = int (*)(void* context, const unsigned char* data, size_t size);

enum TarvexOutlineResult {
  TARVEX_OUTLINE_DONE = 0,
  TARVEX_OUTLINE_BAD_PDF = 1,
  TARVEX_OUTLINE_NO_MEMORY = 2
};

// Reads the PDF in the file open on pdf (a whole file as Qt's PDF writer
// made it; read where qpdf needs it, through a descriptor of its own, never
// whole) and writes to sink what, appended to that file, adds the
// navigation as an incremental update: the outline, the named destinations,
// the contents links and the outline shown when the file opens, in new
// objects, a new catalog and new copies of the pages that carry links, with
// their cross-reference section. Nothing is written when there is nothing
// to add. TARVEX_OUTLINE_BAD_PDF when qpdf cannot read the file, with its
// reason in error (UTF-8, cut to error_size); TARVEX_OUTLINE_NO_MEMORY when
// memory ran out. Never throws.
using TarvexWriteWithOutline = int (*)(int pdf, const TarvexOutlineEntry* entries,
                                       size_t entry_count,
                                       const TarvexOutlineLink* links, size_t link_count,
                                       TarvexOutlineSink sink, void* context, char* error,
                                       size_t error_size);

// Writes to sink one whole PDF of the parts open on parts[0..part_count)
// (whole files as Qt's PDF writer made them): page i of it is the next page
// of part page_parts[i], copied with everything it uses, its contents as
// they are (neither decoded nor compressed again); the document information
// is the first part's, the navigation is added as above, and the file's
// identifier is made from its contents. TARVEX_OUTLINE_BAD_PDF, with the
// reason, when a part cannot be read or the parts do not hold those pages;
// otherwise as above. Never throws.
using TarvexJoinWithOutline = int (*)(const int* parts, size_t part_count, const int* page_parts,
                                      size_t page_count, const TarvexOutlineEntry* entries,
                                      size_t entry_count, const TarvexOutlineLink* links,
                                      size_t link_count, TarvexOutlineSink sink, void* context,
                                      char* error, size_t error_size);

// The module's entry points, looked up by these names.
#define TARVEX_WRITE_WITH_OUTLINE "tarvex_write_with_outline"
#define TARVEX_JOIN_WITH_OUTLINE "tarvex_join_with_outline"

}  // extern "C"
