/*
 * Finds bad page breaks in a laid-out QTextDocument and patches table formats that cause them.
 * Three passes walk the blocks in order, turn their positions into page numbers and return keys (a
 * heading number or "fig:N") for the caller's next layout, changing nothing themselves. The fourth
 * edits tables in place and measures again after each edit, and undo_header_repairs reverses it
 * from properties stored in the changed formats. The results depend on the layout as it stands, so
 * a change to the document makes earlier keys and measurements stale.
 */
#include "report/pdf_repair.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <utility>
#include <vector>

#include "base/unicode_space.h"
#include "report/style.h"

namespace tarvex::report {

namespace {

// Rounds of _kepala_hantu; each moves at most one table's last row.
constexpr int HEADER_ROUNDS = 8;

// What _kepala_hantu changed, kept in the changed formats themselves so that
// undo_header_repairs can put it back: a table's header row count, a cell's
// bottom padding (NO_PADDING: the cell had none of its own).
constexpr int ORIGINAL_HEADER_ROWS = QTextFormat::UserProperty + 0x7A1;
constexpr int ORIGINAL_BOTTOM_PADDING = QTextFormat::UserProperty + 0x7A2;
// Differs from a stored 0, so that undo clears the property of a cell without padding of its own
// instead of writing a zero that would override the table's cell padding.
constexpr double NO_PADDING = -1;

// Stands in a block's text for an inline object, so an image block does not read as empty.
constexpr char16_t OBJECT_REPLACEMENT = u'\uFFFC';

// Headings of other levels count as ordinary content here: with text in them, they close a run of
// headings.
bool is_heading(const QTextBlock& block) {
  const int level = block.blockFormat().headingLevel();
  return level == 2 || level == 3;
}

// The text is UTF-8, and the result is a copy because the string it is trimmed from is a
// temporary.
std::string stripped_text(const QTextBlock& block) {
  return std::string(base::trim_space(block.text().toStdString()));
}

bool holds_image(const QTextBlock& block) { return block.text().contains(OBJECT_REPLACEMENT); }

// The policy is a set of flags, so a block that also asks for a break after it still counts.
bool is_forced_break(const QTextBlock& block) {
  return (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) != 0;
}

// Counts ASCII digits from i: 2 for "4.12" at 2, and 0 when i is at or past the end.
std::size_t digits_at(std::string_view text, std::size_t i) {
  std::size_t n = 0;
  while (i + n < text.size() && text[i + n] >= '0' && text[i + n] <= '9') ++n;
  return n;
}

// A heading met since the last content block: its number and its page.
struct RunHeading {
  // Nothing when the heading's text does not start with a number.
  std::optional<std::string> number;
  long long page;
};
using Run = std::vector<RunHeading>;

// The number of the first heading of the run that stands on page.
std::optional<std::string> first_number_on(const Run& run, long long page) {
  // The first heading on the page decides even without a number; a numbered one after it is not
  // tried, since a break there would leave the first behind.
  for (const RunHeading& heading : run)
    if (heading.page == page) return heading.number;
  return std::nullopt;
}

// Every table under frame, depth first: a child table, then the tables inside it.
void collect_tables(QTextFrame* frame, std::vector<QTextTable*>& out) {
  for (QTextFrame* child : frame->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(child)) out.push_back(table);
    // Frames that are not tables are searched too, so a table inside a plain frame is found.
    collect_tables(child, out);
  }
}

// A table to lose its header rows. The format is a copy, edited and set back once the round's
// measuring is over.
struct HeaderFix {
  QTextTable* table;
  QTextTableFormat format;
};

struct RowMove {
  QTextTable* table;
  QTextTableFormat format;
  int last;      // the row to move
  double extra;  // document units from the row's content to the next page, plus one
};

}  // namespace

// For "4.2 Curves", end goes from 1 to 3, a blank follows, and the result is "4.2". For "3.Soil",
// end stays 1, the point is stepped over, and "S" is no white space, so there is no number.
std::optional<std::string> heading_number(std::string_view text) {
  std::size_t end = digits_at(text, 0);
  if (end == 0) return std::nullopt;
  // Greedy dotted groups: no shorter number can be followed by ".", blanks.
  while (end < text.size() && text[end] == '.') {
    const std::size_t n = digits_at(text, end + 1);
    if (n == 0) break;
    end += 1 + n;
  }
  std::size_t after = end;
  if (after < text.size() && text[after] == '.') ++after;
  // A text that stops right after its number, such as "4.2" or "3.", also gives nothing.
  if (after >= text.size() || base::space_at(text, after) == 0) return std::nullopt;
  return std::string(text.substr(0, end));
}

std::optional<std::string> caption_number(std::string_view text) {
  constexpr std::string_view FIGURE = "Figure ";
  if (!text.starts_with(FIGURE)) return std::nullopt;
  const std::size_t n = digits_at(text, FIGURE.size());
  // In "Figure 12. Loads" the digits start at 7 and n is 2, so the point must stand at 9. The
  // length is tested first, which keeps "Figure 12" from being read past its end.
  if (n == 0 || FIGURE.size() + n >= text.size() || text[FIGURE.size() + n] != '.')
    return std::nullopt;
  return std::string(text.substr(FIGURE.size(), n));
}

// With "3." and "3.1" both on page 4 and their table on page 5, the key is "3"; had "3." stood on
// page 3, it would be "3.1".
BreakSet _judul_yatim(const QTextDocument& doc) {
  BreakSet out;
  const double height = page_height(doc);
  // Written as a negation so that a NaN height is turned away as well.
  if (!(height > 0)) return out;
  Run run;
  // Positions are read only where they decide something: most blocks are
  // table cells that follow other content.
  auto page_of = [&](const QTextBlock& block) {
    return page_index(first_line_top(doc, block), height);
  };
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const std::string text = stripped_text(block);
    if (is_heading(block)) {
      run.push_back({heading_number(text), page_of(block)});
      continue;
    }
    if (text.empty() || run.empty()) continue;
    if (page_of(block) > run.back().page) {
      if (auto number = first_number_on(run, run.back().page)) out.insert(*number);
    }
    // The run ends here whether or not it gave a key, so it is judged against the first content
    // after it and no later block.
    run.clear();
  }
  return out;
}

BreakSet _gambar_terbelah(const QTextDocument& doc) {
  BreakSet out;
  const double height = page_height(doc);
  if (!(height > 0)) return out;
  struct Figure {
    long long page;
    Run headings;  // the run directly before the image
  };
  Run run;
  std::optional<Figure> pending;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const std::string text = stripped_text(block);
    if (is_heading(block)) {
      run.push_back({heading_number(text), page_index(first_line_top(doc, block), height)});
      // A caption after this heading no longer belongs to the image before it.
      pending.reset();
    } else if (holds_image(block)) {
      pending = Figure{page_index(first_line_top(doc, block), height), std::move(run)};
      // A moved-from vector has no promised content, so it is emptied before it collects again. A
      // second image directly after the first therefore starts with no headings.
      run.clear();
    } else if (!text.empty()) {
      const auto figure = caption_number(text);
      if (figure && pending && page_index(first_line_top(doc, block), height) > pending->page) {
        // For an image on page 6 with the caption "Figure 7." on page 7, heading "4.2" on page 6
        // gives "4.2"; if that heading stood on page 5, the key would be "fig:7".
        const auto number = first_number_on(pending->headings, pending->page);
        out.insert(number ? *number : "fig:" + *figure);
      }
      pending.reset();
      run.clear();
    }
  }
  return out;
}

BreakSet _pecah_kosong(const QTextDocument& doc) {
  BreakSet out;
  const double height = page_height(doc);
  if (!(height > 0)) return out;
  const QAbstractTextDocumentLayout* layout = doc.documentLayout();
  QTextBlock last_content;  // its bottom is read only when a forced break needs it
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    if (is_forced_break(block) && last_content.isValid()) {
      // One unit comes off this bottom below. With pages of 1000 units, content ending at 1000
      // then counts on page 0, and a break at 2000 on page 2 is two pages on, which shows page 1
      // as empty.
      const double content_bottom = layout->blockBoundingRect(last_content).bottom();
      const double top = layout->blockBoundingRect(block).top();
      const QTextBlock next = block.next();
      std::optional<std::string> key;
      if (next.isValid()) {
        key = heading_number(stripped_text(next));
        if (!key && holds_image(next) && next.next().isValid()) {
          if (auto figure = caption_number(stripped_text(next.next()))) key = "fig:" + *figure;
        }
      }
      if (key &&
          page_index(top, height) - page_index(std::max(content_bottom - 1.0, 0.0), height) >= 2)
        out.insert(*key);
    }
    // Set after the test, so a forced-break block that holds text is compared with what precedes
    // it, not with itself. Headings count as content here.
    if (!stripped_text(block).empty()) last_content = block;
  }
  return out;
}

int _kepala_hantu(QTextDocument& doc) {
  const double height = page_height(doc);
  if (!(height > 0)) return 0;
  const QAbstractTextDocumentLayout* layout = doc.documentLayout();
  for (int round = 0; round < HEADER_ROUNDS; ++round) {
    std::vector<QTextTable*> tables;
    collect_tables(doc.rootFrame(), tables);
    std::vector<HeaderFix> single_page;
    std::optional<RowMove> move;
    for (QTextTable* table : tables) {
      const QTextTableFormat format = table->format();
      const int header_rows = format.headerRowCount();
      if (header_rows <= 0 || table->rows() <= header_rows) continue;
      const QRectF rect = layout->frameBoundingRect(table);
      const long long end_page = page_index(rect.bottom(), height);
      // Stepping back by _PITA_HANTU must reach an earlier page; otherwise the frame extends into
      // its last page by more than its margin and border.
      if (page_index(std::max(rect.bottom() - _PITA_HANTU, 0.0), height) == end_page) continue;
      const int last = table->rows() - 1;
      // The cell whose last block reaches lowest decides where the row's content ends.
      double rows_bottom = -1e300;
      for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(last, column);
        const QTextBlock block = cell.lastCursorPosition().block();
        rows_bottom = std::max(rows_bottom, layout->blockBoundingRect(block).bottom());
      }
      const long long row_page = page_index(rows_bottom, height);
      if (end_page <= row_page) continue;
      // The table starts on the page where its last row ends, so it needs no repeated header. The
      // scan goes on, because dropping the header rows moves nothing.
      if (page_index(rect.top(), height) == row_page) {
        single_page.push_back({table, format});
        continue;
      }
      // With pages of 1000 units and content ending at 1960, row_page is 1 and extra is 2000 -
      // 1960 + 1 = 41.
      move = RowMove{table, format, last, double(row_page + 1) * height - rows_bottom + 1};
      // Moving the row shifts what follows, so the tables after this one are left to the next
      // round's measurements.
      break;
    }

    // One edit block: Qt lays the document out again once, from the first
    // table changed.
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    for (HeaderFix& fix : single_page) {
      if (!fix.format.hasProperty(ORIGINAL_HEADER_ROWS))
        fix.format.setProperty(ORIGINAL_HEADER_ROWS, fix.format.headerRowCount());
      fix.format.setHeaderRowCount(0);
      fix.table->setFormat(fix.format);
    }
    if (move) {
      // Paddings are HTML pixels, which the layout scales to the paint device.
      const double extra = move->extra / units_per_pixel(layout->paintDevice());
      for (int column = 0; column < move->table->columns(); ++column) {
        QTextTableCell cell = move->table->cellAt(move->last, column);
        QTextTableCellFormat cell_format = cell.format().toTableCellFormat();
        const bool own = cell_format.hasProperty(QTextFormat::TableCellBottomPadding);
        // A cell's own padding replaces the table's, so the raise starts from the value in force
        // until now.
        const double base = own ? cell_format.bottomPadding() : move->format.cellPadding();
        // A later round can raise the same cell again; the value recorded first is the one undo
        // needs.
        if (!cell_format.hasProperty(ORIGINAL_BOTTOM_PADDING))
          cell_format.setProperty(ORIGINAL_BOTTOM_PADDING, own ? base : NO_PADDING);
        cell_format.setBottomPadding(base + extra);
        cell.setFormat(cell_format);
      }
    }
    edit.endEditBlock();
    // With no row moved, the layout stands as measured and another round would find nothing new.
    if (!move) return round + 1;
  }
  // The last round allowed still moved a row, and the result of that move is not measured.
  return HEADER_ROUNDS;
}

void undo_header_repairs(QTextDocument& doc, int from) {
  std::vector<QTextTable*> tables;
  collect_tables(doc.rootFrame(), tables);
  QTextCursor edit(&doc);
  edit.beginEditBlock();
  for (QTextTable* table : tables) {
    // The table's start decides: one that begins above from and reaches past it keeps its repairs.
    if (table->firstPosition() < from) continue;
    QTextTableFormat format = table->format();
    if (format.hasProperty(ORIGINAL_HEADER_ROWS)) {
      format.setHeaderRowCount(format.intProperty(ORIGINAL_HEADER_ROWS));
      format.clearProperty(ORIGINAL_HEADER_ROWS);
      table->setFormat(format);
    }
    for (int column = 0; column < table->columns(); ++column) {
      // The pass changes padding in the last row alone, so the other rows need no look.
      QTextTableCell cell = table->cellAt(table->rows() - 1, column);
      QTextTableCellFormat cell_format = cell.format().toTableCellFormat();
      if (!cell_format.hasProperty(ORIGINAL_BOTTOM_PADDING)) continue;
      const double original = cell_format.doubleProperty(ORIGINAL_BOTTOM_PADDING);
      if (original == NO_PADDING) {
        cell_format.clearProperty(QTextFormat::TableCellBottomPadding);
      } else {
        cell_format.setBottomPadding(original);
      }
      cell_format.clearProperty(ORIGINAL_BOTTOM_PADDING);
      cell.setFormat(cell_format);
    }
  }
  edit.endEditBlock();
}

}  // namespace tarvex::report
