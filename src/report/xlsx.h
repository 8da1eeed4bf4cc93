#pragma once
// The Excel report: every table of the report on a sheet of its own, in
// report order, formatted to filter and print: a title band over the
// columns, a shaded header row, striped bordered body rows, frozen header
// rows, an auto-filter over the data, the two top rows repeated on every
// printed page, the columns fitted to one page width (landscape from six
// columns), the project and the table's title in the page header and "Page
// N of M" in its footer. A number shows the decimals the other formats print
// for it (report/precision.h) and keeps its whole value. Paragraphs, headings and pictures are left
// out: the workbook is the report's data. A report without tables gives the one sheet "Empty".
//
// Every text is cleaned first (xml_safe) and written as text, never as a
// formula ("=1+1" stays those four characters); numeric cells are written as
// their raw numbers, whatever decimal point their shown text uses.
//
// The workbook is written here as SpreadsheetML, each sheet as it is zipped
// (the document is read twice: to name the sheets, then to write them), so
// only the table of the sheet being written, the shared strings and the
// sheet list stand in memory. (A spreadsheet library holds every cell until
// it closes the workbook, or keeps a file open for each sheet, and a long
// report has a sheet for each of tens of thousands of tables.)
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "report/document.h"
#include "report/document_source.h"
#include "report/style.h"

namespace tarvex::report {

// The Excel report of source written over target through atomic_output:
// target ends as the complete workbook or as it was. Returns the number of
// table sheets (0 when the workbook holds only "Empty").
int export_xlsx(DocumentSource& source, const std::filesystem::path& target);
// The same of a held document.
int export_xlsx(const Document& report, const std::filesystem::path& target,
                std::string_view title = DEFAULT_TITLE);

// The writer export_xlsx wraps: writes path itself. A failure to save is an
// SystemError carrying the system's error number when there is one (a full disk
// says so).
int write_xlsx(DocumentSource& source, const std::string& path);
int write_xlsx(const Document& report, const std::string& path,
               std::string_view title = DEFAULT_TITLE);

// The header codes of a printed sheet: the project on the left (its title
// and " · " number, project_line), the sheet's title on the right, each
// title cut between words, the number always whole: the left within what a
// portrait page shows beside the right, both within Excel's 255 characters.
std::string page_header(std::string_view title, std::string_view number,
                        std::string_view sheet_title);

// The lines a body cell's text wraps to in a column width wide (in the
// sheet's column-width characters): each line of the text broken between
// words, a word longer than a line over lines of its own.
int wrapped_lines(std::string_view text, int width);

// The height in points of a body row of that many lines of 9 pt text; set
// only on rows of more than one line.
double row_height(int lines);

// The sheet names of one workbook: the lower-case forms of those given.
using SheetNames = std::set<std::u16string>;

// A new sheet name from base, recorded in used: base without the characters
// sheet names forbid ([ ] : * ? / \), whole when it fits in 31 UTF-16 units
// (as Excel counts); else cut between words, to 28 units, or, with
// keep_ends, to its first and last words around "…", no separator left at
// the cut; a table part's title ("… (part 2 of 5)") keeps its mark, short
// (" (2 of 5)"), and its title gives way. A word longer than the room is cut
// inside (a surrogate pair is never split). Without apostrophes at its ends
// ("Sheet" when nothing is left); then "_2", "_3" ... while the name is taken
// in any letter case or is "history" (reserved by Excel). The stem gives way
// to the suffix so that a name never passes 31 units.
std::string sheet_name(std::string_view base, SheetNames& used, bool keep_ends = false);

// A table's label (its title, else its section's) and its section's title.
struct SheetTable {
  std::string label;
  std::string section;
};

// The sheet names of a workbook's tables, in order, unique and at most 31
// units, keeping the words that tell tables apart: a label found under
// sections of different titles is named with its section ("Service pile
// profile · Axial force"), and a text that cutting at its end would make
// one with another keeps its first and last words ("Manual t-z … depth
// 12.5 m"). Others are named by sheet_name alone.
std::vector<std::string> sheet_names(const std::vector<SheetTable>& tables);

}  // namespace tarvex::report
