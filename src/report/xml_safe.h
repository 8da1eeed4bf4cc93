#pragma once
// Cleaning report text of what XML 1.0 cannot carry, before the Word and
// spreadsheet writers see it: their files would be refused whole by the
// programs that open them for one stray control character.
#include <functional>
#include <string>
#include <string_view>

#include "report/document.h"
#include "report/document_source.h"

namespace tarvex::report {

// text with vertical tabs and form feeds turned into line feeds and every
// character of XML_ILLEGAL (style.h) removed; tab, line feed and carriage
// return stay, as does U+007F-U+009F. Works on UTF-8: a lone surrogate
// arrives as its three WTF-8 bytes and goes; any other byte that is not UTF-8
// becomes U+FFFD, since XML cannot carry it either.
std::string xml_safe(std::string_view text);

// A copy of report with every text cleaned: section titles, paragraphs,
// headings, table titles, headers, text cells, named values' labels, the shown text of numeric
// cells (their raw values kept) and captions. Numbers, flags, absent cells
// and picture bytes are copied unchanged; blocks of unknown kinds too, since
// no writer writes them.
Document xml_safe(const Document& report);
// The same for one piece of a document as a writer reads it.
DocumentPiece xml_safe(const DocumentPiece& piece);

// The first pass of an office writer over source (plan_pass), each piece
// cleaned for XML before take has it.
void plan_xml_safe(DocumentSource& source, const std::function<void(const DocumentPiece&)>& take);

// Appends text as XML content: & < > escaped; in an attribute the double
// quote too. For XML written as text, beside what QXmlStreamWriter writes.
void append_xml_escaped(std::string& out, std::string_view text, bool attribute = false);

}  // namespace tarvex::report
