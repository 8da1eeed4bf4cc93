#pragma once
// The rules every report writer shares, so that the HTML and PDF document,
// the Word document and each table of contents agree: what goes on the cover
// and how sections and sub-sections are numbered (Planner, plan_of), how
// table columns are aligned (alignment_of, is_number) and how large a
// picture is drawn (fit). No input or output.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/document.h"
#include "report/document_source.h"

namespace tarvex::report {

// The fewest body rows a paged report's table split leaves on either side:
// under the header at the foot of a page, and on the page that ends the
// table. A table of fewer than twice as many rows is never split.
inline constexpr int ROWS_AT_A_SPLIT = 3;

struct SubSection {
  std::string number;  // "N.M": section N, its M-th sub-section from 1
  std::string title;
};

// One section of the numbered body.
struct PlannedSection {
  std::string key;
  std::string number;  // 1-based ordinal among the numbered sections, "1", "2", ...
  std::string title;
  // Block position (from 0) -> its sub-section, in block order: every "h"
  // block, and every table (or named values) whose title is neither empty nor
  // the section title.
  std::map<std::size_t, SubSection> subs;
};

struct Plan {
  // (label, value) rows of the cover, in the order met: from the tables of
  // every "project" section, rows of two cells or more, and its named
  // values, without rows whose value is empty or "—", without the notes row.
  std::vector<std::pair<std::string, std::string>> cover;
  // The value of the last row labelled "notes" (any case), else "".
  std::string notes;
  // The value of the last row labelled "number" or "project number" (any
  // case), else "": the footers name it beside the title. It stays a cover row.
  std::string number;
  // Every section not keyed "project", in report order.
  std::vector<PlannedSection> sections;
};

// The plan made as a document passes, piece by piece: after each piece it
// tells where that piece stands, so a writer can number what it writes in
// the same pass; after the last, plan() is the whole plan.
class Planner {
 public:
  void take(const DocumentPiece& piece);

  // Whether the last piece is in a "project" section (its blocks are the
  // cover's, not the body's).
  bool in_project() const { return in_project_; }
  // The section the last piece is in, when it is numbered.
  const PlannedSection* section() const;
  // The sub-section the last block opens, if it opens one.
  const SubSection* opened() const { return opened_; }

  const Plan& plan() const { return plan_; }

 private:
  Plan plan_;
  bool in_project_ = false;
  bool any_section_ = false;
  std::size_t position_ = 0;  // of the next block in its section
  const SubSection* opened_ = nullptr;
};

// The project as the pages of a report name it: the title, and " · " and
// the project number when there is one.
std::string project_line(std::string_view title, std::string_view number);

// The footer of a paged report's page (from 1) of pages: the project_line,
// then "  |  Page N of M".
std::string page_footer(std::string_view title, std::string_view number, int page, int pages);

// One planning pass over source, from its start: each piece handed to take,
// with the progress a long report's first pass needs to show that it goes
// on (it takes minutes).
void plan_pass(DocumentSource& source, const std::function<void(const DocumentPiece&)>& take);
// The plan of one pass of source.
Plan plan_of(DocumentSource& source);
// The plan of a held document.
Plan plan_of(const Document& report);

// True for a numeric cell, an integer or a real (NaN and infinities too);
// false for flags, texts (also "12.5") and absent cells.
bool is_number(const Cell& value);

// One alignment per header, "left", "center" or "right". A column is numeric
// when the rows that reach it hold at least one number and otherwise only
// blanks (absent, "" or "—"); numeric columns are centered in tables of up to
// 7 columns (numbers pushed to the edge of a narrow column read as detached
// from their heading) and right-aligned from 8 columns (magnitudes compare at
// a glance). Every other column is "left". Header texts are not read.
std::vector<std::string_view> alignment_of(const std::vector<std::string>& headers,
                                           const std::vector<Row>& rows);

// The size to draw a PNG at inside a box of max_w by max_h (any one unit):
// the PNG's own size scaled down to fit, aspect kept, never enlarged, each
// side rounded half to even and at least 1. When the header gives no size:
// (max_w cut toward zero, 0), and the caller states only a width. A cut-off
// PNG header fails (png_size).
std::pair<long long, long long> fit(std::string_view png, double max_w, double max_h);
// The same for an image, by its picture_size.
std::pair<long long, long long> fit(const Image& image, double max_w, double max_h);

}  // namespace tarvex::report
